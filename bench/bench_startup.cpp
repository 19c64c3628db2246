// From the start of the program's process to the first paint of its main window.
//
// The parent runs this same executable as a child that starts the real program (all real
// services, in the test desktop) and reports the first paint of the main window on stdout;
// the parent's clock starts before the child's process is created, so loading the program
// and its libraries counts too.
#include "app/application.h"
#include "app/main_window.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

constexpr double TargetMs = 250;
constexpr int Runs = 7;

class FirstPaint : public QObject {
public:
    explicit FirstPaint(QWidget* window) : window_(window) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        auto* widget = qobject_cast<QWidget*>(watched);
        if (event->type() == QEvent::Paint && widget && widget->window() == window_) {
            std::puts("painted");
            std::fflush(stdout);
            QTimer::singleShot(0, qApp, &QCoreApplication::quit);
            qApp->removeEventFilter(this);
        }
        return false;
    }

private:
    QWidget* window_;
};

int runChild(int argc, char** argv) {
    QApplication app(argc, argv);
    sonavek::Application program;
    FirstPaint watcher(&program.window());
    app.installEventFilter(&watcher);
    program.Main();
    return QApplication::exec();
}

} // namespace

int main(int argc, char** argv) {
    if (argc > 1 && qstrcmp(argv[1], "--child") == 0)
        return runChild(argc, argv);

    QCoreApplication app(argc, argv);
    std::vector<double> times;
    for (int run = 0; run < Runs; ++run) {
        QProcess child;
        child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        QElapsedTimer clock;
        clock.start();
        child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--child")});
        bool painted = false;
        while (!painted && child.waitForReadyRead(10000))
            painted = child.readAll().contains("painted");
        const double ms = clock.nsecsElapsed() / 1e6;
        child.waitForFinished(5000);
        if (!painted) {
            std::printf("startup: the main window never painted\n");
            return 1;
        }
        times.push_back(ms);
    }
    std::sort(times.begin(), times.end());
    // The first run warms the file cache; the median says what a start costs.
    const double median = times[times.size() / 2];
    std::printf("process start to first paint of the main window: median %.1f ms, best %.1f ms "
                "(%d runs; target <= %.0f ms)%s\n",
                median, times.front(), Runs, TargetMs, median > TargetMs ? "  OVER TARGET" : "");
    return 0;
}
