#pragma once

#include <QString>

namespace sonavek {

class MessageBox;
class ShellLauncher;

enum class LinkVariant { Mail, Web };

// The two addresses the program opens: a new mail to the maker, and the maker's web page.
QString mailLinkAddress();
QString webLinkAddress();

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
