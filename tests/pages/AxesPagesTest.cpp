// The Axes page: its list chooses the axis that the sub-pages edit in the edit copy.
#include "pages/AxesPages.h"
#include "axes/VornAxis3D.h"
#include "pages/PropertySheet.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTest>

#include <gtest/gtest.h>

namespace vorn {
namespace {

// Drives the axes page, third in the property sheet, through its widgets and compares two sets of
// axes: those of the sheet's edit copy and those of the control's live graph. SetUp builds the
// sheet with callbacks that record error messages and hand back a preset font. A test then picks a
// list row, types or clicks by item id, and reads the result through EditedAxis and LiveAxis.
// EditedAxis needs the sheet to exist, because it dereferences the control's edit copy.
class AxesPagesTest : public ::testing::Test {
protected:
    void SetUp() override {
        PageServices services;
        services.reportError = [this](QWidget*, const QString& message) {
            errors.push_back(message.toStdString());
        };
        // Reads the member at the moment of the call, so a test can set the font after SetUp;
        // while it is unset the callback returns an empty optional.
        services.chooseFont = [this](QWidget*, const FontDescription&) { return chosenFont; };
        sheet = std::make_unique<CVornPropertySheet>(std::vector<CGraph3DCtrl*>{&control}, nullptr,
                                                     services);
        sheet->show();
        sheet->Tabs().setCurrentIndex(2);
        page = dynamic_cast<COlePropPageAxes3D*>(sheet->Pages()[2]);
        ASSERT_NE(page, nullptr);
    }
    // A widget of the page (sub-page -1) or of one of its sub-pages by its dialog item id.
    template <class W> W* Item(int subPage, const char* id) {
        // Searching direct children keeps an item with the same id on a sub-page from being
        // returned in place of the page's own.
        if (subPage < 0)
            return page->findChild<W*>(id, Qt::FindDirectChildrenOnly);
        // The sub-page is made current first, so the keys and clicks that follow go to a shown
        // widget.
        page->Tabs().setCurrentIndex(subPage);
        return page->SubPages()[subPage]->findChild<W*>(id);
    }
    void Enter(int subPage, const char* id, const QString& text) {
        QLineEdit* edit = Item<QLineEdit>(subPage, id);
        ASSERT_NE(edit, nullptr) << id;
        // Typed keys replace a selection; without it they would be inserted beside the old value.
        edit->selectAll();
        QTest::keyClicks(edit, text);
        // Typing neither presses Enter nor moves the focus, so the signal that ends an edit is
        // emitted by hand.
        emit edit->editingFinished();
    }
    CVornAxis3D& EditedAxis(int index) const {
        auto& frame = *dynamic_cast<CVornGraph3DFrame*>(control.GetEditCopy());
        return *frame.GetAxes()->GetAt<CVornAxis3D>(index);
    }
    CVornAxis3D& LiveAxis(int index) const {
        return *control.GetGraphFrame()->GetAxes()->GetAt<CVornAxis3D>(index);
    }

    // Declared before the sheet and so destroyed after it, since the sheet is given a pointer to
    // this control.
    CGraph3DCtrl control;
    std::unique_ptr<CVornPropertySheet> sheet;
    COlePropPageAxes3D* page = nullptr;
    std::vector<std::string> errors;
    std::optional<FontDescription> chosenFont;
};

TEST_F(AxesPagesTest, TheSubPagesFollowInOrder) {
    std::vector<QString> captions;
    for (int i = 0; i < page->Tabs().count(); ++i)
        captions.push_back(page->Tabs().tabText(i));
    EXPECT_EQ(captions,
              (std::vector<QString>{"Caption", "Label", "Range", "Ticks", "Grid", "Tick Spacing"}));
}

TEST_F(AxesPagesTest, TheListChoosesTheAxisThatEverySubPageEdits) {
    auto* list = Item<QListWidget>(-1, "403");
    ASSERT_EQ(list->count(), 3);
    list->setCurrentRow(1);
    Enter(-1, "402", "Height");
    EXPECT_EQ(list->item(1)->text(), "Height");
    Enter(2, "570", "-4");
    // A click toggles the box, so the check below compares with the negated live value and does
    // not depend on the default.
    Item<QCheckBox>(3, "577")->click();
    EXPECT_EQ(EditedAxis(1).GetName(), "Height");
    EXPECT_EQ(EditedAxis(1).GetMinimum(), -4);
    EXPECT_EQ(EditedAxis(1).GetTicksOpposite(), !LiveAxis(1).GetTicksOpposite());
    EXPECT_NE(EditedAxis(0).GetName(), "Height");
    EXPECT_NE(LiveAxis(1).GetName(), "Height");
    // Back on the first axis every sub-page shows its values.
    list->setCurrentRow(0);
    EXPECT_EQ(Item<QLineEdit>(-1, "402")->text(), QString::fromStdString(LiveAxis(0).GetName()));
    // The -4 belongs to axis 1; it would still stand here if the sub-page had not reloaded on the
    // switch.
    EXPECT_NE(Item<QLineEdit>(2, "570")->text(), "-4");
}

TEST_F(AxesPagesTest, TheCaptionFontGoesToTheEditedAxis) {
    // Starts from the axis's own description, so that the size is the one field that differs.
    chosenFont = LiveAxis(0).GetCaptionFont()->GetDescription();
    chosenFont->size = 30;
    Item<QPushButton>(0, "1108")->click();
    EXPECT_EQ(EditedAxis(0).GetCaptionFont()->GetDescription().size, 30);
    EXPECT_NE(LiveAxis(0).GetCaptionFont()->GetDescription().size, 30);
}

TEST_F(AxesPagesTest, TickSpacingEditsTheDivisionsOrTheUnitsByTheMode) {
    Item<QRadioButton>(5, "305")->click();
    EXPECT_EQ(EditedAxis(0).GetDivisionMode(), CVornAxis::kDivisionsCount);
    Enter(5, "49", "7");
    EXPECT_EQ(EditedAxis(0).GetMajorDivisions(), 7);
    // Zero divisions are refused: one message is recorded, the axis keeps 7 and the edit goes back
    // to 7.
    Enter(5, "49", "0");
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors.front(), "Value out of range.");
    EXPECT_EQ(EditedAxis(0).GetMajorDivisions(), 7);
    EXPECT_EQ(Item<QLineEdit>(5, "49")->text(), "7");

    Item<QRadioButton>(5, "306")->click();
    EXPECT_EQ(EditedAxis(0).GetDivisionMode(), CVornAxis::kDivisionsUnits);
    EXPECT_TRUE(Item<QLineEdit>(5, "53")->isEnabled());
    // The same edit that took a count of divisions now takes the distance between them in units,
    // so a fraction is accepted.
    Enter(5, "49", "2.5");
    EXPECT_EQ(EditedAxis(0).GetMajorUnitsInterval(), 2.5);

    Item<QRadioButton>(5, "307")->click();
    EXPECT_TRUE(EditedAxis(0).GetAutoDivisions());
    EXPECT_FALSE(Item<QLineEdit>(5, "49")->isEnabled());
    EXPECT_EQ(LiveAxis(0).GetDivisionMode(), CVornAxis::kDivisionsAuto);
}

} // namespace
} // namespace vorn
