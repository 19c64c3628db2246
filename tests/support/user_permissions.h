#pragma once

#include <linux/capability.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace sonavek::test {

// Lets this thread meet file permissions as a user does. Root passes them by its powers to
// override file permissions; those are set aside for the calling thread (credentials are per
// thread at this level) while the object lives. Threads started meanwhile inherit the lowered
// set and keep it.
class UserPermissions {
public:
    UserPermissions() {
        header_.version = _LINUX_CAPABILITY_VERSION_3;
        ok_ = syscall(SYS_capget, &header_, saved_) == 0;
        __user_cap_data_struct lowered[2] = {saved_[0], saved_[1]};
        for (int power : {CAP_DAC_OVERRIDE, CAP_DAC_READ_SEARCH, CAP_FOWNER})
            lowered[power / 32].effective &= ~(1u << (power % 32));
        ok_ = ok_ && syscall(SYS_capset, &header_, lowered) == 0;
    }
    ~UserPermissions() { syscall(SYS_capset, &header_, saved_); }
    UserPermissions(const UserPermissions&) = delete;
    UserPermissions& operator=(const UserPermissions&) = delete;
    bool ok() const { return ok_; }

private:
    __user_cap_header_struct header_{};
    __user_cap_data_struct saved_[2]{};
    bool ok_ = false;
};

} // namespace sonavek::test
