/*
 * Builds the axis property pages and ties their controls to automation members of the axis
 * selected in the list. The selection is one AxisChoice, which the main page hands to its
 * sub-pages. Bindings made from it look the axis up when they run, not when they are made, so one
 * set of controls serves whichever axis is chosen. A new row stores the controls, moves the index
 * and loads them again, in that order. The spacing page handles its own controls, because what its
 * edits stand for depends on the axis's division mode.
 */
#include "pages/AxesPages.h"

#include "axes/VornAxis3D.h"
#include "graph/VornGraph3DFrame.h"
#include "platform/automation/DispatchObject.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace vorn {

using platform::Variant;

namespace {

// Lets Item be reached whether the collection offers it as a method or as a property.
constexpr uint16_t kGetOrCall = platform::kInvokeMethod | platform::kInvokePropertyGet;

// One check box: the id it is made with, its label and the name of the automation member it shows.
struct CheckItem {
    int id;
    const char* label;
    const char* member;
};

// A group of check boxes bound to members of one object.
QGroupBox* CheckGroup(const char* title, std::initializer_list<CheckItem> checks, QWidget* parent,
                      const std::function<void(QCheckBox*, const char*)>& bind) {
    auto* group = new QGroupBox(title, parent);
    auto* layout = new QHBoxLayout(group);
    // The caller's bind decides which object the member belongs to, so the same helper serves
    // members of the axis and of its Labels.
    for (const CheckItem& check : checks) {
        auto* box = Make<QCheckBox>(check.id, check.label, group);
        layout->addWidget(box);
        bind(box, check.member);
    }
    return group;
}

} // namespace

// Pairs a member name with a function that finds the member's owner: with index 2 and "Ticks" it
// walks Axes, Item(2), Ticks. The function keeps this and the object pointer, so the AxisChoice
// must outlive the binding and the name must be a string that stays valid, such as a literal.
EditCopyMember AxisChoice::Member(const char* object, std::string name) const {
    return {[this, object](CGraph3DCtrl& control) {
                const Variant axes =
                    platform::InvokeByName(control, "Axes", platform::kInvokePropertyGet);
                // index_ is read at the time of the call and counts from 1, so a binding follows a
                // later SetIndex without being made again.
                Variant axis = platform::InvokeByName(*axes.GetDispatch(), "Item", kGetOrCall,
                                                      {Variant::I4(index_)});
                // Without an object name the axis itself owns the member.
                if (!object)
                    return axis;
                return platform::InvokeByName(*axis.GetDispatch(), object,
                                              platform::kInvokePropertyGet);
            },
            std::move(name)};
}

EditCopyMember AxisChoice::Axis(std::string name) const {
    return Member(nullptr, std::move(name));
}

EditCopyMember AxisChoice::Ticks(std::string name) const {
    return Member("Ticks", std::move(name));
}

EditCopyMember AxisChoice::Labels(std::string name) const {
    return Member("Labels", std::move(name));
}

EditCopyMember AxisChoice::ValuePairs(std::string name) const {
    return Member("ValuePairs", std::move(name));
}

COleSubPropPageAxesCaption::COleSubPropPageAxesCaption(const AxisChoice& axis, QWidget* parent)
    : CVornSubPropPage(PageMessage(281), parent) {
    auto* layout = new QFormLayout(this);
    auto* caption = Make<QLineEdit>(563, this);
    auto* font = Make<QPushButton>(1108, "&Font...", this);
    auto* captionRow = new QHBoxLayout;
    captionRow->addWidget(caption);
    captionRow->addWidget(font);
    layout->addRow(MnemonicLabel("Ca&ption:", caption), captionRow);
    QPushButton* color = ColorButton(564, this);
    layout->addRow("&Caption color:", color);
    layout->addRow(CheckGroup(
        "Visiblility", {{562, "&Normal", "CaptionNormal"}, {566, "O&pposite", "CaptionOpposite"}},
        this,
        [this, &axis](QCheckBox* box, const char* member) { BindCheck(box, axis.Axis(member)); }));
    // The caption's text, font and colour are members of the axis itself, unlike the label
    // settings, which belong to its Labels object.
    BindEdit(caption, axis.Axis("Caption"));
    BindFont(font, axis.Axis("CaptionFont"));
    BindColor(color, axis.Axis("CaptionColor"));
}

