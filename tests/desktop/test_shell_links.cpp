// The mail and web links: the address handed to the desktop, and the message for each
// result code of the launch.

#include "desktop/maker_addresses.h"
#include "form_fixture.h"

#include <QTest>

using namespace sonavek;
using namespace sonavek::test;

// Lets a pointer to a form member function serve as a data column, so that each row can say which
// click handler to call.
Q_DECLARE_METATYPE(sonavek::Handler)

namespace {

// As the messages quote it, and as the desktop gets it.
const QString MailAddress =
    QStringLiteral("mailto:") + maker::mailAddress + QStringLiteral("?subject=Mail from Sonavek");
// The address the desktop is given, with the subject's spaces percent-encoded as %20; the messages
// quote the unencoded MailAddress instead.
const QString MailUrl = QStringLiteral("mailto:") + maker::mailAddress +
                        QStringLiteral("?subject=Mail%20from%20Sonavek");
const QString WebAddress = maker::webAddress;
const QString Quoted = u'"' + maker::mailAddress + u'"';

// The generic failure text quoting the address and a number; for example, code 29 ends it with
// "(ShellExecute code 29).".
QString errorText(const QString& address, int code) {
    return QStringLiteral("An error occurred attempting to open '") + address +
           QStringLiteral("' (ShellExecute code ") + QString::number(code) + QStringLiteral(").");
}

} // namespace

class TestShellLinks : public QObject {
    Q_OBJECT

private slots:
    void launch_data() {
        QTest::addColumn<Handler>("handler");
        QTest::addColumn<QString>("address");
        QTest::addColumn<LaunchOutcome>("outcome");
        QTest::addColumn<QString>("text"); // empty: nothing shown
        QTest::addColumn<MessageStyle>("style");

        const QString mailNoClient =
            QStringLiteral("You do not seem to have an email client setup on your system. An "
                           "email client should be installed in order to use this feature.  You "
                           "may send email manually through whatever means available to ") +
            Quoted + QStringLiteral(" also.");
        // PathNotFound and FileNotFound give this same text, and it quotes the unencoded
        // MailAddress, not MailUrl.
        const QString mailNotFound = QStringLiteral("The '") + MailAddress +
                                     QStringLiteral("' address does not seem to be valid!  Report "
                                                    "this error to ") +
                                     Quoted + QStringLiteral(" please.");
        const QString webNoBrowser = QStringLiteral(
            "No Association Found for HTTP Addresses. A Web Browser Should be Installed or "
            "Reinstalled.");
        const QString webNotFound =
            QStringLiteral("The '") + WebAddress + QStringLiteral("' File or Path was Not Found.");
        const MessageStyle warning = MessageStyle::warning();
        const MessageStyle error = MessageStyle::error();

        using O = LaunchOutcome;
        const Handler mail = &PlayListForm::MailMeMenu_Click;
        const Handler web = &PlayListForm::VisitMeMenu_Click;
        // A started launch shows nothing, so the empty style in these rows is never compared.
        QTest::newRow("mail started")
            << mail << MailAddress << O::Started << QString() << MessageStyle{};
        QTest::newRow("mail, no handler")
            << mail << MailAddress << O::NoHandler << mailNoClient << warning;
        QTest::newRow("mail, path not found")
            << mail << MailAddress << O::PathNotFound << mailNotFound << warning;
        QTest::newRow("mail, file not found")
            << mail << MailAddress << O::FileNotFound << mailNotFound << warning;
        // Without a code of the system's own, BadAddress is quoted as 11 and HandlerFailed as 29;
        // the web rows have no BadAddress case.
        QTest::newRow("mail, bad address")
            << mail << MailAddress << O::BadAddress << errorText(MailAddress, 11) << error;
        QTest::newRow("mail, handler failed")
            << mail << MailAddress << O::HandlerFailed << errorText(MailAddress, 29) << error;
        QTest::newRow("web started")
            << web << WebAddress << O::Started << QString() << MessageStyle{};
        QTest::newRow("web, no handler")
            << web << WebAddress << O::NoHandler << webNoBrowser << warning;
        QTest::newRow("web, path not found")
            << web << WebAddress << O::PathNotFound << webNotFound << warning;
        QTest::newRow("web, file not found")
            << web << WebAddress << O::FileNotFound << webNotFound << warning;
        QTest::newRow("web, handler failed")
            << web << WebAddress << O::HandlerFailed << errorText(WebAddress, 29) << error;
        // The About dialog's links use the same two variants.
        QTest::newRow("About web label, no handler")
            << Handler(&PlayListForm::Label8_Click) << WebAddress << O::NoHandler << webNoBrowser
            << warning;
        // The About dialog's mail label and logo are expected to behave exactly as the Mail menu
        // entry does, and its web label as Visit.
        QTest::newRow("About mail label, path not found")
            << Handler(&PlayListForm::Label10_Click) << MailAddress << O::PathNotFound
            << mailNotFound << warning;
        QTest::newRow("About logo, no handler")
            << Handler(&PlayListForm::Image3_Click) << MailAddress << O::NoHandler << mailNoClient
            << warning;
    }

