// Add: the files the dialog returns, the dialog's settings, its failures and its size limit,
// the files it keeps between uses, and a full list.

#include "play_list_fixture.h"
#include "playlist/add_result.h"

#include <QTest>

using namespace sonavek;
using namespace sonavek::test;

// The metatype declaration is what lets QList<FileDialogResult> serve as a QTest column and be
// read back with QFETCH.
Q_DECLARE_METATYPE(QList<sonavek::FileDialogResult>)

namespace {

// The warning Add shows each time a choice goes over the dialog's size limit before it reopens the
// dialog.
const QString TooMany = QStringLiteral("Too many files were selected.");

// The settings Add shows its dialog with, whatever the dialog held before.
void verifyAddSettings(const CommonDialogSettings& shown) {
    QCOMPARE(shown.title, QStringLiteral("Select the Files to Add..."));
    QCOMPARE(shown.filter, QStringLiteral("MP3 Files|*.mp3; *.mp2"));
    QCOMPARE(shown.filterIndex, 1);
    QVERIFY(shown.multiSelect);
    QVERIFY(shown.mustExist);
}

// Files chosen together whose names, written one after another, take `length` characters
// in the dialog's classic result: the folder "/m", then a NUL and a name for each.
QStringList choiceOfLength(qsizetype length) {
    QStringList paths;
    // Counting starts with the folder "/m", which the classic result holds once, ahead of every
    // name.
    qsizetype written = 2; // "/m"
    for (int i = 0; written < length; ++i) {
        // Zero-padded to five digits, each name is nine characters long, so one NUL and one name
        // add exactly 10 to the count.
        QString name = QStringLiteral("%1.mp3").arg(i, 5, 10, QChar(u'0'));
        // When one more full name would pass `length`, the last name is made of 'x's so that the
        // total comes out exact. For length 25, the count goes 2, 12, 22, and then the last name
        // is 25 - 22 - 1 = 2 characters, "xx".
        if (written + 1 + name.size() > length)
            name = QString(length - written - 1, u'x');
        written += 1 + name.size();
        paths << QStringLiteral("/m/") + name;
    }
    // A `length` of 2 or less gives no paths at all. A `length` of 32768 gives 3276 numbered names
    // and a last name of five 'x's.
    return paths;
}

} // namespace

// Each test drives the editor's Add through PlayListFixture, which scripts the file dialog and the
// message boxes and records what they were shown and which controls were switched.
class TestPlayListAdd : public QObject {
    Q_OBJECT

private slots:
    void appendsChosenFiles_data() {
        QTest::addColumn<QStringList>("before");
        QTest::addColumn<QStringList>("chosen");
        QTest::addColumn<QStringList>("after");

        QTest::newRow("one file, unchanged")
            << QStringList{} << QStringList{"/home/u/a b.mp3"} << QStringList{"/home/u/a b.mp3"};
        QTest::newRow("two in a folder, in the order chosen")
            << QStringList{} << inFolder("/home/u/Music", {"b.mp2", "a.mp3"})
            << QStringList{"/home/u/Music/b.mp2", "/home/u/Music/a.mp3"};
        QTest::newRow("in the root folder") << QStringList{} << inFolder("/", {"a.mp3", "b.mp3"})
                                            << QStringList{"/a.mp3", "/b.mp3"};
        // Typed into the dialog's name field, names may reach into other folders.
        QTest::newRow("from two folders")
            << QStringList{} << QStringList{"/m/sub/a.mp3", "/m/b.mp3"}
            << QStringList{"/m/sub/a.mp3", "/m/b.mp3"};
        QTest::newRow("after the entries already there, duplicates kept")
            << QStringList{"/m/a.mp3", "/m/x.mp3"} << inFolder("/m", {"a.mp3", "a.mp3"})
            << QStringList{"/m/a.mp3", "/m/x.mp3", "/m/a.mp3", "/m/a.mp3"};
    }
    void appendsChosenFiles() {
        QFETCH(QStringList, before);
        QFETCH(QStringList, chosen);
        QFETCH(QStringList, after);
        PlayListFixture f;
        f.fill(before);
        // New entries come unselected, even after a selected last entry, and leave the focus.
        const QList<int> selected =
            before.isEmpty() ? QList<int>{} : QList<int>{int(before.size()) - 1};
        f.playList.select(selected);
        // On an empty list this index is out of range and the list keeps -1 (see outsideTheList),
        // which is why the focus is read back and not assumed to be 0.
        f.playList.setListIndex(0);
        const int focus = f.playList.listIndex();

        f.add(chosen);

        QCOMPARE(f.entries(), after);
        QCOMPARE(f.playList.selectedRows(), selected);
        QCOMPARE(f.playList.listIndex(), focus);
        // Adding switches on both Play controls, the button and the menu entry, in this order.
        QCOMPARE(f.enabledChanges, (QStringList{"Command2 on", "playmenu2 on"}));
        QCOMPARE(f.messages.shown.size(), 0);
        QCOMPARE(f.fileDialog.shownWith.size(), 1);
        verifyAddSettings(f.fileDialog.shownWith[0]);
        // Only "dialog." log lines are compared, so the log must show exactly one open of the
        // dialog, carrying Add's title.
        QCOMPARE(f.log.filtered("dialog."), QStringList{"dialog.open(Select the Files to Add...)"});
    }

