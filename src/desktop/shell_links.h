#pragma once

#include "services/shell_launcher.h"

#include <QString>

namespace sonavek {

class MessageBox;

enum class LinkVariant { Mail, Web };

// The two addresses the program opens: a new mail to the maker, and the maker's web page.
QString mailLinkAddress();
QString webLinkAddress();

// The number an outcome has in the messages the user sees: the classic shell result codes,
// above 32 for success.
int shellExecuteCode(LaunchOutcome outcome);

// Opens an address through the desktop and reports a failed launch by message box.
class ShellLinks {
public:
    ShellLinks(ShellLauncher& launcher, MessageBox& messages);

    void OpenShellLink(LinkVariant variant, const QString& address);
    void MailMeMenu_Click();
    void VisitMeMenu_Click();

private:
    ShellLauncher& launcher_;
    MessageBox& messages_;
};

} // namespace sonavek
