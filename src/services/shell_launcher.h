#pragma once

#include <QString>

namespace sonavek {

// How handing an address to the desktop ended.
enum class LaunchOutcome {
    Started,       // a handler took it
    FileNotFound,  // what the address names does not exist
    PathNotFound,  // the place it names does not exist
    NoHandler,     // nothing on this desktop opens such addresses
    BadAddress,    // the address was not accepted
    HandlerFailed, // a handler was found but failed
};

// Hands an address (a URL, mailto: included) to the desktop's handler for it.
// Contract: returns once the handler has been started or has failed; the address is passed
// as one argument and never interpreted by a shell.
class ShellLauncher {
public:
    virtual ~ShellLauncher() = default;
    virtual LaunchOutcome open(const QString& address) = 0;
};

} // namespace sonavek
