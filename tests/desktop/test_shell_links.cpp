// The mail and web links: the address handed to the desktop, and the message for each
// result code of the launch.

#include "desktop/maker_addresses.h"
#include "form_fixture.h"

#include <QTest>

using namespace sonavek;
using namespace sonavek::test;

namespace {

// As the messages quote it, and as the desktop gets it.
const QString MailAddress =
    QStringLiteral("mailto:") + maker::mailAddress + QStringLiteral("?subject=Mail from Sonavek");
const QString MailUrl = QStringLiteral("mailto:") + maker::mailAddress +
                        QStringLiteral("?subject=Mail%20from%20Sonavek");
const QString WebAddress = maker::webAddress;
const QString Quoted = u'"' + maker::mailAddress + u'"';

QString errorText(const QString& address, int code) {
    return QStringLiteral("An error occurred attempting to open '") + address +
           QStringLiteral("' (ShellExecute code ") + QString::number(code) + QStringLiteral(").");
}

} // namespace

class TestShellLinks : public QObject {
    Q_OBJECT

private slots:
    void launch_data() {
        QTest::addColumn<QString>("handler");
        QTest::addColumn<QString>("address");
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("text"); // empty: nothing shown
        QTest::addColumn<unsigned>("style");

        const QString mailNoClient =
            QStringLiteral("You do not seem to have an email client setup on your system. An "
                           "email client should be installed in order to use this feature.  You "
                           "may send email manually through whatever means available to ") +
            Quoted + QStringLiteral(" also.");
        const QString mailNotFound = QStringLiteral("The '") + MailAddress +
                                     QStringLiteral("' address does not seem to be valid!  Report "
                                                    "this error to ") +
                                     Quoted + QStringLiteral(" please.");
        const QString webNoBrowser = QStringLiteral(
            "No Association Found for HTTP Addresses. A Web Browser Should be Installed or "
            "Reinstalled.");
        const QString webNotFound =
            QStringLiteral("The '") + WebAddress + QStringLiteral("' File or Path was Not Found.");
        const unsigned warning = MessageStyle::IconWarning;
        const unsigned error = MessageStyle::IconError;

        const QString mail = QStringLiteral("MailMeMenu_Click");
        const QString web = QStringLiteral("VisitMeMenu_Click");
        QTest::newRow("mail 33") << mail << MailAddress << 33 << QString() << 0u;
        QTest::newRow("mail 42") << mail << MailAddress << 42 << QString() << 0u;
        QTest::newRow("mail 32") << mail << MailAddress << 32 << errorText(MailAddress, 32)
                                 << error;
        QTest::newRow("mail 31") << mail << MailAddress << 31 << mailNoClient << warning;
        QTest::newRow("mail 3") << mail << MailAddress << 3 << mailNotFound << warning;
        QTest::newRow("mail 2") << mail << MailAddress << 2 << mailNotFound << warning;
        QTest::newRow("mail 1") << mail << MailAddress << 1 << errorText(MailAddress, 1) << error;
        QTest::newRow("mail 0") << mail << MailAddress << 0 << errorText(MailAddress, 0) << error;
        QTest::newRow("web 33") << web << WebAddress << 33 << QString() << 0u;
        QTest::newRow("web 32") << web << WebAddress << 32 << errorText(WebAddress, 32) << error;
        QTest::newRow("web 31") << web << WebAddress << 31 << webNoBrowser << warning;
        QTest::newRow("web 3") << web << WebAddress << 3 << webNotFound << warning;
        QTest::newRow("web 2") << web << WebAddress << 2 << webNotFound << warning;
        QTest::newRow("web 0") << web << WebAddress << 0 << errorText(WebAddress, 0) << error;
        // The About dialog's links use the same two variants.
        QTest::newRow("About web label, 31")
            << "Label8_Click" << WebAddress << 31 << webNoBrowser << warning;
        QTest::newRow("About mail label, 3")
            << "Label10_Click" << MailAddress << 3 << mailNotFound << warning;
        QTest::newRow("About logo, 31")
            << "Image3_Click" << MailAddress << 31 << mailNoClient << warning;
    }

    void launch() {
        QFETCH(QString, handler);
        QFETCH(QString, address);
        QFETCH(int, code);
        QFETCH(QString, text);
        QFETCH(unsigned, style);
        FormFixture f;
        f.load();
        f.shell.result = code;

        QVERIFY(f.form.run(handler));

        const QString launched = address == MailAddress ? MailUrl : address;
        QCOMPARE(f.log.calls.value(0), QStringLiteral("shell.open(%1)").arg(launched));
        if (text.isEmpty()) {
            QCOMPARE(f.messages.shown.size(), 0);
            return;
        }
        QCOMPARE(f.messages.shown.size(), 1);
        QCOMPARE(f.messages.shown[0].text, text);
        QCOMPARE(f.messages.shown[0].style, style);
        QCOMPARE(f.messages.shown[0].title, QString());
    }
};

QTEST_GUILESS_MAIN(TestShellLinks)
#include "test_shell_links.moc"
