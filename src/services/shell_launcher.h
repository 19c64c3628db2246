#pragma once

#include <QString>

namespace sonavek {

// Result codes of a shell launch, with the classic meanings: above 32 is success.
namespace ShellResult {
inline constexpr int FileNotFound = 2;
inline constexpr int PathNotFound = 3;
inline constexpr int NoAssociation = 31;
inline constexpr int Success = 33;
} // namespace ShellResult

// Hands an address (a URL, mailto: included) to the desktop's handler for it.
// Contract: returns once the handler has been started or has failed; the address is passed
// as one argument and never interpreted by a shell.
class ShellLauncher {
public:
    virtual ~ShellLauncher() = default;
    virtual int open(const QString& address) = 0;
};

} // namespace sonavek