COleSubPropPageAxesLabel::COleSubPropPageAxesLabel(const AxisChoice& axis, QWidget* parent)
    : CVornSubPropPage(PageMessage(283), parent) {
    auto* layout = new QFormLayout(this);
    auto* font = Make<QPushButton>(1108, "&Font...", this);
    layout->addRow(font);
    QPushButton* color = ColorButton(583, this);
    layout->addRow("Color:", color);
    layout->addRow(CheckGroup("Visiblility",
                              {{584, "&Normal", "Normal"}, {585, "O&pposite", "Opposite"}}, this,
                              [this, &axis](QCheckBox* box, const char* member) {
                                  BindCheck(box, axis.Labels(member));
                              }));
    BindFont(font, axis.Labels("Font"));
    BindColor(color, axis.Labels("Color"));
}

COleSubPropPageAxesRange::COleSubPropPageAxesRange(const AxisChoice& axis, QWidget* parent)
    : CVornSubPropPage(PageMessage(1525), parent) {
    auto* layout = new QFormLayout(this);
    auto* autoScale = Make<QCheckBox>(574, "&Auto scaling", this);
    layout->addRow(autoScale);
    auto* minimum = Make<QLineEdit>(570, this);
    auto* maximum = Make<QLineEdit>(571, this);
    layout->addRow("&Minimum:", minimum);
    layout->addRow("Ma&ximum:", maximum);
    auto* log = Make<QCheckBox>(572, "&Log", this);
    auto* inverted = Make<QCheckBox>(573, "&Inverted", this);
    layout->addRow(log);
    layout->addRow(inverted);
    BindCheck(autoScale, axis.Axis("AutoScale"));
    BindEdit(minimum, axis.Axis("Minimum"));
    BindEdit(maximum, axis.Axis("Maximum"));
    BindCheck(log, axis.Axis("Log"));
    BindCheck(inverted, axis.Axis("Inverted"));
}

namespace {

// A group with a Visible check and a colour button for a major or minor tick or grid setting.
QGroupBox* VisibleColorGroup(const char* title, int checkId, int colorId, QCheckBox*& check,
                             QPushButton*& color, QWidget* parent) {
    // The check box and the button go back through the reference parameters, because the caller
    // knows which members to bind them to.
    auto* group = new QGroupBox(title, parent);
    auto* layout = new QFormLayout(group);
    check = Make<QCheckBox>(checkId, "&Visible", group);
    color = ColorButton(colorId, group);
    layout->addRow(check);
    layout->addRow("Color:", color);
    return group;
}

} // namespace

COleSubPropPageAxesTicks::COleSubPropPageAxesTicks(const AxisChoice& axis, QWidget* parent)
    : CVornSubPropPage(PageMessage(284), parent) {
    auto* layout = new QVBoxLayout(this);
    auto* groups = new QHBoxLayout;
    QCheckBox* majorCheck = nullptr;
    QPushButton* majorColor = nullptr;
    QCheckBox* minorCheck = nullptr;
    QPushButton* minorColor = nullptr;
    // These calls fill in the four pointers, so the bindings further down have to come after them.
    groups->addWidget(VisibleColorGroup("Major Ticks", 133, 579, majorCheck, majorColor, this));
    groups->addWidget(VisibleColorGroup("Minor Ticks", 134, 584, minorCheck, minorColor, this));
    layout->addLayout(groups);
    auto* places = new QHBoxLayout;
    constexpr CheckItem kPlaces[] = {{576, "&Normal", "Normal"},
                                     {577, "O&pposite", "Opposite"},
                                     {563, "&Inside", "Inside"},
                                     {567, "&Outside", "Outside"}};
    // The four places are bound once for the Ticks object, so they are shared by major and minor
    // ticks.
    for (const CheckItem& place : kPlaces) {
        auto* box = Make<QCheckBox>(place.id, place.label, this);
        places->addWidget(box);
        BindCheck(box, axis.Ticks(place.member));
    }
    layout->addLayout(places);
    layout->addStretch();
    BindCheck(majorCheck, axis.Ticks("MajorTicks"));
    BindColor(majorColor, axis.Ticks("MajorTickColor"));
    BindCheck(minorCheck, axis.Ticks("MinorTicks"));
    BindColor(minorColor, axis.Ticks("MinorTickColor"));
}