    // The dialog's result is limited to 32767 characters in its classic form.
    void resultLength_data() {
        QTest::addColumn<QStringList>("paths");
        QTest::addColumn<qsizetype>("length");

        QTest::newRow("nothing") << QStringList{} << qsizetype(0);
        // A single file is returned as its full path, with no NUL and no separate folder.
        QTest::newRow("one file: its path") << QStringList{"/m/a.mp3"} << qsizetype(8);
        // 2 for "/m", 6 for NUL plus "a.mp3", 7 for NUL plus "bb.mp3": 15 in all.
        QTest::newRow("two: folder, NUL, name, NUL, name")
            << inFolder("/m", {"a.mp3", "bb.mp3"}) << qsizetype(2 + 6 + 7);
        QTest::newRow("root folder") << inFolder("/", {"a.mp3", "b.mp3"}) << qsizetype(1 + 6 + 6);
        // The name relative to "/m" is "sub/b.mp3", 9 characters, so with its NUL it adds 10.
        QTest::newRow("a name in a subfolder counts whole")
            << QStringList{"/m/a.mp3", "/m/sub/b.mp3"} << qsizetype(2 + 6 + 10);
    }
    void resultLength() {
        QFETCH(QStringList, paths);
        QFETCH(qsizetype, length);
        QCOMPARE(addDialogResultLength(paths), length);
    }

    void dialogOutcomes_data() {
        QTest::addColumn<QList<FileDialogResult>>("script");
        QTest::addColumn<QStringList>("messages");
        QTest::addColumn<QStringList>("entries");

        const FileDialogResult cancel{FileDialogOutcome::Cancelled, {}, {}};
        // One character over the limit must be refused, while 32767 characters in "longest" must
        // be taken whole.
        const FileDialogResult tooLong{FileDialogOutcome::Chosen, choiceOfLength(32768), {}};
        const FileDialogResult longest{FileDialogOutcome::Chosen, choiceOfLength(32767), {}};
        const FileDialogResult pick{FileDialogOutcome::Chosen, {"/m/a.mp3"}, {}};
        const FileDialogResult broken{FileDialogOutcome::Failed, {}, "Buffer allocation failed"};
        QTest::newRow("cancelled") << QList{cancel} << QStringList{} << QStringList{};
        QTest::newRow("too many, then cancelled")
            << QList{tooLong, cancel} << QStringList{TooMany} << QStringList{};
        // Each refusal shows the message and then reopens the dialog, so the number of dialog
        // showings follows the script up to the first result that is not refused.
        QTest::newRow("too many twice, then fewer chosen")
            << QList{tooLong, tooLong, pick} << QStringList{TooMany, TooMany}
            << QStringList{"/m/a.mp3"};
        QTest::newRow("exactly at the limit") << QList{longest} << QStringList{} << longest.paths;
        // Any other failure is reported once, with the dialog's own text in parentheses, and Add
        // does not reopen the dialog.
        QTest::newRow("other failure")
            << QList{broken}
            << QStringList{"There was an error with Common Dialogs (Buffer allocation failed)."}
            << QStringList{};
        QTest::newRow("too many, then another failure")
            << QList{tooLong, broken}
            << QStringList{TooMany,
                           "There was an error with Common Dialogs (Buffer allocation failed)."}
            << QStringList{};
    }
    void dialogOutcomes() {
        QFETCH(QList<FileDialogResult>, script);
        QFETCH(QStringList, messages);
        QFETCH(QStringList, entries);
        PlayListFixture f;
        // A preset file name shows that Add neither clears nor replaces what the dialog already
        // holds.
        f.dialog.fileNames = {QStringLiteral("/m/last.ply")};
        f.fileDialog.script = script;
        // Whatever changes the dialog while a box is open, Add sets it all again on reopening.
        f.messages.onShow = [&f] {
            CommonDialogSettings emptied;
            emptied.fileNames = f.dialog.fileNames;
            f.dialog = emptied;
        };

        f.editor.addFiles();

        // Equal sizes mean every scripted result was used, and no showing happened beyond the
        // script.
        QCOMPARE(f.fileDialog.shownWith.size(), script.size());
        for (const CommonDialogSettings& shown : f.fileDialog.shownWith) {
            verifyAddSettings(shown);
            QCOMPARE(shown.fileNames, QStringList{"/m/last.ply"});
        }
        QCOMPARE(f.messageTexts(), messages);
        for (const ShownMessage& m : f.messages.shown) {
            QCOMPARE(m.style, MessageStyle::warning());
            QVERIFY(m.title.isEmpty());
        }
        QCOMPARE(f.entries(), entries);
        const QStringList playEnabled{"Command2 on", "playmenu2 on"};
        // The Play controls are switched on only when something was added; a cancel or a failure
        // switches nothing.
        QCOMPARE(f.enabledChanges, entries.isEmpty() ? QStringList{} : playEnabled);
    }

