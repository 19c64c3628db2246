/*
 * Maps each test file failure to the Linux errno for it; a missing file and a missing folder share
 * ENOENT.
 */
#include "system_error.h"

#include <cerrno>

namespace sonavek::test {

int systemErrorNumber(FileError error) {
    switch (error) {
    case FileError::FileMissing:
    case FileError::FolderMissing:
        return ENOENT;
    case FileError::FileInPath:
        return ENOTDIR;
    case FileError::AccessDenied:
        return EACCES;
    case FileError::TooLarge:
        return EFBIG;
    }
    // Reached only for a value outside the enumerators.
    return 0;
}

} // namespace sonavek::test
