/*
 * Builds the Graph page's four sub-pages from Qt widgets and ties nearly every widget to a named
 * automation member through the base class's Bind calls, so loading and storing need little code
 * here. Three things go other ways. The light fields find their object anew through the number of
 * the light chosen in the list. The acceleration box talks straight to the edit copy's frame. A
 * chosen font waits with the page's control until OnApplied passes it on. Where code fills a list
 * or box itself, it blocks the widget's signals so that loading does not set off a store.
 */
#include "pages/GraphPages.h"

#include "automation/OleFont.h"
#include "automation/TypeLibrary.h"
#include "platform/automation/DispatchCall.h"
#include "platform/automation/DispatchObject.h"
#include "scene/Plot3DViewModel.h"

#include <QCheckBox>
#include <QComboBox>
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

// A member of the graph itself.
EditCopyMember Graph(std::string name) {
    // The empty first part means no function is needed to find the object; the light members below
    // fill it with one that walks to their light.
    return {{}, std::move(name)};
}

} // namespace

// The widgets are made first and bound at the end. The vector filled with the combo carries the
// enumeration's values to BindChoice, which needs them to relate a row to a projection style.
COleSubPropPageGraph3D::COleSubPropPageGraph3D(QWidget* parent)
    : CVornSubPropPage(PageMessage(272), parent) {
    auto* layout = new QVBoxLayout(this);
    auto* top = new QFormLayout;
    std::vector<int32_t> projections;
    QComboBox* projection = EnumerationCombo("VornGraph3DProjectionStyles", projections, this);
    projection->setObjectName("522");
    top->addRow("&Projection:", projection);
    auto* fastDraw = Make<QCheckBox>(523, "&Fast Draw for Pan/Zoom/Rotate", this);
    top->addRow(fastDraw);
    layout->addLayout(top);

    auto* direction = new QGroupBox("View Direction", this);
    auto* directionLayout = new QVBoxLayout(direction);
    struct Radio {
        int id;
        const char* label;
        int32_t mode;
    };
    // The table's order is the order on screen. Each button takes its own mode along into the list
    // for BindRadios, so neither the id nor the position decides what is stored: the third button
    // has id 525 and still stands for the X-Z view.
    constexpr Radio kRadios[] = {{524, "Towards &X-Y Plane", Plot3DViewModel::kViewXYPlane},
                                 {526, "Towards &Y-Z Plane", Plot3DViewModel::kViewYZPlane},
                                 {525, "Towards X-&Z Plane", Plot3DViewModel::kViewXZPlane},
                                 {527, "&User Defined", Plot3DViewModel::kViewUserDefined}};
    std::vector<std::pair<QAbstractButton*, int32_t>> radios;
    for (const Radio& radio : kRadios) {
        auto* button = Make<QRadioButton>(radio.id, radio.label, direction);
        directionLayout->addWidget(button);
        radios.emplace_back(button, radio.mode);
    }
    layout->addWidget(direction);

    auto* user = new QGroupBox("User Defined View Direction", this);
    auto* userLayout = new QFormLayout(user);
    auto* latitude = Make<QLineEdit>(528, user);
    auto* longitude = Make<QLineEdit>(529, user);
    auto* distance = Make<QLineEdit>(530, user);
    auto* autoDistance = Make<QCheckBox>(531, "&Auto", user);
    userLayout->addRow("&Latitude:", latitude);
    userLayout->addRow("L&ongitude:", longitude);
    auto* distanceRow = new QHBoxLayout;
    distanceRow->addWidget(distance);
    distanceRow->addWidget(autoDistance);
    // The field of this row is a layout, for which QFormLayout sets no buddy by itself. The label
    // is therefore made with the edit named, so that the mnemonic has a widget to go to.
    userLayout->addRow(MnemonicLabel("&Distance:", distance), distanceRow);
    layout->addWidget(user);
    layout->addStretch();

    BindChoice(projection, Graph("ProjectionStyle"), projections);
    BindCheck(fastDraw, Graph("FastDraw"));
    BindRadios(radios, Graph("ViewMode"));
    BindEdit(latitude, Graph("ViewLatitude"));
    BindEdit(longitude, Graph("ViewLongitude"));
    BindEdit(distance, Graph("ViewDistance"));
    BindCheck(autoDistance, Graph("ViewAutoDistance"));
}

