#pragma once
// The Customize Contours dialog, opened from the plot's Contour sub-page: the look of the
// contours' lines and labels in the edit copy. Every change applies at once to all contours, or
// with "All Levels" cleared to the ones selected in the list; Cancel puts back what the
// contours showed when the dialog opened.
#include "pages/VornPropPage.h"

#include <QDialog>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QListWidget;
class QPushButton;

namespace vorn {

class ContourData;

// Walks the dialog list's positions (from 1) in order; unless all levels are meant, it skips
// the positions that are not selected.
class ContoursDialogIterator {
public:
    ContoursDialogIterator(const QListWidget& list, bool allLevels);
    // The next position, or 0 after the last.
    int32_t Next();

private:
    const QListWidget& list_;
    bool allLevels_;
    int32_t row_ = 0;
};

class CustomizeContoursDialog : public QDialog {
public:
    // `contours` names the collection (its member name is ignored); `model` is its contour
    // model in the edit copy.
    CustomizeContoursDialog(CGraph3DCtrl& control, PageServices* services, EditCopyMember contours,
                            ContourData& model, QWidget* parent);

    void reject() override;

private:
    // The look the contours had when the dialog opened, for Cancel.
    struct SavedContour {
        uint32_t lineColor;
        int32_t lineStyle;
        double lineWidth;
        std::string labelFormat;
        uint32_t labelColor;
        FontDescription labelFont;
        bool labelVisible;
    };

    // The dialog's three groups.
    QWidget* BuildLevels();
    QWidget* BuildLine();
    QWidget* BuildLabel();
    // Shows the look of the first contour that a change would reach.
    void LoadControls();
    // Sets `property` to `value` on every contour the iterator reaches: the collection's
    // `setter` method for all levels, the contour's property for a selection. A refused value
    // is reported and changes no contour.
    void ApplyToContours(const char* setter, const char* property, const platform::Variant& value);
    std::vector<SavedContour> SaveContours() const;
    void Report(const platform::AutomationError& error);

    CGraph3DCtrl& control_;
    PageServices* services_;
    EditCopyMember contours_;
    ContourData& model_;
    std::vector<SavedContour> saved_;
    QCheckBox* allLevels_ = nullptr;
    QListWidget* list_ = nullptr;
    QComboBox* lineStyle_ = nullptr;
    QLineEdit* lineWidth_ = nullptr;
    QPushButton* lineColor_ = nullptr;
    QLineEdit* labelFormat_ = nullptr;
    QPushButton* labelFont_ = nullptr;
    QCheckBox* labelVisible_ = nullptr;
    QPushButton* labelColor_ = nullptr;
    bool loading_ = false;
};

} // namespace vorn
