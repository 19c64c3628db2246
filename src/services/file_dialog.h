#pragma once

#include <QString>
#include <QStringList>

namespace sonavek {

// The settings of the one file dialog the main window shares between Add, Save and Load.
// They persist between uses: each command sets some of them and the rest keep what the
// last command left (Add, for one, never sets the file names).
struct CommonDialogSettings {
    // The files last chosen: where the dialog opens, and what it shows as chosen.
    QStringList fileNames;
    QString title;
    // "Description|pattern; pattern" entries separated by '|'.
    QString filter;
    // Which filter entry is selected, from 1; 0 means the first.
    int filterIndex = 0;
    // Several files may be chosen at once.
    bool multiSelect = false;
    // Only existing files in existing folders may be chosen.
    bool mustExist = false;
};

enum class FileDialogOutcome {
    Chosen,    // paths holds the chosen files, full paths, in the order they were chosen
    Cancelled, // the user cancelled
    Failed,    // the dialog could not be shown; errorDescription says why
};

struct FileDialogResult {
    FileDialogOutcome outcome = FileDialogOutcome::Cancelled;
    QStringList paths;
    QString errorDescription;
};

// Contract: both calls are modal and run a nested event loop. A save dialog returns one
// path, and asks nothing when the file exists.
class FileDialog {
public:
    virtual ~FileDialog() = default;
    virtual FileDialogResult showOpen(const CommonDialogSettings& settings) = 0;
    virtual FileDialogResult showSave(const CommonDialogSettings& settings) = 0;
};

} // namespace sonavek
