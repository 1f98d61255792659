/*
 * Edits the value pairs of one axis: a combo picks the axis, a tree lists its pairs, and two edits
 * change the name and value of the chosen pair. COlePPAxesCombo keeps the axis choice valid, and
 * COlePPGraphValue adds chosenPair_, a 1-based position that is 0 when there are no pairs. Pair
 * members read that position at the moment of access, so it must be right before each read or
 * write. Switching, adding and moving first store pending text under the old position.
 */
#include "pages/ValuePairsPage.h"

#include "platform/automation/DispatchCall.h"
#include "platform/automation/DispatchObject.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace vorn {

using platform::Variant;

namespace {

QString TextOfValue(const Variant& value) {
    return QString::fromStdString(
        platform::ConvertToType(value, {platform::ValueType::kText}, "value").GetString());
}

} // namespace

COlePPAxesCombo::COlePPAxesCombo(QString caption, int comboId, QWidget* parent)
    : CVornOlePropPage(std::move(caption), parent), axes_(Make<QComboBox>(comboId, this)) {
    // The activated signal comes from a user's choice and not from setCurrentIndex, so loading the
    // page does not switch axes.
    connect(axes_, &QComboBox::activated, this,
            [this](int index) { SwitchAxis(*this, axis_, index); });
}

void COlePPAxesCombo::LoadControls() {
    if (!Control())
        return;
    const QStringList names = AxisNames(*Control());
    {
        const QSignalBlocker blocker(axes_);
        axes_->clear();
        axes_->addItems(names);
        // An axis number beyond the present axes falls back to the first: number 4 with 3 names
        // becomes 1, shown as row 0. This has to be settled before the base class loads the fields
        // bound to the chosen axis.
        if (axis_.Index() > names.size())
            axis_.SetIndex(1);
        axes_->setCurrentIndex(axis_.Index() - 1);
    }
    CVornOlePropPage::LoadControls();
}

COlePPGraphValue::COlePPGraphValue(QWidget* parent)
    : COlePPAxesCombo(PageMessage(187), 152, parent), pairs_(Make<QTreeWidget>(157, this)),
      name_(Make<QLineEdit>(129, this)), value_(Make<QLineEdit>(133, this)) {
    auto* layout = new QVBoxLayout(this);
    auto* top = new QFormLayout;
    top->addRow("A&xis:", &AxisCombo());
    layout->addLayout(top);
    pairs_->setHeaderLabels({"Index", "Name", "Value"});
    pairs_->setRootIsDecorated(false);
    layout->addWidget(pairs_);
    auto* pairRow = new QFormLayout;
    pairRow->addRow("Name", name_);
    pairRow->addRow("Value", value_);
    layout->addLayout(pairRow);
    auto* buttons = new QHBoxLayout;
    auto* add = Make<QPushButton>(131, "Add", this);
    auto* del = Make<QPushButton>(130, "&Del", this);
    auto* up = Make<QPushButton>(132, "+", this);
    auto* down = Make<QPushButton>(108, "-", this);
    for (QPushButton* button : {add, del, up, down})
        buttons->addWidget(button);
    layout->addLayout(buttons);
    auto* options = new QFormLayout;
    auto* location = Make<QComboBox>(140, this);
    location->addItems({PageMessage(41), PageMessage(42)});
    auto* labels = Make<QComboBox>(139, this);
    labels->addItems({PageMessage(45), PageMessage(43), PageMessage(44)});
    options->addRow("&Location:", location);
    options->addRow("La&bels:", labels);
    auto* ticks = Make<QCheckBox>(308, "Show &ticks", this);
    auto* grid = Make<QCheckBox>(316, "Show &grid lines", this);
    options->addRow(ticks);
    options->addRow(grid);
    layout->addLayout(options);

    const AxisChoice& axis = ChosenAxis();
    // The row numbers serve directly as the property values here, so the order in which the items
    // were added above must not change.
    BindChoice(location, axis.ValuePairs("Location"), {0, 1});
    BindChoice(labels, axis.ValuePairs("LabelType"), {0, 1, 2});
    BindCheck(ticks, axis.ValuePairs("MajorTicks"));
    BindCheck(grid, axis.ValuePairs("GridLines"));
    connect(add, &QPushButton::clicked, this, [this] { AddPair(); });
    connect(del, &QPushButton::clicked, this, [this] { DeletePair(); });
    connect(up, &QPushButton::clicked, this, [this] { MovePair(-1); });
    connect(down, &QPushButton::clicked, this, [this] { MovePair(1); });
    connect(name_, &QLineEdit::editingFinished, this, [this] { StorePairEdit(*name_, "Name"); });
    connect(value_, &QLineEdit::editingFinished, this, [this] { StorePairEdit(*value_, "Value"); });
    // The handler ignores changes made during loading and the case of no current item. Otherwise
    // it saves the old pair's text before chosenPair_ moves, because the write goes to whatever
    // pair is chosen at that time.
    connect(pairs_, &QTreeWidget::currentItemChanged, this, [this] {
        if (Loading() || !pairs_->currentItem())
            return;
        StoreControls();
        chosenPair_ = pairs_->indexOfTopLevelItem(pairs_->currentItem()) + 1;
        LoadControls();
    });
}

