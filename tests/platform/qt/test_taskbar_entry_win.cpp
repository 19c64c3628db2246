// A window kept out of the taskbar has, each time it shows, the styles for which Windows gives
// it no taskbar button, while a window beside it keeps its button; it still keeps the program
// running. (Wine's virtual desktop shows no window buttons without its shell, so the styles are
// what is checked here.)
#include "platform/qt/taskbar_entry.h"

#include <QApplication>
#include <QDialog>
#include <QTest>
#include <windows.h>

using namespace sonavek;

namespace {

// Windows' rule for a shown top-level window: a button unless it is a tool window or owned,
// and always one with WS_EX_APPWINDOW.
bool hasTaskbarButton(QWidget& window) {
    const auto hwnd = reinterpret_cast<HWND>(window.winId());
    const LONG_PTR style = GetWindowLongPtrW(hwnd, GWL_EXSTYLE);
    if (style & WS_EX_APPWINDOW)
        return true;
    return !(style & WS_EX_TOOLWINDOW) && !GetWindow(hwnd, GW_OWNER);
}

} // namespace

class TestTaskbarEntryWin : public QObject {
    Q_OBJECT
private slots:
    void keptOutEachTimeItShows() {
        QDialog keptOut;
        keptOut.setWindowTitle(QStringLiteral("Kept out of the taskbar"));
        QDialog beside;
        beside.setWindowTitle(QStringLiteral("In the taskbar"));
        const bool quitOnClose = keptOut.testAttribute(Qt::WA_QuitOnClose);
        for (int showing = 0; showing < 2; ++showing) {
            keepOutOfTaskbar(keptOut);
            keptOut.show();
            beside.show();
            QVERIFY(QTest::qWaitForWindowExposed(&keptOut));
            QVERIFY(QTest::qWaitForWindowExposed(&beside));
            QVERIFY(!hasTaskbarButton(keptOut));
            QVERIFY(hasTaskbarButton(beside));
            keptOut.hide();
            beside.hide();
        }
        QCOMPARE(keptOut.testAttribute(Qt::WA_QuitOnClose), quitOnClose);
    }
};

QTEST_MAIN(TestTaskbarEntryWin)
#include "test_taskbar_entry_win.moc"
