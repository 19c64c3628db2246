/*
 * Save and Load share the file dialog settings with Add: each resets the names, title, filter and
 * single selection before opening it, and stores the chosen path afterwards. Save writes through
 * QSaveFile, so an existing file is replaced only on commit, and it lists the entries that could
 * not be written. Load may offer a save first, then appends the file's entries to the current list
 * and records the resulting count, which PlayListChanged compares against.
 */
#include "playlist/play_list_storage.h"

#include "controls/control_state.h"
#include "playlist/play_list_editor.h"
#include "playlist/play_list_file.h"
#include "playlist/play_list_model.h"
#include "services/file_dialog.h"
#include "services/message_box.h"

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
    // Only the count is compared. Example: load 10 and add 2 gives 12, changed; remove 2 again and
    // it counts as unchanged. A move is never a change, and an empty list never is.
    return playList_.count() != 0 && static_cast<qint32>(playList_.count()) != loadedCount_;
}

void PlayListStorage::setFileDialog(const QString& title) {
    // The filter index keeps what Add left.
    dialog_.fileNames.clear();
    dialog_.title = title;
    dialog_.filter = QStringLiteral("Brumo Sonavek PlayList|*.ply");
    dialog_.multiSelect = false;
    dialog_.mustExist = false;
}

SaveOutcome PlayListStorage::save() {
    setFileDialog(QStringLiteral("Save Current PlayList..."));
    const FileDialogResult chosen = fileDialog_.showSave(dialog_);
    // A choice with no path counts as cancelled.
    if (chosen.outcome != FileDialogOutcome::Chosen || chosen.paths.isEmpty())
        return SaveOutcome::Cancelled;
    const QString path = chosen.paths.first();
    dialog_.fileNames = {path};

    // Written beside the target and renamed over it at the end, so a failure part-way never
    // leaves an existing play list emptied or half written. A folder that takes no new files
    // (shared with others) only allows writing the list in place.
    QSaveFile file(path);
    file.setDirectWriteFallback(true);
    QStringList leftOut;
    // The chain stops at the first failing step, so errorString names that step's reason.
    const bool saved = file.open(QIODevice::WriteOnly) &&
                       writePlayList(file, playList_, &leftOut) && file.commit();
    if (!saved) {
        // Taken before cancelWriting discards the temporary file.
        const QString reason = file.errorString();
        file.cancelWriting();
        messages_.show(QStringLiteral("The play list could not be saved to \"%1\": %2")
                           .arg(QDir::toNativeSeparators(path), reason),
                       MessageStyle::warning());
        return SaveOutcome::Failed;
    }
    // Left-out entries do not fail the save; the file holds all the others.
    if (!leftOut.isEmpty())
        reportEntriesLeftOut(path, leftOut);
    return SaveOutcome::Saved;
}

void PlayListStorage::reportEntriesLeftOut(const QString& path, const QStringList& entries) {
    QStringList shown;
    // entry is a copy, so replace changes only the text shown.
    for (QString entry : entries)
        shown << entry.replace(u'\r', QStringLiteral("\\r")).replace(u'\n', QStringLiteral("\\n"));
    messages_.show(QStringLiteral("The play list was saved to \"%1\" without these entries: a "
                                  "play-list file keeps one path per line, and their paths hold "
                                  "a line break (shown as \\r or \\n).\n\n%2")
                       .arg(QDir::toNativeSeparators(path), shown.join(u'\n')),
                   MessageStyle::warning());
}

void PlayListStorage::load() {
    if (PlayListChanged()) {
        const MessageAnswer answer = messages_.show(
            QStringLiteral("Do you wish to save your current playlist configuration before "
                           "continuing?"),
            {MessageButtons::YesNo, MessageIcon::Question, true});
        // Whatever the save's outcome, the load goes on.
        if (answer == MessageAnswer::Yes)
            save();
    }

    setFileDialog(QStringLiteral("Load a PlayList File..."));
    const FileDialogResult chosen = fileDialog_.showOpen(dialog_);
    // No path counts as cancelled, as in save.
    if (chosen.outcome != FileDialogOutcome::Chosen || chosen.paths.isEmpty())
        return;
    const QString path = chosen.paths.first();
    dialog_.fileNames = {path};

    QFile file(path);
    QStringList entries;
    if (!file.open(QIODevice::ReadOnly) || !readPlayList(file, entries)) {
        // Nothing from a file that cannot be read, and the list stays as it was.
        messages_.show(QStringLiteral("The play list \"%1\" could not be read: %2")
                           .arg(QDir::toNativeSeparators(path), file.errorString()),
                       MessageStyle::warning());
        return;
    }
    // The entries are added after those already in the list rather than replacing them.
    const int appended = playList_.append(entries);
    reportEntriesNotAdded(messages_, static_cast<int>(entries.size()) - appended);

    controls_.setEnabled({Control::Command2, Control::playmenu2}, true);
    // The total after the append, including entries that were there before; a failed or cancelled
    // load leaves the old value.
    loadedCount_ = playList_.count();
}

} // namespace sonavek
