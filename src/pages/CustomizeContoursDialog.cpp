/*
 * Lets the user edit the line and label look of contour levels, with each change written through
 * automation calls on the edit copy. BuildLevels fills the list that decides which contours are
 * meant, BuildLine and BuildLabel make the editors, and their signals lead to ApplyToContours.
 * Reading goes the other way: LoadControls takes values straight from the contour model.
 * ContoursDialogIterator turns the "All Levels" box and the list selection into positions for both
 * directions. A snapshot taken in the constructor lets reject put the old look back.
 */
#include "pages/CustomizeContoursDialog.h"

#include "automation/OleFont.h"
#include "contours/Contour.h"
#include "contours/ContourData.h"
#include "platform/automation/AutomationError.h"
#include "platform/automation/DispatchObject.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

namespace vorn {

using platform::Variant;

namespace {

// The line styles the dialog offers, each a message and its Vorn3DLineStyles value.
constexpr std::pair<uint32_t, int32_t> kLineStyles[] = {{371, 1}, {414, 4}, {415, 5}, {416, 6}};

} // namespace

// Keeps a reference to the list, so an iterator must not outlive it. The selection is read row by
// row during the walk, not copied here.
ContoursDialogIterator::ContoursDialogIterator(const QListWidget& list, bool allLevels)
    : list_(list), allLevels_(allLevels) {}

// Rows count from 0 and positions from 1, which leaves 0 free as the end mark. With rows 1 and 3
// selected, successive calls return 2, 4 and then 0; with all levels meant, a list of three gives
// 1, 2, 3, 0. An empty list gives 0 at once.
int32_t ContoursDialogIterator::Next() {
    while (row_ < list_.count()) {
        // The row is advanced before the test, so the next call resumes after the position
        // returned here.
        const int32_t row = row_++;
        if (allLevels_ || list_.item(row)->isSelected())
            return row + 1;
    }
    return 0;
}

// The order matters: the levels must exist before they are saved and listed, and LoadControls
// comes last because it touches the widgets of all three groups. `services` may be null; the
// colour and font buttons then do nothing and errors go unreported.
CustomizeContoursDialog::CustomizeContoursDialog(CGraph3DCtrl& control, PageServices* services,
                                                 EditCopyMember contours, ContourData& model,
                                                 QWidget* parent)
    : QDialog(parent), control_(control), services_(services), contours_(std::move(contours)),
      model_(model) {
    setWindowTitle(QStringLiteral("Customize Contours"));
    // The list shows the levels that the settings make now.
    model_.EnsureLevels();
    // Taken before any control exists that could change a contour.
    saved_ = SaveContours();
    auto* layout = new QHBoxLayout(this);
    layout->addWidget(BuildLevels());
    auto* right = new QVBoxLayout;
    layout->addLayout(right);
    right->addWidget(BuildLine());
    right->addWidget(BuildLabel());
    auto* buttons = new QDialogButtonBox(
        QDialogButtonBox::Ok | QDialogButtonBox::Cancel | QDialogButtonBox::Help, this);
    buttons->setObjectName("buttons");
    // There is no help file to open on this platform.
    buttons->button(QDialogButtonBox::Help)->setEnabled(false);
    right->addWidget(buttons);
    // Accepting needs no extra work, because each change has already been applied to the edit
    // copy.
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &CustomizeContoursDialog::reject);
    LoadControls();
}

QWidget* CustomizeContoursDialog::BuildLevels() {
    auto* group = new QGroupBox(QStringLiteral("Levels"), this);
    group->setObjectName("levelsGroup");
    auto* layout = new QVBoxLayout(group);
    allLevels_ = new QCheckBox(QStringLiteral("&All Levels"), group);
    allLevels_->setObjectName("allLevels");
    // Checked before `toggled` is connected below. Otherwise LoadControls would run while the line
    // and label widgets are still null.
    allLevels_->setChecked(true);
    list_ = new QListWidget(group);
    list_->setObjectName("levels");
    list_->setSelectionMode(QAbstractItemView::ExtendedSelection);
    // The list is filled once, in model order, so row i stands for GetContour(i) and for position
    // i + 1.
    for (int32_t i = 0; i < model_.GetContourCount(); ++i)
        list_->addItem(QString::fromStdString(model_.GetContour(i)->GetLevelText()));
    layout->addWidget(allLevels_);
    layout->addWidget(list_);
    // A different scope can mean a different first contour, or none, so the controls are loaded
    // again; the same holds for a new selection.
    connect(allLevels_, &QCheckBox::toggled, this, [this] { LoadControls(); });
    connect(list_, &QListWidget::itemSelectionChanged, this, [this] { LoadControls(); });
    return group;
}

