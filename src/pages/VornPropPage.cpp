/*
 * Ties Qt widgets to automation members of a control's edit copy and keeps both sides in step. A
 * widget's signal goes through Write, Change and Run to InvokeOnEditCopy, which points the
 * control's dispatch at the edit copy for that one call; Run then reloads the page, so a refused
 * or adjusted value shows as the member holds it. Loading sets a flag that makes Run refuse, which
 * stops the widgets' own signals from writing back. Pages of the sheet must be attached before
 * they load or store anything, and detaching stores pending edits before it drops the control.
 */
#include "pages/VornPropPage.h"
#include "automation/OleFont.h"

#include "automation/TypeLibrary.h"
#include "hosts/qt/StyleDialog.h"
#include "platform/automation/AutomationError.h"
#include "platform/automation/DispatchCall.h"
#include "platform/automation/MessageTable.h"
#include "platform/gdi/Bitmap.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QFontDatabase>
#include <QFontDialog>
#include <QFontMetricsF>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTabWidget>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>

namespace vorn {

using platform::Variant;

namespace {

constexpr uint16_t kGet = platform::kInvokePropertyGet;
constexpr uint16_t kPut = platform::kInvokePropertyPut;

Variant ConvertTo(const Variant& value, platform::ValueType type) {
    return platform::ConvertToType(value, platform::TypeInfo{type}, "value");
}

// Real numbers get 15 significant digits, so 0.1 reads as 0.1 and not as 0.10000000000000001. An
// empty variant gives an empty text.
QString TextOf(const Variant& value) {
    if (value.IsEmpty())
        return {};
    if (value.BaseType() == platform::VT_R8 || value.BaseType() == platform::VT_R4)
        return QString::number(ConvertTo(value, platform::ValueType::kDouble).GetR8(), 'g', 15);
    return QString::fromStdString(ConvertTo(value, platform::ValueType::kText).GetString());
}

// Restores the control's dispatch target when a call ends, however it ends.
class EditCopyDispatchScope {
public:
    // SetDispatchToEditCopy returns the former setting, and the destructor puts that back instead
    // of false, so a scope opened inside another leaves the outer one in force.
    explicit EditCopyDispatchScope(CGraph3DCtrl& control)
        : control_(control), previous_(control.SetDispatchToEditCopy(true)) {}
    ~EditCopyDispatchScope() { control_.SetDispatchToEditCopy(previous_); }
    EditCopyDispatchScope(const EditCopyDispatchScope&) = delete;
    EditCopyDispatchScope& operator=(const EditCopyDispatchScope&) = delete;

private:
    CGraph3DCtrl& control_;
    bool previous_;
};

// The name of the face of `font`'s family with its weight and slant; of several (a condensed one
// beside the upright one), the widest. Qt's font dialog looks for a face named by the weight
// ("Normal") and, in a family that names its upright face otherwise ("Book" in DejaVu Sans),
// selects the family's first face, which may be an oblique one.
QString FaceOf(const QFont& font) {
    // Faces are compared at one size, 10 points, so that their advances can be ranked. The result
    // stays empty when no face has both the weight and the slant of the font; between equally wide
    // faces the first one listed wins.
    const QString family = font.family();
    QString widest;
    qreal widestAdvance = 0.0;
    for (const QString& face : QFontDatabase::styles(family)) {
        const QFont candidate = QFontDatabase::font(family, face, 10);
        if (candidate.italic() != font.italic() || candidate.weight() != font.weight())
            continue;
        const qreal advance = QFontMetricsF(candidate).horizontalAdvance(QStringLiteral("abcxyz"));
        if (advance > widestAdvance) {
            widest = face;
            widestAdvance = advance;
        }
    }
    return widest;
}

} // namespace

// The number is kept beside the style sheet in the oleColor property, so the shown colour can be
// read back without parsing the style text.
void ShowColor(QPushButton& button, uint32_t rgb) {
    const QColor color = QColor::fromRgb(platform::ArgbFromOleColor(rgb));
    button.setStyleSheet(QStringLiteral("background-color: %1").arg(color.name()));
    button.setProperty("oleColor", rgb);
}

QPushButton* ColorButton(int id, QWidget* parent) {
    auto* button = Make<QPushButton>(id, parent);
    button->setFixedWidth(48);
    return button;
}

// Constants are appended to `values` in the order of the entries. The vector must arrive empty,
// because BindChoice takes values[n] as the value of entry n.
QComboBox* EnumerationCombo(std::string_view enumeration, std::vector<int32_t>& values,
                            QWidget* parent) {
    auto* combo = new QComboBox(parent);
    for (const platform::EnumConstant& constant :
         typelib::FindEnumeration(enumeration)->constants) {
        combo->addItem(QString::fromUtf8(constant.meaning.data(),
                                         static_cast<qsizetype>(constant.meaning.size())));
        values.push_back(constant.value);
    }
    return combo;
}

QComboBox* MessageCombo(int id, std::initializer_list<std::pair<uint32_t, int32_t>> entries,
                        std::vector<int32_t>& values, QWidget* parent) {
    // As in EnumerationCombo, entry n belongs to values[n], so both are extended in the same pass
    // and `values` must start empty.
    auto* combo = Make<QComboBox>(id, parent);
    for (const auto& [message, value] : entries) {
        combo->addItem(PageMessage(message));
        values.push_back(value);
    }
    return combo;
}

QLabel* MnemonicLabel(const QString& text, QWidget* buddy) {
    // The label has no parent yet; the layout or form that takes it in gives it one.
    auto* label = new QLabel(text);
    label->setBuddy(buddy);
    return label;
}

QString PageMessage(uint32_t id) {
    const std::string_view text = platform::LoadMessage(id);
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

PageServices DialogPageServices() {
    PageServices services;
    // The stop icon, as the style file dialog shows the failures of the pages' style buttons.
    services.reportError = [](QWidget* parent, const QString& message) {
        QMessageBox::critical(parent, QStringLiteral("Error"), message);
    };
    services.chooseColor = [](QWidget* parent, uint32_t current) -> std::optional<uint32_t> {
        const QColor chosen =
            QColorDialog::getColor(QColor::fromRgb(platform::ArgbFromOleColor(current)), parent);
        // QColorDialog answers a cancel with an invalid colour, which becomes nullopt here so that
        // BindColor writes nothing.
        if (!chosen.isValid())
            return std::nullopt;
        return platform::OleColorFromArgb(chosen.rgb());
    };
    services.chooseFont = [](QWidget* parent,
                             const FontDescription& current) -> std::optional<FontDescription> {
        QFont initial(QString::fromStdString(current.name));
        initial.setPointSizeF(current.size);
        initial.setBold(current.bold);
        initial.setItalic(current.italic);
        initial.setUnderline(current.underline);
        initial.setStrikeOut(current.strikethrough);
        // This has to follow setBold and setItalic, since FaceOf looks for a face with exactly the
        // weight and slant set on `initial`.
        initial.setStyleName(FaceOf(initial));
        bool accepted = false;
        const QFont chosen = QFontDialog::getFont(&accepted, initial, parent);
        if (!accepted)
            return std::nullopt;
        // The answer starts as a copy of the current description, so whatever the dialog does not
        // offer keeps its value.
        FontDescription font = current;
        font.name = chosen.family().toStdString();
        font.size = chosen.pointSizeF();
        font.SetBold(chosen.bold());
        font.italic = chosen.italic();
        font.underline = chosen.underline();
        font.strikethrough = chosen.strikeOut();
        return font;
    };
    services.chooseStyleFile = FileStyleDialogServices().chooseFile;
    return services;
}

Variant InvokeOnEditCopy(CGraph3DCtrl& control, const EditCopyMember& member, uint16_t kind,
                         std::vector<Variant> arguments) {
    // The scope opens before the object is looked up, because both the lookup and the call on it
    // must reach the edit copy. It closes on a throw as well, so a refused value does not leave
    // the control serving the edit copy.
    const EditCopyDispatchScope scope(control);
    if (!member.object)
        return platform::InvokeByName(control, member.name, kind, std::move(arguments));
    // The variant stays in a local until the call returns, as the member is invoked through the
    // pointer taken from it.
    const Variant object = member.object(control);
    // A lookup that gives no object, or a null one, ends in an automation error. Within Run that
    // error is reported to the user like a refused value.
    if (object.BaseType() != platform::VT_DISPATCH || !object.GetDispatch())
        platform::ThrowErrorById(platform::kScodeIllegalCall, platform::kMsgCantAccessItem);
    return platform::InvokeByName(*object.GetDispatch(), member.name, kind, std::move(arguments));
}

CVornPropPage::CVornPropPage(QString caption, QWidget* parent)
    : QWidget(parent), caption_(std::move(caption)) {}

void CVornPropPage::SetEditedControl(CGraph3DCtrl* control, PageServices* services) {
    control_ = control;
    services_ = services;
}

// Setting a check box emits toggled just as a click does. With loading_ set, Run turns the
// resulting Write away, so showing a value neither stores it again nor starts another load.
void CVornPropPage::LoadControls() {
    if (!control_)
        return;
    loading_ = true;
    for (const Binding& binding : bindings_)
        binding.load();
    loading_ = false;
}

void CVornPropPage::StoreControls() {
    if (!control_)
        return;
    // Bindings without a store have written their value at the moment the user changed it. Line
    // edits have one, since text still being typed has not yet raised editingFinished.
    for (const Binding& binding : bindings_)
        if (binding.store)
            binding.store();
}

Variant CVornPropPage::Read(const EditCopyMember& member) const {
    if (!control_)
        return {};
    return InvokeOnEditCopy(*control_, member, kGet);
}

bool CVornPropPage::Write(const EditCopyMember& member, Variant value) {
    return Change(member, kPut, {std::move(value)});
}

bool CVornPropPage::Call(const EditCopyMember& method, std::vector<Variant> arguments) {
    return Change(method, platform::kInvokeMethod, std::move(arguments));
}

bool CVornPropPage::Change(const EditCopyMember& member, uint16_t kind,
                           std::vector<Variant> arguments) {
    // The lambda may capture by reference and move the arguments out because Run calls it at most
    // once and before returning.
    return Run([&] { InvokeOnEditCopy(*control_, member, kind, std::move(arguments)); });
}

// Every change of the edit copy made by a binding passes here. Without a control, or during a
// load, nothing runs and the result is false. Automation errors are reported and turned into
// false; other exceptions pass through to the caller, and the reload is then skipped.
bool CVornPropPage::Run(const std::function<void()>& change) {
    if (!control_ || loading_)
        return false;
    bool taken = true;
    try {
        change();
    } catch (const platform::AutomationError& error) {
        taken = false;
        if (services_ && services_->reportError)
            services_->reportError(this, QString::fromStdString(error.Message()));
    }
    // One member may change others (a view angle makes the view user defined): the page shows
    // what the edit copy holds now.
    LoadControls();
    return taken;
}

void CVornPropPage::BindCheck(QCheckBox* check, EditCopyMember member) {
    bindings_.push_back({[this, check, member] {
                             check->setChecked(
                                 ConvertTo(Read(member), platform::ValueType::kBool).GetBool());
                         },
                         {}});
    // toggled also fires for the setChecked in the load above, so this connection depends on the
    // loading_ test in Run.
    connect(check, &QCheckBox::toggled, this,
            [this, member](bool on) { Write(member, Variant::Bool(on)); });
}

// The text is written only if the user typed in it. A member holding 1/3 shows as
// 0.333333333333333, and merely leaving the field must not replace the exact value with those 15
// digits.
void CVornPropPage::BindEdit(QLineEdit* edit, EditCopyMember member) {
    auto store = [this, edit, member] {
        if (edit->isModified())
            Write(member, Variant::String(edit->text().toStdString()));
        // Clearing the flag keeps a later editingFinished or StoreControls from sending the same
        // text again, also when Write returned early and reloaded nothing.
        edit->setModified(false);
    };
    bindings_.push_back({[this, edit, member] {
                             edit->setText(TextOf(Read(member)));
                             edit->setModified(false);
                         },
                         store});
    connect(edit, &QLineEdit::editingFinished, this, store);
}

// Entry and value are matched by position. With values {0, 2, 5} a member of 2 selects entry 1,
// while 3 is not in the list and gives index -1, which leaves the combo box without a selection.
void CVornPropPage::BindChoice(QComboBox* combo, EditCopyMember member,
                               std::vector<int32_t> values) {
    bindings_.push_back({[this, combo, member, values] {
                             const int32_t value =
                                 ConvertTo(Read(member), platform::ValueType::kLong).GetI4();
                             const auto found = std::ranges::find(values, value);
                             combo->setCurrentIndex(found == values.end()
                                                        ? -1
                                                        : static_cast<int>(found - values.begin()));
                         },
                         {}});
    // activated comes from the user's choice and not from setCurrentIndex, so loading does not
    // raise it. The range test covers a combo box with more entries than values.
    connect(combo, &QComboBox::activated, this, [this, member, values](int index) {
        if (index >= 0 && index < static_cast<int>(values.size()))
            Write(member, Variant::I4(values[index]));
    });
}

void CVornPropPage::BindRadios(std::vector<std::pair<QAbstractButton*, int32_t>> radios,
                               EditCopyMember member) {
    bindings_.push_back({[this, radios, member] {
                             const int32_t value =
                                 ConvertTo(Read(member), platform::ValueType::kLong).GetI4();
                             for (const auto& [radio, radioValue] : radios)
                                 radio->setChecked(radioValue == value);
                         },
                         {}});
    // clicked is not emitted by setChecked, so loading stays silent here too. Each lambda holds
    // its own copy of its button's value.
    for (const auto& [radio, value] : radios)
        connect(radio, &QAbstractButton::clicked, this,
                [this, member, value = value] { Write(member, Variant::I4(value)); });
}

// The member may hold a colour that still needs resolving through the control, such as a system
// colour. The button and the chooser get the resolved colour, while the member keeps its own form
// until the user picks another.
void CVornPropPage::BindColor(QPushButton* button, EditCopyMember member) {
    bindings_.push_back({[this, button, member] {
                             const uint32_t color =
                                 ConvertTo(Read(member), platform::ValueType::kColor).GetUI4();
                             ShowColor(*button, control_->TranslateColor(color));
                         },
                         {}});
    connect(button, &QPushButton::clicked, this, [this, member] {
        if (!control_ || !services_ || !services_->chooseColor)
            return;
        const uint32_t current = ConvertTo(Read(member), platform::ValueType::kColor).GetUI4();
        if (const std::optional<uint32_t> chosen =
                services_->chooseColor(this, control_->TranslateColor(current)))
            Write(member, Variant::UI4(*chosen));
    });
}

// The button shows nothing of the font, so no binding is added and there is nothing to load. The
// chosen description goes into a new font object that is assigned as a whole; `replacement` keeps
// that object alive through the Write.
void CVornPropPage::BindFont(QPushButton* button, EditCopyMember member) {
    connect(button, &QPushButton::clicked, this, [this, member] {
        if (!control_ || !services_ || !services_->chooseFont)
            return;
        if (std::optional<FontDescription> chosen =
                services_->chooseFont(this, DescriptionOfFont(Read(member)))) {
            const Ref<COleFont> replacement = MakeRef<COleFont>();
            replacement->SetDescription(*chosen);
            Write(member, Variant::Dispatch(replacement.Get()));
        }
    });
}

// Virtual calls made from here reach the versions of this class or its base, since derived parts
// are already gone. The child widgets still exist, as QWidget deletes them later in its own
// destructor.
CVornOlePropPage::~CVornOlePropPage() {
    Detach();
}

void CVornOlePropPage::Attach(CGraph3DCtrl* control, PageServices* services) {
    // Attaching the same control again does nothing while its edit copy is held, which spares the
    // widgets a needless store and load. Null with no control attached also ends here.
    if (control == Control() && (!control || editCopy_))
        return;
    Detach();
    if (!control)
        return;
    // An edit copy that is already open is taken over, so several pages attached to one control
    // work on the same copy.
    if (!control->GetEditCopy())
        control->BeginEditCopy();
    editCopy_ = Ref<CVornGuiObject>(control->GetEditCopy());
    SetEditedControl(control, services);
    LoadControls();
    update();
}

void CVornOlePropPage::Detach() {
    CGraph3DCtrl* control = Control();
    if (!control)
        return;
    // Storing comes first because it does nothing once the control is cleared.
    StoreControls();
    // Another page may have become the current one in the meantime, and its link must stay.
    if (control->GetPropertyPage() == this)
        control->SetPropertyPage(nullptr);
    SetEditedControl(nullptr, nullptr);
    editCopy_ = nullptr;
}

// The modified flag and onModified follow each change, but reloads are merged: ten changes before
// the event loop turns queue one load. The timer has the page as its context, so it dies with the
// page, and a page detached by then has no control and loads nothing.
void CVornOlePropPage::OnEditCopyModified() {
    modified_ = true;
    if (PageServices* services = Services(); services && services->onModified)
        services->onModified();
    // The page shows changes that did not come from its widgets too (a drag in the preview).
    if (reloadPending_)
        return;
    reloadPending_ = true;
    QTimer::singleShot(0, this, [this] {
        reloadPending_ = false;
        LoadControls();
    });
}

void CVornOlePropPage::RefreshPreview() {
    if (PageServices* services = Services(); services && services->refreshPreview)
        services->refreshPreview();
}

// Unlike Detach this neither stores edits nor calls the control, which is on its way out; it just
// lets go of the pointers and the edit copy.
void CVornOlePropPage::OnControlGoing() {
    SetEditedControl(nullptr, nullptr);
    editCopy_ = nullptr;
}

void CVornOlePropPage::AddStyleButtons(QBoxLayout& layout) {
    auto* row = new QHBoxLayout;
    auto* importButton = new QPushButton(PageMessage(8055), this);
    importButton->setObjectName("10001");
    auto* exportButton = new QPushButton(PageMessage(8056), this);
    exportButton->setObjectName("10002");
    row->addStretch();
    row->addWidget(importButton);
    row->addWidget(exportButton);
    layout.addLayout(row);
    connect(importButton, &QPushButton::clicked, this, [this] { ImportStyle(); });
    connect(exportButton, &QPushButton::clicked, this, [this] { ExportStyle(); });
}

void CVornOlePropPage::ExportStyle() {
    RunStyleCommand(true);
}

void CVornOlePropPage::ImportStyle() {
    RunStyleCommand(false);
}

void CVornOlePropPage::RunStyleCommand(bool exporting) {
    CGraph3DCtrl* control = Control();
    PageServices* services = Services();
    if (!control || !services)
        return;
    // Text still being typed must be in the edit copy before an export writes it. The load after
    // the dialog shows what an import brought in.
    StoreControls();
    ShowStyleDialog(*control, exporting, false, this,
                    {services->chooseStyleFile, services->reportError});
    LoadControls();
}

void CVornOlePropPage::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (CGraph3DCtrl* control = Control()) {
        // The page registers before it loads, so that it is already the control's current page
        // when the preview is refreshed.
        control->SetPropertyPage(this);
        LoadControls();
        RefreshPreview();
    }
}

void CVornOlePropPage::hideEvent(QHideEvent* event) {
    QWidget::hideEvent(event);
    if (CGraph3DCtrl* control = Control()) {
        StoreControls();
        // When pages are switched the next one may already have registered itself, so the link is
        // cleared only while it still names this page.
        if (control->GetPropertyPage() == this)
            control->SetPropertyPage(nullptr);
    }
}

CVornOleSubTabPropPage::CVornOleSubTabPropPage(QString caption, QWidget* parent)
    : CVornOlePropPage(std::move(caption), parent), tabs_(new QTabWidget(this)) {
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(tabs_);
    AddStyleButtons(*layout);
}

// The tab widget takes over the page as its child, and subPages_ merely points to it. A sub-page
// gets its control from SetEditedControl, so it has to be added before the page is attached.
void CVornOleSubTabPropPage::AddSubPage(CVornSubPropPage* page) {
    subPages_.push_back(page);
    tabs_->addTab(page, page->Caption());
}

// Attach and Detach arrive here through the virtual call, which is how sub-pages gain and lose the
// control together with their page.
void CVornOleSubTabPropPage::SetEditedControl(CGraph3DCtrl* control, PageServices* services) {
    CVornOlePropPage::SetEditedControl(control, services);
    for (CVornSubPropPage* page : subPages_)
        page->SetEditedControl(control, services);
}

// This reloads all tabs. A change made within a sub-page reloads just that sub-page at once,
// because Run calls LoadControls on the page it belongs to.
void CVornOleSubTabPropPage::LoadControls() {
    CVornOlePropPage::LoadControls();
    for (CVornSubPropPage* page : subPages_)
        page->LoadControls();
}

void CVornOleSubTabPropPage::StoreControls() {
    CVornOlePropPage::StoreControls();
    for (CVornSubPropPage* page : subPages_)
        page->StoreControls();
}

} // namespace vorn
