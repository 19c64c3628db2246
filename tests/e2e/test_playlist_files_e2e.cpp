// Files chosen and play-list files saved through the real dialogs, read back by a fresh
// program, and the save question when the program closes.
#include "app/application.h"
#include "app/main_window.h"
#include "desktop_driver.h"
#include "form/play_list_form.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

using namespace sonavek;
using namespace sonavek::test;

namespace {

// Answers the next file dialog with path, as a user typing it and pressing Enter would.
void answerFileDialog(const QString& path, QString* title = nullptr) {
    desktop::whenModal([path, title](QWidget* modal) {
        auto* dialog = qobject_cast<QFileDialog*>(modal);
        if (!dialog)
            return false;
        if (title)
            *title = dialog->windowTitle();
        // Typed into the name field, as a user would: selectFile() does not take a name the
        // dialog's folder model has not listed yet.
        auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        if (!name)
            return false;
        name->setText(path);
        QMetaObject::invokeMethod(dialog, "accept");
        return !dialog->isVisible();
    });
}

// Answers the next message box with button, keeping its text.
void answerMessageBox(QMessageBox::StandardButton button, QString* text = nullptr) {
    desktop::whenModal([button, text](QWidget* modal) {
        auto* box = qobject_cast<QMessageBox*>(modal);
        if (!box)
            return false;
        if (text)
            *text = box->text();
        box->button(button)->click();
        return true;
    });
}

const QStringList Entries = {
    QStringLiteral("/music/first song.mp3"),
    QStringLiteral("/music/Ünïcødé/ソナ.mp2"),
    QStringLiteral("   spaces around   "),
};

} // namespace

class PlayListFilesEndToEndTest : public QObject {
    Q_OBJECT

    QTemporaryDir dir;

    std::unique_ptr<Application> start() {
        auto app = std::make_unique<Application>();
        app->Main();
        if (!desktop::waitForActive(&app->window()))
            qWarning("the main window did not become active");
        return app;
    }

private slots:
    // Names typed into the Add dialog may reach into other folders: every entry is the real
    // path of a chosen file, not the first one's folder joined to the other names.
    void addGivesTheRealPathOfEveryChosenFile() {
        QTemporaryDir music;
        QVERIFY(QDir(music.path()).mkdir(QStringLiteral("sub")));
        for (const char* name : {"sub/a.mp3", "b.mp3"}) {
            QFile file(music.filePath(QLatin1String(name)));
            QVERIFY(file.open(QIODevice::WriteOnly));
        }
        auto app = start();
        auto answered = std::make_shared<bool>(false);
        desktop::whenModal([answered, folder = music.path()](QWidget* modal) {
            *answered = desktop::chooseFiles(modal, folder, {"sub/a.mp3", "b.mp3"});
            return *answered;
        });
        QVERIFY(desktop::key(QStringLiteral("ctrl+a")));
        QTRY_VERIFY_WITH_TIMEOUT(*answered, desktop::Patience);
        QTRY_COMPARE_WITH_TIMEOUT(app->form().playList().count(), 2, desktop::Patience);
        QCOMPARE(app->form().playList().text(0), music.filePath(QStringLiteral("sub/a.mp3")));
        QCOMPARE(app->form().playList().text(1), music.filePath(QStringLiteral("b.mp3")));
    }

    // The program keeps nothing between runs: using its file dialogs leaves no settings file
    // in the user's folders (Qt's dialog would keep its last folder and history there).
    void fileDialogsKeepNoSettings() {
        // The test desktop's home is its own, made afresh for each run.
        if (qEnvironmentVariableIsEmpty("SONAVEK_TEST_DESKTOP"))
            QSKIP("needs the test desktop's own home folder");
        const QString settings =
            QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
            QStringLiteral("/QtProject.conf");
        QFile::remove(settings);
        {
            auto app = start();
            auto answered = std::make_shared<bool>(false);
            desktop::whenModal([answered, folder = dir.path()](QWidget* modal) {
                *answered = desktop::chooseFiles(modal, folder, {"chosen.mp3"});
                return *answered;
            });
            QFile chosen(dir.filePath(QStringLiteral("chosen.mp3")));
            QVERIFY(chosen.open(QIODevice::WriteOnly));
            QVERIFY(desktop::key(QStringLiteral("ctrl+a")));
            QTRY_VERIFY_WITH_TIMEOUT(*answered, desktop::Patience);
            QTRY_COMPARE_WITH_TIMEOUT(app->form().playList().count(), 1, desktop::Patience);
        }
        QVERIFY2(!QFile::exists(settings), qPrintable(settings));
    }

    void savedListLoadsIntoAFreshProgram() {
        const QString path = dir.filePath(QStringLiteral("mine.ply"));
        {
            auto app = start();
            app->form().playList().append(Entries);
            QString title;
            answerFileDialog(path, &title);
            QVERIFY(desktop::key(QStringLiteral("ctrl+s")));
            QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(path), desktop::Patience);
            QCOMPARE(title, QStringLiteral("Save Current PlayList..."));
            QFile file(path);
            QVERIFY(file.open(QIODevice::ReadOnly));
            QCOMPARE(file.readAll(), (Entries.join(QStringLiteral("\r\n")) + "\r\n").toUtf8());
        }
        auto app = start();
        QString title;
        answerFileDialog(path, &title);
        QVERIFY(desktop::key(QStringLiteral("ctrl+l")));
        QTRY_COMPARE_WITH_TIMEOUT(app->form().playList().count(), Entries.size(),
                                  desktop::Patience);
        QCOMPARE(title, QStringLiteral("Load a PlayList File..."));
        for (int i = 0; i < Entries.size(); ++i)
            QCOMPARE(app->form().playList().text(i), Entries[i]);
        QVERIFY(app->window().action(Control::playmenu2)->isEnabled());
        QVERIFY(!app->form().storage().PlayListChanged());
    }

    void closingAChangedListAsksAndSavesFirst() {
        const QString path = dir.filePath(QStringLiteral("on-exit.ply"));
        auto app = start();
        app->form().playList().append(Entries);
        QSignalSpy closed(&app->window(), &MainWindow::closed);
        QString question;
        answerMessageBox(QMessageBox::Yes, &question);
        answerFileDialog(path);
        QVERIFY(desktop::key(QStringLiteral("ctrl+x")));
        QTRY_COMPARE_WITH_TIMEOUT(closed.size(), 1, desktop::Patience);
        QCOMPARE(question, QStringLiteral("Do you wish to save your current playlist "
                                          "configuration before exiting?"));
        QVERIFY(QFile::exists(path));
        QVERIFY(!app->window().isVisible());
    }

    void cancelKeepsTheWindowOpen() {
        auto app = start();
        app->form().playList().append(Entries);
        QSignalSpy closed(&app->window(), &MainWindow::closed);
        QString question;
        answerMessageBox(QMessageBox::Cancel, &question);
        QVERIFY(desktop::key(QStringLiteral("ctrl+x")));
        // The key's whole handling, the closing included, has run once the question was seen.
        QTRY_VERIFY_WITH_TIMEOUT(!question.isEmpty(), desktop::Patience);
        QVERIFY(!QApplication::activeModalWidget());
        QCOMPARE(closed.size(), 0);
        QVERIFY(app->window().isVisible());
    }
};

QTEST_MAIN(PlayListFilesEndToEndTest)
#include "test_playlist_files_e2e.moc"
