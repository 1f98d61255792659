#pragma once
// Pages that edit something of one axis, chosen in a combo box (COlePPAxesCombo), and the
// graph's Value Pairs page over it: the value pairs of the chosen axis as a list with Add, Del,
// + and -, the chosen pair's name and value, and how the axis shows its pairs.
#include "pages/AxesPages.h"

class QComboBox;
class QTreeWidget;

namespace vorn {

class COlePPAxesCombo : public CVornOlePropPage {
public:
    // `combo` is the axis chooser, made by the page and placed by the derived page.
    COlePPAxesCombo(QString caption, int comboId, QWidget* parent);
    void LoadControls() override;

protected:
    QComboBox& AxisCombo() const { return *axes_; }
    const AxisChoice& ChosenAxis() const { return axis_; }

private:
    AxisChoice axis_;
    QComboBox* axes_;
};

class COlePPGraphValue : public COlePPAxesCombo {
public:
    explicit COlePPGraphValue(QWidget* parent);
    void LoadControls() override;
    void StoreControls() override;

private:
    // The chosen pair's member; the pair is reached afresh for every access.
    EditCopyMember Pair(std::string name) const;
    int32_t PairCount() const;
    // Add puts the new pair after the chosen one; Del keeps the position; + and - move the
    // chosen pair up and down.
    void AddPair();
    void DeletePair();
    void MovePair(int32_t step);
    void StorePairEdit(QLineEdit& edit, const char* member);

    QTreeWidget* pairs_;
    QLineEdit* name_;
    QLineEdit* value_;
    // The chosen pair, from 1; 0 when the axis has none.
    int32_t chosenPair_ = 0;
};

} // namespace vorn
