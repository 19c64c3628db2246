#include "system_error.h"

#include <windows.h>

namespace sonavek::test {

int systemErrorNumber(FileError error) {
    switch (error) {
    case FileError::FileMissing:
        return ERROR_FILE_NOT_FOUND;
    // Windows names no "not a folder": a file on the path is a path not found.
    case FileError::FolderMissing:
    case FileError::FileInPath:
        return ERROR_PATH_NOT_FOUND;
    case FileError::AccessDenied:
        return ERROR_ACCESS_DENIED;
    case FileError::TooLarge:
        return ERROR_FILE_TOO_LARGE;
    }
    return 0;
}

} // namespace sonavek::test
