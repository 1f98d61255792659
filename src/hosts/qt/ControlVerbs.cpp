/*
 * Builds the control's verb entries in a menu. Both public overloads reduce their target to a
 * function returning the control, and the shared helper calls it only when an entry is triggered.
 */
#include "hosts/qt/ControlVerbs.h"

#include "automation/Graph3DCtrl.h"
#include "hosts/qt/GraphWidget.h"
#include "hosts/qt/StyleDialog.h"
#include "platform/automation/MessageTable.h"

#include <QAction>
#include <QMenu>

namespace vorn {
namespace {

constexpr uint32_t kMsgExportStyleVerb = 8057;
constexpr uint32_t kMsgImportStyleVerb = 8058;

// The length is passed along because a string view need not end in a null character.
QString Message(uint32_t id) {
    const std::string_view text = platform::LoadMessage(id);
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

void AddVerbs(QMenu& menu, const std::function<CGraph3DCtrl&()>& control, QWidget* parent,
              const std::function<void()>& showProperties) {
    auto add = [&menu](const QString& text, std::function<void()> run) {
        QAction* action = menu.addAction(text);
        // With the action as context, the connection ends when the action is destroyed.
        QObject::connect(action, &QAction::triggered, action, std::move(run));
    };
    if (showProperties)
        add(QObject::tr("&Properties..."), showProperties);
    add(Message(kMsgImportStyleVerb),
        [control, parent] { ShowStyleDialog(control(), false, true, parent); });
    add(Message(kMsgExportStyleVerb),
        [control, parent] { ShowStyleDialog(control(), true, true, parent); });
    add(QObject::tr("&About..."), [control] { control().AboutBox(); });
}

} // namespace

void AddControlVerbs(QMenu& menu, CGraph3DCtrl& control, QWidget* parent,
                     const std::function<void()>& showProperties) {
    AddVerbs(
        menu, [&control]() -> CGraph3DCtrl& { return control; }, parent, showProperties);
}

void AddControlVerbs(QMenu& menu, GraphWidget& widget, QWidget* parent,
                     const std::function<void()>& showProperties) {
    // Calling control() at trigger time first collects a frame in flight. The widget is captured
    // by reference, so it must outlive the actions.
    AddVerbs(
        menu, [&widget]() -> CGraph3DCtrl& { return widget.control(); }, parent, showProperties);
}

} // namespace vorn
