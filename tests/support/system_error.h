#pragma once

namespace sonavek::test {

// Why a file operation of a test fails.
enum class FileError {
    FileMissing,   // the file is not there, its folder is
    FolderMissing, // a folder on the path is not there
    FileInPath,    // a regular file stands where the path needs a folder
    AccessDenied,  // the permissions forbid it
    TooLarge,      // the file would pass the size cap set on the process
};

// The number this system gives for the failure (errno on Linux, an error code on Windows):
// qt_error_string() of it is the reason Qt's file classes report.
int systemErrorNumber(FileError error);

} // namespace sonavek::test
