#pragma once

#include <memory>

namespace sonavek::test {

// Lets this thread meet file permissions as a user does. Root passes them by its powers to
// override file permissions; those are set aside for the calling thread while the object lives
// (user_permissions_linux.cpp). Where permission bits bind no user that way (supported() is
// false) a test of what they forbid cannot run.
class UserPermissions {
public:
    UserPermissions();
    ~UserPermissions();
    UserPermissions(const UserPermissions&) = delete;
    UserPermissions& operator=(const UserPermissions&) = delete;
    static bool supported();
    bool ok() const { return ok_; }

private:
    struct Saved;
    std::unique_ptr<Saved> saved_;
    bool ok_ = false;
};

} // namespace sonavek::test
