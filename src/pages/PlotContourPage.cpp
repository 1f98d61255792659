/*
 * Edits how the contour levels of the chosen plot are made. Basis and anchor are plain bindings to
 * the contour collection. Mode, count or interval, and level list depend on each other, so they
 * are loaded from the ContourData model and stored by handlers: the mode straight into the model,
 * the others through automation members. Every handler looks the model up again through
 * EditedModel and does nothing when there is none.
 */
#include "pages/PlotContourPage.h"

#include "contours/ContourData.h"
#include "graph/VornGraphArrays.h"
#include "graph/VornGraphFrameBase.h"
#include "pages/CustomizeContoursDialog.h"
#include "platform/automation/DispatchCall.h"
#include "platform/automation/DispatchObject.h"
#include "platform/automation/Variant.h"
#include "plots/Plot3DSurface.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace vorn {

using platform::Variant;

// Reaches the object in two steps at each access: first the object that holds the Contours member,
// then that member's value, on which `name` is used. The lambda keeps its own copy of the Contours
// description.
EditCopyMember ContoursMember(const PlotChoice& plot, std::string name) {
    const EditCopyMember contours = plot.Plot("Contours");
    return {[contours](CGraph3DCtrl& control) {
                const Variant chosen = contours.object(control);
                return platform::InvokeByName(*chosen.GetDispatch(), contours.name,
                                              platform::kInvokePropertyGet);
            },
            std::move(name)};
}

COleSubPropPagePlotContour::COleSubPropPagePlotContour(const PlotChoice& plot, QWidget* parent)
    : CVornSubPropPage(PageMessage(278), parent), plot_(plot) {
    auto* layout = new QVBoxLayout(this);
    auto* fields = new QFormLayout;
    std::vector<int32_t> modes;
    // LoadControls uses the mode as the row index and ChooseMode uses the row index as the mode,
    // so the rows must stay in the order of the constants' values.
    mode_ = MessageCombo(1002,
                         {{435, kLevelModeCount}, {436, kLevelModeInterval}, {437, kLevelModeList}},
                         modes, this);
    fields->addRow("&Mode:", mode_);
    std::vector<int32_t> bases;
    QComboBox* basis = MessageCombo(
        1006, {{438, vornX}, {439, vornY}, {440, vornZ}, {441, vornMagnitude}}, bases, this);
    fields->addRow("&Basis:", basis);
    levels_ = Make<QLineEdit>(559, this);
    fields->addRow("&Levels:", levels_);
    auto* anchorRow = new QHBoxLayout;
    auto* anchored = Make<QCheckBox>(1014, "&Anchored at:", this);
    auto* anchor = Make<QLineEdit>(560, this);
    anchorRow->addWidget(anchored);
    anchorRow->addWidget(anchor);
    fields->addRow(anchorRow);
    layout->addLayout(fields);
    levelList_ = Make<QTreeWidget>(581, this);
    levelList_->setHeaderLabels({"Level"});
    levelList_->setRootIsDecorated(false);
    layout->addWidget(levelList_);
    customize_ = Make<QPushButton>(1013, "&Customize...", this);
    layout->addWidget(customize_);

    BindChoice(basis, ContoursMember(plot_, "Basis"), bases);
    BindCheck(anchored, ContoursMember(plot_, "AnchorEnabled"));
    BindEdit(anchor, ContoursMember(plot_, "Anchor"));
    // QComboBox emits activated just for a choice by the user, not for setCurrentIndex.
    connect(mode_, &QComboBox::activated, this, [this](int index) { ChooseMode(index); });
    connect(levels_, &QLineEdit::editingFinished, this, [this] { StoreLevels(); });
    // QTreeWidget emits itemChanged for changes made by code as well, hence the check for loading.
    connect(levelList_, &QTreeWidget::itemChanged, this, [this] {
        if (!Loading())
            StoreLevelList();
    });
    connect(customize_, &QPushButton::clicked, this, [this] { Customize(); });
}

ContourData* COleSubPropPagePlotContour::EditedModel() const {
    const auto* frame =
        Control() ? dynamic_cast<CVornGraphFrameBase*>(Control()->GetEditCopy()) : nullptr;
    // The plot index counts from 1 and GetAt from 0. An index of 0 or beyond the count means no
    // model, as does a plot that GetAt does not give as a surface.
    if (!frame || plot_.Index() < 1 || plot_.Index() > frame->GetPlots()->GetCount())
        return nullptr;
    const auto* plot = frame->GetPlots()->GetAt<Plot3DSurface>(plot_.Index() - 1);
    return plot ? plot->GetContourModel() : nullptr;
}

