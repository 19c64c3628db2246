/*
 * The play list's editing commands act on the shared model, the shared dialog settings and the
 * enabled flags of the controls. Add reopens the file dialog until the user cancels, the dialog
 * fails, or the choice fits the result limit. It then appends as many files as the list takes and
 * reports the rest. Remove, Move Up and Move Down work on the model's selection and focus entry; a
 * move is a removal followed by an insertion at the neighbouring index. Command2 and playmenu2
 * follow whether the list holds entries, and Command4 goes off after a removal until the selection
 * changes again.
 */
#include "playlist/play_list_editor.h"

#include "controls/control_state.h"
#include "playlist/add_result.h"
#include "playlist/play_list_model.h"
#include "services/file_dialog.h"
#include "services/message_box.h"

namespace sonavek {

namespace {

// The longest result the Add dialog takes, in characters.
constexpr qsizetype AddResultLimit = 32767;

} // namespace

void reportEntriesNotAdded(MessageBox& messages, int notAdded) {
    // Zero or less means every entry fitted, so callers can pass the difference between requested
    // and appended without checking it first.
    if (notAdded <= 0)
        return;
    messages.show(QStringLiteral("The play list holds at most %1 entries, and it is full: %2 "
                                 "more could not be added.")
                      .arg(PlayListModel::MaxEntries)
                      .arg(notAdded),
                  MessageStyle::warning());
}

PlayListEditor::PlayListEditor(ControlState& controls, PlayListModel& playList,
                               CommonDialogSettings& dialog, FileDialog& fileDialog,
                               MessageBox& messages)
    : controls_(controls), playList_(playList), dialog_(dialog), fileDialog_(fileDialog),
      messages_(messages) {}

void PlayListEditor::addFiles() {
    for (;;) {
        // The file names are left as the last use of the dialog left them.
        dialog_.title = QStringLiteral("Select the Files to Add...");
        dialog_.filter = QStringLiteral("MP3 Files|*.mp3; *.mp2");
        dialog_.filterIndex = 1;
        dialog_.multiSelect = true;
        dialog_.mustExist = true;

        const FileDialogResult result = fileDialog_.showOpen(dialog_);
        switch (result.outcome) {
        case FileDialogOutcome::Cancelled:
            return;
        case FileDialogOutcome::Failed:
            messages_.show(QStringLiteral("There was an error with Common Dialogs (%1).")
                               .arg(result.errorDescription),
                           MessageStyle::warning());
            return;
        case FileDialogOutcome::Chosen:
            break;
        }
        // Example: "/music/a.mp3" and "/music/b.mp3" measure 6 for "/music" plus 1+5 for each
        // name, 18 in all; a selection over the limit is refused whole rather than cut short.
        if (addDialogResultLength(result.paths) > AddResultLimit) {
            messages_.show(QStringLiteral("Too many files were selected."),
                           MessageStyle::warning());
            continue; // all settings again, and the dialog reopens
        }

        // Only a choice within the limit is remembered; the next Add opens on these files.
        dialog_.fileNames = result.paths;
        const int appended = playList_.append(result.paths);
        // Example: 100 files chosen with 40 places left appends 40 and reports 60.
        reportEntriesNotAdded(messages_, static_cast<int>(result.paths.size()) - appended);
        // Enabled for any choice within the limit, whatever append took.
        controls_.setEnabled({Control::Command2, Control::playmenu2}, true);
        return;
    }
}

void PlayListEditor::removeSelected() {
    // Checked before the selection, so an empty list gets its own message.
    if (playList_.count() == 0) {
        messages_.show(QStringLiteral("There are no files currently loaded."));
        return;
    }
    // The count removed; zero means nothing was selected.
    if (playList_.removeSelected() == 0) {
        messages_.show(QStringLiteral("No file is currently selected.  Please select the file "
                                      "you wish to remove."));
        return;
    }
    // Command2 and playmenu2 go off only when this removal emptied the list.
    if (playList_.count() == 0)
        controls_.setEnabled({Control::Command2, Control::playmenu2}, false);
    // The remaining entries are all unselected, so Command4 waits for the next selectionChanged.
    controls_.setEnabled(Control::Command4, false);
}

void PlayListEditor::moveFocusEntry(int from, int to) {
    // Text and highlight are read first, because after the removal index from holds the following
    // entry.
    const QString text = playList_.text(from);
    const bool wasSelected = playList_.isSelected(from);
    playList_.remove(from);
    // Because to is next to from, it stays within 0..count() after the removal, and the list has a
    // free place again. Example: moving entry 4 down removes it and inserts it at 5.
    playList_.insert(text, to);
    playList_.setListIndex(to);
    // The entry keeps its highlight as it moves, so repeated moves can follow it.
    if (wasSelected)
        playList_.selection()->select(playList_.index(to), QItemSelectionModel::Select);
}

void PlayListEditor::moveUp() {
    const int focus = playList_.listIndex();
    // Focus -1 (none) passes this test and is skipped below without a message.
    if (focus == 0) {
        messages_.show(QStringLiteral("The selected file is already the first in the list."));
        return;
    }
    // No focus entry: nothing to move.
    if (focus > 0)
        moveFocusEntry(focus, focus - 1);
}

void PlayListEditor::moveDown() {
    const int focus = playList_.listIndex();
    const int count = playList_.count();
    // On an empty list count - 1 is -1, the same as no focus, so an empty list also gets this
    // message.
    if (focus == count - 1) {
        messages_.show(QStringLiteral("The selected file is already the last in your list."));
        return;
    }
    if (focus >= 0)
        moveFocusEntry(focus, focus + 1);
}

void PlayListEditor::newList() {
    // Forgetting the file names makes the next Add open without an earlier choice.
    playList_.clear();
    dialog_.fileNames.clear();
}

void PlayListEditor::selectionChanged() {
    // Enabled on every change, even one that leaves nothing selected; removeSelected reports that
    // case itself.
    controls_.setEnabled(Control::Command4, true);
}

} // namespace sonavek
