// Load through the shared dialog with real files, the question before it, and the test
// whether the list changed since the last load.

#include "play_list_fixture.h"
#include "system_error.h"

#include <QDir>
#include <QTest>

using namespace sonavek;
using namespace sonavek::test;

namespace {

// Exact text of the question Load shows before loading when the list counts as changed;
// loadQuestion and loadIntoANearlyFullList compare the message texts against it.
const QString SaveFirst =
    QStringLiteral("Do you wish to save your current playlist configuration before continuing?");
// Expected style of that question box; it is compared whole with the style the fixture recorded,
// so a change to any of its three fields fails loadQuestion.
constexpr MessageStyle SaveFirstStyle{MessageButtons::YesNo, MessageIcon::Question, true};

} // namespace

// Every slot builds its own PlayListFixture, so no test sees the files, queued answers or entries
// of another.
class TestPlayListLoad : public QObject {
    Q_OBJECT

private slots:
    // Only the entry count is compared with the count at the last load.
    void playListChanged_data() {
        QTest::addColumn<Steps>("steps");
        QTest::addColumn<int>("count");
        QTest::addColumn<int>("loadedCount");
        QTest::addColumn<bool>("changed");

        // Three names under one folder; add turns them into three entries, so the row after it has
        // count 3 against a loaded count of 0.
        const auto addThree = [](PlayListFixture& f) {
            f.add(inFolder("/m", {"a.mp3", "b.mp3", "c.mp3"}));
        };
        // Each row that uses this runs it first, on an empty list, so Load asks nothing and needs
        // no queued answer.
        const auto loadFive = [](PlayListFixture& f) {
            writeFile(f.path("five.ply"), "1\r\n2\r\n3\r\n4\r\n5\r\n");
            f.load(f.path("five.ply"));
        };
        QTest::newRow("at start") << Steps([](PlayListFixture&) {}) << 0 << 0 << false;
        QTest::newRow("three files added at start") << Steps(addThree) << 3 << 0 << true;
        // Saving writes the file but leaves the loaded count at 0, so three entries still differ
        // from it and the list stays changed.
        QTest::newRow("the same three then saved") << Steps([=](PlayListFixture& f) {
            addThree(f);
            QCOMPARE(f.save(f.path("three.ply")), SaveOutcome::Saved);
        }) << 3 << 0 << true;
        QTest::newRow("five loaded into an empty list") << Steps(loadFive) << 5 << 5 << false;
        QTest::newRow("then one file added") << Steps([=](PlayListFixture& f) {
            loadFive(f);
            f.add({"/m/x.mp3"});
        }) << 6 << 5 << true;
        // Six entries against five make the list changed; removing row 0 brings the count back to
        // five, so it reads as unchanged although entry 1 is gone and /m/x.mp3 is in.
        QTest::newRow("then one entry removed") << Steps([=](PlayListFixture& f) {
            loadFive(f);
            f.add({"/m/x.mp3"});
            f.playList.select({0});
            f.editor.removeSelected();
        }) << 5 << 5 << false;
        // Moving entries keeps the count at five, so the list never reads as changed.
        QTest::newRow("entries only moved") << Steps([=](PlayListFixture& f) {
            loadFive(f);
            f.playList.setListIndex(2);
            f.editor.moveUp();
            f.editor.moveDown();
            f.editor.moveDown();
        }) << 5 << 5 << false;
        // New empties the list but keeps the loaded count at 5; an empty list still reads as
        // unchanged, 0 against 5.
        QTest::newRow("New after loading five") << Steps([=](PlayListFixture& f) {
            loadFive(f);
            f.editor.newList();
        }) << 0 << 5 << false;
        // Five new names match the old loaded count of five, so the list reads as unchanged though
        // it holds none of the loaded entries.
        QTest::newRow("then five files added") << Steps([=](PlayListFixture& f) {
            loadFive(f);
            f.editor.newList();
            f.add(inFolder("/m", {"a", "b", "c", "d", "e"}));
        }) << 5 << 5 << false;
        // Two added entries against a loaded count of 0 make Load ask first, hence the queued No;
        // the loaded count then becomes the whole count after the load, 2 + 3 = 5, not the file's
        // three lines.
        QTest::newRow("three loaded into a list of two") << Steps([](PlayListFixture& f) {
            f.add(inFolder("/m", {"a.mp3", "b.mp3"}));
            writeFile(f.path("three.ply"), "1\r\n2\r\n3\r\n");
            f.messages.answers << MessageAnswer::No;
            f.load(f.path("three.ply"));
        }) << 5 << 5 << false;
    }
    void playListChanged() {
        QFETCH(Steps, steps);
        QFETCH(int, count);
        QFETCH(int, loadedCount);
        QFETCH(bool, changed);
        PlayListFixture f;

        // All checks come after the steps, so only the state each row ends in is compared.
        steps(f);

        QCOMPARE(f.playList.count(), count);
        QCOMPARE(f.storage.LoadedCount(), loadedCount);
        QCOMPARE(f.storage.PlayListChanged(), changed);
    }