// The ambient colour and the lighting switch belong to the graph and are bound with Graph; the
// fields on the right belong to one light and are bound with the chosen lambda.
COleSubPropPageGraphLight::COleSubPropPageGraphLight(QWidget* parent)
    : CVornSubPropPage(PageMessage(273), parent), lights_(new QListWidget(this)) {
    auto* layout = new QHBoxLayout(this);
    auto* left = new QVBoxLayout;
    auto* lighting = Make<QCheckBox>(133, "&Enable Lighting", this);
    left->addWidget(lighting);
    lights_->setObjectName("533");
    left->addWidget(lights_);
    auto* ambientRow = new QFormLayout;
    QPushButton* ambient = ColorButton(547, this);
    ambientRow->addRow("&Ambient color:", ambient);
    left->addLayout(ambientRow);
    layout->addLayout(left);

    auto* light = new QFormLayout;
    auto* enabled = Make<QCheckBox>(548, "E&nable Light", this);
    light->addRow(enabled);
    auto* latitude = Make<QLineEdit>(544, this);
    auto* longitude = Make<QLineEdit>(545, this);
    auto* distance = Make<QLineEdit>(546, this);
    light->addRow("&Latitude:", latitude);
    light->addRow("L&ongitude:", longitude);
    light->addRow("&Distance:", distance);
    std::vector<int32_t> attenuations;
    QComboBox* attenuation = EnumerationCombo("VornLightAttenuationStyles", attenuations, this);
    attenuation->setObjectName("535");
    light->addRow("A&ttenuation:", attenuation);
    QPushButton* color = ColorButton(433, this);
    light->addRow("Color:", color);
    layout->addLayout(light);

    // The light members are reached through Lights.Item for the light chosen in the list.
    auto chosen = [this](std::string name) {
        // The function runs at each access and reads chosenLight_ then, not when the binding is
        // made. One set of bindings so serves whichever light is chosen, and changing chosenLight_
        // redirects them all at once. Item counts from 1, as chosenLight_ does.
        return EditCopyMember{[this](CGraph3DCtrl& control) {
                                  const Variant lights = platform::InvokeByName(
                                      control, "Lights", platform::kInvokePropertyGet);
                                  // Both flags are passed so that the call fits whether the
                                  // collection offers Item as a method or as a property.
                                  return platform::InvokeByName(*lights.GetDispatch(), "Item",
                                                                platform::kInvokeMethod |
                                                                    platform::kInvokePropertyGet,
                                                                {Variant::I4(chosenLight_)});
                              },
                              std::move(name)};
    };
    BindCheck(lighting, Graph("Lighting"));
    BindColor(ambient, Graph("AmbientLightColor"));
    BindCheck(enabled, chosen("Enabled"));
    BindEdit(latitude, chosen("Latitude"));
    BindEdit(longitude, chosen("Longitude"));
    BindEdit(distance, chosen("Distance"));
    BindChoice(attenuation, chosen("Attenuation"), attenuations);
    BindColor(color, chosen("Color"));

    // The order matters: the fields are stored while chosenLight_ still names the old light, and
    // only then does the number change and the new light load. Swapped, the old light's edits
    // would land in the new one. Going from row 0 to row 2 stores light 1, sets chosenLight_ to 3
    // and loads light 3. Row -1 means that the list has no current row.
    connect(lights_, &QListWidget::currentRowChanged, this, [this](int row) {
        if (row < 0 || Loading())
            return;
        StoreControls();
        chosenLight_ = row + 1;
        LoadControls();
    });
}

