// The desktop's media controls: which tray entry each command runs and when, what they show
// of the player, and that they follow it.
#include "desktop/media_controls.h"
#include "form_fixture.h"

#include <QSignalSpy>
#include <QTest>

using namespace sonavek;
using namespace sonavek::test;

namespace {

constexpr int None = -1;

int target(MediaCommand command, const MediaInputs& in) {
    const std::optional<Control> control = mediaCommandTarget(command, in);
    return control ? int(*control) : None;
}

} // namespace

Q_DECLARE_METATYPE(MediaCommand)
Q_DECLARE_METATYPE(PlaybackStatus)

class TestMediaControls : public QObject {
    Q_OBJECT

    FormFixture* f = nullptr;
    MediaSession& media() { return f->form.media(); }
    // A command as it arrives from the desktop, and what is queued after it.
    void send(MediaCommand command) {
        media().command(command);
        FormFixture::settle();
    }

private slots:
    void init() {
        f = new FormFixture;
        f->load();
    }
    void cleanup() {
        delete f;
        f = nullptr;
    }

    // The tray entry each command runs, by the play state, the player's pause, the list's
    // length and the tray's Pause entry; none where that entry is off or the command has
    // nothing to do.
    void commandTargets_data() {
        QTest::addColumn<MediaCommand>("command");
        QTest::addColumn<bool>("playing");
        QTest::addColumn<bool>("paused");
        QTest::addColumn<int>("count");
        QTest::addColumn<bool>("pauseTray");
        QTest::addColumn<int>("expected");

        using M = MediaCommand;
        const int Play = int(Control::PlayTray), Pause = int(Control::PauseTray);
        const int Next = int(Control::NextTray), Prev = int(Control::PrevTray);
        QTest::newRow("play, stopped") << M::Play << false << false << 2 << false << Play;
        QTest::newRow("play, stopped, empty list")
            << M::Play << false << false << 0 << false << None;
        QTest::newRow("play, playing") << M::Play << true << false << 2 << true << None;
        QTest::newRow("play, paused: resumes") << M::Play << true << true << 2 << true << Pause;
        QTest::newRow("play, paused, pause entry off")
            << M::Play << true << true << 2 << false << None;
        QTest::newRow("pause, playing") << M::Pause << true << false << 2 << true << Pause;
        QTest::newRow("pause, paused") << M::Pause << true << true << 2 << true << None;
        QTest::newRow("pause, stopped") << M::Pause << false << false << 2 << false << None;
        QTest::newRow("pause, playing, pause entry off")
            << M::Pause << true << false << 2 << false << None;
        QTest::newRow("play-pause, stopped")
            << M::PlayPause << false << false << 1 << false << Play;
        QTest::newRow("play-pause, stopped, empty")
            << M::PlayPause << false << false << 0 << false << None;
        QTest::newRow("play-pause, playing") << M::PlayPause << true << false << 1 << true << Pause;
        QTest::newRow("play-pause, paused") << M::PlayPause << true << true << 1 << true << Pause;
        // The tray's Play entry reads Stop while the list plays.
        QTest::newRow("stop, playing") << M::Stop << true << false << 3 << true << Play;
        QTest::newRow("stop, paused") << M::Stop << true << true << 3 << true << Play;
        QTest::newRow("stop, stopped") << M::Stop << false << false << 3 << false << None;
        QTest::newRow("next, two entries") << M::Next << true << false << 2 << true << Next;
        QTest::newRow("next, one entry") << M::Next << true << false << 1 << true << None;
        QTest::newRow("next, stopped, two entries")
            << M::Next << false << false << 2 << false << Next;
        QTest::newRow("previous, two entries") << M::Previous << true << false << 2 << true << Prev;
        QTest::newRow("previous, one entry") << M::Previous << true << false << 1 << true << None;
    }

    void commandTargets() {
        QFETCH(MediaCommand, command);
        QFETCH(bool, playing);
        QFETCH(bool, paused);
        QFETCH(int, count);
        QFETCH(bool, pauseTray);
        QFETCH(int, expected);
        const MediaInputs in{playing ? PlayState::Playing : PlayState::Stopped, paused, count,
                             pauseTray};
        QCOMPARE(target(command, in), expected);
        // What the controls offer agrees with what the commands do.
        const MediaAbilities can = mediaAbilities(in);
        if (command == MediaCommand::Next)
            QCOMPARE(can.canGoNext, expected != None);
        if (command == MediaCommand::Previous)
            QCOMPARE(can.canGoPrevious, expected != None);
        if (command == MediaCommand::Pause && !paused)
            QCOMPARE(can.canPause, expected != None);
        if (command == MediaCommand::Play && (paused || !playing))
            QCOMPARE(can.canPlay, expected != None);
    }