QWidget* CustomizeContoursDialog::BuildLine() {
    auto* group = new QGroupBox(QStringLiteral("Line"), this);
    group->setObjectName("lineGroup");
    auto* layout = new QFormLayout(group);
    lineStyle_ = new QComboBox(group);
    lineStyle_->setObjectName("lineStyle");
    for (const auto& [message, value] : kLineStyles)
        lineStyle_->addItem(PageMessage(message), value);
    lineWidth_ = new QLineEdit(group);
    lineWidth_->setObjectName("lineWidth");
    lineColor_ = ColorButton(0, group);
    lineColor_->setObjectName("lineColor");
    layout->addRow(QStringLiteral("&Style:"), lineStyle_);
    layout->addRow(QStringLiteral("&Width (pts):"), lineWidth_);
    layout->addRow(QStringLiteral("&Color:"), lineColor_);
    // `activated` fires for a user's choice only, so the setCurrentIndex call in LoadControls does
    // not come back here.
    connect(lineStyle_, &QComboBox::activated, this, [this](int index) {
        ApplyToContours("SetLineStyle", "LineStyle",
                        Variant::I4(lineStyle_->itemData(index).toInt()));
    });
    connect(lineWidth_, &QLineEdit::editingFinished, this, [this] {
        // editingFinished also fires when the field merely loses focus. Without this test, leaving
        // the field untouched would give the first contour's width to all the contours in scope.
        if (!lineWidth_->isModified())
            return;
        // Cleared before applying, so that a further editingFinished, such as a focus change while
        // an error is shown, does not send the same text twice.
        lineWidth_->setModified(false);
        ApplyToContours("SetLineWidth", "LineWidth",
                        Variant::String(lineWidth_->text().toStdString()));
    });
    connect(lineColor_, &QPushButton::clicked, this, [this] {
        if (!services_ || !services_->chooseColor)
            return;
        const uint32_t current = lineColor_->property("oleColor").toUInt();
        // A cancelled choice comes back as an empty optional and leaves the contours as they are.
        if (const std::optional<uint32_t> chosen = services_->chooseColor(this, current))
            ApplyToContours("SetLineColor", "LineColor", Variant::UI4(*chosen));
    });
    return group;
}

QWidget* CustomizeContoursDialog::BuildLabel() {
    auto* group = new QGroupBox(QStringLiteral("Label"), this);
    group->setObjectName("labelGroup");
    auto* layout = new QFormLayout(group);
    labelFormat_ = new QLineEdit(group);
    labelFormat_->setObjectName("labelFormat");
    labelFont_ = new QPushButton(QStringLiteral("&Font..."), group);
    labelFont_->setObjectName("labelFont");
    labelVisible_ = new QCheckBox(QStringLiteral("&Visible"), group);
    labelVisible_->setObjectName("labelVisible");
    labelColor_ = ColorButton(0, group);
    labelColor_->setObjectName("labelColor");
    layout->addRow(labelFormat_);
    layout->addRow(labelFont_);
    layout->addRow(labelVisible_);
    layout->addRow(QStringLiteral("C&olor:"), labelColor_);
    connect(labelFormat_, &QLineEdit::editingFinished, this, [this] {
        if (!labelFormat_->isModified())
            return;
        labelFormat_->setModified(false);
        ApplyToContours("SetLabelFormat", "LabelFormat",
                        Variant::String(labelFormat_->text().toStdString()));
    });
    // `toggled` also fires when code changes the box, which is why LoadControls blocks this
    // signal.
    connect(labelVisible_, &QCheckBox::toggled, this, [this](bool on) {
        ApplyToContours("SetLabelVisible", "LabelVisible", Variant::Bool(on));
    });
    connect(labelColor_, &QPushButton::clicked, this, [this] {
        if (!services_ || !services_->chooseColor)
            return;
        const uint32_t current = labelColor_->property("oleColor").toUInt();
        if (const std::optional<uint32_t> chosen = services_->chooseColor(this, current))
            ApplyToContours("SetLabelColor", "LabelColor", Variant::UI4(*chosen));
    });
    connect(labelFont_, &QPushButton::clicked, this, [this] {
        ContoursDialogIterator positions(*list_, allLevels_->isChecked());
        const int32_t first = positions.Next();
        // No contour is in scope when nothing is selected with "All Levels" cleared, so there is
        // no font to start the chooser from.
        if (first == 0 || !services_ || !services_->chooseFont)
            return;
        const FontDescription current =
            model_.GetContour(first - 1)->GetLabelFont()->GetDescription();
        if (std::optional<FontDescription> chosen = services_->chooseFont(this, current)) {
            // The setter takes an automation object, so the chosen description is wrapped in a new
            // font.
            const Ref<COleFont> font = MakeRef<COleFont>();
            font->SetDescription(*chosen);
            ApplyToContours("SetLabelFont", "LabelFont", Variant::Dispatch(font.Get()));
        }
    });
    return group;
}

