// Add: the multiple-choice result of the file dialog, the dialog's settings, its failures, the
// file name it keeps between uses and a full list.

#include "play_list_fixture.h"

#include <QTest>

using namespace sonavek;
using namespace sonavek::test;

using Step = FakeFileDialog::Step;
Q_DECLARE_METATYPE(QList<FakeFileDialog::Step>)

namespace {

const QString TooMany = QStringLiteral("Too many files were selected.");
constexpr unsigned AddFlags = 0x281A0C;

// The settings Add shows its dialog with, whatever the dialog held before.
void verifyAddSettings(const CommonDialogSettings& shown) {
    QCOMPARE(shown.title, QStringLiteral("Select the Files to Add..."));
    QCOMPARE(shown.filter, QStringLiteral("MP3 Files|*.mp3; *.mp2"));
    QCOMPARE(shown.filterIndex, 1);
    QCOMPARE(shown.flags, AddFlags);
    QCOMPARE(shown.maxFileSize, 32767);
    QVERIFY(shown.cancelError);
}

} // namespace

class TestPlayListAdd : public QObject {
    Q_OBJECT

private slots:
    void appendsChosenFiles_data() {
        QTest::addColumn<QChar>("separator");
        QTest::addColumn<QStringList>("before");
        QTest::addColumn<QString>("result");
        QTest::addColumn<QStringList>("after");

        const QChar windows(u'\\');
        const QChar linux(u'/');
        QTest::newRow("one Windows file, unchanged")
            << windows << QStringList{} << R"(C:\Music\a.mp3)" << QStringList{R"(C:\Music\a.mp3)"};
        QTest::newRow("one Linux file, unchanged")
            << linux << QStringList{} << "/home/u/a b.mp3" << QStringList{"/home/u/a b.mp3"};
        QTest::newRow("two in a Windows directory")
            << windows << QStringList{} << multipleChoice({R"(C:\Music)", "a.mp3", "b.mp3"})
            << QStringList{R"(C:\Music\a.mp3)", R"(C:\Music\b.mp3)"};
        QTest::newRow("two in a Linux directory")
            << linux << QStringList{} << multipleChoice({"/home/u/Music", "a.mp3", "b.mp2"})
            << QStringList{"/home/u/Music/a.mp3", "/home/u/Music/b.mp2"};
        QTest::newRow("Windows root, no doubled backslash")
            << windows << QStringList{} << multipleChoice({R"(C:\)", "a.mp3"})
            << QStringList{R"(C:\a.mp3)"};
        QTest::newRow("Linux root, no doubled slash")
            << linux << QStringList{} << multipleChoice({"/", "a.mp3", "b.mp3"})
            << QStringList{"/a.mp3", "/b.mp3"};
        QTest::newRow("after the entries already there, duplicates kept")
            << linux << QStringList{"/m/a.mp3", "/m/x.mp3"}
            << multipleChoice({"/m", "a.mp3", "a.mp3"})
            << QStringList{"/m/a.mp3", "/m/x.mp3", "/m/a.mp3", "/m/a.mp3"};
    }
    void appendsChosenFiles() {
        QFETCH(QChar, separator);
        QFETCH(QStringList, before);
        QFETCH(QString, result);
        QFETCH(QStringList, after);
        PlayListFixture f(separator);
        f.fill(before);
        // New entries come unselected, even after a selected last entry, and leave the focus.
        const QList<int> selected =
            before.isEmpty() ? QList<int>{} : QList<int>{int(before.size()) - 1};
        f.playList.select(selected);
        f.playList.setListIndex(0);
        const int focus = f.playList.listIndex();

        f.add(result);

        QCOMPARE(f.entries(), after);
        QCOMPARE(f.playList.selectedRows(), selected);
        QCOMPARE(f.playList.listIndex(), focus);
        QCOMPARE(f.enabledChanges, (QStringList{"Command2 on", "playmenu2 on"}));
        QCOMPARE(f.messages.shown.size(), 0);
        QCOMPARE(f.fileDialog.shownWith.size(), 1);
        verifyAddSettings(f.fileDialog.shownWith[0]);
        QCOMPARE(f.log.filtered("dialog."), QStringList{"dialog.open(Select the Files to Add...)"});
    }