    void metadata_data() {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("url");
        QTest::newRow("plain") << "/m/a.mp3"
                               << "a"
                               << "file:///m/a.mp3";
        QTest::newRow("spaces and dots") << "/m/Side B/2. Two.Part.mp2"
                                         << "2. Two.Part"
                                         << "file:///m/Side%20B/2.%20Two.Part.mp2";
        QTest::newRow("no extension") << "/m/take"
                                      << "take"
                                      << "file:///m/take";
        QTest::newRow("not ASCII") << "/m/Ça va #1.mp3"
                                   << "Ça va #1"
                                   << "file:///m/%C3%87a%20va%20%231.mp3";
    }

    void metadata() {
        QFETCH(QString, path);
        QFETCH(QString, title);
        QFETCH(QString, url);
        const std::optional<TrackMetadata> track = trackMetadata(4, path, 2500000);
        QVERIFY(track);
        QCOMPARE(track->title, title);
        QCOMPARE(track->url, url);
        QCOMPARE(track->trackId, QStringLiteral("/org/example/Sonavek/Track/4"));
        QCOMPARE(track->lengthMicroseconds, std::optional<qint64>(2500000));
        QVERIFY(!trackMetadata(-1, path, {}));
    }

    // Through the main window's logic: the commands reach the player as the tray's would, and
    // the state follows, the current entry's length included.
    void commandsDriveThePlayerAndTheStateFollows() {
        f->add(numberedPaths(3));
        f->player.lengths.insert(QStringLiteral("/m/1.mp3"), 61000000);
        QCOMPARE(media().state().status, PlaybackStatus::Stopped);

        send(MediaCommand::Play);
        QCOMPARE(f->playerCalls(), (QStringList{"player.load(/m/0.mp3)", "player.start"}));
        QVERIFY(f->log.calls.contains(QStringLiteral("tray.add"))); // Play hides into the tray
        QCOMPARE(media().state().status, PlaybackStatus::Playing);
        QCOMPARE(media().state().track->title, QStringLiteral("0"));
        QVERIFY(!media().state().track->lengthMicroseconds);

        f->log.clear();
        send(MediaCommand::Next);
        QCOMPARE(f->playerCalls().mid(f->playerCalls().size() - 2),
                 (QStringList{"player.load(/m/1.mp3)", "player.start"}));
        QCOMPARE(media().state().track->url, QStringLiteral("file:///m/1.mp3"));
        QCOMPARE(media().state().track->lengthMicroseconds, std::optional<qint64>(61000000));

        f->log.clear();
        send(MediaCommand::PlayPause);
        QCOMPARE(f->playerCalls(), QStringList{"player.pause"});
        QCOMPARE(media().state().status, PlaybackStatus::Paused);
        send(MediaCommand::Pause); // already paused: nothing
        send(MediaCommand::Play);
        QCOMPARE(f->playerCalls(), (QStringList{"player.pause", "player.pause"}));
        QCOMPARE(media().state().status, PlaybackStatus::Playing);

        send(MediaCommand::Stop);
        QCOMPARE(media().state().status, PlaybackStatus::Stopped);
        QVERIFY(!media().state().track);
        QCOMPARE(f->caption(Control::Command2), QStringLiteral("&Play"));
    }

    // Commands that arrive together, from the media controls or with a desktop-wide key, meet
    // the state each predecessor left: a seek's own end of playback must not be taken for the
    // end of the stop that follows it, which would play the list again.
    void commandsTogetherMeetTheStateTheirPredecessorsLeft_data() {
        QTest::addColumn<bool>("seekByHotKey");
        QTest::newRow("Next, then Stop") << false;
        QTest::newRow("Ctrl+Alt+keypad-plus, then Stop") << true;
    }
    void commandsTogetherMeetTheStateTheirPredecessorsLeft() {
        QFETCH(bool, seekByHotKey);
        f->add(numberedPaths(3));
        send(MediaCommand::Play);
        f->log.clear();

        if (seekByHotKey)
            f->hotKeys.release(HotKey::KeypadPlus);
        else
            media().command(MediaCommand::Next);
        media().command(MediaCommand::Stop);
        FormFixture::settle();

        QCOMPARE(f->playerCalls().constLast(), QStringLiteral("player.stop"));
        QCOMPARE(f->caption(Control::Command2), QStringLiteral("&Play"));
        QCOMPARE(media().state().status, PlaybackStatus::Stopped);
        QCOMPARE(f->currentTrack(), -1);
    }

