// The media player interface for real: the program on the test desktop's session bus, driven
// and read by playerctl as the desktop's media keys and applets would, and watched by a
// listener of its own for the changes it announces.
#include "app/application.h"
#include "app/main_window.h"
#include "audio_fixtures.h"
#include "desktop_driver.h"
#include "form/play_list_form.h"
#include "platform/qt/qt_tray_icon.h"

#include <QAbstractButton>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusInterface>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusVariant>
#include <QFile>
#include <QMessageBox>
#include <QProcess>
#include <QSystemTrayIcon>
#include <QTest>

using namespace sonavek;
using namespace sonavek::test;

namespace {

const QString Service = QStringLiteral("org.mpris.MediaPlayer2.sonavek");
const QString ObjectPath = QStringLiteral("/org/mpris/MediaPlayer2");
const QString RootInterface = QStringLiteral("org.mpris.MediaPlayer2");
const QString PlayerInterface = QStringLiteral("org.mpris.MediaPlayer2.Player");

// Runs playerctl bound to this player by --player and trims its output, so a reply such as
// "Stopped" compares without its trailing newline.
QString playerctl(const QStringList& arguments) {
    return desktop::commandOutput(QStringLiteral("playerctl"),
                                  QStringList{QStringLiteral("--player=sonavek")} + arguments)
        .trimmed();
}

} // namespace

// Records every PropertiesChanged the player sends, on a connection of its own, as another
// program on the bus would see them.
class ChangeListener : public QObject {
    Q_OBJECT
public:
    // Each PropertiesChanged map for the player interface, in the order it arrived; valuesOf reads
    // it.
    QList<QVariantMap> changes;

    // An empty service matches the signal from any sender on that path. The slot's arguments must
    // match the signal's own (interface, changed map, invalidated list), or the connection is not
    // made.
    explicit ChangeListener(QDBusConnection bus) {
        bus.connect(QString(), ObjectPath, QStringLiteral("org.freedesktop.DBus.Properties"),
                    QStringLiteral("PropertiesChanged"), this,
                    SLOT(propertiesChanged(QString, QVariantMap, QStringList)));
    }

    // The values one property was announced with, in order.
    QVariantList valuesOf(const QString& name) const {
        // Example: with changes [{PlaybackStatus: Playing}, {Metadata: …}, {PlaybackStatus:
        // Paused}], valuesOf("PlaybackStatus") gives [Playing, Paused].
        QVariantList values;
        for (const QVariantMap& change : changes)
            if (change.contains(name))
                values << change.value(name);
        return values;
    }

public slots:
    // Changes to the root interface are dropped. The invalidated names are ignored, so a property
    // announced only as invalidated is never recorded.
    void propertiesChanged(const QString& interface, const QVariantMap& changed,
                           const QStringList&) {
        if (interface == PlayerInterface)
            changes << changed;
    }
};

// Each test gets a fresh Application from init() and loses it in cleanup(). The fixtures, the two
// file paths and the client connection last across all tests.
class MprisEndToEndTest : public QObject {
    Q_OBJECT

    AudioFixtures fixtures;
    // second is a byte copy of first under another name, so it has the same length but its own
    // title, "Second Take".
    QString first, second;
    std::unique_ptr<Application> app;
    // playerctl following the status: it prints each change as it is announced.
    QProcess follow;
    // Another program's connection to the bus: the program's own would answer itself.
    QDBusConnection client = QDBusConnection::connectToBus(QDBusConnection::SessionBus,
                                                           QStringLiteral("mpris-test-client"));

    // A property read over the bus while this program goes on answering.
    QVariant property(const QString& interface, const QString& name) {
        // Properties.Get is built by hand and sent asynchronously. qWaitFor spins the event loop,
        // so the program in this same process can answer while the test waits.
        QDBusMessage get = QDBusMessage::createMethodCall(
            Service, ObjectPath, QStringLiteral("org.freedesktop.DBus.Properties"),
            QStringLiteral("Get"));
        get << interface << name;
        QDBusPendingCall call = client.asyncCall(get);
        // On a timeout, or an error reply, the result is an empty QVariant, which fails the
        // caller's comparison.
        if (!QTest::qWaitFor([&] { return call.isFinished(); }, desktop::Patience))
            return {};
        QDBusPendingReply<QDBusVariant> reply = call;
        return reply.isValid() ? reply.value().variant() : QVariant();
    }

