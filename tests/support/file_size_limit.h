#pragma once

#include <QtGlobal>
#include <memory>

namespace sonavek::test {

// Caps the size of any file this process writes while the object lives, so a write fails
// part-way as on a full disk (file_size_limit_linux.cpp). Where the system has no such cap
// (supported() is false) a test of a full disk cannot run.
class FileSizeLimit {
public:
    explicit FileSizeLimit(qint64 bytes);
    ~FileSizeLimit();
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;
    static bool supported();
    bool ok() const { return ok_; }

private:
    struct Saved;
    std::unique_ptr<Saved> saved_;
    bool ok_ = false;
};

} // namespace sonavek::test
