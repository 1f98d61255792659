/*
 * Runs the import and export file dialog and passes the chosen file to SaveStyle or LoadStyle.
 * Asking for a file and showing an error go through the replaceable services, while the loop, the
 * retry and the remembered folder stay in ShowStyleDialog. Titles, filter, suffix and setting
 * names come from the message table by id.
 */
#include "hosts/qt/StyleDialog.h"

#include "control/StyleFile.h"
#include "platform/automation/AutomationError.h"
#include "platform/automation/MessageTable.h"
#include "platform/settings/UserSettings.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>

#include <filesystem>

namespace vorn {
namespace {

constexpr uint32_t kMsgSettingsKey = 8024;
constexpr uint32_t kMsgPathStyle = 8052;
constexpr uint32_t kMsgExportTitle = 8061;
constexpr uint32_t kMsgImportTitle = 8063;
constexpr uint32_t kMsgExtension = 8064;
constexpr uint32_t kMsgFilter = 8065;

QString Message(uint32_t id) {
    const std::string_view text = platform::LoadMessage(id);
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// The filter message names its entry and quotes its pattern: "Vorn Styles"*.vornx"".
QString FileFilter() {
    // The example above splits at its quotes into "Vorn Styles" and "*.vornx", the empty part
    // before the first quote being skipped, and gives "Vorn Styles (*.vornx)". A message with
    // another number of parts gives an empty filter.
    const QStringList parts = Message(kMsgFilter).split('"', Qt::SkipEmptyParts);
    return parts.size() == 2 ? QStringLiteral("%1 (%2)").arg(parts[0], parts[1]) : QString();
}

} // namespace

StyleDialogServices FileStyleDialogServices() {
    StyleDialogServices services;
    services.chooseFile = [](QWidget* parent, bool exporting,
                             const QString& folder) -> std::optional<std::string> {
        QFileDialog dialog(parent, Message(exporting ? kMsgExportTitle : kMsgImportTitle), folder,
                           FileFilter());
        dialog.setAcceptMode(exporting ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
        dialog.setFileMode(exporting ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
        // The message's first character is left out; the dialog adds the suffix to a name typed
        // without one.
        dialog.setDefaultSuffix(Message(kMsgExtension).mid(1));
        if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
            return std::nullopt;
        return dialog.selectedFiles().front().toStdString();
    };
    services.reportError = [](QWidget* parent, const QString& message) {
        QMessageBox::critical(parent, QStringLiteral("Error"), message);
    };
    return services;
}

QString StyleFolder() {
    const std::optional<std::string> folder = platform::ReadUserSettingString(
        platform::LoadMessage(kMsgSettingsKey), platform::LoadMessage(kMsgPathStyle));
    return folder ? QString::fromStdString(*folder) : QString();
}

void RememberStyleFolder(const std::string& chosenFile) {
    const std::string folder = std::filesystem::path(chosenFile).parent_path().string();
    platform::WriteUserSettingString(platform::LoadMessage(kMsgSettingsKey),
                                     platform::LoadMessage(kMsgPathStyle), folder);
}

bool ShowStyleDialog(CGraph3DCtrl& control, bool exporting, bool toLiveTree, QWidget* parent,
                     const StyleDialogServices& services) {
    // Without a chooser there is nothing to ask, which counts as a cancel.
    if (!services.chooseFile)
        return false;
    QString folder = StyleFolder();
    // Each round asks again, until a file goes through or the chooser returns none. Only an
    // AutomationError leads to another round; other exceptions leave the function.
    while (const std::optional<std::string> path = services.chooseFile(parent, exporting, folder)) {
        try {
            if (exporting)
                SaveStyle(control, *path, toLiveTree);
            else
                LoadStyle(control, *path, toLiveTree);
        } catch (const platform::AutomationError& error) {
            if (services.reportError)
                services.reportError(parent, QString::fromStdString(error.Message()));
            // The remembered folder is dropped for the following rounds, though the stored setting
            // stays as it was.
            folder.clear();
            continue;
        }
        // Reached only after a successful read or write, so a failed file does not change where
        // the dialog opens next time.
        RememberStyleFolder(*path);
        return true;
    }
    return false;
}

} // namespace vorn