    void dialogOutcomes_data() {
        QTest::addColumn<QList<Step>>("script");
        QTest::addColumn<QStringList>("messages");
        QTest::addColumn<QStringList>("entries");

        const Step cancel{FileDialogOutcome::Cancelled, {}, {}};
        const Step tooLong{FileDialogOutcome::ResultTooLong, {}, {}};
        const Step pick{FileDialogOutcome::Chosen, "/m/a.mp3", {}};
        const Step broken{FileDialogOutcome::Failed, {}, "Buffer allocation failed"};
        QTest::newRow("cancelled") << QList<Step>{cancel} << QStringList{} << QStringList{};
        QTest::newRow("too many, then cancelled")
            << QList<Step>{tooLong, cancel} << QStringList{TooMany} << QStringList{};
        QTest::newRow("too many twice, then fewer chosen")
            << QList<Step>{tooLong, tooLong, pick} << QStringList{TooMany, TooMany}
            << QStringList{"/m/a.mp3"};
        QTest::newRow("other failure")
            << QList<Step>{broken}
            << QStringList{"There was an error with Common Dialogs (Buffer allocation failed)."}
            << QStringList{};
        QTest::newRow("too many, then another failure")
            << QList<Step>{tooLong, broken}
            << QStringList{TooMany,
                           "There was an error with Common Dialogs (Buffer allocation failed)."}
            << QStringList{};
    }
    void dialogOutcomes() {
        QFETCH(QList<Step>, script);
        QFETCH(QStringList, messages);
        QFETCH(QStringList, entries);
        PlayListFixture f;
        f.dialog.fileName = QStringLiteral("/m/last.ply");
        f.fileDialog.script = script;
        // Whatever changes the dialog while a box is open, Add sets it all again on reopening.
        f.messages.onShow = [&f] {
            CommonDialogSettings emptied;
            emptied.fileName = f.dialog.fileName;
            f.dialog = emptied;
        };

        f.editor.Command1_Click();

        QCOMPARE(f.fileDialog.shownWith.size(), script.size());
        for (const CommonDialogSettings& shown : f.fileDialog.shownWith) {
            verifyAddSettings(shown);
            QCOMPARE(shown.fileName, QStringLiteral("/m/last.ply"));
        }
        QCOMPARE(f.messageTexts(), messages);
        for (const ShownMessage& m : f.messages.shown) {
            QCOMPARE(m.style, 0x30u);
            QVERIFY(m.title.isEmpty());
        }
        QCOMPARE(f.entries(), entries);
        const QStringList playEnabled{"Command2 on", "playmenu2 on"};
        QCOMPARE(f.enabledChanges, entries.isEmpty() ? QStringList{} : playEnabled);
    }

    // Add never sets the file name: its dialog starts with what the last use left there.
    void fileNameKeptBetweenUses_data() {
        QTest::addColumn<Steps>("before");
        QTest::addColumn<QString>("expected"); // a relative name lives in the fixture's folder

        const QString twoFiles = multipleChoice({"/m", "a.mp3", "b.mp3"});
        QTest::newRow("at start") << Steps([](PlayListFixture&) {}) << QString();
        QTest::newRow("after an Add, its raw result")
            << Steps([=](PlayListFixture& f) { f.add(twoFiles); }) << twoFiles;
        QTest::newRow("after a cancelled Add") << Steps([=](PlayListFixture& f) {
            f.add(twoFiles);
            f.add({});
        }) << twoFiles;
        QTest::newRow("after New") << Steps([=](PlayListFixture& f) {
            f.add(twoFiles);
            f.editor.NewMenu_Click();
        }) << QString();
        QTest::newRow("after a Save, the saved file") << Steps([=](PlayListFixture& f) {
            f.add(twoFiles);
            f.save(f.path("list.ply"));
        }) << "list.ply";
        QTest::newRow("after a cancelled Save") << Steps([=](PlayListFixture& f) {
            f.add(twoFiles);
            f.save({});
        }) << QString();
        QTest::newRow("after a Load, the loaded file") << Steps([](PlayListFixture& f) {
            writeFile(f.path("in.ply"), "/m/c.mp3\r\n");
            f.load(f.path("in.ply"));
        }) << "in.ply";
        QTest::newRow("after a cancelled Load") << Steps([=](PlayListFixture& f) {
            f.add(twoFiles);
            f.messages.answers << MessageAnswer::No;
            f.load({});
        }) << QString();
    }
    void fileNameKeptBetweenUses() {
        QFETCH(Steps, before);
        QFETCH(QString, expected);
        PlayListFixture f;
        before(f);
        f.fileDialog.shownWith.clear();

        f.add({});

        QCOMPARE(f.fileDialog.shownWith.size(), 1);
        const CommonDialogSettings& shown = f.fileDialog.shownWith[0];
        QCOMPARE(shown.fileName,
                 expected.isEmpty() || expected.contains(u'\0') ? expected : f.path(expected));
        verifyAddSettings(shown);
    }

    // The list holds at most 32767 entries: what does not fit is reported once, and nothing
    // already there is lost.
    void fullList_data() {
        QTest::addColumn<int>("existing");
        QTest::addColumn<int>("chosen");
        QTest::addColumn<int>("appended");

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
        const QStringList names = numberedEntries(chosen, existing);
        QString result = names.size() == 1 ? names[0] : QStringLiteral("/m");
        if (names.size() > 1)
            for (const QString& path : names)
                result += QChar(u'\0') + path.mid(3);

        f.add(result);

        QCOMPARE(f.playList.count(), existing + appended);
        QCOMPARE(f.entries(), before + names.first(appended));
        const int notAdded = chosen - appended;
        QCOMPARE(f.messageTexts(),
                 notAdded == 0
                     ? QStringList{}
                     : QStringList{QStringLiteral("The play list holds at most 32767 entries, "
                                                  "and it is full: %1 more could not be added.")
                                       .arg(notAdded)});
        for (const ShownMessage& m : f.messages.shown)
            QCOMPARE(m.style, 0x30u);
        // The list is not empty, so Play stays possible.
        QCOMPARE(f.enabledChanges, (QStringList{"Command2 on", "playmenu2 on"}));
    }
};

QTEST_GUILESS_MAIN(TestPlayListAdd)
#include "test_play_list_add.moc"