    // The desktop's call returns before its request runs (a message box it shows would
    // otherwise hold the caller): each request runs in a later turn of the event loop.
    void requestsRunAfterTheCallReturns_data() {
        QTest::addColumn<QString>("request");
        QTest::addColumn<QString>("call"); // one the request makes
        QTest::newRow("Play") << "Play"
                              << "player.load(/m/0.mp3)";
        QTest::newRow("Raise") << "Raise"
                               << "tray.remove";
        QTest::newRow("Quit") << "Quit"
                              << "window.requestClose";
    }
    void requestsRunAfterTheCallReturns() {
        QFETCH(QString, request);
        QFETCH(QString, call);
        f->add(numberedPaths(1));
        f->form.MinTrayMenu_Click();
        f->log.clear();

        if (request == QLatin1String("Play"))
            media().command(MediaCommand::Play);
        else if (request == QLatin1String("Raise"))
            media().raise();
        else
            media().quit();
        QCOMPARE(f->log.calls, QStringList());

        FormFixture::settle();
        QVERIFY2(f->log.calls.contains(call), qPrintable(f->log.calls.join(u'\n')));
    }

    // A command whose tray entry is off does nothing, not even the message the entry's own
    // handler would show: the desktop's controls already show it as unavailable.
    void disabledCommandsDoNothing() {
        send(MediaCommand::Play); // empty list
        send(MediaCommand::Next);
        QVERIFY(f->log.calls.isEmpty());
        QVERIFY(f->messages.shown.isEmpty());
        QVERIFY(!media().state().abilities.canPlay);

        // Playing from the selected entry never passes the tray: its Pause entry stays off.
        f->add(numberedPaths(2));
        f->form.playList().setListIndex(1);
        f->form.playList().select({1});
        f->form.playfromcurrentmenu_Click();
        f->log.clear();
        QVERIFY(!media().state().abilities.canPause);
        send(MediaCommand::Pause);
        QVERIFY(f->playerCalls().isEmpty());
        QCOMPARE(media().state().status, PlaybackStatus::Playing);
    }

    // A seek while paused starts the next file playing, unpaused: the state shows what the
    // player does.
    void statusFollowsThePlayerAfterASeekWhilePaused() {
        f->add(numberedPaths(3));
        send(MediaCommand::Play);
        send(MediaCommand::Pause);
        QCOMPARE(media().state().status, PlaybackStatus::Paused);
        send(MediaCommand::Next);
        QCOMPARE(media().state().status, PlaybackStatus::Playing);
        QCOMPARE(media().state().track->title, QStringLiteral("1"));
    }

    // Every change the player makes on its own (the next file at the end of one, the end of
    // the list) is reported.
    void changesOfThePlayersOwnAreReported() {
        f->add(numberedPaths(2));
        send(MediaCommand::Play);
        QSignalSpy changed(&media(), &MediaSession::changed);
        f->endPlayback();
        QVERIFY(!changed.isEmpty());
        QCOMPARE(media().state().track->title, QStringLiteral("1"));
        changed.clear();
        f->endPlayback();
        QVERIFY(!changed.isEmpty());
        QCOMPARE(media().state().status, PlaybackStatus::Stopped);
        QVERIFY(!media().state().track);
    }

    // Raise is the tray's Restore; Quit the tray's Exit, whose closing asks about a changed
    // list first and stays open on Cancel.
    void raiseRestoresAndQuitClosesAskingToSave() {
        f->form.MinTrayMenu_Click();
        f->log.clear();
        media().raise();
        FormFixture::settle();
        QCOMPARE(f->log.calls,
                 (QStringList{"tray.remove", "window.takeForeground", "window.show"}));

        f->add(numberedPaths(1));
        f->messages.answers = {MessageAnswer::Cancel};
        media().quit();
        FormFixture::settle();
        QCOMPARE(f->log.calls.value(0), QStringLiteral("window.requestClose"));
        QCOMPARE(f->messages.shown.size(), 1);
        QVERIFY(f->messages.shown[0].text.startsWith(QStringLiteral("Do you wish to save")));
        QVERIFY(!f->closed);
    }
};

QTEST_GUILESS_MAIN(TestMediaControls)
#include "test_media_controls.moc"