// Brings the list and chosenLight_ into line with the collection before the base class loads the
// fields, because the light bindings go through chosenLight_.
void COleSubPropPageGraphLight::LoadControls() {
    if (!Control())
        return;
    const Variant lights = Read(Graph("Lights"));
    const Variant count =
        platform::InvokeByName(*lights.GetDispatch(), "Count", platform::kInvokePropertyGet);
    // The count comes back as a variant, so it is converted to a long before GetI4 reads it.
    const int32_t lightCount =
        platform::ConvertToType(count, {platform::ValueType::kLong}, "Count").GetI4();
    // The entries depend on nothing but their number, so the list is rebuilt just when the count
    // differs. Clearing and filling can move the current row, which unblocked would call the
    // handler that stores and reloads.
    if (lights_->count() != lightCount) {
        const QSignalBlocker blocker(lights_);
        lights_->clear();
        for (int32_t i = 1; i <= lightCount; ++i)
            lights_->addItem(QStringLiteral("Light %1").arg(i));
    }
    // The collection may have become shorter since the last load: with light 5 chosen and 3 lights
    // left, the choice falls back to light 1.
    if (chosenLight_ > lightCount)
        chosenLight_ = 1;
    {
        const QSignalBlocker blocker(lights_);
        // Rows count from 0 and lights from 1. The signal stays blocked because its handler calls
        // LoadControls again.
        lights_->setCurrentRow(chosenLight_ - 1);
    }
    CVornSubPropPage::LoadControls();
}

// Binds the caption, the switches, the colours and the track mode as plain members. The font
// button and the acceleration box get handlers of their own, since neither works through a
// binding.
COleSubPropPageGraphGeneral::COleSubPropPageGraphGeneral(QWidget* parent)
    : CVornSubPropPage(PageMessage(274), parent) {
    auto* layout = new QFormLayout(this);
    auto* caption = Make<QLineEdit>(543, this);
    auto* font = Make<QPushButton>(1108, "&Font...", this);
    auto* captionRow = new QHBoxLayout;
    captionRow->addWidget(caption);
    captionRow->addWidget(font);
    layout->addRow(MnemonicLabel("Ca&ption:", caption), captionRow);
    struct Check {
        int id;
        const char* label;
        const char* member;
    };
    constexpr Check kChecks[] = {{133, "Graph frame &visible", "GraphFrameVisible"},
                                 {134, "Enable &dithering", "Dither"}};
    for (const Check& check : kChecks) {
        auto* box = Make<QCheckBox>(check.id, check.label, this);
        layout->addRow(box);
        BindCheck(box, Graph(check.member));
    }
    // The acceleration option has no automation member: it is the frame's own.
    auto* acceleration = Make<QCheckBox>(580, "&Use 3D acceleration", this);
    layout->addRow(acceleration);
    constexpr Check kColors[] = {{537, "&Caption color:", "CaptionColor"},
                                 {538, "&Plot area color:", "PlotAreaColor"},
                                 {539, "&Graph frame color:", "GraphFrameColor"},
                                 {540, "&Background color:", "BackColor"}};
    // The same struct serves the colours: the label goes to the form row here and not to the
    // button.
    for (const Check& color : kColors) {
        QPushButton* button = ColorButton(color.id, this);
        layout->addRow(color.label, button);
        BindColor(button, Graph(color.member));
    }
    auto* trackMode = Make<QComboBox>(591, this);
    for (const uint32_t id : {445u, 446u, 485u})
        trackMode->addItem(PageMessage(id));
    layout->addRow("&Track mode:", trackMode);

    BindEdit(caption, Graph("Caption"));
    // The values go by position with the rows added above: message 445 gives 0, 446 gives 1 and
    // 485 gives 20. A new or moved row needs the same change in this list.
    BindChoice(trackMode, Graph("TrackMode"), {0, 1, 20});
    connect(font, &QPushButton::clicked, this, [this] { ChooseFont(); });
    // Changes that come from loading are ignored. The option goes to the edit copy's frame, and
    // nothing happens when the edit copy is not a CVornGraph3DFrame.
    connect(acceleration, &QCheckBox::toggled, this, [this](bool on) {
        if (Loading() || !Control())
            return;
        if (auto* frame = dynamic_cast<CVornGraph3DFrame*>(Control()->GetEditCopy()))
            frame->SetAcceleration(on);
    });
    accelerationCheck_ = acceleration;
}