COleSubPropPageAxesGrid::COleSubPropPageAxesGrid(const AxisChoice& axis, QWidget* parent)
    : CVornSubPropPage(PageMessage(285), parent) {
    auto* layout = new QHBoxLayout(this);
    QCheckBox* majorCheck = nullptr;
    QPushButton* majorColor = nullptr;
    QCheckBox* minorCheck = nullptr;
    QPushButton* minorColor = nullptr;
    layout->addWidget(VisibleColorGroup("Major Grid", 133, 582, majorCheck, majorColor, this));
    layout->addWidget(VisibleColorGroup("Minor Grid", 134, 578, minorCheck, minorColor, this));
    // The grid lines have no object of their own here: their settings are members of Ticks, next
    // to those of the tick marks.
    BindCheck(majorCheck, axis.Ticks("MajorGrid"));
    BindColor(majorColor, axis.Ticks("MajorGridColor"));
    BindCheck(minorCheck, axis.Ticks("MinorGrid"));
    BindColor(minorColor, axis.Ticks("MinorGridColor"));
}

// The radio buttons and edits are connected by hand instead of bound, since a binding names one
// fixed member and the major and minor edits switch between two.
COleSubPropPageAxesSpacing::COleSubPropPageAxesSpacing(const AxisChoice& axis, QWidget* parent)
    : CVornSubPropPage(PageMessage(286), parent), axis_(axis),
      automatic_(Make<QRadioButton>(307, "A&utomatic", this)),
      divisions_(Make<QRadioButton>(305, "Number of &divisions", this)),
      units_(Make<QRadioButton>(306, "By &Units", this)), major_(Make<QLineEdit>(49, this)),
      minor_(Make<QLineEdit>(52, this)), base_(Make<QLineEdit>(53, this)) {
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(automatic_);
    layout->addWidget(divisions_);
    layout->addWidget(units_);
    auto* edits = new QFormLayout;
    edits->addRow("&Major:", major_);
    edits->addRow("Mi&nor:", minor_);
    edits->addRow("&Base:", base_);
    layout->addLayout(edits);
    layout->addStretch();
    const std::pair<QRadioButton*, int32_t> kModes[] = {{automatic_, CVornAxis::kDivisionsAuto},
                                                        {divisions_, CVornAxis::kDivisionsCount},
                                                        {units_, CVornAxis::kDivisionsUnits}};
    // Uses clicked, which setChecked does not emit, so showing the mode in LoadControls does not
    // write it back. The capture mode = mode makes a plain copy of the structured binding for the
    // lambda.
    for (const auto& [radio, mode] : kModes)
        connect(radio, &QRadioButton::clicked, this, [this, mode = mode] { ChooseMode(mode); });
    connect(major_, &QLineEdit::editingFinished, this,
            [this] { StoreEdit(*major_, "MajorDivisions", "MajorUnitsInterval"); });
    connect(minor_, &QLineEdit::editingFinished, this,
            [this] { StoreEdit(*minor_, "MinorDivisions", "MinorUnitsInterval"); });
    // The base is the same member in every mode, so both names are equal.
    connect(base_, &QLineEdit::editingFinished, this,
            [this] { StoreEdit(*base_, "MajorUnitsBase", "MajorUnitsBase"); });
}

