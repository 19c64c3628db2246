#pragma once

#include <QString>

namespace sonavek {

// Flags of the shared file dialog (the classic open-file-name flag values).
namespace FileDialogFlag {
inline constexpr unsigned OverwritePrompt = 0x2;
inline constexpr unsigned HideReadOnly = 0x4;
inline constexpr unsigned NoChangeDir = 0x8;
inline constexpr unsigned AllowMultiSelect = 0x200;
inline constexpr unsigned PathMustExist = 0x800;
inline constexpr unsigned FileMustExist = 0x1000;
inline constexpr unsigned Explorer = 0x80000;
inline constexpr unsigned LongNames = 0x200000;
} // namespace FileDialogFlag

// The settings of the one file dialog the main window shares between Add, Save and Load.
// They persist between uses: each command sets some of them and the rest keep what the
// last command left (Add, for one, never sets the file name).
struct CommonDialogSettings {
    // The initial file name, and the result once the user has chosen. A multiple choice comes
    // back as the directory followed by each file name, all separated by single NULs.
    QString fileName;
    QString title;
    // "Description|pattern; pattern" entries separated by '|'.
    QString filter;
    int filterIndex = 0;
    unsigned flags = 0;
    // Longest result accepted, in characters; 0 means the dialog's own default.
    int maxFileSize = 0;
    // Report a cancelled dialog as a failure (Cancelled) rather than as a plain return.
    bool cancelError = false;
};

enum class FileDialogOutcome {
    Chosen,        // fileName holds the result
    Cancelled,     // the user cancelled and cancelError was set; fileName unchanged
    ResultTooLong, // the result was longer than maxFileSize; fileName unchanged
    Failed,        // any other failure; errorDescription says what
};

struct FileDialogResult {
    FileDialogOutcome outcome = FileDialogOutcome::Cancelled;
    QString errorDescription;
};

// Contract: both calls are modal and run a nested event loop. They read every setting and
// write back only fileName (on Chosen). Without cancelError a cancel returns Chosen with
// fileName left as it was (Save and Load empty it first, so "empty" means cancelled).
class FileDialog {
public:
    virtual ~FileDialog() = default;
    virtual FileDialogResult showOpen(CommonDialogSettings& settings) = 0;
    virtual FileDialogResult showSave(CommonDialogSettings& settings) = 0;
};

} // namespace sonavek
