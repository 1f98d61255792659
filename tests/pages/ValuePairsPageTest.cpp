// The Value Pairs page: the axis chooser picks the axis whose value pairs the list edits in the
// edit copy; Add, Del, + and - keep the list and the chosen pair in step.
#include "pages/ValuePairsPage.h"
#include "axes/VornAxis3D.h"
#include "pages/PropertySheet.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QTreeWidget>

#include <gtest/gtest.h>

namespace vorn {
namespace {

// Each test opens a fresh property sheet on one control and drives the page through its widgets,
// looked up by object name, as a user would. Results are read back from the list, from the edit
// copy and from the control's own frame.
class ValuePairsPageTest : public ::testing::Test {
protected:
    void SetUp() override {
        PageServices services;
        // Reported messages are collected here, so a test can assert that none was raised.
        services.reportError = [this](QWidget*, const QString& message) {
            errors.push_back(message.toStdString());
        };
        sheet = std::make_unique<CVornPropertySheet>(std::vector<CGraph3DCtrl*>{&control}, nullptr,
                                                     services);
        sheet->show();
        sheet->Tabs().setCurrentIndex(3);
        page = sheet->Pages()[3];
    }
    // findChild gives null when no child has both this name and this type, and the callers use the
    // result unchecked.
    template <class W> W* Item(const char* id) const { return page->findChild<W*>(id); }
    void Click(const char* id) const { Item<QPushButton>(id)->click(); }
    // Selecting all first makes the typed keys replace the old text. Typing alone does not finish
    // the edit, so editingFinished is emitted by hand to make the page take the value.
    void Enter(const char* id, const QString& text) const {
        QLineEdit* edit = Item<QLineEdit>(id);
        edit->selectAll();
        QTest::keyClicks(edit, text);
        emit edit->editingFinished();
    }
    // The names in the list, top to bottom.
    std::vector<QString> Names() const {
        auto* list = Item<QTreeWidget>("157");
        std::vector<QString> names;
        for (int i = 0; i < list->topLevelItemCount(); ++i)
            names.push_back(list->topLevelItem(i)->text(1));
        return names;
    }
    // Gives -1 when no item is current.
    int Chosen() const {
        auto* list = Item<QTreeWidget>("157");
        return list->indexOfTopLevelItem(list->currentItem());
    }
    CVornAxis3D& EditedAxis(int index) const {
        auto& frame = *dynamic_cast<CVornGraph3DFrame*>(control.GetEditCopy());
        return *frame.GetAxes()->GetAt<CVornAxis3D>(index);
    }

    // Declared before the sheet, which holds a pointer to it: members are destroyed in reverse
    // order, so the sheet goes first.
    CGraph3DCtrl control;
    std::unique_ptr<CVornPropertySheet> sheet;
    QWidget* page = nullptr;
    std::vector<std::string> errors;
};

TEST_F(ValuePairsPageTest, AddPutsTheNewPairAfterTheChosenOneAndDelKeepsThePlace) {
    for (const char* name : {"a", "b", "c"}) {
        Click("131");
        Enter("129", name);
    }
    EXPECT_EQ(Names(), (std::vector<QString>{"a", "b", "c"}));
    Item<QTreeWidget>("157")->setCurrentItem(Item<QTreeWidget>("157")->topLevelItem(0));
    Click("131");
    Enter("129", "new");
    EXPECT_EQ(Names(), (std::vector<QString>{"a", "new", "b", "c"}));
    EXPECT_EQ(Chosen(), 1);
    // Del removes "new" at index 1. The choice stays at that index, where "b" has moved up, and
    // the name field follows it.
    Click("130");
    EXPECT_EQ(Names(), (std::vector<QString>{"a", "b", "c"}));
    EXPECT_EQ(Chosen(), 1);
    EXPECT_EQ(Item<QLineEdit>("129")->text(), "b");
    // The edit copy holds the three pairs while the control's own frame still has none, since
    // nothing has been applied.
    EXPECT_EQ(EditedAxis(0).GetValuePairs()->GetCount(), 3);
    EXPECT_EQ(
        control.GetGraphFrame()->GetAxes()->GetAt<CVornAxis3D>(0)->GetValuePairs()->GetCount(), 0);
}

TEST_F(ValuePairsPageTest, PlusAndMinusMoveTheChosenPair) {
    for (const char* name : {"a", "b", "c"}) {
        Click("131");
        Enter("129", name);
    }
    // The last added pair, "c" at index 2, is the chosen one, so one step up puts it at index 1.
    Click("132");
    EXPECT_EQ(Names(), (std::vector<QString>{"a", "c", "b"}));
    EXPECT_EQ(Chosen(), 1);
    // The first click takes "c" to the top; the second finds it there and changes nothing.
    Click("132");
    Click("132");
    EXPECT_EQ(Names(), (std::vector<QString>{"c", "a", "b"}));
    EXPECT_EQ(Chosen(), 0);
    Click("108");
    EXPECT_EQ(Names(), (std::vector<QString>{"a", "c", "b"}));
}

TEST_F(ValuePairsPageTest, TheAxisChooserSwitchesTheEditedPairsAndOptions) {
    // Calling the signal directly stands for the user's choice; it does not itself change the
    // combo box's current index.
    Item<QComboBox>("152")->activated(2);
    Click("131");
    Enter("133", "4.5");
    Item<QCheckBox>("316")->click();
    Item<QComboBox>("139")->activated(2);
    EXPECT_EQ(EditedAxis(2).GetValuePairs()->GetCount(), 1);
    EXPECT_EQ(EditedAxis(0).GetValuePairs()->GetCount(), 0);
    EXPECT_EQ(Item<QTreeWidget>("157")->topLevelItem(0)->text(2), "4.5");
    Item<QComboBox>("152")->activated(0);
    // Axis 0 never got a pair, so the list empties and the name field is disabled for want of a
    // pair to edit.
    EXPECT_TRUE(Names().empty());
    EXPECT_FALSE(Item<QLineEdit>("129")->isEnabled());
    EXPECT_NE(Item<QComboBox>("139")->currentIndex(), 2);
    EXPECT_TRUE(errors.empty());
}

} // namespace
} // namespace vorn