// Only the object function of the ValuePairs member is used, to reach the collection; its own name
// plays no part. The lambda reads chosenPair_ when it runs, so one member built here follows later
// changes of the choice.
EditCopyMember COlePPGraphValue::Pair(std::string name) const {
    const EditCopyMember pairs = ChosenAxis().ValuePairs("Item");
    return {[this, pairs](CGraph3DCtrl& control) {
                const Variant collection = pairs.object(control);
                return platform::InvokeByName(*collection.GetDispatch(), "Item",
                                              platform::kInvokeMethod |
                                                  platform::kInvokePropertyGet,
                                              {Variant::I4(chosenPair_)});
            },
            std::move(name)};
}

int32_t COlePPGraphValue::PairCount() const {
    return platform::ConvertToType(Read(ChosenAxis().ValuePairs("Count")),
                                   {platform::ValueType::kLong}, "Count")
        .GetI4();
}

void COlePPGraphValue::LoadControls() {
    // The base call comes first because it may correct the axis, and the count below depends on
    // the axis.
    COlePPAxesCombo::LoadControls();
    if (!Control())
        return;
    const int32_t count = PairCount();
    // Zero pairs are handled apart because std::clamp requires the lower bound not to exceed the
    // upper. With 3 pairs a choice of 5 becomes 3 and a choice of 0 becomes 1.
    chosenPair_ = count == 0 ? 0 : std::clamp(chosenPair_, 1, count);
    const int32_t chosen = chosenPair_;
    {
        // The tree is cleared and refilled without signals, so the selection handler does not
        // store and reload in the middle of the rebuild.
        const QSignalBlocker blocker(pairs_);
        pairs_->clear();
        // The member itself is the loop counter because Pair reads it: at 2, both reads fetch the
        // second pair. It ends at count + 1, so the saved choice has to be put back before
        // anything else uses it.
        for (chosenPair_ = 1; chosenPair_ <= count; ++chosenPair_)
            pairs_->addTopLevelItem(
                new QTreeWidgetItem({QString::number(chosenPair_), TextOfValue(Read(Pair("Name"))),
                                     TextOfValue(Read(Pair("Value")))}));
        chosenPair_ = chosen;
        if (chosen > 0)
            pairs_->setCurrentItem(pairs_->topLevelItem(chosen - 1));
    }
    for (QLineEdit* edit : {name_, value_}) {
        edit->setEnabled(chosen > 0);
        // The edits take their text from the row just built: column 1 holds the name and column 2
        // the value.
        edit->setText(chosen > 0 ? pairs_->topLevelItem(chosen - 1)->text(edit == name_ ? 1 : 2)
                                 : QString());
        edit->setModified(false);
    }
}

void COlePPGraphValue::StoreControls() {
    COlePPAxesCombo::StoreControls();
    StorePairEdit(*name_, "Name");
    StorePairEdit(*value_, "Value");
}

// Only text that the user has changed is written, and only while a pair is chosen. Focus changes
// that edit nothing therefore cause no write.
void COlePPGraphValue::StorePairEdit(QLineEdit& edit, const char* member) {
    if (!edit.isModified() || chosenPair_ == 0)
        return;
    // The flag is cleared before the write, so a store that ran during it would not send the same
    // text again.
    edit.setModified(false);
    Write(Pair(member), Variant::String(edit.text().toStdString()));
}

void COlePPGraphValue::AddPair() {
    // Pending text is saved before the positions shift. If Add fails, the list and the choice stay
    // as they are.
    StoreControls();
    if (!Call(ChosenAxis().ValuePairs("Add"), {}))
        return;
    // The new pair comes last; it moves up until it follows the chosen one.
    const int32_t added = PairCount();
    const int32_t target = chosenPair_ == 0 ? added : chosenPair_ + 1;
    // Swapping neighbours keeps the order of the pairs in between. With 4 pairs and pair 2 chosen,
    // added is 5 and target 3: the swaps 5 with 4 and 4 with 3 put the new pair third, and the old
    // third and fourth become fourth and fifth. With no pair chosen the target equals added and
    // nothing is swapped.
    for (int32_t at = added; at > target; --at)
        Call(ChosenAxis().ValuePairs("Swap"), {Variant::I4(at), Variant::I4(at - 1)});
    chosenPair_ = target;
    LoadControls();
}

void COlePPGraphValue::DeletePair() {
    if (chosenPair_ == 0)
        return;
    // chosenPair_ is not adjusted here. After the last of 3 pairs is removed it is still 3, and
    // the clamp in LoadControls brings it to 2.
    Call(ChosenAxis().ValuePairs("Remove"), {Variant::I4(chosenPair_)});
}

void COlePPGraphValue::MovePair(int32_t step) {
    const int32_t other = chosenPair_ + step;
    // Moves past either end are ignored. The zero test stands first, so the count is not read when
    // no pair is chosen.
    if (chosenPair_ == 0 || other < 1 || other > PairCount())
        return;
    StoreControls();
    // One swap is a full move, since the step is one place. The choice follows the pair only if
    // the swap succeeded; otherwise it still names the right one.
    if (Call(ChosenAxis().ValuePairs("Swap"), {Variant::I4(chosenPair_), Variant::I4(other)})) {
        chosenPair_ = other;
        LoadControls();
    }
}

} // namespace vorn
