/*
 * Builds the two addresses the program opens, mail to the maker and the maker's web page. It hands
 * them to the desktop launcher, which reports back later. A late outcome is turned into a message
 * box chosen by link variant and outcome; a successful start shows nothing, and an outcome that
 * comes after the object is gone is dropped.
 */
#include "desktop/shell_links.h"

#include "desktop/maker_addresses.h"
#include "services/message_box.h"
#include "services/shell_launcher.h"

#include <QUrl>

namespace sonavek {

namespace {

// Wraps the mail address in double quotes inside messages.
const QString Quote = QStringLiteral("\"");

// Web gets the browser text; any other variant gets the mail-client text, which names the address
// to write to by hand.
QString noAssociationText(LinkVariant variant) {
    if (variant == LinkVariant::Web)
        return QStringLiteral("No Association Found for HTTP Addresses. "
                              "A Web Browser Should be Installed or Reinstalled.");
    return QStringLiteral("You do not seem to have an email client setup on your system. "
                          "An email client should be installed in order to use this feature.  "
                          "You may send email manually through whatever means available to ") +
           Quote + maker::mailAddress + Quote + QStringLiteral(" also.");
}

// The address is quoted as given, before any encoding.
QString notFoundText(LinkVariant variant, const QString& address) {
    if (variant == LinkVariant::Web)
        return QStringLiteral("The '") + address + QStringLiteral("' File or Path was Not Found.");
    return QStringLiteral("The '") + address +
           QStringLiteral("' address does not seem to be valid!  Report this error to ") + Quote +
           maker::mailAddress + Quote + QStringLiteral(" please.");
}

} // namespace

QString mailLinkAddress() {
    // As the user reads it, spaces and all: the messages quote it whole.
    return QStringLiteral("mailto:") + maker::mailAddress +
           QStringLiteral("?subject=Mail from Sonavek");
}

QString webLinkAddress() {
    return maker::webAddress;
}

ShellLinks::ShellLinks(ShellLauncher& launcher, MessageBox& messages)
    : launcher_(launcher), messages_(messages) {}

// Used only when the system gives no code of its own. Started maps to 33, the one value above 32;
// every failure maps below it.
int shellExecuteCode(LaunchOutcome outcome) {
    switch (outcome) {
    case LaunchOutcome::Started:
        return 33;
    case LaunchOutcome::FileNotFound:
        return 2;
    case LaunchOutcome::PathNotFound:
        return 3;
    case LaunchOutcome::NoHandler:
        return 31;
    case LaunchOutcome::BadAddress:
        return 11;
    case LaunchOutcome::HandlerFailed:
        return 29;
    }
    Q_UNREACHABLE();
}

// Returns at once; the outcome comes later through the callback.
void ShellLinks::OpenShellLink(LinkVariant variant, const QString& address) {
    // The desktop is handed a strict URL (the subject's spaces percent-encoded). The window
    // goes on answering while the desktop finds and starts a handler.
    launcher_.open(QUrl(address).toString(QUrl::FullyEncoded),
                   [this, alive = std::weak_ptr<bool>(alive_), variant,
                    address](LaunchOutcome outcome, std::optional<int> systemCode) {
                       // The weak pointer expires once alive_ is freed with this object, so a late
                       // outcome never calls report on a destroyed object. address was captured
                       // before encoding, so messages quote the readable form.
                       if (!alive.expired())
                           report(variant, address, outcome, systemCode);
                   });
}

void ShellLinks::report(LinkVariant variant, const QString& address, LaunchOutcome outcome,
                        std::optional<int> systemCode) {
    switch (outcome) {
    case LaunchOutcome::Started:
        // A successful launch shows nothing.
        return;
    case LaunchOutcome::NoHandler:
        messages_.show(noAssociationText(variant), MessageStyle::warning());
        return;
    case LaunchOutcome::FileNotFound:
    case LaunchOutcome::PathNotFound:
        messages_.show(notFoundText(variant, address), MessageStyle::warning());
        return;
    case LaunchOutcome::BadAddress:
    case LaunchOutcome::HandlerFailed:
        // A code from the system is quoted when there is one; otherwise the fixed code is used, so
        // BadAddress with no system code reads "(ShellExecute code 11)".
        messages_.show(QStringLiteral("An error occurred attempting to open '") + address +
                           QStringLiteral("' (ShellExecute code ") +
                           QString::number(systemCode.value_or(shellExecuteCode(outcome))) +
                           QStringLiteral(")."),
                       MessageStyle::error());
        return;
    }
}

void ShellLinks::mailMaker() {
    OpenShellLink(LinkVariant::Mail, mailLinkAddress());
}

void ShellLinks::visitWebPage() {
    OpenShellLink(LinkVariant::Web, webLinkAddress());
}

} // namespace sonavek