    void loadAppendsAfterTheEntriesThere() {
        PlayListFixture f;
        writeFile(f.path("two.ply"), "/m/x.mp3\r\n/m/y.mp3\r\n");
        f.fill({"/m/a.mp3"});
        f.playList.setListIndex(0);
        // fill does not count as a load, so one entry against a loaded count of 0 makes Load ask;
        // the No lets it go on without a save.
        f.messages.answers << MessageAnswer::No;

        f.load(f.path("two.ply"));

        QCOMPARE(f.entries(), (QStringList{"/m/a.mp3", "/m/x.mp3", "/m/y.mp3"}));
        // The list index set before the load stays on the first entry, while the selection ends
        // empty.
        QCOMPARE(f.playList.listIndex(), 0);
        QCOMPARE(f.playList.selectedRows(), QList<int>{});
        QCOMPARE(f.enabledChanges, (QStringList{"Command2 on", "playmenu2 on"}));
        // One old entry plus the two read.
        QCOMPARE(f.storage.LoadedCount(), 3);
    }

    void loadTwiceDoubles() {
        PlayListFixture f;
        writeFile(f.path("three.ply"), "a\r\nb\r\nc\r\n");

        // The first load leaves count 3 equal to loaded count 3, so the second asks nothing,
        // appends the same three again and moves the loaded count to 6.
        f.load(f.path("three.ply"));
        f.load(f.path("three.ply"));

        QCOMPARE(f.entries(), (QStringList{"a", "b", "c", "a", "b", "c"}));
        QCOMPARE(f.storage.LoadedCount(), 6);
        QVERIFY(!f.storage.PlayListChanged());
        QCOMPARE(f.messages.shown.size(), 0);
    }

    void loadEmptyFile() {
        PlayListFixture f;
        f.add(inFolder("/m", {"a.mp3", "b.mp3"}));
        // Clearing drops the switches Add made, so the comparison below sees only those of the
        // load, which come even from an empty file.
        f.enabledChanges.clear();
        writeFile(f.path("empty.ply"), {});
        f.messages.answers << MessageAnswer::No;

        f.load(f.path("empty.ply"));

        QCOMPARE(f.playList.count(), 2);
        QCOMPARE(f.enabledChanges, (QStringList{"Command2 on", "playmenu2 on"}));
        // No entry was read, yet the loaded count is set to the current count of 2, so the list
        // then reads as unchanged.
        QCOMPARE(f.storage.LoadedCount(), 2);
        QVERIFY(!f.storage.PlayListChanged());
    }

