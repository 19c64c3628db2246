#pragma once

#include "services/shell_launcher.h"

#include <QString>
#include <memory>

namespace sonavek {

class MessageBox;

enum class LinkVariant { Mail, Web };

// The two addresses the program opens: a new mail to the maker, and the maker's web page.
QString mailLinkAddress();
QString webLinkAddress();

// The number an outcome has in the messages the user sees where the system gives none of its
// own: the classic shell result codes, above 32 for success.
int shellExecuteCode(LaunchOutcome outcome);

// Opens an address through the desktop and reports a failed launch by message box.
class ShellLinks {
public:
    ShellLinks(ShellLauncher& launcher, MessageBox& messages);

    void OpenShellLink(LinkVariant variant, const QString& address);
    void mailMaker();
    void visitWebPage();

private:
    // systemCode, where the system gave one, is the code the error message quotes.
    void report(LinkVariant variant, const QString& address, LaunchOutcome outcome,
                std::optional<int> systemCode);

    ShellLauncher& launcher_;
    MessageBox& messages_;
    // Outcomes arrive later; one that arrives after these links are gone is dropped.
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

} // namespace sonavek
