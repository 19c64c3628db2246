// Save and Load through the shared dialog with real files, and the changed-list test.

#include "play_list_fixture.h"

#include <QDir>
#include <QTest>
#include <cerrno>
#include <csignal>
#include <sys/resource.h>

using namespace sonavek;
using namespace sonavek::test;

namespace {

// Exact text of the question Load asks before loading a changed list.
const QString SaveFirst =
    QStringLiteral("Do you wish to save your current playlist configuration before continuing?");
// Raw style value the question box must carry, compared as a number with the recorded style.
constexpr unsigned SaveFirstStyle = 0x10024;
// Filter both dialogs must receive: a display name and a pattern joined by a bar.
const QString PlayListFilter = QStringLiteral("Brumo Sonavek PlayList|*.ply");

// Joins the pieces with NUL characters, so both({"/m", "a.mp3", "b.mp3"}) gives the folder and two
// names NUL-separated; the rows show add turning such a string into two entries.
QString both(const QStringList& pieces) {
    return pieces.join(QChar(u'\0'));
}

// Files of the folder other than the given ones: a save must leave no scraps behind.
QStringList filesIn(const QString& folder) {
    // Lists regular files, hidden and system ones too, but no folders, so the empty "folder" some
    // tests make never shows while any scrap file a save left would.
    return QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System);
}

// Checks a failure box: it names the path and gives a reason, the system's own text for the
// error number when there is one.
void verifyFailureBox(const ShownMessage& box, const QString& opening, int errorNumber) {
    // The box must begin with the exact opening from saveFailure or loadFailure; on a mismatch the
    // whole text is printed.
    QVERIFY2(box.text.startsWith(opening), qPrintable(box.text));
    // The reason is whatever follows that opening.
    const QString reason = box.text.mid(opening.size());
    // With a nonzero number the reason must be the system text Qt gives for it, such as the ENOENT
    // text for a missing folder.
    if (errorNumber != 0)
        QCOMPARE(reason, qt_error_string(errorNumber));
    // Holds for number 0 too, where Qt words the reason itself: it must say something beyond the
    // generic unknown-error text.
    QVERIFY2(!reason.isEmpty() && reason != QStringLiteral("Unknown error"), qPrintable(box.text));
    // Every failure box carries this raw style value and no title.
    QCOMPARE(box.style, 0x30u);
    QVERIFY(box.title.isEmpty());
}

// The path goes in as passed, separators unchanged; the reason follows the colon and space.
QString saveFailure(const QString& path) {
    return QStringLiteral("The play list could not be saved to \"%1\": ").arg(path);
}

QString loadFailure(const QString& path) {
    return QStringLiteral("The play list \"%1\" could not be read: ").arg(path);
}

// Caps the size of any file this process writes, so a write fails part-way as on a full disk.
class FileSizeLimit {
public:
    // Keeps the current limits, ignores SIGXFSZ so a write past the cap fails with EFBIG instead
    // of ending the process, then lowers only the soft limit to bytes; ok_ records whether that
    // last step worked.
    explicit FileSizeLimit(rlim_t bytes) {
        getrlimit(RLIMIT_FSIZE, &saved_);
        previousHandler_ = std::signal(SIGXFSZ, SIG_IGN);
        rlimit limit = saved_;
        limit.rlim_cur = bytes;
        ok_ = setrlimit(RLIMIT_FSIZE, &limit) == 0;
    }
    // Restores the limits and the handler, so nothing written after the object's scope is capped.
    ~FileSizeLimit() {
        setrlimit(RLIMIT_FSIZE, &saved_);
        std::signal(SIGXFSZ, previousHandler_);
    }
    bool ok() const { return ok_; }

private:
    // The limits as they were before the constructor lowered them.
    rlimit saved_{};
    // Handler std::signal returned, put back on destruction.
    void (*previousHandler_)(int) = nullptr;
    bool ok_ = false;
};

} // namespace