    // The question comes only when the list changed since the last load; whatever the answer
    // and whatever becomes of the save, the load goes on.
    void loadQuestion_data() {
        QTest::addColumn<Steps>("before");
        QTest::addColumn<QList<MessageAnswer>>("answers");
        QTest::addColumn<QStringList>("dialogs"); // the file dialogs shown, in order
        QTest::addColumn<bool>("asked");
        // Expected content of saved.ply after the load; an empty array also covers the rows where
        // no file of that name is written.
        QTest::addColumn<QByteArray>("saved");

        const auto addThree = [](PlayListFixture& f) {
            f.add(inFolder("/m", {"a.mp3", "b.mp3", "c.mp3"}));
        };
        const QStringList saveThenOpen{"dialog.save(Save Current PlayList...)",
                                       "dialog.open(Load a PlayList File...)"};
        const QStringList openOnly{"dialog.open(Load a PlayList File...)"};
        QTest::newRow("empty list") << Steps([](PlayListFixture&) {}) << QList<MessageAnswer>{}
                                    << openOnly << false << QByteArray();
        QTest::newRow("count equal to the loaded count") << Steps([](PlayListFixture& f) {
            writeFile(f.path("one.ply"), "a\r\n");
            f.load(f.path("one.ply"));
        }) << QList<MessageAnswer>{} << openOnly << false << QByteArray();
        QTest::newRow("changed, No") << Steps(addThree) << QList<MessageAnswer>{MessageAnswer::No}
                                     << openOnly << true << QByteArray();
        QTest::newRow("changed, Yes and the save cancelled") << Steps([=](PlayListFixture& f) {
            addThree(f);
            // With no name the save dialog that Yes opens is cancelled; the open dialog still
            // follows and the load still happens.
            f.answerDialog({});
        }) << QList<MessageAnswer>{MessageAnswer::Yes} << saveThenOpen
                                                             << true << QByteArray();
        QTest::newRow("changed, Yes and saved")
            << Steps([=](PlayListFixture& f) {
                   addThree(f);
                   f.answerDialog({f.path("saved.ply")});
               })
            << QList<MessageAnswer>{MessageAnswer::Yes} << saveThenOpen << true
            << QByteArray("/m/a.mp3\r\n/m/b.mp3\r\n/m/c.mp3\r\n");
    }
    void loadQuestion() {
        QFETCH(Steps, before);
        QFETCH(QList<MessageAnswer>, answers);
        QFETCH(QStringList, dialogs);
        QFETCH(bool, asked);
        QFETCH(QByteArray, saved);
        PlayListFixture f;
        writeFile(f.path("in.ply"), "/m/in.mp3\r\n");
        before(f);
        // Taken after the steps, so the expected list is whatever they left plus the one entry of
        // in.ply.
        const QStringList entriesBefore = f.entries();
        // Drops the dialogs the steps opened, such as the open dialog for one.ply, so only this
        // load's dialogs are compared.
        f.log.clear();
        f.messages.answers = answers;

        f.load(f.path("in.ply"));

        QCOMPARE(f.log.filtered("dialog."), dialogs);
        QCOMPARE(f.messageTexts(), asked ? QStringList{SaveFirst} : QStringList{});
        if (asked) {
            QCOMPARE(f.messages.shown[0].style, SaveFirstStyle);
            QVERIFY(f.messages.shown[0].title.isEmpty());
        }
        QCOMPARE(fileContent(f.path("saved.ply")), saved);
        QCOMPARE(f.entries(), entriesBefore + QStringList{"/m/in.mp3"});
        // In every row the loaded count ends equal to the whole count, whatever was asked or
        // saved.
        QCOMPARE(f.storage.LoadedCount(), f.playList.count());
    }

    // After Yes and a save, cancelling the Open dialog leaves everything as the save left it.
    void saveThenCancelledOpen() {
        PlayListFixture f;
        f.add(inFolder("/m", {"a.mp3", "b.mp3"}));
        f.enabledChanges.clear();
        f.messages.answers << MessageAnswer::Yes;
        f.answerDialog({f.path("saved.ply")});

        // The empty name cancels the open dialog that follows the save.
        f.load({});

        QCOMPARE(fileContent(f.path("saved.ply")), QByteArray("/m/a.mp3\r\n/m/b.mp3\r\n"));
        QCOMPARE(f.entries(), (QStringList{"/m/a.mp3", "/m/b.mp3"}));
        QCOMPARE(f.storage.LoadedCount(), 0);
        // The save does not count as a load, so the loaded count stays 0 and the two entries still
        // read as changed.
        QVERIFY(f.storage.PlayListChanged());
        QCOMPARE(f.enabledChanges, QStringList{});
    }

