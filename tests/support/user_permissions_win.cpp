#include "user_permissions.h"

namespace sonavek::test {

// Windows guards files with access lists, not the permission bits the tests set: a folder
// that takes no new files cannot be made that way, so such tests do not run.
struct UserPermissions::Saved {};

bool UserPermissions::supported() {
    return false;
}

UserPermissions::UserPermissions() = default;
UserPermissions::~UserPermissions() = default;

} // namespace sonavek::test