    // Add never clears the chosen files: its dialog starts with what the last use left there.
    void fileNamesKeptBetweenUses_data() {
        QTest::addColumn<Steps>("before");
        QTest::addColumn<QStringList>("expected"); // relative names live in the fixture's folder

        const QStringList twoFiles = inFolder("/m", {"a.mp3", "b.mp3"});
        QTest::newRow("at start") << Steps([](PlayListFixture&) {}) << QStringList{};
        QTest::newRow("after an Add, its files")
            << Steps([=](PlayListFixture& f) { f.add(twoFiles); }) << twoFiles;
        QTest::newRow("after a cancelled Add") << Steps([=](PlayListFixture& f) {
            f.add(twoFiles);
            // An empty choice stands for a cancelled dialog here, and it leaves the names from the
            // earlier Add in place.
            f.add({});
        }) << twoFiles;
        QTest::newRow("after New") << Steps([=](PlayListFixture& f) {
            f.add(twoFiles);
            // New empties the dialog's file names as well as the list.
            f.editor.newList();
        }) << QStringList{};
        QTest::newRow("after a Save, the saved file") << Steps([=](PlayListFixture& f) {
            f.add(twoFiles);
            f.save(f.path("list.ply"));
        }) << QStringList{"list.ply"};
        QTest::newRow("after a cancelled Save") << Steps([=](PlayListFixture& f) {
            f.add(twoFiles);
            // A cancelled Save still clears the names that Add had left.
            f.save({});
        }) << QStringList{};
        QTest::newRow("after a Load, the loaded file") << Steps([](PlayListFixture& f) {
            writeFile(f.path("in.ply"), "/m/c.mp3\r\n");
            f.load(f.path("in.ply"));
        }) << QStringList{"in.ply"};
        QTest::newRow("after a cancelled Load") << Steps([=](PlayListFixture& f) {
            f.add(twoFiles);
            // Load with entries in the list shows a box first; the queued No answers it, and the
            // names end up empty.
            f.messages.answers << MessageAnswer::No;
            f.load({});
        }) << QStringList{};
    }
    void fileNamesKeptBetweenUses() {
        QFETCH(Steps, before);
        QFETCH(QStringList, expected);
        PlayListFixture f;
        before(f);
        // Whatever the setup steps showed is dropped, so only the showing by the Add below is
        // checked.
        f.fileDialog.shownWith.clear();

        f.add({});

        QCOMPARE(f.fileDialog.shownWith.size(), 1);
        const CommonDialogSettings& shown = f.fileDialog.shownWith[0];
        QStringList paths;
        for (const QString& name : expected)
            paths << (name.startsWith(u'/') ? name : f.path(name));
        QCOMPARE(shown.fileNames, paths);
        verifyAddSettings(shown);
    }

    // The list holds at most 32767 entries: what does not fit is reported once, and nothing
    // already there is lost.
    void fullList_data() {
        QTest::addColumn<int>("existing");
        QTest::addColumn<int>("chosen");
        QTest::addColumn<int>("appended");

        // 32762 + 5 = 32767 fits exactly. From 32765 two fit and three are reported. A full list
        // takes none of them.
        QTest::newRow("exactly fills the list") << 32762 << 5 << 5;
        QTest::newRow("room for two of five") << 32765 << 5 << 2;
        QTest::newRow("already full, one chosen") << 32767 << 1 << 0;
        QTest::newRow("already full, three chosen") << 32767 << 3 << 0;
    }
    void fullList() {
        QFETCH(int, existing);
        QFETCH(int, chosen);
        QFETCH(int, appended);
        PlayListFixture f;
        const QStringList before = numberedEntries(existing);
        f.fill(before);
        // The chosen names are built from the count already in the list, so the list of expected
        // entries can simply be concatenated.
        const QStringList names = numberedEntries(chosen, existing);

        f.add(names);

        QCOMPARE(f.playList.count(), existing + appended);
        // The entries that fit are the first ones chosen, in the chosen order; the rest are
        // dropped, not squeezed in ahead of older entries.
        QCOMPARE(f.entries(), before + names.first(appended));
        const int notAdded = chosen - appended;
        // A single message with the number left out appears, and only when at least one entry was
        // left out.
        QCOMPARE(f.messageTexts(),
                 notAdded == 0
                     ? QStringList{}
                     : QStringList{QStringLiteral("The play list holds at most 32767 entries, "
                                                  "and it is full: %1 more could not be added.")
                                       .arg(notAdded)});
        for (const ShownMessage& m : f.messages.shown)
            QCOMPARE(m.style, MessageStyle::warning());
        // The list is not empty, so Play stays possible.
        QCOMPARE(f.enabledChanges, (QStringList{"Command2 on", "playmenu2 on"}));
    }
};

QTEST_GUILESS_MAIN(TestPlayListAdd)
#include "test_play_list_add.moc"
