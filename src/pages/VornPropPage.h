#pragma once
// The property pages of the control family over Qt widgets. A page edits the edit copy of its
// control: each of its widgets is bound to an automation member of an object of the edit copy,
// loaded from it and stored into it, with the member's own range checks; a refused value is
// reported and the widget shows the value the member kept.
//   CVornPropPage           page base: bindings, load and store
//   CVornOlePropPage        a page of the sheet, attached to the control's edit copy
//   CVornOleSubTabPropPage  a page whose tabs show sub-pages
//   CVornSubPropPage        a sub-page inside a tab page
#include "automation/Graph3DCtrl.h"
#include "control/PropertyPageLink.h"
#include "core/Ref.h"

#include <QWidget>

#include <functional>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

class QAbstractButton;
class QBoxLayout;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;

namespace vorn {

// What the pages ask of the user outside themselves; tests replace the dialogs.
struct PageServices {
    // Shows an automation error's message.
    std::function<void(QWidget* parent, const QString& message)> reportError;
    // A new OLE colour for `current`, or none when the user cancels.
    std::function<std::optional<uint32_t>(QWidget* parent, uint32_t current)> chooseColor;
    // A new font for `current`, or none when the user cancels.
    std::function<std::optional<FontDescription>(QWidget* parent, const FontDescription& current)>
        chooseFont;
    // The style file to export to (or import from), starting in `folder`, or none when the user
    // cancels (StyleDialogServices::chooseFile).
    std::function<std::optional<std::string>(QWidget* parent, bool exporting,
                                             const QString& folder)>
        chooseStyleFile;
    // The edit copy changed (the sheet enables Apply) and the preview must show it.
    std::function<void()> onModified;
    std::function<void()> refreshPreview;
};

// A text of the string table.
QString PageMessage(uint32_t id);

// A widget of a page named by its dialog item id.
template <class W, class... Arguments> W* Make(int id, Arguments... arguments) {
    auto* widget = new W(arguments...);
    widget->setObjectName(QString::number(id));
    return widget;
}

// A combo box with the meanings of an enumeration's constants, and their values in order.
QComboBox* EnumerationCombo(std::string_view enumeration, std::vector<int32_t>& values,
                            QWidget* parent);
// A combo box named by its dialog item id whose entries are messages, each for a value.
QComboBox* MessageCombo(int id, std::initializer_list<std::pair<uint32_t, int32_t>> entries,
                        std::vector<int32_t>& values, QWidget* parent);

// A form label whose mnemonic (the letter after "&", underlined) gives the focus to `buddy`: a
// label before a row of several widgets names the first of them, as a label with a single
// field does by itself.
QLabel* MnemonicLabel(const QString& text, QWidget* buddy);

// A button that shows a colour and opens the colour chooser (BindColor).
QPushButton* ColorButton(int id, QWidget* parent);
// The button shows the colour (a resolved OLE colour) as its face.
void ShowColor(QPushButton& button, uint32_t rgb);

// The services over Qt's message box, colour and font dialogs; the callbacks stay empty.
PageServices DialogPageServices();

// A member of an automation object of the edit copy. The object is reached afresh for every
// access, so that no automation wrapper of an edit-copy object outlives one call.
struct EditCopyMember {
    // The object, reached from the control while it serves the edit copy; empty: the control.
    std::function<platform::Variant(CGraph3DCtrl&)> object;
    std::string name;
};

// Runs `kind` on the member with the control serving its edit copy.
platform::Variant InvokeOnEditCopy(CGraph3DCtrl& control, const EditCopyMember& member,
                                   uint16_t kind, std::vector<platform::Variant> arguments = {});

class CVornPropPage : public QWidget {
public:
    CVornPropPage(QString caption, QWidget* parent);

    const QString& Caption() const { return caption_; }
    CGraph3DCtrl* Control() const { return control_; }