// With no contour in scope the editors are disabled and keep their last values, since there is
// nothing to read.
void CustomizeContoursDialog::LoadControls() {
    ContoursDialogIterator positions(*list_, allLevels_->isChecked());
    const int32_t first = positions.Next();
    for (QWidget* widget :
         std::initializer_list<QWidget*>{lineStyle_, lineWidth_, lineColor_, labelFormat_,
                                         labelFont_, labelVisible_, labelColor_})
        widget->setEnabled(first != 0);
    if (first == 0)
        return;
    const Contour& contour = *model_.GetContour(first - 1);
    // While set, ApplyToContours returns at once, so showing a value cannot write it to other
    // contours.
    loading_ = true;
    // findData gives -1 for a style that kLineStyles does not offer, for example 2, and the combo
    // box then shows no choice.
    lineStyle_->setCurrentIndex(lineStyle_->findData(contour.GetLineStyle()));
    // Fifteen significant digits keep a width such as 0.1 from showing as 0.10000000000000001.
    lineWidth_->setText(QString::number(contour.GetLineWidth(), 'g', 15));
    lineWidth_->setModified(false);
    ShowColor(*lineColor_, control_.TranslateColor(contour.GetLineColor()));
    labelFormat_->setText(QString::fromStdString(contour.GetLabelFormat()));
    labelFormat_->setModified(false);
    {
        const QSignalBlocker blocker(labelVisible_);
        labelVisible_->setChecked(contour.GetLabelVisible());
    }
    ShowColor(*labelColor_, control_.TranslateColor(contour.GetLabelColor()));
    loading_ = false;
}

// One call on the collection covers all levels; a selection is handled contour by contour through
// the property. An AutomationError ends the work at the point where it is thrown, so later
// positions are not reached.
void CustomizeContoursDialog::ApplyToContours(const char* setter, const char* property,
                                              const Variant& value) {
    if (loading_)
        return;
    try {
        if (allLevels_->isChecked()) {
            InvokeOnEditCopy(control_, {contours_.object, setter}, platform::kInvokeMethod,
                             {value});
        } else {
            // The value is checked once on the first contour, so a refusal changes none.
            ContoursDialogIterator positions(*list_, false);
            for (int32_t position = positions.Next(); position != 0; position = positions.Next()) {
                // The contour is looked up by its position when the call is made, starting from
                // the collection, rather than held as a pointer.
                const EditCopyMember contour{
                    [this, position](CGraph3DCtrl& control) {
                        // Held in a local so that the collection's dispatch pointer stays valid
                        // during the Item call.
                        const Variant collection = contours_.object(control);
                        return platform::InvokeByName(*collection.GetDispatch(), "Item",
                                                      platform::kInvokeMethod |
                                                          platform::kInvokePropertyGet,
                                                      {Variant::I4(position)});
                    },
                    property};
                InvokeOnEditCopy(control_, contour, platform::kInvokePropertyPut, {value});
            }
        }
    } catch (const platform::AutomationError& error) {
        Report(error);
    }
    // Runs after a refusal too, so rejected text is replaced by the value the contour really has.
    LoadControls();
}

std::vector<CustomizeContoursDialog::SavedContour> CustomizeContoursDialog::SaveContours() const {
    std::vector<SavedContour> saved;
    for (int32_t i = 0; i < model_.GetContourCount(); ++i) {
        const Contour& contour = *model_.GetContour(i);
        // The values must follow the order of SavedContour's fields. Colours are saved as stored,
        // not passed through TranslateColor, so restoring gives back the original values.
        saved.push_back({contour.GetLineColor(), contour.GetLineStyle(), contour.GetLineWidth(),
                         contour.GetLabelFormat(), contour.GetLabelColor(),
                         contour.GetLabelFont()->GetDescription(), contour.GetLabelVisible()});
    }
    return saved;
}

// Reached from Cancel, and from Escape or closing the window, which QDialog also routes here. The
// look is written directly to the model, in the order it was saved.
void CustomizeContoursDialog::reject() {
    // The number of contours may differ from when the dialog opened: with 10 saved and 8 present,
    // the first 8 are restored.
    const auto count = std::min<size_t>(saved_.size(), model_.GetContourCount());
    for (size_t i = 0; i < count; ++i) {
        Contour& contour = *model_.GetContour(static_cast<int32_t>(i));
        const SavedContour& look = saved_[i];
        contour.SetLineColor(look.lineColor);
        contour.SetLineStyle(look.lineStyle);
        contour.SetLineWidth(look.lineWidth);
        contour.SetLabelFormat(look.labelFormat);
        contour.SetLabelColor(look.labelColor);
        contour.SetLabelFont(look.labelFont);
        contour.SetLabelVisible(look.labelVisible);
    }
    QDialog::reject();
}

void CustomizeContoursDialog::Report(const platform::AutomationError& error) {
    if (services_ && services_->reportError)
        services_->reportError(this, QString::fromStdString(error.Message()));
}

} // namespace vorn