// Reads the mode from the edit copy at each call, so a change made by an earlier write is seen.
// Without a control, a graph frame as edit copy or an axis at the index, the answer is automatic.
int32_t COleSubPropPageAxesSpacing::Mode() const {
    const auto* frame =
        Control() ? dynamic_cast<CVornGraph3DFrame*>(Control()->GetEditCopy()) : nullptr;
    // AxisChoice counts from 1 and the array from 0: index 3 is element 2.
    const CVornAxis* axis = frame ? frame->GetAxes()->GetAt<CVornAxis>(axis_.Index() - 1) : nullptr;
    return axis ? axis->GetDivisionMode() : CVornAxis::kDivisionsAuto;
}

// The base class loads the bound controls; the mode then decides which members the edits show and
// which of them can be used.
void COleSubPropPageAxesSpacing::LoadControls() {
    CVornSubPropPage::LoadControls();
    if (!Control())
        return;
    const int32_t mode = Mode();
    automatic_->setChecked(mode == CVornAxis::kDivisionsAuto);
    divisions_->setChecked(mode == CVornAxis::kDivisionsCount);
    units_->setChecked(mode == CVornAxis::kDivisionsUnits);
    const bool units = mode == CVornAxis::kDivisionsUnits;
    // Converts to double first, so counts and intervals are formatted alike: 10 shows as "10" and
    // 0.1 as "0.1", since 15 digits hide the binary rounding.
    auto show = [this](QLineEdit& edit, const char* member) {
        const Variant value = Read(axis_.Ticks(member));
        edit.setText(QString::number(
            platform::ConvertToType(value, {platform::ValueType::kDouble}, member).GetR8(), 'g',
            15));
        // A set flag means that the user has typed since the last load; StoreEdit skips edits
        // without it, so loaded text is not written back in rounded form.
        edit.setModified(false);
    };
    show(*major_, units ? "MajorUnitsInterval" : "MajorDivisions");
    show(*minor_, units ? "MinorUnitsInterval" : "MinorDivisions");
    show(*base_, "MajorUnitsBase");
    // Automatic mode leaves nothing to type, division counts need major and minor, and the base
    // applies to units only.
    major_->setEnabled(mode != CVornAxis::kDivisionsAuto);
    minor_->setEnabled(mode != CVornAxis::kDivisionsAuto);
    base_->setEnabled(units);
}

// Covers an edit whose editingFinished has not come yet, for example when the page is stored while
// the cursor is still in it. Edits already stored are skipped by their flag.
void COleSubPropPageAxesSpacing::StoreControls() {
    CVornSubPropPage::StoreControls();
    StoreEdit(*major_, "MajorDivisions", "MajorUnitsInterval");
    StoreEdit(*minor_, "MinorDivisions", "MinorUnitsInterval");
    StoreEdit(*base_, "MajorUnitsBase", "MajorUnitsBase");
}

// Writes the edit's text to one of two members, chosen by the current mode: 0.5 typed as Major
// goes to MajorUnitsInterval in units mode and to MajorDivisions otherwise.
void COleSubPropPageAxesSpacing::StoreEdit(QLineEdit& edit, const char* divisions,
                                           const char* units) {
    if (!edit.isModified() || !Control())
        return;
    // Cleared before the write, so another editingFinished or StoreControls during or after it
    // finds nothing left to store.
    edit.setModified(false);
    const char* member = Mode() == CVornAxis::kDivisionsUnits ? units : divisions;
    // The text is passed on as typed, even when empty; no number is parsed here.
    Write(axis_.Ticks(member), Variant::String(edit.text().toStdString()));
}

void COleSubPropPageAxesSpacing::ChooseMode(int32_t mode) {
    // A click on the mode already in force writes nothing.
    if (!Control() || mode == Mode())
        return;
    if (mode == CVornAxis::kDivisionsAuto) {
        Write(axis_.Ticks("AutoDivisions"), Variant::Bool(true));
        return;
    }
    const char* member =
        mode == CVornAxis::kDivisionsUnits ? "MajorUnitsInterval" : "MajorDivisions";
    // Puts the member's own value back: with MajorDivisions at 5, choosing divisions writes 5. The
    // number stays as it is, and the change of mode is left to that write.
    Write(axis_.Ticks(member), Read(axis_.Ticks(member)));
}

