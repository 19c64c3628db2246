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

    void Command1_Click(); // Add
    void Command4_Click(); // Remove
    void MoveUpMenu_Click();
    void MoveDownMenu_Click();
    void NewMenu_Click();
    void PlayList_Click();

private:
    void moveFocusEntry(int from, int to);

    ControlState& controls_;
    PlayListModel& playList_;
    CommonDialogSettings& dialog_;
    FileDialog& fileDialog_;
    MessageBox& messages_;
};

} // namespace sonavek
