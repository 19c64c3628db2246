#include "file_size_limit.h"

namespace sonavek::test {

// Windows caps no file size per process.
struct FileSizeLimit::Saved {};

bool FileSizeLimit::supported() {
    return false;
}

FileSizeLimit::FileSizeLimit(qint64) {}
FileSizeLimit::~FileSizeLimit() = default;

} // namespace sonavek::test
