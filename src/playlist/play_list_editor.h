#pragma once

#include <QStringList>

namespace sonavek {

class ControlState;
class FileDialog;
class MessageBox;
class PlayListModel;
struct CommonDialogSettings;

// Tells the user, once per command, which entries did not fit into a full play list.
void reportEntriesNotAdded(MessageBox& messages, int notAdded);

// The editing commands of the play list: Add, Remove, Move Up, Move Down, New and the
// reaction to a click in the list.
class PlayListEditor {
public:
    PlayListEditor(ControlState& controls, PlayListModel& playList, CommonDialogSettings& dialog,
                   FileDialog& fileDialog, MessageBox& messages);

    void addFiles();
    void removeSelected();
    // Move the focus entry one place up or down.
    void moveUp();
    void moveDown();
    void newList();
    // A click in the list, or the selection moved with the keys.
    void selectionChanged();

private:
    void moveFocusEntry(int from, int to);

    ControlState& controls_;
    PlayListModel& playList_;
    CommonDialogSettings& dialog_;
    FileDialog& fileDialog_;
    MessageBox& messages_;
};

} // namespace sonavek