// The base class fills the bound widgets; the acceleration box, unknown to it, is then set from
// the frame.
void COleSubPropPageGraphGeneral::LoadControls() {
    CVornSubPropPage::LoadControls();
    if (!Control())
        return;
    if (auto* frame = dynamic_cast<CVornGraph3DFrame*>(Control()->GetEditCopy())) {
        // Without the blocker, setChecked would emit toggled on a change and the handler could
        // write the value just read back to the frame.
        const QSignalBlocker blocker(accelerationCheck_);
        accelerationCheck_->setChecked(frame->GetAcceleration());
    }
}

// Does nothing without a control, the services or their chooseFont function. The result is kept as
// the pending font; the control's own font is not touched here.
void COleSubPropPageGraphGeneral::ChooseFont() {
    CGraph3DCtrl* control = Control();
    if (!control || !Services() || !Services()->chooseFont)
        return;
    // A font still waiting goes before the control's font, so opening the dialog a second time
    // starts from the last choice.
    const FontDescription current = control->GetEditCopyFont().value_or(control->GetControlFont());
    if (std::optional<FontDescription> chosen = Services()->chooseFont(this, current)) {
        // Choosing the same font again must not mark the edit copy as changed.
        if (*chosen == current)
            return;
        control->SetEditCopyFont(std::move(chosen));
        // The preview shows the font; Apply becomes possible.
        control->OnEditCopyChanged(true);
    }
}

// Reads the pending font from the page's own control and applies it to the one passed in, which
// may be another. It leaves the font pending, so that further controls can receive it too.
void COleSubPropPageGraphGeneral::ApplyPendingFont(CGraph3DCtrl& control) const {
    if (!Control())
        return;
    if (const std::optional<FontDescription>& font = Control()->GetEditCopyFont())
        control.ApplyEditCopyFont(*font);
}

void COleSubPropPageGraphGeneral::ClearPendingFont() {
    if (Control())
        Control()->SetEditCopyFont(std::nullopt);
}

// Plain bindings throughout, so this page needs no load or store code.
COleSubPropPageGraphGridPlanes::COleSubPropPageGraphGridPlanes(QWidget* parent)
    : CVornSubPropPage(PageMessage(287), parent) {
    auto* layout = new QVBoxLayout(this);
    auto* planes = new QGroupBox("Show Grid Plane", this);
    auto* planesLayout = new QHBoxLayout(planes);
    struct Check {
        int id;
        const char* label;
        const char* member;
    };
    constexpr Check kPlanes[] = {
        {587, "&X-Y", "GridXY"}, {588, "&Y-Z", "GridYZ"}, {589, "X-&Z", "GridXZ"}};
    for (const Check& plane : kPlanes) {
        auto* box = Make<QCheckBox>(plane.id, plane.label, planes);
        planesLayout->addWidget(box);
        BindCheck(box, Graph(plane.member));
    }
    layout->addWidget(planes);
    // Id 133 is also used on the Light and General pages: ids are unique within a sub-page at
    // best, so a search by id has to start from the right one.
    auto* smoothing = Make<QCheckBox>(133, "&Smooth grid lines", this);
    layout->addWidget(smoothing);
    BindCheck(smoothing, Graph("GridSmoothing"));
    auto* colorRow = new QFormLayout;
    QPushButton* frameColor = ColorButton(590, this);
    colorRow->addRow("&Grid frame color:", frameColor);
    BindColor(frameColor, Graph("GridFrameColor"));
    layout->addLayout(colorRow);
    layout->addStretch();
}

// The General page is kept in a member because OnApplied needs it later; it is still added third,
// between Light and Grid Planes.
COlePropPageGraph3D::COlePropPageGraph3D(QWidget* parent)
    : CVornOleSubTabPropPage(PageMessage(190), parent),
      general_(new COleSubPropPageGraphGeneral(this)) {
    AddSubPage(new COleSubPropPageGraph3D(this));
    AddSubPage(new COleSubPropPageGraphLight(this));
    AddSubPage(general_);
    AddSubPage(new COleSubPropPageGraphGridPlanes(this));
}

// Each call hands over the font, but only the call for the page's own control clears it. Controls
// applied after that one would find no pending font, so the own control has to come last.
void COlePropPageGraph3D::OnApplied(CGraph3DCtrl& control) {
    general_->ApplyPendingFont(control);
    if (&control == Control())
        general_->ClearPendingFont();
}

} // namespace vorn