// Every slot builds its own PlayListFixture, so files, queued answers and entries never carry from
// one test to the next.
class TestPlayListStorage : public QObject {
    Q_OBJECT

private slots:
    // Only the entry count is compared with the count at the last load.
    void playListChanged_data() {
        QTest::addColumn<Steps>("steps");
        QTest::addColumn<int>("count");
        QTest::addColumn<int>("loadedCount");
        QTest::addColumn<bool>("changed");

        const auto addThree = [](PlayListFixture& f) {
            // Folder then three names: three entries, so count 3 against a loaded count of 0.
            f.add(both({"/m", "a.mp3", "b.mp3", "c.mp3"}));
        };
        const auto loadFive = [](PlayListFixture& f) {
            writeFile(f.path("five.ply"), "1\r\n2\r\n3\r\n4\r\n5\r\n");
            f.load(f.path("five.ply"));
        };
        QTest::newRow("at start") << Steps([](PlayListFixture&) {}) << 0 << 0 << false;
        QTest::newRow("three files added at start") << Steps(addThree) << 3 << 0 << true;
        QTest::newRow("the same three then saved") << Steps([=](PlayListFixture& f) {
            addThree(f);
            QCOMPARE(f.save(f.path("three.ply")), SaveOutcome::Saved);
        }) << 3 << 0 << true;
        QTest::newRow("five loaded into an empty list") << Steps(loadFive) << 5 << 5 << false;
        QTest::newRow("then one file added") << Steps([=](PlayListFixture& f) {
            loadFive(f);
            // A plain path with no NUL adds a single entry, six against five.
            f.add("/m/x.mp3");
        }) << 6 << 5 << true;
        QTest::newRow("then one entry removed") << Steps([=](PlayListFixture& f) {
            loadFive(f);
            f.add("/m/x.mp3");
            f.playList.select({0});
            // Command4_Click removes the selected row 0, bringing six back to five, which matches
            // the loaded count though the entries differ.
            f.editor.Command4_Click();
        }) << 5 << 5 << false;
        QTest::newRow("entries only moved") << Steps([=](PlayListFixture& f) {
            loadFive(f);
            f.playList.setListIndex(2);
            // Up once and down twice from index 2 reorders without changing the count, so the list
            // stays unchanged.
            f.editor.MoveUpMenu_Click();
            f.editor.MoveDownMenu_Click();
            f.editor.MoveDownMenu_Click();
        }) << 5 << 5 << false;
        QTest::newRow("New after loading five") << Steps([=](PlayListFixture& f) {
            loadFive(f);
            // NewMenu_Click empties the list but not the loaded count; an empty list still reads
            // as unchanged, 0 against 5.
            f.editor.NewMenu_Click();
        }) << 0 << 5 << false;
        QTest::newRow("then five files added") << Steps([=](PlayListFixture& f) {
            loadFive(f);
            f.editor.NewMenu_Click();
            // Five new names equal the old loaded count of five, so the list reads as unchanged.
            f.add(both({"/m", "a", "b", "c", "d", "e"}));
        }) << 5 << 5 << false;
        QTest::newRow("three loaded into a list of two") << Steps([](PlayListFixture& f) {
            f.add(both({"/m", "a.mp3", "b.mp3"}));
            writeFile(f.path("three.ply"), "1\r\n2\r\n3\r\n");
            f.messages.answers << MessageAnswer::No;
            // Two entries against 0 make Load ask, hence the No; afterwards the loaded count is
            // the whole count, 2 + 3 = 5.
            f.load(f.path("three.ply"));
        }) << 5 << 5 << false;
    }
    void playListChanged() {
        QFETCH(Steps, steps);
        QFETCH(int, count);
        QFETCH(int, loadedCount);
        QFETCH(bool, changed);
        PlayListFixture f;

        // Every check follows the steps, so each row compares only its final state.
        steps(f);

        QCOMPARE(f.playList.count(), count);
        QCOMPARE(f.storage.LoadedCount(), loadedCount);
        QCOMPARE(f.storage.PlayListChanged(), changed);
    }

