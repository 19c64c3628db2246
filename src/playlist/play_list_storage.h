#pragma once

#include <QString>

namespace sonavek {

class ControlState;
class FileDialog;
class MessageBox;
class PlayListModel;
struct CommonDialogSettings;

enum class SaveOutcome { Saved, Cancelled, Failed };

// Saving the play list to a file and loading one, and the test whether the list has changed
// since the last load.
class PlayListStorage {
public:
    PlayListStorage(ControlState& controls, PlayListModel& playList, CommonDialogSettings& dialog,
                    FileDialog& fileDialog, MessageBox& messages);

    // Asks for a file name and writes the whole list to it, replacing the file atomically.
    SaveOutcome save();
    // Offers to save a changed list, asks for a file and appends its entries.
    void load();

    // The entry count right after the last load; 0 until a file is loaded.
    qint32 LoadedCount() const { return loadedCount_; }
    // True when the list is not empty and its count differs from LoadedCount.
    bool PlayListChanged() const;

private:
    void setFileDialog(const QString& title);
    void reportEntriesLeftOut(const QString& path, const QStringList& entries);

    ControlState& controls_;
    PlayListModel& playList_;
    CommonDialogSettings& dialog_;
    FileDialog& fileDialog_;
    MessageBox& messages_;
    qint32 loadedCount_ = 0;
};

} // namespace sonavek