    // Each row calls its handler once against a fake shell that reports the row's outcome at once,
    // then checks the launched address and at most one message.
    void launch() {
        QFETCH(Handler, handler);
        QFETCH(QString, address);
        QFETCH(LaunchOutcome, outcome);
        QFETCH(QString, text);
        QFETCH(MessageStyle, style);
        FormFixture f;
        f.load();
        // The outcome is set before the handler runs, because the fake answers during the open
        // call.
        f.shell.result = outcome;

        (f.form.*handler)();

        // Mail rows carry the quoted address, but what reaches the shell is the encoded MailUrl;
        // web addresses pass through unchanged.
        const QString launched = address == MailAddress ? MailUrl : address;
        QCOMPARE(f.log.calls.value(0), QStringLiteral("shell.open(%1)").arg(launched));
        // An empty expected text means no message may appear at all, so the style column is not
        // checked.
        if (text.isEmpty()) {
            QCOMPARE(f.messages.shown.size(), 0);
            return;
        }
        QCOMPARE(f.messages.shown.size(), 1);
        QCOMPARE(f.messages.shown[0].text, text);
        QCOMPARE(f.messages.shown[0].style, style);
        // None of these messages has a title.
        QCOMPARE(f.messages.shown[0].title, QString());
    }

    // Where the system gives its own code for a failure (ShellExecute's result on Windows),
    // the message quotes that code, whatever the outcome's usual number.
    void quotesTheSystemsOwnCode_data() {
        QTest::addColumn<LaunchOutcome>("outcome");
        QTest::addColumn<int>("code");
        // Codes 5 and 26 differ from HandlerFailed's usual 29, so a match proves the system's code
        // is the one quoted.
        QTest::newRow("access denied") << LaunchOutcome::HandlerFailed << 5;
        QTest::newRow("sharing violation") << LaunchOutcome::HandlerFailed << 26;
        QTest::newRow("bad format") << LaunchOutcome::BadAddress << 11;
    }

    void quotesTheSystemsOwnCode() {
        QFETCH(LaunchOutcome, outcome);
        QFETCH(int, code);
        FormFixture f;
        f.load();
        f.shell.result = outcome;
        // resultCode is set beside the outcome; the expected text is built from it, not from the
        // outcome's usual number.
        f.shell.resultCode = code;

        f.form.VisitMeMenu_Click();

        QCOMPARE(f.messages.shown.size(), 1);
        QCOMPARE(f.messages.shown[0].text, errorText(WebAddress, code));
        QCOMPARE(f.messages.shown[0].style, MessageStyle::error());
    }

    // The desktop answers later; the message waits for its answer, and an answer that comes
    // after the links are gone (the window closed meanwhile) shows nothing.
    void outcomeArrivesLater() {
        FormFixture f;
        f.load();
        // With answerLater the open call returns with no outcome, and the message appears only
        // when answer() is called.
        f.shell.answerLater = true;
        f.form.VisitMeMenu_Click();
        QCOMPARE(f.messages.shown.size(), 0);
        f.shell.answer(LaunchOutcome::NoHandler);
        QCOMPARE(f.messages.shown.size(), 1);

        // A separate fake set, so the ShellLinks below can be destroyed while its launch is still
        // unanswered.
        FakeServices services;
        services.shell.answerLater = true;
        {
            ShellLinks links(services.shell, services.messages);
            links.mailMaker();
        }
        // The answer arrives after links went out of scope at the closing brace, so no message may
        // be shown.
        services.shell.answer(LaunchOutcome::HandlerFailed);
        QCOMPARE(services.messages.shown.size(), 0);
    }
};

QTEST_GUILESS_MAIN(TestShellLinks)
#include "test_shell_links.moc"
