// The module serves the property-page classes through its class factory as it serves the
// control: a container gets the page object, shows the page of a control, applies it and lets
// it go.
#include "pages/PropertyPageObject.h"

#include "automation/ModuleEntryPoints.h"
#include "pages/GraphPages.h"
#include "pages/PropertySheet.h"

#include <QCheckBox>
#include <QTabWidget>

#include <gtest/gtest.h>

namespace vorn {
namespace {

// The match is on the exact class name. A name that no factory carries throws instead of
// returning, since a reference has no null to hand back, so a misspelt name fails the test at once
// with that name in the message.
const COleObjectFactory& Factory(std::string_view className) {
    for (const COleObjectFactory& factory : ClassFactories())
        if (factory.ClassName() == className)
            return factory;
    throw std::logic_error("no factory " + std::string(className));
}

// The page object of a class through the module entry point, as a container obtains it.
Ref<CPropertyPageObject> PageObject(const COleObjectFactory& factory) {
    void* served = nullptr;
    const std::string classId(factory.ClassId());
    EXPECT_EQ(DllGetClassObject(classId.c_str(), nullptr, &served), 0) << factory.ClassName();
    // The entry point serves the factory itself, so the untyped pointer must equal the address of
    // the very factory whose class id was asked for.
    EXPECT_EQ(served, &factory);
    // An instance of another type becomes null here, so a caller has to check the object before
    // using it.
    auto* object = dynamic_cast<CPropertyPageObject*>(factory.CreateInstance());
    return Ref<CPropertyPageObject>::Adopt(object);
}

TEST(PropertyPageObjectTest, EveryPageTheControlListsIsServedWithItsCaption) {
    // The sheet has a control of its own, so its edit copy stays apart from the control on which
    // the page objects are activated.
    CGraph3DCtrl sheetControl;
    CVornPropertySheet sheet({&sheetControl}, nullptr);
    std::vector<std::string> sheetCaptions;
    for (const CVornOlePropPage* page : sheet.Pages())
        sheetCaptions.push_back(page->Caption().toStdString());
    std::vector<std::string> servedCaptions;
    CGraph3DCtrl control;
    QWidget container;
    for (std::string_view id : ControlPropertyPageIds()) {
        const COleObjectFactory* factory = FindClassFactory(id);
        ASSERT_NE(factory, nullptr);
        // Skipping hides no lost page: a page that the sheet shows but no factory creates leaves
        // servedCaptions one entry short in the last comparison.
        if (!factory->CanCreate())
            continue;
        Ref<CPropertyPageObject> object = PageObject(*factory);
        ASSERT_TRUE(object);
        EXPECT_EQ(&object->Class(), factory);
        CVornOlePropPage* page = object->Activate(control, &container, nullptr);
        ASSERT_NE(page, nullptr);
        EXPECT_EQ(page->parentWidget(), &container);
        EXPECT_EQ(page->Control(), &control);
        servedCaptions.push_back(page->Caption().toStdString());
        // The page is gone after this call, so its caption has to be read before.
        object->Deactivate();
        EXPECT_EQ(object->Page(), nullptr);
    }
    EXPECT_EQ(servedCaptions, sheetCaptions);
    control.EndEditCopy();
}

TEST(PropertyPageObjectTest, AnAppliedPageCarriesItsEditToTheLiveGraph) {
    CGraph3DCtrl control;
    QWidget container;
    Ref<CPropertyPageObject> object = PageObject(Factory("COlePropPageGraph3D"));
    auto* page = dynamic_cast<COlePropPageGraph3D*>(object->Activate(control, &container, nullptr));
    ASSERT_NE(page, nullptr);
    auto* general = page->SubPages()[2];
    page->Tabs().setCurrentWidget(general);
    // The search starts at the sub-page because item ids repeat: the Light sub-page also has a
    // check box "133".
    auto* boxOn = general->findChild<QCheckBox*>("133");
    const bool before = boxOn->isChecked();
    boxOn->click();
    EXPECT_TRUE(object->IsPageDirty());
    object->Apply();
    EXPECT_FALSE(object->IsPageDirty());
    // With the edit copy ended, the page opened next can only learn of the click from the live
    // graph.
    object->Deactivate();
    control.EndEditCopy();
    // The same check box on a fresh page shows the applied value.
    Ref<CPropertyPageObject> again = PageObject(Factory("COlePropPageGraph3D"));
    auto* reopened =
        dynamic_cast<COlePropPageGraph3D*>(again->Activate(control, &container, nullptr));
    EXPECT_NE(reopened->SubPages()[2]->findChild<QCheckBox*>("133")->isChecked(), before);
    again->Deactivate();
    control.EndEditCopy();
}

TEST(PropertyPageObjectTest, ClassesWithoutAPageOfTheirOwnAreRefused) {
    // Sub-pages live inside their tab pages only.
    for (std::string_view className : {"COleSubPropPagePlotLine", "COleSubPropPageAxesRange"}) {
        const COleObjectFactory& factory = Factory(className);
        // Starting from a non-null pointer lets the null check below prove that the refusal
        // cleared it.
        void* served = &served;
        const std::string classId(factory.ClassId());
        EXPECT_EQ(static_cast<uint32_t>(DllGetClassObject(classId.c_str(), nullptr, &served)),
                  0x80040111u)
            << className;
        EXPECT_EQ(served, nullptr);
        EXPECT_THROW(factory.CreateInstance(), std::logic_error);
    }
}

} // namespace
} // namespace vorn