COlePropPageAxes3D::COlePropPageAxes3D(QWidget* parent)
    : CVornOleSubTabPropPage(PageMessage(1521), parent), axes_(Make<QListWidget>(403, this)) {
    auto* top = new QHBoxLayout;
    auto* listColumn = new QFormLayout;
    listColumn->addRow("Axes:", axes_);
    top->addLayout(listColumn);
    auto* fields = new QFormLayout;
    auto* name = Make<QLineEdit>(402, this);
    auto* visible = Make<QCheckBox>(409, "&Visible", this);
    fields->addRow("&Name:", name);
    fields->addRow(visible);
    top->addLayout(fields);
    // The cast is unchecked and relies on the base class having installed a QVBoxLayout; position
    // 0 puts the list and the name fields above what that layout already holds.
    static_cast<QVBoxLayout*>(layout())->insertLayout(0, top);
    // The sub-pages all receive this page's axis_, the object that SwitchAxis changes, so one row
    // change redirects them together.
    AddSubPage(new COleSubPropPageAxesCaption(axis_, this));
    AddSubPage(new COleSubPropPageAxesLabel(axis_, this));
    AddSubPage(new COleSubPropPageAxesRange(axis_, this));
    AddSubPage(new COleSubPropPageAxesTicks(axis_, this));
    AddSubPage(new COleSubPropPageAxesGrid(axis_, this));
    AddSubPage(new COleSubPropPageAxesSpacing(axis_, this));
    BindEdit(name, axis_.Axis("Name"));
    BindCheck(visible, axis_.Axis("Visible"));
    connect(axes_, &QListWidget::currentRowChanged, this,
            [this](int row) { SwitchAxis(*this, axis_, row); });
}

// Row 2 of the list selects axis 3. A negative row means that no row is current, and the axis then
// stays the same.
void SwitchAxis(CVornPropPage& page, AxisChoice& axis, int row) {
    if (row < 0)
        return;
    // Must come before SetIndex: bindings resolve the index when they run, so storing afterwards
    // would write what was typed for the old axis into the new one.
    page.StoreControls();
    axis.SetIndex(row + 1);
    page.LoadControls();
}

// Lists the names in the array's order, so row i stands for axis i + 1. The list is empty when the
// edit copy is not a graph frame.
QStringList AxisNames(CGraph3DCtrl& control) {
    QStringList names;
    const auto* frame = dynamic_cast<const CVornGraph3DFrame*>(control.GetEditCopy());
    if (!frame)
        return names;
    // The axes' names are empty by default: such an axis is called by its direction.
    static const char* const kDirectionNames[] = {"X axis", "Y axis", "Z axis"};
    const CVornObjectArray& axes = *frame->GetAxes();
    for (int32_t i = 0; i < axes.GetCount(); ++i) {
        const auto* axis = axes.GetAt<CVornAxis3D>(i);
        const std::string& name = axis->GetName();
        // The direction indexes the table, so it must be 0 to 2; an unnamed axis of direction 1 is
        // listed as "Y axis".
        names.push_back(name.empty() ? QString(kDirectionNames[axis->GetDirection()])
                                     : QString::fromStdString(name));
    }
    return names;
}

void COlePropPageAxes3D::LoadControls() {
    if (!Control())
        return;
    // The list shows the axes' names, which the Name edit may have changed.
    const QStringList names = AxisNames(*Control());
    const auto count = static_cast<int32_t>(names.size());
    {
        // Clearing and refilling the list changes its current row. Unblocked, that would call
        // SwitchAxis, which stores the controls in the middle of a load and then loads again.
        const QSignalBlocker blocker(axes_);
        axes_->clear();
        axes_->addItems(names);
        // The index may come from a longer list: 3 with only two axes left goes back to the first.
        if (axis_.Index() > count)
            axis_.SetIndex(1);
        axes_->setCurrentRow(axis_.Index() - 1);
    }
    // Comes last because the bound controls are read through the index settled above.
    CVornOleSubTabPropPage::LoadControls();
}

} // namespace vorn