    // Save and Load set the file name, title, filter and flags; the rest keeps what Add left.
    void dialogSettings_data() {
        QTest::addColumn<bool>("save");
        QTest::addColumn<bool>("afterAdd");

        QTest::newRow("Save at start") << true << false;
        QTest::newRow("Save after an Add") << true << true;
        QTest::newRow("Load at start") << false << false;
        QTest::newRow("Load after an Add") << false << true;
    }
    void dialogSettings() {
        QFETCH(bool, save);
        QFETCH(bool, afterAdd);
        PlayListFixture f;
        if (afterAdd) {
            // One Add leaves filterIndex 1, maxFileSize 32767 and cancelError set in the shared
            // settings, which Save and Load then keep.
            f.add("/m/a.mp3");
            if (!save)
                f.messages.answers << MessageAnswer::No; // the list changed: Load asks first
        }
        // Clearing the record drops Add's own dialog, so exactly one showing, the Save's or
        // Load's, is expected.
        f.fileDialog.shownWith.clear();
        f.log.clear();

        // The void cast gives both branches one type, since save returns an outcome; the empty
        // name cancels the dialog.
        save ? void(f.save({})) : f.load({});

        QCOMPARE(f.fileDialog.shownWith.size(), 1);
        const CommonDialogSettings& shown = f.fileDialog.shownWith[0];
        QVERIFY(shown.fileName.isEmpty());
        QCOMPARE(shown.title, save ? QStringLiteral("Save Current PlayList...")
                                   : QStringLiteral("Load a PlayList File..."));
        QCOMPARE(shown.filter, PlayListFilter);
        // Raw flag value, the same for Save and Load and whether or not Add ran first.
        QCOMPARE(shown.flags, 4u);
        QCOMPARE(shown.filterIndex, afterAdd ? 1 : 0);
        QCOMPARE(shown.maxFileSize, afterAdd ? 32767 : 0);
        QCOMPARE(shown.cancelError, afterAdd);
        // The first dialog logged names its kind before the parenthesised title.
        QCOMPARE(f.log.filtered("dialog.").value(0).section(u'(', 0, 0),
                 save ? QStringLiteral("dialog.save") : QStringLiteral("dialog.open"));
        // A Load that was cancelled switches nothing; the changes are Add's own.
        const QStringList playEnabled{"Command2 on", "playmenu2 on"};
        QCOMPARE(f.enabledChanges, afterAdd ? playEnabled : QStringList{});
    }

    void roundTrip() {
        const QStringList awkward{"/home/u/My Music/a b.mp3",
                                  "  leading and trailing  ",
                                  QString::fromUtf8("/m/Müsik/日本語/🎵 ünïcödé.mp3"),
                                  QStringLiteral("/m/") + QString(4000, u'x') + ".mp3",
                                  R"(C:\Music\Old.Stuff\song.MP3)",
                                  R"(\\server\share\x.mp2)",
                                  "name\twith a TAB",
                                  "/m/same.mp3",
                                  "/m/same.mp3"};
        // Spaces, padding, non-ASCII text, a 4000-character name, backslashes, a tab and a
        // duplicate must all survive the file.
        PlayListFixture saving;
        saving.fill(awkward);
        const QString file = saving.path("awkward.ply");
        QCOMPARE(saving.save(file), SaveOutcome::Saved);
        QCOMPARE(saving.messages.shown.size(), 0);

        // A second fixture shares nothing with the first but the file, so the entries come from
        // disk alone.
        PlayListFixture loading;
        loading.load(file);

        // Order and both copies of /m/same.mp3 are kept, and the fresh load reads as unchanged.
        QCOMPARE(loading.entries(), awkward);
        QVERIFY(!loading.storage.PlayListChanged());
        QCOMPARE(loading.messages.shown.size(), 0);
    }

