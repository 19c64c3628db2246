#include "user_permissions.h"

#include <linux/capability.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace sonavek::test {

// Credentials are per thread at this level. Threads started meanwhile inherit the lowered set
// and keep it.
struct UserPermissions::Saved {
    __user_cap_header_struct header{};
    __user_cap_data_struct data[2]{};
};

bool UserPermissions::supported() {
    return true;
}

UserPermissions::UserPermissions() : saved_(std::make_unique<Saved>()) {
    saved_->header.version = _LINUX_CAPABILITY_VERSION_3;
    ok_ = syscall(SYS_capget, &saved_->header, saved_->data) == 0;
    __user_cap_data_struct lowered[2] = {saved_->data[0], saved_->data[1]};
    for (int power : {CAP_DAC_OVERRIDE, CAP_DAC_READ_SEARCH, CAP_FOWNER})
        lowered[power / 32].effective &= ~(1u << (power % 32));
    ok_ = ok_ && syscall(SYS_capset, &saved_->header, lowered) == 0;
}

UserPermissions::~UserPermissions() {
    syscall(SYS_capset, &saved_->header, saved_->data);
}

} // namespace sonavek::test
