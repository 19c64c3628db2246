// Taking the foreground from another program: afterwards a window of this program is the
// foreground window, whether the main window is hidden (the tray menu, a box of the hidden
// window) or shown behind the other program; this thread is parted again from the other's
// input; and a window of this program already in front keeps the foreground. (Wine lets any
// program set the foreground window, so the refusal Windows makes without the recipe is not
// seen here; what the recipe leaves behind is.)
#include "platform/qt/foreground.h"

#include <QApplication>
#include <QDialog>
#include <QProcess>
#include <QTest>
#include <windows.h>

using namespace sonavek;

namespace {

constexpr int Patience = 30000;

DWORD processOf(HWND window) {
    DWORD process = 0;
    if (window)
        GetWindowThreadProcessId(window, &process);
    return process;
}

HWND handleOf(QWidget& window) {
    return reinterpret_cast<HWND>(window.winId());
}

// Another program, its window in front.
struct OtherProgram {
    QProcess process;
    HWND window = nullptr;

    bool startInFront() {
        process.start(QStringLiteral(SONAVEK_FRONT_STAND_IN), {});
        if (!process.waitForStarted())
            return false;
        const auto pid = DWORD(process.processId());
        return QTest::qWaitFor(
            [&] {
                window = GetForegroundWindow();
                return processOf(window) == pid;
            },
            Patience);
    }
    ~OtherProgram() {
        process.kill();
        process.waitForFinished();
    }
};

} // namespace

class TestForegroundWin : public QObject {
    Q_OBJECT
private slots:
    void takenFromAnotherProgram_data() {
        QTest::addColumn<bool>("shown");
        QTest::newRow("window hidden") << false;
        QTest::newRow("window shown behind the other") << true;
    }

    void takenFromAnotherProgram() {
        QFETCH(bool, shown);
        QWidget window;
        window.setWindowTitle(QStringLiteral("Main"));
        if (shown) {
            window.show();
            QVERIFY(QTest::qWaitForWindowExposed(&window));
        }
        OtherProgram other;
        QVERIFY2(other.startInFront(), "the other program did not come in front");

        takeForeground(window);

        QCOMPARE(processOf(GetForegroundWindow()), GetCurrentProcessId());
        if (shown)
            QCOMPARE(GetForegroundWindow(), handleOf(window));
        // Parted from the other program's input again: keys and focus are each its own. Parting
        // threads that share no input fails.
        const DWORD otherThread = GetWindowThreadProcessId(other.window, nullptr);
        QVERIFY(!AttachThreadInput(GetCurrentThreadId(), otherThread, FALSE));
    }

    // A dialog of the program in front (a box, About) keeps the keyboard: the main window is
    // not brought over it.
    void ownWindowInFrontKeepsIt() {
        QWidget window;
        window.setWindowTitle(QStringLiteral("Main"));
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QDialog dialog;
        dialog.setWindowTitle(QStringLiteral("Dialog"));
        dialog.show();
        dialog.activateWindow();
        QVERIFY(
            QTest::qWaitFor([&] { return GetForegroundWindow() == handleOf(dialog); }, Patience));

        takeForeground(window);

        QCOMPARE(GetForegroundWindow(), handleOf(dialog));
    }
};

QTEST_MAIN(TestForegroundWin)
#include "test_foreground_win.moc"