    // QVERIFY here returns from this helper only, so the calling test goes on after a failed call.
    void callMethod(const QString& interface, const QString& method) {
        QDBusPendingCall call = client.asyncCall(
            QDBusMessage::createMethodCall(Service, ObjectPath, interface, method));
        QVERIFY(QTest::qWaitFor([&] { return call.isFinished(); }, desktop::Patience));
        QVERIFY2(!call.isError(), qPrintable(call.error().message()));
    }

    QString metadata(const QString& format) {
        return playerctl({QStringLiteral("metadata"), QStringLiteral("--format"), format});
    }

private slots:
    // The tray check comes last, so it skips the whole test case only after the fixtures and the
    // second file are in place.
    void initTestCase() {
        QVERIFY(client.isConnected());
        QString error;
        QVERIFY2(fixtures.make(&error), qPrintable(error));
        first = fixtures.path(QStringLiteral("steady-600.mp3"));
        second = fixtures.path(QStringLiteral("Second Take.mp3"));
        QVERIFY(QFile::copy(first, second));
        if (!QSystemTrayIcon::isSystemTrayAvailable())
            QSKIP("playing hides the window into the tray: this needs a tray host");
    }

    void init() {
        app = std::make_unique<Application>();
        // Main() starts the program, which puts the player on the bus before each test looks for
        // it.
        app->Main();
    }
    void cleanup() {
        // The follower is stopped before the program goes away. In tests that never started it,
        // both calls return at once.
        follow.kill();
        follow.waitForFinished();
        app.reset();
    }

    void describesItselfOnTheBus() {
        QCOMPARE(property(RootInterface, QStringLiteral("Identity")).toString(),
                 QStringLiteral("Brumo Sonavek"));
        QCOMPARE(property(RootInterface, QStringLiteral("DesktopEntry")).toString(),
                 QStringLiteral("org.example.Sonavek"));
        QCOMPARE(property(RootInterface, QStringLiteral("CanRaise")), QVariant(true));
        QCOMPARE(property(RootInterface, QStringLiteral("CanQuit")), QVariant(true));
        QCOMPARE(property(RootInterface, QStringLiteral("HasTrackList")), QVariant(false));
        QCOMPARE(property(PlayerInterface, QStringLiteral("CanSeek")), QVariant(false));
        // Status is read through playerctl, as the desktop reads it, as well as through the
        // property read over the bus.
        QCOMPARE(playerctl({QStringLiteral("status")}), QStringLiteral("Stopped"));
        // An empty list: nothing to play, and a Play from the desktop does nothing.
        QCOMPARE(property(PlayerInterface, QStringLiteral("CanPlay")), QVariant(false));
        playerctl({QStringLiteral("play")});
        QCOMPARE(playerctl({QStringLiteral("status")}), QStringLiteral("Stopped"));
        // Nothing played, so the window did not go into the tray.
        QVERIFY(window().isVisible());
    }