    // A save offered by Load that fails is reported, and the load goes on.
    void loadGoesOnAfterAFailedSave() {
        PlayListFixture f;
        writeFile(f.path("in.ply"), "/m/in.mp3\r\n");
        f.add(inFolder("/m", {"a.mp3", "b.mp3"}));
        f.messages.answers << MessageAnswer::Yes;
        const QString unwritable = f.path("missing/saved.ply");
        f.answerDialog({unwritable});

        f.load(f.path("in.ply"));

        // The question comes first, then the save's failure box, whose reason is the
        // folder-missing system error.
        QCOMPARE(f.messages.shown.size(), 2);
        QCOMPARE(f.messages.shown[0].text, SaveFirst);
        verifyFailureBox(f.messages.shown[1], saveFailure(unwritable),
                         systemErrorNumber(FileError::FolderMissing));
        QCOMPARE(f.entries(), (QStringList{"/m/a.mp3", "/m/b.mp3", "/m/in.mp3"}));
        // Two added entries plus the one read; the failed save changed nothing in the list.
        QCOMPARE(f.storage.LoadedCount(), 3);
    }

    // A file that cannot be read is reported and adds nothing; the rest stays as it was.
    void loadUnreadable_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("errorNumber"); // 0: a reason of Qt's own

        QTest::newRow("missing file") << "missing.ply" << systemErrorNumber(FileError::FileMissing);
        // A folder has no system error number here, so only a reason of Qt's own is required.
        QTest::newRow("a folder") << "folder" << 0;
        QTest::newRow("under a regular file")
            << "one.ply/x.ply" << systemErrorNumber(FileError::FileInPath);
    }
    void loadUnreadable() {
        QFETCH(QString, name);
        QFETCH(int, errorNumber);
        PlayListFixture f;
        writeFile(f.path("one.ply"), "/m/a.mp3\r\n");
        QVERIFY(QDir(f.dir.path()).mkdir("folder"));
        // Loading one.ply first makes count and loaded count both 1, so the failing load asks no
        // question and its failure box is the only message.
        f.load(f.path("one.ply"));
        f.enabledChanges.clear();
        const QString path = f.path(name);

        f.load(path);

        QCOMPARE(f.entries(), QStringList{"/m/a.mp3"});
        QCOMPARE(f.storage.LoadedCount(), 1);
        QCOMPARE(f.enabledChanges, QStringList{});
        QCOMPARE(f.messages.shown.size(), 1);
        verifyFailureBox(f.messages.shown[0], loadFailure(path), errorNumber);
    }

    // A file with more entries than the list has room for: the rest is reported once and the
    // entries already there stay.
    void loadIntoANearlyFullList() {
        PlayListFixture f;
        // 32765 entries leave room for just two under the cap of 32767 that the message below
        // names.
        const QStringList before = numberedEntries(32765);
        f.fill(before);
        writeFile(f.path("five.ply"), "1\r\n2\r\n3\r\n4\r\n5\r\n");
        f.messages.answers << MessageAnswer::No;

        f.load(f.path("five.ply"));

        // Of the five lines only 1 and 2 fit; the other three are reported in one message after
        // the question, and the loaded count is the full 32767.
        QCOMPARE(f.entries(), (before + QStringList{"1", "2"}));
        QCOMPARE(f.messageTexts(),
                 (QStringList{SaveFirst, "The play list holds at most 32767 entries, and it is "
                                         "full: 3 more could not be added."}));
        QCOMPARE(f.storage.LoadedCount(), 32767);
        QCOMPARE(f.enabledChanges, (QStringList{"Command2 on", "playmenu2 on"}));
    }
};

// Creates a QCoreApplication, not a GUI one, and runs every private slot, each _data slot feeding
// the slot of the same name.
QTEST_GUILESS_MAIN(TestPlayListLoad)
#include "test_play_list_load.moc"
