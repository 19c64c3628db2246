#pragma once

#include <QString>
#include <functional>
#include <optional>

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

// systemCode: the system's own code for the outcome, where it has one (ShellExecute's result
// on Windows), for the user to quote.
using LaunchDone = std::function<void(LaunchOutcome, std::optional<int> systemCode)>;

// Hands an address (a URL, mailto: included) to the desktop's handler for it.
// Contract: open() returns at once, without waiting for the desktop; `done` is called once,
// on the calling thread, when the outcome is known, and never after the launcher is gone.
// The address is passed as one argument and never interpreted by a shell.
class ShellLauncher {
public:
    virtual ~ShellLauncher() = default;
    virtual void open(const QString& address, LaunchDone done) = 0;
};

} // namespace sonavek