    void playerctlDrivesPlaybackAndReadsItBack() {
        // The listener exists before any action, so it sees every change from the first Play on.
        ChangeListener listener(client);
        follow.start(QStringLiteral("playerctl"),
                     {QStringLiteral("--player=sonavek"), QStringLiteral("--follow"),
                      QStringLiteral("status")});
        QVERIFY(follow.waitForStarted());
        // readAllStandardOutput drains what it returns, so the lambda keeps its lines in its
        // captured list. Each call returns everything printed so far.
        auto followed = [this, seen = QStringList()]() mutable {
            seen += QString::fromLocal8Bit(follow.readAllStandardOutput())
                        .split(QLatin1Char('\n'), Qt::SkipEmptyParts);
            return seen;
        };
        // playerctl --follow first prints the current status, Stopped, before any change.
        QTRY_COMPARE_WITH_TIMEOUT(followed(), QStringList{"Stopped"}, desktop::Patience);

        app->form().playList().append(QStringList{first, second});
        // CanGoNext turning true shows the bus has seen the two-entry list before Play is sent.
        QTRY_COMPARE_WITH_TIMEOUT(property(PlayerInterface, QStringLiteral("CanGoNext")),
                                  QVariant(true), desktop::Patience);

        playerctl({QStringLiteral("play")});
        QTRY_COMPARE_WITH_TIMEOUT(playerctl({QStringLiteral("status")}), QStringLiteral("Playing"),
                                  desktop::Patience);
        QTRY_VERIFY_WITH_TIMEOUT(!window().isVisible(), desktop::Patience); // into the tray
        // playerctl prints the trackid object path in single quotes. Track 0 is the list's first
        // entry.
        QCOMPARE(metadata(QStringLiteral("{{xesam:title}}|{{xesam:url}}|{{mpris:trackid}}")),
                 QStringLiteral("steady-600|%1|'/org/example/Sonavek/Track/0'")
                     .arg(QUrl::fromLocalFile(first).toString(QUrl::FullyEncoded)));
        // 8.0 s, as the file's header tells.
        const qlonglong length = metadata(QStringLiteral("{{mpris:length}}")).toLongLong();
        // mpris:length is in microseconds: 8000000 is 8.0 s, and 100000 allows 0.1 s either way.
        QVERIFY2(qAbs(length - 8000000) < 100000, qPrintable(QString::number(length)));

        playerctl({QStringLiteral("pause")});
        QTRY_COMPARE_WITH_TIMEOUT(playerctl({QStringLiteral("status")}), QStringLiteral("Paused"),
                                  desktop::Patience);
        QCOMPARE(app->form().controls().caption(Control::PauseTray), QStringLiteral("Resume"));
        playerctl({QStringLiteral("play-pause")});
        QTRY_COMPARE_WITH_TIMEOUT(playerctl({QStringLiteral("status")}), QStringLiteral("Playing"),
                                  desktop::Patience);

        playerctl({QStringLiteral("next")});
        QTRY_COMPARE_WITH_TIMEOUT(metadata(QStringLiteral("{{xesam:title}}")),
                                  QStringLiteral("Second Take"), desktop::Patience);
        // CurrentTrack counts from zero: the second file is 1.
        QCOMPARE(app->form().sequencer().CurrentTrack(), 1);

        playerctl({QStringLiteral("stop")});
        QTRY_COMPARE_WITH_TIMEOUT(playerctl({QStringLiteral("status")}), QStringLiteral("Stopped"),
                                  desktop::Patience);
        QCOMPARE(app->form().controls().caption(Control::Command2), QStringLiteral("&Play"));

        // Every change was announced, in order, to playerctl and to the listener alike.
        const QStringList statuses = {"Stopped", "Playing", "Paused", "Playing", "Stopped"};
        QTRY_COMPARE_WITH_TIMEOUT(followed(), statuses, desktop::Patience);
        QTRY_COMPARE_WITH_TIMEOUT(listener.valuesOf(QStringLiteral("PlaybackStatus")),
                                  QVariantList({"Playing", "Paused", "Playing", "Stopped"}),
                                  desktop::Patience);
        QStringList titles;
        for (const QVariant& metadata : listener.valuesOf(QStringLiteral("Metadata")))
            titles << qdbus_cast<QVariantMap>(metadata)
                          .value(QStringLiteral("xesam:title"))
                          .toString();
        // Three Metadata changes, for the first file, the second file and the stop. The stop's map
        // has no xesam:title, and value() of a missing key turns into "".
        QCOMPARE(titles, (QStringList{"steady-600", "Second Take", ""}));
    }

    void raiseBringsTheWindowBackAndQuitAsksToSave() {
        app->form().playList().append(QStringList{first});
        // Choosing MinTrayMenu hides the window into the tray, so Raise has something to undo.
        QVERIFY(app->form().choose(Control::MinTrayMenu));
        QTRY_VERIFY_WITH_TIMEOUT(!window().isVisible(), desktop::Patience);
        callMethod(RootInterface, QStringLiteral("Raise"));
        QTRY_VERIFY_WITH_TIMEOUT(window().isVisible(), desktop::Patience);
        // Raise brings the window back and takes the tray icon away.
        QTRY_VERIFY_WITH_TIMEOUT(!app->trayIcon().icon().isVisible(), desktop::Patience);

        // The list was never saved: Quit asks first, and No closes.
        QString asked;
        // The handler answers only a QMessageBox: it keeps the question's text and clicks No.
        desktop::whenModal([&asked](QWidget* modal) {
            auto* box = qobject_cast<QMessageBox*>(modal);
            if (!box)
                return false;
            asked = box->text();
            box->button(QMessageBox::No)->click();
            return true;
        });
        bool closed = false;
        // The slot is connected before Quit is sent, so a close that comes at once is still
        // counted.
        connect(&window(), &MainWindow::closed, this, [&closed] { closed = true; });
        callMethod(RootInterface, QStringLiteral("Quit"));
        QTRY_VERIFY_WITH_TIMEOUT(closed, desktop::Patience);
        QVERIFY(asked.startsWith(QStringLiteral("Do you wish to save")));
        // The media controls no longer list the player.
        QTRY_VERIFY_WITH_TIMEOUT(!client.interface()->isServiceRegistered(Service).value(),
                                 desktop::Patience);
    }

private:
    MainWindow& window() { return app->window(); }
};

QTEST_MAIN(MprisEndToEndTest)
#include "test_mpris_e2e.moc"
