/*
 * Checks the table of class factories: its names and identifiers, the lookup by identifier, and
 * the rules for when the module may be unloaded. Tests reach an entry through Factory by class
 * name, or take the front one for the control. Live objects and server locks are counted for the
 * whole process, so the tests that touch them have to give back what they take.
 */
#include "automation/OleObjectFactory.h"
#include "automation/PropertyPageServer.h"

#include "automation/Graph3DCtrl.h"

#include <gtest/gtest.h>
#include <map>
#include <set>
#include <stdexcept>

namespace vorn {
namespace {

// Throws on an unknown name, so a misspelt class fails the test instead of comparing against
// nothing. The reference points into the table itself.
const COleObjectFactory& Factory(std::string_view className) {
    for (const COleObjectFactory& factory : ClassFactories())
        if (factory.ClassName() == className)
            return factory;
    throw std::invalid_argument("no factory for " + std::string(className));
}

TEST(OleObjectFactoryTest, TheControlComesFirstWithItsNamesAndTheTypeNameMessage) {
    ASSERT_EQ(ClassFactories().size(), 24u);
    const COleObjectFactory& control = ClassFactories().front();
    EXPECT_EQ(control.ClassName(), "CGraph3DCtrl");
    EXPECT_EQ(control.ProgId(), "Vorn3DGraphLib.VornGraph3D.1");
    EXPECT_EQ(control.TypeName(), "VornGraph3D Control  (Ostrel)");
    EXPECT_EQ(control.Kind(), FactoryKind::kControl);
    EXPECT_EQ(Factory("CSimplePropPageAbout").TypeName(), "Vorn About Property Page (Ostrel)");
    EXPECT_EQ(Factory("COlePPGraphFormat").ProgId(), "Vorn3DGraphLib.VornPP3DGraphFormat");
    std::set<std::string_view> progIds;
    for (const COleObjectFactory& factory : ClassFactories()) {
        EXPECT_TRUE(progIds.insert(factory.ProgId()).second) << factory.ProgId();
        EXPECT_FALSE(factory.TypeName().empty()) << factory.ClassName();
        // 32 hexadecimal digits, 4 hyphens and 2 braces make 38 characters.
        EXPECT_EQ(factory.ClassId().size(), 38u) << factory.ClassName();
    }
}

TEST(OleObjectFactoryTest, OnlyTheNamedSubPagesShareAClassIdentifier) {
    std::map<std::string_view, std::set<std::string_view>> classesById;
    for (const COleObjectFactory& factory : ClassFactories())
        classesById[factory.ClassId()].insert(factory.ClassName());
    // Groups class names by identifier and keeps the groups with more than one name. Comparing
    // sets of sets makes the table order irrelevant, and an unexpected extra sharing fails as
    // surely as a missing one.
    std::set<std::set<std::string_view>> shared;
    for (const auto& [id, classes] : classesById)
        if (classes.size() > 1)
            shared.insert(classes);
    const std::set<std::set<std::string_view>> expected = {
        {"COleSubPropPageAxesCaption", "COleSubPropPageAxesLabel", "COleSubPropPageAxesTicks"},
        {"COleSubPropPageGraphGeneral", "COleSubPropPageGraphGridPlanes"}};
    EXPECT_EQ(shared, expected);
}

TEST(OleObjectFactoryTest, TheControlListsItsSixPagesInOrder) {
    const char* const order[] = {"COlePropPageGraph3D", "COlePropPagePlots3D", "COlePropPageAxes3D",
                                 "COlePPGraphValue",    "COlePPGraphFormat",   "CPropPageAbout"};
    ASSERT_EQ(ControlPropertyPageIds().size(), std::size(order));
    for (size_t i = 0; i < std::size(order); ++i)
        EXPECT_EQ(ControlPropertyPageIds()[i], Factory(order[i]).ClassId()) << order[i];
}

TEST(OleObjectFactoryTest, ClassesAreFoundByIdentifierInAnyLetterCase) {
    const COleObjectFactory& control = ClassFactories().front();
    std::string lower(control.ClassId());
    for (char& c : lower)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    // Compares addresses: the lookup has to return the table's own entry, not an equal copy.
    EXPECT_EQ(FindClassFactory(lower), &control);
    EXPECT_EQ(FindClassFactory("{00000000-0000-0000-0000-000000000000}"), nullptr);
    // Drops the first and last character, leaving the 36 between the braces.
    EXPECT_EQ(FindClassFactory(control.ClassId().substr(1, 36)), nullptr) << "braces belong";
}

TEST(OleObjectFactoryTest, TheControlFactoryMakesAControlThatKeepsTheModuleLoaded) {
    const COleObjectFactory& control = ClassFactories().front();
    // Objects may already be alive in the process, so the count is compared with this starting
    // value rather than with zero.
    const int64_t before = platform::DispatchObject::LiveObjectCount();
    platform::DispatchObject* object = control.CreateInstance();
    ASSERT_NE(dynamic_cast<CGraph3DCtrl*>(object), nullptr);
    EXPECT_NE(dynamic_cast<CGraph3DCtrl*>(object)->GetGraphFrame(), nullptr);
    EXPECT_FALSE(COleObjectFactory::CanUnloadNow());
    // CreateInstance gives the caller a reference; releasing it destroys the control and brings
    // the count back down.
    object->Release();
    EXPECT_EQ(platform::DispatchObject::LiveObjectCount(), before);
    EXPECT_EQ(COleObjectFactory::CanUnloadNow(), before == 0);
}

TEST(OleObjectFactoryTest, ServerLocksKeepTheModuleLoadedAndNeverGoNegative) {
    COleObjectFactory::LockServer(true);
    EXPECT_EQ(COleObjectFactory::ServerLockCount(), 1);
    EXPECT_FALSE(COleObjectFactory::CanUnloadNow());
    COleObjectFactory::LockServer(false);
    // One unlock more than there were locks: the count has to stop at 0, or a later lock would be
    // cancelled out and no longer hold the module.
    COleObjectFactory::LockServer(false);
    EXPECT_EQ(COleObjectFactory::ServerLockCount(), 0);
}

// Without the pages library in the process no page server is installed.
TEST(OleObjectFactoryTest, PageFactoriesWithoutAPageServerRefuseToMakePages) {
    // The message checked below exists just when no server is installed, so the test is skipped
    // rather than failed otherwise.
    if (GetPropertyPageServer())
        GTEST_SKIP() << "the pages library is loaded";
    const COleObjectFactory& page = Factory("COlePropPageGraph3D");
    EXPECT_EQ(page.Kind(), FactoryKind::kPropertyPage);
    EXPECT_FALSE(page.CanCreate());
    try {
        page.CreateInstance();
        // Reached if nothing was thrown; an exception of another type leaves the try block and
        // fails the test as well.
        FAIL() << "a page was made";
    } catch (const std::logic_error& error) {
        EXPECT_STREQ(error.what(), "COlePropPageGraph3D (Vorn3DGraphLib.VornPPGraph3D) cannot be "
                                   "created: no page server has this page");
    }
}

} // namespace
} // namespace vorn