    // Gives the page (and its sub-pages) the control whose edit copy they edit, or none.
    virtual void SetEditedControl(CGraph3DCtrl* control, PageServices* services);
    // Shows the edited values in the widgets, without treating that as a change.
    virtual void LoadControls();
    // Stores what the widgets show and the edit copy does not hold yet (an edit still typed).
    virtual void StoreControls();

protected:
    // Widgets bound to members: checks hold booleans, edits text or numbers, choices one value
    // per entry, radio groups one value per button, colour buttons OLE colours.
    void BindCheck(QCheckBox* check, EditCopyMember member);
    void BindEdit(QLineEdit* edit, EditCopyMember member);
    void BindChoice(QComboBox* combo, EditCopyMember member, std::vector<int32_t> values);
    void BindRadios(std::vector<std::pair<QAbstractButton*, int32_t>> radios,
                    EditCopyMember member);
    void BindColor(QPushButton* button, EditCopyMember member);
    // A button that opens the font chooser for a font object member.
    void BindFont(QPushButton* button, EditCopyMember member);

    // The member's value, or empty when there is no control.
    platform::Variant Read(const EditCopyMember& member) const;
    // Assigns the member; a refused value is reported and the page shows the kept value. True
    // when the member took it.
    bool Write(const EditCopyMember& member, platform::Variant value);
    // Calls a method of the member's object; a refusal is reported. The page shows the edit
    // copy afterwards. True when the call succeeded.
    bool Call(const EditCopyMember& method, std::vector<platform::Variant> arguments);
    // Runs a change of the edit copy that no automation member makes; a refusal is reported and
    // the page shows the edit copy afterwards. True when the change succeeded.
    bool Run(const std::function<void()>& change);
    PageServices* Services() const { return services_; }
    // While loading, the widgets' change signals store nothing.
    bool Loading() const { return loading_; }

private:
    bool Change(const EditCopyMember& member, uint16_t kind,
                std::vector<platform::Variant> arguments);

    struct Binding {
        std::function<void()> load;
        std::function<void()> store; // empty: the widget stores as it changes
    };

    QString caption_;
    CGraph3DCtrl* control_ = nullptr;
    PageServices* services_ = nullptr;
    std::vector<Binding> bindings_;
    bool loading_ = false;
};

class CVornOlePropPage : public CVornPropPage, public PropertyPageLink {
public:
    using CVornPropPage::CVornPropPage;
    ~CVornOlePropPage() override;

    // Attaches to the control: its edit copy is begun when it has none and the page keeps a
    // reference to it. Null detaches.
    void Attach(CGraph3DCtrl* control, PageServices* services);
    void Detach();
    bool IsModified() const { return modified_; }
    void SetModified(bool modified) { modified_ = modified; }
    // Carries the page's own edits that the edit copy cannot hold into the live control, after
    // the edit copy was applied.
    virtual void OnApplied(CGraph3DCtrl& control) {}

    void OnEditCopyModified() override;
    void RefreshPreview() override;
    void OnControlGoing() override;

    // The style commands through the style file dialog: an export writes the edit copy as it is
    // now, an import lands in the edit copy and shows as unapplied changes. A failure is
    // reported and the dialog opens again.
    void ExportStyle();
    void ImportStyle();

protected:
    // Adds the Import Style and Export Style buttons to `layout`.
    void AddStyleButtons(QBoxLayout& layout);
    // A showing page is the control's current page; a hidden one stores its edits and is not.
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void RunStyleCommand(bool exporting);

    Ref<CVornGuiObject> editCopy_;
    bool modified_ = false;
    // A change of the edit copy is shown at the next turn of the event loop, once however many
    // changes came (a drag in the preview makes one per mouse move).
    bool reloadPending_ = false;
};

class CVornSubPropPage : public CVornPropPage {
public:
    using CVornPropPage::CVornPropPage;
};

class CVornOleSubTabPropPage : public CVornOlePropPage {
public:
    CVornOleSubTabPropPage(QString caption, QWidget* parent);

    void SetEditedControl(CGraph3DCtrl* control, PageServices* services) override;
    void LoadControls() override;
    void StoreControls() override;
    QTabWidget& Tabs() const { return *tabs_; }
    const std::vector<CVornSubPropPage*>& SubPages() const { return subPages_; }

protected:
    // Adds a tab that shows `page`; the tab carries the sub-page's caption.
    void AddSubPage(CVornSubPropPage* page);

private:
    QTabWidget* tabs_;
    std::vector<CVornSubPropPage*> subPages_;
};

} // namespace vorn
