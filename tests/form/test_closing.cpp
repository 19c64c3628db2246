// Closing the main window: the save question for a changed list, and the tray icon going
// with the window, never without it.

#include "form_fixture.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace sonavek;
using namespace sonavek::test;

namespace {

const QString Question =
    QStringLiteral("Do you wish to save your current playlist configuration before exiting?");

enum class ListHistory {
    Emptied,     // entries added, then all removed
    Added,       // two entries added, no file ever loaded
    LoadedSame,  // two loaded, then one removed and another added: the count is as loaded
    LoadedFewer, // two loaded, then one removed
    LoadedMore,  // two loaded, then one added
};

enum class SaveStep { None, Cancelled, Fails, Succeeds };

void loadFile(FormFixture& f, const QString& path, const QByteArray& content) {
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(content);
    file.close();
    f.fileDialog.choose({path});
    f.form.LoadPlayListMenu_Click();
    QCOMPARE(f.form.storage().LoadedCount(), 2);
}

void removeEntry(FormFixture& f, int index) {
    f.form.playList().select({index});
    f.form.Command4_Click();
}

void prepare(FormFixture& f, ListHistory history, const QString& dir) {
    f.load();
    const QString ply = dir + QStringLiteral("/loaded.ply");
    switch (history) {
    case ListHistory::Emptied:
        f.add({QStringLiteral("/m/a.mp3"), QStringLiteral("/m/b.mp3")});
        f.form.playList().select({0, 1});
        f.form.Command4_Click();
        break;
    case ListHistory::Added:
        f.add({QStringLiteral("/m/a.mp3"), QStringLiteral("/m/b.mp3")});
        break;
    case ListHistory::LoadedSame:
        loadFile(f, ply, "/m/a.mp3\r\n/m/b.mp3\r\n");
        removeEntry(f, 0);
        f.add({QStringLiteral("/m/c.mp3")});
        break;
    case ListHistory::LoadedFewer:
        loadFile(f, ply, "/m/a.mp3\r\n/m/b.mp3\r\n");
        removeEntry(f, 0);
        break;
    case ListHistory::LoadedMore:
        loadFile(f, ply, "/m/a.mp3\r\n/m/b.mp3\r\n");
        f.add({QStringLiteral("/m/c.mp3")});
        break;
    }
    f.log.clear();
    f.messages.shown.clear();
}

} // namespace

Q_DECLARE_METATYPE(ListHistory)
Q_DECLARE_METATYPE(SaveStep)
Q_DECLARE_METATYPE(sonavek::MessageAnswer)

class TestClosing : public QObject {
    Q_OBJECT

private slots:
    void closeRequest_data() {
        QTest::addColumn<ListHistory>("history");
        QTest::addColumn<MessageAnswer>("answer"); // to the question, when it comes
        QTest::addColumn<SaveStep>("save");
        QTest::addColumn<bool>("asked");
        QTest::addColumn<bool>("closes");

        using H = ListHistory;
        using A = MessageAnswer;
        using S = SaveStep;
        QTest::newRow("emptied list") << H::Emptied << A::Cancel << S::None << false << true;
        QTest::newRow("count as loaded") << H::LoadedSame << A::Cancel << S::None << false << true;
        QTest::newRow("fewer than loaded, No")
            << H::LoadedFewer << A::No << S::None << true << true;
        QTest::newRow("more than loaded, No") << H::LoadedMore << A::No << S::None << true << true;
        QTest::newRow("never loaded, No") << H::Added << A::No << S::None << true << true;
        QTest::newRow("Yes, saved") << H::Added << A::Yes << S::Succeeds << true << true;
        QTest::newRow("Yes, save dialog cancelled")
            << H::Added << A::Yes << S::Cancelled << true << true;
        // A failed save keeps the window open, or the list would be lost.
        QTest::newRow("Yes, save fails") << H::Added << A::Yes << S::Fails << true << false;
        QTest::newRow("Cancel") << H::Added << A::Cancel << S::None << true << false;
    }

