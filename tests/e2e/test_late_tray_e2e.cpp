// Tray hosts that come and go while the program runs: one that starts after the program is
// used by the next hide, and one that goes away while the window is hidden in it gives the
// window back. The window is never lost. Runs in a desktop without a tray (--no-tray), once
// with an XEmbed tray (trayer) and once with a StatusNotifier tray, as SONAVEK_LATE_TRAY says.
#include "app/application.h"
#include "app/main_window.h"
#include "desktop_driver.h"
#include "platform/qt/qt_tray_icon.h"
#include "sni_tray_driver.h"

#include <QMessageBox>
#include <QProcess>
#include <QTest>

using namespace sonavek;
using namespace sonavek::test;

class LateTrayEndToEndTest : public QObject {
    Q_OBJECT

    std::unique_ptr<Application> app;
    QProcess tray;
    bool statusNotifier = false;
    QStringList boxes;

    MainWindow& window() { return app->window(); }

    void startTray() {
        if (statusNotifier) {
            tray.start(sni::hostProgram());
        } else {
            tray.start(QStringLiteral("trayer"),
                       {QStringLiteral("--edge"), QStringLiteral("bottom"),
                        QStringLiteral("--align"), QStringLiteral("right"),
                        QStringLiteral("--widthtype"), QStringLiteral("pixel"),
                        QStringLiteral("--width"), QStringLiteral("100"),
                        QStringLiteral("--height"), QStringLiteral("32")});
        }
        QVERIFY(tray.waitForStarted());
    }

    // The tray holds the program's icon.
    bool iconInTray() {
        return statusNotifier ? sni::items().size() == 1 : desktop::trayIconGeometry().isValid();
    }

    void pressF5() {
        QVERIFY(desktop::waitForActive(&window()));
        QVERIFY(desktop::key(QStringLiteral("F5")));
    }

    void answerBoxes() {
        desktop::whenModal([this](QWidget* modal) {
            auto* box = qobject_cast<QMessageBox*>(modal);
            if (!box)
                return false;
            boxes << box->text();
            box->accept();
            return true;
        });
    }

private slots:
    void initTestCase() {
        const QString kind = qEnvironmentVariable("SONAVEK_LATE_TRAY");
        if (kind.isEmpty())
            QSKIP("runs in a desktop without a tray, with SONAVEK_LATE_TRAY=xembed or sni");
        statusNotifier = kind == QLatin1String("sni");
        QVERIFY(!statusNotifier || !sni::hostProgram().isEmpty());
    }

    void cleanupTestCase() {
        app.reset();
        tray.kill();
        tray.waitForFinished();
    }

    void aTrayThatComesLaterIsUsedAndOneThatGoesGivesTheWindowBack() {
        app = std::make_unique<Application>();
        app->Main();

        // No tray yet: the window is minimised, and the user told so.
        answerBoxes();
        pressF5();
        QTRY_COMPARE_WITH_TIMEOUT(boxes.size(), 1, desktop::Patience);
        QTRY_VERIFY_WITH_TIMEOUT(window().isMinimized(), desktop::Patience);
        QVERIFY(window().isVisible());

        // The tray starts: the next hide goes into it.
        startTray();
        QTRY_VERIFY_WITH_TIMEOUT(app->trayIcon().isAvailable(), desktop::Patience);
        window().showWindow();
        pressF5();
        QTRY_VERIFY_WITH_TIMEOUT(!window().isVisible(), desktop::Patience);
        QTRY_VERIFY_WITH_TIMEOUT(iconInTray(), desktop::Patience);
        QCOMPARE(app->trayIcon().isStatusNotifierItem(), statusNotifier);

        // The tray goes while the window is hidden in it: the window comes back.
        tray.kill();
        QVERIFY(tray.waitForFinished());
        QTRY_VERIFY_WITH_TIMEOUT(window().isVisible(), desktop::Patience);
        QVERIFY(desktop::waitForActive(&window()));
        QVERIFY(!app->trayIcon().isShown());

        // Hiding again without a tray minimises, with no second message.
        pressF5();
        QTRY_VERIFY_WITH_TIMEOUT(window().isMinimized(), desktop::Patience);
        QVERIFY(window().isVisible());
        QCOMPARE(boxes.size(), 1);
    }
};

QTEST_MAIN(LateTrayEndToEndTest)
#include "test_late_tray_e2e.moc"
