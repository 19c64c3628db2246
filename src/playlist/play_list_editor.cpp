#include "playlist/play_list_editor.h"

#include "controls/control_state.h"
#include "services/file_dialog.h"
#include "services/message_box.h"
#include "playlist/add_result.h"
#include "playlist/play_list_model.h"

namespace sonavek {

namespace {

constexpr unsigned AddDialogFlags = FileDialogFlag::HideReadOnly | FileDialogFlag::NoChangeDir |
                                    FileDialogFlag::AllowMultiSelect |
                                    FileDialogFlag::PathMustExist | FileDialogFlag::FileMustExist |
                                    FileDialogFlag::Explorer | FileDialogFlag::LongNames;
static_assert(AddDialogFlags == 0x281A0C);

constexpr int AddResultLimit = 32767;

} // namespace

void reportEntriesNotAdded(MessageBox& messages, int notAdded) {
    if (notAdded <= 0)
        return;
    messages.show(QStringLiteral("The play list holds at most %1 entries, and it is full: %2 "
                                 "more could not be added.")
                      .arg(PlayListModel::MaxEntries)
                      .arg(notAdded),
                  MessageStyle::IconWarning);
}

PlayListEditor::PlayListEditor(ControlState& controls, PlayListModel& playList,
                               CommonDialogSettings& dialog, FileDialog& fileDialog,
                               MessageBox& messages, QChar separator)
    : controls_(controls), playList_(playList), dialog_(dialog), fileDialog_(fileDialog),
      messages_(messages), separator_(separator) {}

void PlayListEditor::Command1_Click() {
    for (;;) {
        // The file name is left as the last use of the dialog left it.
        dialog_.cancelError = true;
        dialog_.title = QStringLiteral("Select the Files to Add...");
        dialog_.filter = QStringLiteral("MP3 Files|*.mp3; *.mp2");
        dialog_.filterIndex = 1;
        dialog_.flags = AddDialogFlags;
        dialog_.maxFileSize = AddResultLimit;

        const FileDialogResult result = fileDialog_.showOpen(dialog_);
        switch (result.outcome) {
        case FileDialogOutcome::Cancelled:
            return;
        case FileDialogOutcome::ResultTooLong:
            messages_.show(QStringLiteral("Too many files were selected."),
                           MessageStyle::IconWarning);
            continue; // all settings again, and the dialog reopens
        case FileDialogOutcome::Failed:
            messages_.show(QStringLiteral("There was an error with Common Dialogs (%1).")
                               .arg(result.errorDescription),
                           MessageStyle::IconWarning);
            return;
        case FileDialogOutcome::Chosen:
            break;
        }

        const QStringList paths = pathsFromDialogResult(dialog_.fileName, separator_);
        const int appended = playList_.append(paths);
        reportEntriesNotAdded(messages_, static_cast<int>(paths.size()) - appended);
        controls_.setEnabled(QStringLiteral("Command2"), true);
        controls_.setEnabled(QStringLiteral("playmenu2"), true);
        return;
    }
}

void PlayListEditor::Command4_Click() {
    if (playList_.count() == 0) {
        messages_.show(QStringLiteral("There are no files currently loaded."), MessageStyle::Ok);
        return;
    }
    if (playList_.removeSelected() == 0) {
        messages_.show(QStringLiteral("No file is currently selected.  Please select the file "
                                      "you wish to remove."),
                       MessageStyle::Ok);
        return;
    }
    if (playList_.count() == 0) {
        controls_.setEnabled(QStringLiteral("Command2"), false);
        controls_.setEnabled(QStringLiteral("playmenu2"), false);
    }
    controls_.setEnabled(QStringLiteral("Command4"), false);
}

void PlayListEditor::moveFocusEntry(int from, int to) {
    const QString text = playList_.text(from);
    const bool wasSelected = playList_.isSelected(from);
    playList_.remove(from);
    playList_.insert(text, to);
    playList_.setListIndex(to);
    // The entry keeps its highlight as it moves, so repeated moves can follow it.
    if (wasSelected)
        playList_.selection()->select(playList_.index(to), QItemSelectionModel::Select);
}

void PlayListEditor::MoveUpMenu_Click() {
    const int focus = playList_.listIndex();
    if (focus == 0) {
        messages_.show(QStringLiteral("The selected file is already the first in the list."),
                       MessageStyle::Ok);
        return;
    }
    // No focus entry: nothing to move.
    if (focus > 0)
        moveFocusEntry(focus, focus - 1);
}

void PlayListEditor::MoveDownMenu_Click() {
    const int focus = playList_.listIndex();
    const int count = playList_.count();
    if (focus == count - 1) {
        messages_.show(QStringLiteral("The selected file is already the last in your list."),
                       MessageStyle::Ok);
        return;
    }
    if (focus >= 0)
        moveFocusEntry(focus, focus + 1);
}

void PlayListEditor::NewMenu_Click() {
    playList_.clear();
    dialog_.fileName.clear();
}

void PlayListEditor::PlayList_Click() {
    controls_.setEnabled(QStringLiteral("Command4"), true);
}

} // namespace sonavek