    // Saving replaces the whole file without a question and adds no extension to the name.
    void saveWritesExactlyTheNamedFile_data() {
        QTest::addColumn<QStringList>("entries");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("old");
        QTest::addColumn<QByteArray>("content");

        QTest::newRow("empty list, new file")
            << QStringList{} << "empty.ply" << QByteArray() << QByteArray();
        QTest::newRow("empty list over an existing file")
            << QStringList{} << "old.ply" << QByteArray("/m/old.mp3\r\n") << QByteArray();
        QTest::newRow("longer file replaced by a shorter list")
            << QStringList{"/m/a.mp3"} << "old.ply"
            << QByteArray("/m/x.mp3\r\n/m/y.mp3\r\n/m/z.mp3\r\n") << QByteArray("/m/a.mp3\r\n");
        QTest::newRow("name without an extension")
            << QStringList{"/m/a.mp3", "/m/b.mp3"} << "mylist" << QByteArray()
            << QByteArray("/m/a.mp3\r\n/m/b.mp3\r\n");
        QTest::newRow("name with another extension")
            << QStringList{"/m/a.mp3"} << "list.txt" << QByteArray() << QByteArray("/m/a.mp3\r\n");
    }
    void saveWritesExactlyTheNamedFile() {
        QFETCH(QStringList, entries);
        QFETCH(QString, name);
        QFETCH(QByteArray, old);
        QFETCH(QByteArray, content);
        PlayListFixture f;
        f.fill(entries);
        // Rows with no old content write no file first, so the save creates it.
        if (!old.isEmpty())
            writeFile(f.path(name), old);

        QCOMPARE(f.save(f.path(name)), SaveOutcome::Saved);

        QVERIFY(QFileInfo(f.path(name)).isFile());
        QCOMPARE(fileContent(f.path(name)), content);
        // The named file is the only one left: no extension added and no temporary file remaining.
        QCOMPARE(filesIn(f.dir.path()), QStringList{name});
        QCOMPARE(f.messages.shown.size(), 0);
        QCOMPARE(f.enabledChanges, QStringList{});
        // A save never counts as a load, so the loaded count stays 0.
        QCOMPARE(f.storage.LoadedCount(), 0);
    }

    void saveCancelled() {
        PlayListFixture f;
        f.fill({"/m/a.mp3"});

        // An empty name cancels the dialog; nothing is written and nothing reported.
        QCOMPARE(f.save({}), SaveOutcome::Cancelled);

        QCOMPARE(filesIn(f.dir.path()), QStringList{});
        QCOMPARE(f.messages.shown.size(), 0);
    }

    // A save that cannot be made tells the user where and why, and leaves what was there.
    void saveFails_data() {
        QTest::addColumn<QString>("target");  // relative to the fixture's folder
        QTest::addColumn<int>("errorNumber"); // 0: a reason of Qt's own

        // ENOENT and ENOTDIR are the standard error numbers for a missing folder and a path
        // through a regular file.
        QTest::newRow("folder does not exist") << "missing/list.ply" << ENOENT;
        QTest::newRow("path under a regular file") << "old.ply/list.ply" << ENOTDIR;
        QTest::newRow("target is a folder") << "folder" << 0;
    }
    void saveFails() {
        QFETCH(QString, target);
        QFETCH(int, errorNumber);
        PlayListFixture f;
        f.fill({"/m/a.mp3", "/m/b.mp3"});
        const QByteArray old("/m/old.mp3\r\n");
        writeFile(f.path("old.ply"), old);
        // An empty folder serves as the target the save cannot replace.
        QVERIFY(QDir(f.dir.path()).mkdir("folder"));
        const QString path = f.path(target);

        QCOMPARE(f.save(path), SaveOutcome::Failed);

        QCOMPARE(f.messages.shown.size(), 1);
        verifyFailureBox(f.messages.shown[0], saveFailure(path), errorNumber);
        // Whatever failed, the old file keeps its content and the folder stays empty.
        QCOMPARE(fileContent(f.path("old.ply")), old);
        QCOMPARE(filesIn(f.dir.path()), QStringList{"old.ply"});
        QVERIFY(QFileInfo(f.path("folder")).isDir());
        QCOMPARE(QDir(f.path("folder")).entryList(QDir::NoDotAndDotDot | QDir::AllEntries),
                 QStringList{});
    }

