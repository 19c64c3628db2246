// The hot keys on a Wayland session: the whole program, started in a test desktop without an
// X server whose portal (the stand-in of tests/support/portal) offers global shortcuts. The
// desktop's press and release of a shortcut reach the program as the portal's signals; what
// the program does with them is heard on the test desktop's sink.
#include "app/application.h"
#include "audio_analysis.h"
#include "audio_fixtures.h"
#include "desktop_driver.h"
#include "form/play_list_form.h"
#include "portal_control.h"
#include "silence_check.h"
#include "sink_recorder.h"

#include <QApplication>
#include <QGuiApplication>
#include <QTest>
#include <memory>

using namespace sonavek;
using namespace sonavek::test;
using namespace std::chrono_literals;

namespace {

constexpr int Patience = 30000;
using Clock = SinkRecorder::Clock;
// Well past the moment an operation was asked for, its effect is heard.
constexpr auto Settled = 300ms;

} // namespace

class PortalHotKeysEndToEndTest : public QObject {
    Q_OBJECT

    AudioFixtures fixtures;
    SinkRecorder recorder;
    PortalControl portal;
    std::unique_ptr<Application> app;
    // A message box the program should not show; answered, so that it cannot hold the test.
    std::shared_ptr<std::optional<desktop::SeenMessageBox>> unexpectedBox;

    const Sequencer& sequencer() { return app->form().sequencer(); }

    // The desktop's press and release of a shortcut, as when the user types its keys.
    void type(const QString& id) {
        QVERIFY(portal.activate(id));
        QVERIFY(portal.deactivate(id));
    }

    bool soundSince(Clock::time_point since) {
        return QTest::qWaitFor(
            [&] {
                const Recording recording = recorder.recording();
                return firstSound(
                           recording.between(recording.frameAt(since), recording.frames())) != -1;
            },
            Patience);
    }

private slots:
    void initTestCase() {
        QCOMPARE(QGuiApplication::platformName(), QStringLiteral("offscreen"));
        QCOMPARE(qEnvironmentVariable("XDG_SESSION_TYPE"), QStringLiteral("wayland"));
        QString error;
        QVERIFY2(PortalControl::waitForPortal(&error), qPrintable(error));
        QVERIFY2(fixtures.make(&error, true), qPrintable(error));
        QVERIFY2(recorder.start(&error), qPrintable(error));
        unexpectedBox = desktop::answerNextMessageBox(Patience);
        app = std::make_unique<Application>();
        app->Main();
    }

    void cleanupTestCase() { app.reset(); }

    // At start-up the program binds its seven shortcuts with the desktop, and says nothing.
    void shortcutsBoundAtStartUp() {
        QTRY_COMPARE_WITH_TIMEOUT(portal.bound().size(), 7, Patience);
        QVERIFY(portal.bound().contains(QStringLiteral("stop|CTRL+ALT+s|Stop")));
        portal.log(); // whatever the portal answered before has come in by now
        QCoreApplication::processEvents();
        QVERIFY2(!unexpectedBox->has_value(),
                 unexpectedBox->has_value() ? qPrintable((*unexpectedBox)->text) : "");
    }

    // Pause, resume and stop through the desktop's shortcuts while a long file plays. Each
    // press and release acts once: the press alone does nothing.
    void pauseResumeAndStop() {
        PlayListForm& form = app->form();
        form.playList().append(fixtures.path(QStringLiteral("long-128k.mp3")));
        form.playList().setListIndex(0);
        const auto started = Clock::now();
        QVERIFY(form.run(Control::playfromcurrentmenu));
        QCOMPARE(sequencer().playState(), PlayState::Playing);
        QVERIFY(soundSince(started));

        const auto paused = Clock::now();
        type(QStringLiteral("pause"));
        QTRY_VERIFY_WITH_TIMEOUT(sequencer().isPaused(), Patience);
        verifySilenceAfter(recorder, paused, Settled);
        QVERIFY(sequencer().isPaused()); // paused once, not paused and resumed

        const auto resumed = Clock::now();
        type(QStringLiteral("pause"));
        QTRY_VERIFY_WITH_TIMEOUT(!sequencer().isPaused(), Patience);
        QVERIFY(soundSince(resumed));

        const auto stopped = Clock::now();
        type(QStringLiteral("stop"));
        QTRY_COMPARE_WITH_TIMEOUT(sequencer().playState(), PlayState::Stopped, Patience);
        QCOMPARE(form.controls().caption(Control::Command2), QStringLiteral("&Play"));
        verifySilenceAfter(recorder, stopped, Settled);
    }
};

QTEST_MAIN(PortalHotKeysEndToEndTest)
#include "test_portal_hot_keys_e2e.moc"
