#include "playlist/play_list_storage.h"

#include "controls/control_state.h"
#include "services/file_dialog.h"
#include "services/message_box.h"
#include "playlist/play_list_editor.h"
#include "playlist/play_list_file.h"
#include "playlist/play_list_model.h"

#include <QDir>
#include <QFile>
#include <QSaveFile>

namespace sonavek {

PlayListStorage::PlayListStorage(ControlState& controls, PlayListModel& playList,
                                 CommonDialogSettings& dialog, FileDialog& fileDialog,
                                 MessageBox& messages)
    : controls_(controls), playList_(playList), dialog_(dialog), fileDialog_(fileDialog),
      messages_(messages) {}

bool PlayListStorage::PlayListChanged() const {
    return playList_.count() != 0 && static_cast<qint32>(playList_.count()) != loadedCount_;
}

void PlayListStorage::setFileDialog(const QString& title) {
    // Filter index, size limit and cancel reporting keep what Add left.
    dialog_.fileName.clear();
    dialog_.title = title;
    dialog_.filter = QStringLiteral("Brumo Sonavek PlayList|*.ply");
    dialog_.flags = FileDialogFlag::HideReadOnly;
}

SaveOutcome PlayListStorage::SavePlayListMenu_Click() {
    setFileDialog(QStringLiteral("Save Current PlayList..."));
    fileDialog_.showSave(dialog_);
    const QString path = dialog_.fileName;
    if (path.isEmpty())
        return SaveOutcome::Cancelled;

    // Written beside the target and renamed over it at the end, so a failure part-way never
    // leaves an existing play list emptied or half written.
    QSaveFile file(path);
    const bool saved =
        file.open(QIODevice::WriteOnly) && writePlayList(file, playList_) && file.commit();
    if (!saved) {
        const QString reason = file.errorString();
        file.cancelWriting();
        messages_.show(QStringLiteral("The play list could not be saved to \"%1\": %2")
                           .arg(QDir::toNativeSeparators(path), reason),
                       MessageStyle::IconWarning);
        return SaveOutcome::Failed;
    }
    return SaveOutcome::Saved;
}

void PlayListStorage::LoadPlayListMenu_Click() {
    if (PlayListChanged()) {
        const MessageAnswer answer = messages_.show(
            QStringLiteral("Do you wish to save your current playlist configuration before "
                           "continuing?"),
            MessageStyle::SetForeground | MessageStyle::IconQuestion | MessageStyle::YesNo);
        // Whatever the save's outcome, the load goes on.
        if (answer == MessageAnswer::Yes)
            SavePlayListMenu_Click();
    }

    setFileDialog(QStringLiteral("Load a PlayList File..."));
    fileDialog_.showOpen(dialog_);
    const QString path = dialog_.fileName;
    if (path.isEmpty())
        return;

    QFile file(path);
    QStringList entries;
    if (!file.open(QIODevice::ReadOnly) || !readPlayList(file, entries)) {
        // Nothing from a file that cannot be read, and the list stays as it was.
        messages_.show(QStringLiteral("The play list \"%1\" could not be read: %2")
                           .arg(QDir::toNativeSeparators(path), file.errorString()),
                       MessageStyle::IconWarning);
        return;
    }
    const int appended = playList_.append(entries);
    reportEntriesNotAdded(messages_, static_cast<int>(entries.size()) - appended);

    controls_.setEnabled(QStringLiteral("Command2"), true);
    controls_.setEnabled(QStringLiteral("playmenu2"), true);
    loadedCount_ = playList_.count();
}

} // namespace sonavek