void COleSubPropPagePlotContour::LoadControls() {
    CVornSubPropPage::LoadControls();
    ContourData* model = EditedModel();
    setEnabled(model != nullptr);
    if (!model)
        return;
    // The count and the interval follow each other once the levels are made: show both as the
    // graph draws them.
    model->EnsureLevels();
    const QSignalBlocker modeBlocker(mode_);
    const QSignalBlocker listBlocker(levelList_);
    const int32_t mode = model->GetLevelMode();
    mode_->setCurrentIndex(mode);
    levels_->setEnabled(mode != kLevelModeList);
    // Fifteen significant digits keep a typed decimal readable: 0.1 shows as 0.1 and not as
    // 0.10000000000000001.
    levels_->setText(mode == kLevelModeInterval ? QString::number(model->GetInterval(), 'g', 15)
                                                : QString::number(model->GetLevels()));
    // StoreLevels writes only a modified text, so a loaded value must not count as an edit.
    levels_->setModified(false);
    levelList_->setEnabled(mode == kLevelModeList);
    levelList_->clear();
    // One empty row at the end takes a new level.
    std::vector<double> levels = model->GetLevelList();
    // The loop runs one step past the levels: three levels give four rows, and an empty list still
    // gives one. The comparison inside keeps the extra step from reading beyond the vector.
    for (size_t i = 0; i <= levels.size(); ++i) {
        auto* item = new QTreeWidgetItem(
            {i < levels.size() ? QString::number(levels[i], 'g', 15) : QString()});
        item->setFlags(item->flags() | Qt::ItemIsEditable);
        levelList_->addTopLevelItem(item);
    }
}

// The list is not stored here, because each edit of a row has already gone through StoreLevelList.
void COleSubPropPagePlotContour::StoreControls() {
    CVornSubPropPage::StoreControls();
    StoreLevels();
}

void COleSubPropPagePlotContour::ChooseMode(int index) {
    ContourData* model = EditedModel();
    if (!model)
        return;
    Run([&] { model->SetLevelMode(index); });
}

void COleSubPropPagePlotContour::StoreLevels() {
    const ContourData* model = EditedModel();
    if (!model || !levels_->isModified())
        return;
    // The flag is cleared before the write, so a further editingFinished or StoreControls does not
    // send the same text again.
    levels_->setModified(false);
    const bool interval = model->GetLevelMode() == kLevelModeInterval;
    Write(ContoursMember(plot_, interval ? "Interval" : "Levels"),
          Variant::String(levels_->text().toStdString()));
}

// Rebuilds the whole list from the rows: "1", "", "2.5" and "" give the levels 1 and 2.5. Emptying
// a row therefore removes its level, and filling the last row adds one.
void COleSubPropPagePlotContour::StoreLevelList() {
    ContourData* model = EditedModel();
    if (!model)
        return;
    std::vector<Variant> texts;
    for (int i = 0; i < levelList_->topLevelItemCount(); ++i) {
        const QString text = levelList_->topLevelItem(i)->text(0).trimmed();
        if (!text.isEmpty())
            texts.push_back(Variant::String(text.toStdString()));
    }
    Run([&] {
        // Each text is read as a number the way a script's text would be.
        auto array =
            platform::SafeArray::Vector(platform::VT_R8, static_cast<uint32_t>(texts.size()));
        auto elements = array->Elements<double>();
        // All texts are converted before the list is put, so a conversion that throws leaves the
        // level list unset.
        for (size_t i = 0; i < texts.size(); ++i)
            elements[i] =
                platform::ConvertToType(texts[i], {platform::ValueType::kDouble}, "Level").GetR8();
        InvokeOnEditCopy(*Control(), ContoursMember(plot_, "LevelList"),
                         platform::kInvokePropertyPut, {Variant::Array(array)});
    });
}

void COleSubPropPagePlotContour::Customize() {
    ContourData* model = EditedModel();
    if (!model)
        return;
    // An edit still waiting in the level field has to reach the edit copy before the dialog opens
    // over the same contours.
    StoreControls();
    auto* dialog = new CustomizeContoursDialog(*Control(), Services(), ContoursMember(plot_, {}),
                                               *model, this);
    // The dialog deletes itself on closing, and the QPointer then turns null, which is how
    // OpenDialog tells that none is open. Since open() returns at once, the page reloads from the
    // finished signal and not after the call.
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog_ = dialog;
    connect(dialog, &QDialog::finished, this, [this] { LoadControls(); });
    dialog->open();
}

} // namespace vorn
