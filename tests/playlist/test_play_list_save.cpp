// Save through the shared dialog with real files: what it writes, where, and what a save
// that fails leaves behind.

#include "file_size_limit.h"
#include "play_list_fixture.h"
#include "system_error.h"
#include "user_permissions.h"

#include <QDir>
#include <QTest>

using namespace sonavek;
using namespace sonavek::test;

class TestPlayListSave : public QObject {
    Q_OBJECT

private slots:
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
            f.add({"/m/a.mp3"});
            if (!save)
                f.messages.answers << MessageAnswer::No; // the list changed: Load asks first
        }
        f.fileDialog.shownWith.clear();
        f.log.clear();

        save ? void(f.save({})) : f.load({});

        QCOMPARE(f.fileDialog.shownWith.size(), 1);
        const CommonDialogSettings& shown = f.fileDialog.shownWith[0];
        QVERIFY(shown.fileNames.isEmpty());
        QCOMPARE(shown.title, save ? QStringLiteral("Save Current PlayList...")
                                   : QStringLiteral("Load a PlayList File..."));
        QCOMPARE(shown.filter, QStringLiteral("Brumo Sonavek PlayList|*.ply"));
        // Any name, existing or not, one at a time; the filter index stays as Add left it.
        QVERIFY(!shown.multiSelect);
        QVERIFY(!shown.mustExist);
        QCOMPARE(shown.filterIndex, afterAdd ? 1 : 0);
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
        PlayListFixture saving;
        saving.fill(awkward);
        const QString file = saving.path("awkward.ply");
        QCOMPARE(saving.save(file), SaveOutcome::Saved);
        QCOMPARE(saving.messages.shown.size(), 0);

        PlayListFixture loading;
        loading.load(file);

        QCOMPARE(loading.entries(), awkward);
        QVERIFY(!loading.storage.PlayListChanged());
        QCOMPARE(loading.messages.shown.size(), 0);
    }

    // An entry whose path holds a line break cannot be one line of the file: the others are
    // saved, and the box names the ones left out, their breaks shown. Linux allows such file
    // names; Windows allows none, so no entry added there holds one, but the writer keeps the
    // file whole all the same.
    void entriesWithLineBreaksAreNamed() {
        PlayListFixture saving;
        saving.fill({"/m/a.mp3", "/m/two\nlines.mp3", "/m/b.mp3", "/m/cr\r.mp3"});
        const QString file = saving.path("list.ply");

        QCOMPARE(saving.save(file), SaveOutcome::Saved);

        QCOMPARE(fileContent(file), QByteArray("/m/a.mp3\r\n/m/b.mp3\r\n"));
        QCOMPARE(saving.messages.shown.size(), 1);
        const ShownMessage& box = saving.messages.shown[0];
        QCOMPARE(box.style, MessageStyle::warning());
        QVERIFY2(box.text.startsWith(
                     QStringLiteral("The play list was saved to \"%1\" without these entries")
                         .arg(QDir::toNativeSeparators(file))),
                 qPrintable(box.text));
        QVERIFY2(box.text.endsWith(QStringLiteral("\n/m/two\\nlines.mp3\n/m/cr\\r.mp3")),
                 qPrintable(box.text));

        // Loaded again, the list holds the others, none split in two.
        PlayListFixture loading;
        loading.load(file);
        QCOMPARE(loading.entries(), (QStringList{"/m/a.mp3", "/m/b.mp3"}));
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
        if (!old.isEmpty())
            writeFile(f.path(name), old);

        QCOMPARE(f.save(f.path(name)), SaveOutcome::Saved);

        QVERIFY(QFileInfo(f.path(name)).isFile());
        QCOMPARE(fileContent(f.path(name)), content);
        QCOMPARE(filesIn(f.dir.path()), QStringList{name});
        QCOMPARE(f.messages.shown.size(), 0);
        QCOMPARE(f.enabledChanges, QStringList{});
        QCOMPARE(f.storage.LoadedCount(), 0);
    }

    void saveCancelled() {
        PlayListFixture f;
        f.fill({"/m/a.mp3"});

        QCOMPARE(f.save({}), SaveOutcome::Cancelled);

        QCOMPARE(filesIn(f.dir.path()), QStringList{});
        QCOMPARE(f.messages.shown.size(), 0);
    }

    // A save that cannot be made tells the user where and why, and leaves what was there.
    void saveFails_data() {
        QTest::addColumn<QString>("target");  // relative to the fixture's folder
        QTest::addColumn<int>("errorNumber"); // 0: a reason of Qt's own

        QTest::newRow("folder does not exist")
            << "missing/list.ply" << systemErrorNumber(FileError::FolderMissing);
        QTest::newRow("path under a regular file")
            << "old.ply/list.ply" << systemErrorNumber(FileError::FileInPath);
        QTest::newRow("target is a folder") << "folder" << 0;
    }
    void saveFails() {
        QFETCH(QString, target);
        QFETCH(int, errorNumber);
        PlayListFixture f;
        f.fill({"/m/a.mp3", "/m/b.mp3"});
        const QByteArray old("/m/old.mp3\r\n");
        writeFile(f.path("old.ply"), old);
        QVERIFY(QDir(f.dir.path()).mkdir("folder"));
        const QString path = f.path(target);

        QCOMPARE(f.save(path), SaveOutcome::Failed);

        QCOMPARE(f.messages.shown.size(), 1);
        verifyFailureBox(f.messages.shown[0], saveFailure(path), errorNumber);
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
        f.fill(numberedEntries(2000));
        const QString path = f.path("list.ply");
        const QByteArray old("/m/old.mp3\r\n");
        writeFile(path, old);

        if (!FileSizeLimit::supported())
            QSKIP("This system caps no file size.");
        SaveOutcome outcome;
        {
            FileSizeLimit limit(4096);
            QVERIFY(limit.ok());
            outcome = f.save(path);
        }

        QCOMPARE(outcome, SaveOutcome::Failed);
        QCOMPARE(fileContent(path), old);
        QCOMPARE(filesIn(f.dir.path()), QStringList{"list.ply"});
        QCOMPARE(f.messages.shown.size(), 1);
        verifyFailureBox(f.messages.shown[0], saveFailure(path),
                         systemErrorNumber(FileError::TooLarge));
    }

    // A folder where files may be written but none made (a shared folder): the play list is
    // replaced in place there, and what cannot be written at all is still reported.
    void saveIntoAFolderThatTakesNoNewFiles_data() {
        QTest::addColumn<bool>("existing");
        QTest::addColumn<bool>("writable");
        QTest::addColumn<bool>("saved");
        QTest::newRow("writable file") << true << true << true;
        QTest::newRow("read-only file") << true << false << false;
        QTest::newRow("new file") << false << false << false;
    }
    void saveIntoAFolderThatTakesNoNewFiles() {
        QFETCH(bool, existing);
        QFETCH(bool, writable);
        QFETCH(bool, saved);
        PlayListFixture f;
        f.fill({"/m/a.mp3", "/m/b.mp3"});
        const QString path = f.path("list.ply");
        const QByteArray old("/m/old.mp3\r\n");
        if (existing) {
            writeFile(path, old);
            QVERIFY(QFile::setPermissions(path, writable ? QFile::ReadOwner | QFile::WriteOwner
                                                         : QFile::ReadOwner));
        }
        if (!UserPermissions::supported())
            QSKIP("Permission bits do not keep new files out of a folder on this system.");
        const auto folderRights = QFile::permissions(f.dir.path());
        QVERIFY(QFile::setPermissions(f.dir.path(), QFile::ReadOwner | QFile::ExeOwner));

        SaveOutcome outcome;
        {
            UserPermissions asAUser;
            QVERIFY(asAUser.ok());
            outcome = f.save(path);
        }
        QVERIFY(QFile::setPermissions(f.dir.path(), folderRights));

        if (saved) {
            QCOMPARE(outcome, SaveOutcome::Saved);
            QCOMPARE(fileContent(path), QByteArray("/m/a.mp3\r\n/m/b.mp3\r\n"));
            QCOMPARE(f.messages.shown.size(), 0);
        } else {
            QCOMPARE(outcome, SaveOutcome::Failed);
            QCOMPARE(fileContent(path), existing ? old : QByteArray());
            QCOMPARE(f.messages.shown.size(), 1);
            verifyFailureBox(f.messages.shown[0], saveFailure(path),
                             systemErrorNumber(FileError::AccessDenied));
        }
        QCOMPARE(filesIn(f.dir.path()), existing ? QStringList{"list.ply"} : QStringList{});
    }
};

QTEST_GUILESS_MAIN(TestPlayListSave)
#include "test_play_list_save.moc"