    // A write that fails part-way (here a file-size cap, as on a full disk) leaves the old
    // play list whole rather than emptied or half written.
    void saveFailingPartWayKeepsTheOldFile() {
        PlayListFixture f;
        // 2000 entries make a file larger than the 4096-byte cap set below.
        f.fill(numberedEntries(2000));
        const QString path = f.path("list.ply");
        const QByteArray old("/m/old.mp3\r\n");
        writeFile(path, old);

        SaveOutcome outcome;
        {
            // The cap lives only in this block, so reading the file back below is not limited.
            FileSizeLimit limit(4096);
            QVERIFY(limit.ok());
            outcome = f.save(path);
        }

        QCOMPARE(outcome, SaveOutcome::Failed);
        QCOMPARE(fileContent(path), old);
        QCOMPARE(filesIn(f.dir.path()), QStringList{"list.ply"});
        QCOMPARE(f.messages.shown.size(), 1);
        // The reason must be the system text for EFBIG, the error the capped write gives.
        verifyFailureBox(f.messages.shown[0], saveFailure(path), EFBIG);
    }

    void loadAppendsAfterTheEntriesThere() {
        PlayListFixture f;
        writeFile(f.path("two.ply"), "/m/x.mp3\r\n/m/y.mp3\r\n");
        f.fill({"/m/a.mp3"});
        f.playList.setListIndex(0);
        // fill does not count as a load, so one entry against 0 makes Load ask; the No lets it
        // continue without a save.
        f.messages.answers << MessageAnswer::No;

        f.load(f.path("two.ply"));

        QCOMPARE(f.entries(), (QStringList{"/m/a.mp3", "/m/x.mp3", "/m/y.mp3"}));
        // The list index stays on the first entry while the selection is emptied.
        QCOMPARE(f.playList.listIndex(), 0);
        QCOMPARE(f.playList.selectedRows(), QList<int>{});
        QCOMPARE(f.enabledChanges, (QStringList{"Command2 on", "playmenu2 on"}));
        // The whole count after the load: one old entry plus two read.
        QCOMPARE(f.storage.LoadedCount(), 3);
    }

    void loadTwiceDoubles() {
        PlayListFixture f;
        writeFile(f.path("three.ply"), "a\r\nb\r\nc\r\n");

        // After the first load count and loaded count are both 3, so the second asks nothing,
        // appends the same three and moves the loaded count to 6.
        f.load(f.path("three.ply"));
        f.load(f.path("three.ply"));

        QCOMPARE(f.entries(), (QStringList{"a", "b", "c", "a", "b", "c"}));
        QCOMPARE(f.storage.LoadedCount(), 6);
        QVERIFY(!f.storage.PlayListChanged());
        QCOMPARE(f.messages.shown.size(), 0);
    }