    void closeRequest() {
        QFETCH(ListHistory, history);
        QFETCH(MessageAnswer, answer);
        QFETCH(SaveStep, save);
        QFETCH(bool, asked);
        QFETCH(bool, closes);
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        FormFixture f;
        prepare(f, history, dir.path());
        f.messages.answers = {answer};
        const QString target = dir.filePath(QStringLiteral("saved.ply"));
        switch (save) {
        case SaveStep::None:
            break;
        case SaveStep::Cancelled:
            f.fileDialog.choose({});
            break;
        case SaveStep::Fails:
            f.fileDialog.choose({dir.filePath(QStringLiteral("missing/saved.ply"))});
            break;
        case SaveStep::Succeeds:
            f.fileDialog.choose({target});
            break;
        }

        QVERIFY(f.form.choose(Control::ExitMenu2));

        QCOMPARE(f.closed, closes);
        QCOMPARE(f.log.filtered(QStringLiteral("message(Do you")).size(), asked ? 1 : 0);
        if (asked) {
            QCOMPARE(f.messages.shown[0].text, Question);
            QCOMPARE(f.messages.shown[0].style,
                     (MessageStyle{MessageButtons::YesNoCancel, MessageIcon::Question, true}));
            QCOMPARE(f.messages.shown[0].title, QString());
        }
        QCOMPARE(f.log.filtered(QStringLiteral("dialog.save")).size(),
                 save == SaveStep::None ? 0 : 1);
        QCOMPARE(QFile::exists(target), save == SaveStep::Succeeds);
        // The icon goes exactly when the window goes; nothing is sent to the player.
        QCOMPARE(f.log.filtered(QStringLiteral("tray.remove")).size(), closes ? 1 : 0);
        QCOMPARE(f.playerCalls(), QStringList());
    }

    // Cancel while the list plays hidden in the tray: playback goes on, the window stays
    // hidden and the icon stays.
    void cancelWhileHiddenInTray() {
        FormFixture f;
        f.load();
        f.add({QStringLiteral("/m/a.mp3"), QStringLiteral("/m/b.mp3")});
        f.form.Command2_Click();
        QVERIFY(f.tray.shown);
        f.messages.answers = {MessageAnswer::Cancel};
        f.log.clear();

        QVERIFY(f.form.choose(Control::ExitTray));

        QVERIFY(!f.closed);
        QVERIFY(f.tray.shown);
        QVERIFY(!f.window.visible);
        f.endPlayback();
        QCOMPARE(f.playerCalls(), (QStringList{QStringLiteral("player.load(/m/b.mp3)"),
                                               QStringLiteral("player.start")}));
    }

    // The end of a playback arriving while the question is up is handled there; the closing
    // then goes on as answered. (Hidden in the tray, the question first asks for the
    // foreground.)
    void playbackEndsWhileAsked() {
        FormFixture f;
        f.load();
        f.add({QStringLiteral("/m/a.mp3"), QStringLiteral("/m/b.mp3")});
        f.form.Command2_Click();
        f.messages.answers = {MessageAnswer::No};
        f.messages.onShow = [&f] { f.endPlayback(); };
        f.log.clear();

        f.form.WinHook1_KeyUpHook(HotKey::X);

        QVERIFY(f.closed);
        QCOMPARE(f.log.calls,
                 (QStringList{QStringLiteral("window.requestClose"),
                              QStringLiteral("window.takeForeground"),
                              QStringLiteral("message(") + Question + u')',
                              QStringLiteral("player.load(/m/b.mp3)"),
                              QStringLiteral("player.start"), QStringLiteral("tray.remove")}));
    }

    // Saving does not change the count the question compares with.
    void stillAskedAfterSaving() {
        QTemporaryDir dir;
        FormFixture f;
        prepare(f, ListHistory::Added, dir.path());
        f.fileDialog.choose({dir.filePath(QStringLiteral("saved.ply"))});
        f.form.SavePlayListMenu_Click();
        f.messages.answers = {MessageAnswer::No};

        QVERIFY(f.form.choose(Control::Command6));

        QVERIFY(f.closed);
        QCOMPARE(f.log.filtered(QStringLiteral("message(Do you")).size(), 1);
    }
};

QTEST_GUILESS_MAIN(TestClosing)
#include "test_closing.moc"