    void loadEmptyFile() {
        PlayListFixture f;
        f.add(both({"/m", "a.mp3", "b.mp3"}));
        // Drops Add's switches, so only those from the load are compared; even an empty file turns
        // them on.
        f.enabledChanges.clear();
        writeFile(f.path("empty.ply"), {});
        f.messages.answers << MessageAnswer::No;

        f.load(f.path("empty.ply"));

        QCOMPARE(f.playList.count(), 2);
        QCOMPARE(f.enabledChanges, (QStringList{"Command2 on", "playmenu2 on"}));
        // Nothing was read, yet the loaded count becomes the current 2, so the list then reads as
        // unchanged.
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
        QTest::addColumn<QByteArray>("saved");

        const auto addThree = [](PlayListFixture& f) {
            f.add(both({"/m", "a.mp3", "b.mp3", "c.mp3"}));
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
            // follows and the load goes on.
            f.answerDialog({});
        }) << QList<MessageAnswer>{MessageAnswer::Yes} << saveThenOpen
                                                             << true << QByteArray();
        QTest::newRow("changed, Yes and saved")
            << Steps([=](PlayListFixture& f) {
                   addThree(f);
                   f.answerDialog(f.path("saved.ply"));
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
        // Taken after the steps, so the expected list is what they left plus /m/in.mp3.
        const QStringList entriesBefore = f.entries();
        // Clears the dialogs the steps opened, so only this load's dialogs are compared.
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
        // In every row the loaded count ends equal to the whole count.
        QCOMPARE(f.storage.LoadedCount(), f.playList.count());
    }

    // After Yes and a save, cancelling the Open dialog leaves everything as the save left it.
    void saveThenCancelledOpen() {
        PlayListFixture f;
        f.add(both({"/m", "a.mp3", "b.mp3"}));
        f.enabledChanges.clear();
        f.messages.answers << MessageAnswer::Yes;
        f.answerDialog(f.path("saved.ply"));

        // The empty name cancels the open dialog after the save.
        f.load({});

        QCOMPARE(fileContent(f.path("saved.ply")), QByteArray("/m/a.mp3\r\n/m/b.mp3\r\n"));
        QCOMPARE(f.entries(), (QStringList{"/m/a.mp3", "/m/b.mp3"}));
        QCOMPARE(f.storage.LoadedCount(), 0);
        // The save is no load: the loaded count stays 0 and the two entries still read as changed.
        QVERIFY(f.storage.PlayListChanged());
        QCOMPARE(f.enabledChanges, QStringList{});
    }

    // A file that cannot be read is reported and adds nothing; the rest stays as it was.
    void loadUnreadable_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("errorNumber"); // 0: a reason of Qt's own

        // ENOENT for a missing file, ENOTDIR for a path through a regular file; a folder has no
        // number and needs only a reason of Qt's own.
        QTest::newRow("missing file") << "missing.ply" << ENOENT;
        QTest::newRow("a folder") << "folder" << 0;
        QTest::newRow("under a regular file") << "one.ply/x.ply" << ENOTDIR;
    }
    void loadUnreadable() {
        QFETCH(QString, name);
        QFETCH(int, errorNumber);
        PlayListFixture f;
        writeFile(f.path("one.ply"), "/m/a.mp3\r\n");
        QVERIFY(QDir(f.dir.path()).mkdir("folder"));
        // Count and loaded count both become 1, so the failing load asks nothing and its failure
        // box is the only message.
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
        // 32765 entries leave room for two under the cap of 32767.
        const QStringList before = numberedEntries(32765);
        f.fill(before);
        writeFile(f.path("five.ply"), "1\r\n2\r\n3\r\n4\r\n5\r\n");
        f.messages.answers << MessageAnswer::No;

        f.load(f.path("five.ply"));

        // Only 1 and 2 fit; the other three are reported once after the question, and the loaded
        // count reaches the full 32767.
        QCOMPARE(f.entries(), (before + QStringList{"1", "2"}));
        QCOMPARE(f.messageTexts(),
                 (QStringList{SaveFirst, "The play list holds at most 32767 entries, and it is "
                                         "full: 3 more could not be added."}));
        QCOMPARE(f.storage.LoadedCount(), 32767);
        QCOMPARE(f.enabledChanges, (QStringList{"Command2 on", "playmenu2 on"}));
    }
};

// Creates a QCoreApplication and runs every private slot, each _data slot feeding the slot of the
// same name.
QTEST_GUILESS_MAIN(TestPlayListStorage)
#include "test_play_list_storage.moc"
