// Play-list figures at the list's limit of 32767 entries: appending while a list view shows
// the list, removing every other entry, the File menu's walk over the selection, and saving
// and loading the whole list. Each figure is the best of a few runs.

#include "controls/control_state.h"
#include "form/command_table.h"
#include "form/file_menu.h"
#include "playlist/play_list_editor.h"
#include "playlist/play_list_model.h"
#include "playlist/play_list_storage.h"
#include "services/file_dialog.h"
#include "services/message_box.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QListView>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QWindow>
#include <cstdio>
#include <functional>
#include <limits>

using namespace sonavek;

namespace {

// Each report runs its prepare and measure steps this many times and keeps only the fastest
// measure.
constexpr int Runs = 5;
// Every list built here is filled to the model's maximum; the removal check expects Limit / 2
// entries to remain.
constexpr int Limit = PlayListModel::MaxEntries;

// Every dialog chooses the same file.
class ChosenFile : public FileDialog {
public:
    QString path;
    // Open and save both return the same path, so a load reads back the file the last save wrote.
    FileDialogResult showOpen(const CommonDialogSettings&) override { return chosen(); }
    FileDialogResult showSave(const CommonDialogSettings&) override { return chosen(); }

private:
    FileDialogResult chosen() const { return {FileDialogOutcome::Chosen, {path}, {}}; }
};

// No box is expected; any that comes up is counted and declined.
class CountedBoxes : public MessageBox {
public:
    // Checked at the end of main: any box shown makes the program exit with 1, whatever the
    // timings.
    int shown = 0;
    MessageAnswer show(const QString& text, MessageStyle, const QString&) override {
        ++shown;
        std::fprintf(stderr, "unexpected box: %s\n", qPrintable(text));
        return MessageAnswer::No;
    }
};

// Paths are built from the index. For i = 1234 this gives Artist 0012, Album 3 and track 05. The
// three parts together recover i, so no two paths repeat.
QStringList typicalPaths(int n) {
    QStringList paths;
    paths.reserve(n);
    for (int i = 0; i < n; ++i)
        paths << QStringLiteral("/home/listener/Music/Artist %1/Album %2/%3 - Track title.mp3")
                     .arg(i / 100, 4, 10, QChar(u'0'))
                     .arg(i / 10 % 10)
                     .arg(i % 10 + 1, 2, 10, QChar(u'0'));
    return paths;
}

// Returns the even rows from 0. For n = 32767 that is rows 0 to 32766, which is 16384 rows, the
// count the removal label gives.
QList<int> everyOther(int n) {
    QList<int> rows;
    for (int r = 0; r < n; r += 2)
        rows << r;
    return rows;
}

// Lets the view lay out and paint what changed, as it would before the user sees it.
void settle(QListView& view) {
    // Pending layout and update events run here, and repaint paints the viewport at once, so a
    // change's paint cost falls inside the timed step.
    QCoreApplication::processEvents();
    view.viewport()->repaint();
}

// Runs prepare (not timed) and then measure (timed) a few times and prints the best time.
bool report(const char* what, double targetMs, const std::function<void()>& prepare,
            const std::function<void()>& measure) {
    double best = std::numeric_limits<double>::max();
    for (int run = 0; run < Runs; ++run) {
        prepare();
        QElapsedTimer timer;
        timer.start();
        measure();
        best = std::min(best, timer.nsecsElapsed() / 1e6);
    }
    const bool met = best <= targetMs;
    std::printf("%-62s %8.2f ms   (target <= %g ms)%s\n", what, best, targetMs,
                met ? "" : "   OVER TARGET");
    std::fflush(stdout);
    return met;
}

} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    ControlState controls;
    for (const CommandRow& row : commandTable())
        controls.reset(row.id, {row.caption, row.enabled, row.visible});
    PlayListModel playList;
    CommonDialogSettings dialog;
    ChosenFile fileDialog;
    CountedBoxes boxes;
    // Editor and storage share one model, control state, dialog settings, file dialog and box, so
    // the path set on fileDialog later steers both.
    PlayListEditor editor(controls, playList, dialog, fileDialog, boxes);
    PlayListStorage storage(controls, playList, dialog, fileDialog, boxes);

    QListView view;
    view.setUniformItemSizes(true);
    view.setSelectionMode(QAbstractItemView::ExtendedSelection);
    view.setModel(&playList);
    // The view uses the model's own selection model, so rows chosen through playList.select show
    // as selected.
    view.setSelectionModel(playList.selection());
    view.resize(300, 100);
    view.show();
    // Painting only happens once the window is on screen.
    QElapsedTimer waited;
    waited.start();
    // Polls in 50 ms slices for up to 5 s; a view that is never exposed ends the run with 1 before
    // anything is timed.
    while (!(view.windowHandle() && view.windowHandle()->isExposed()) && waited.elapsed() < 5000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    if (!view.windowHandle() || !view.windowHandle()->isExposed()) {
        std::fprintf(stderr, "the list view was never shown\n");
        return 1;
    }
    settle(view);

    const QStringList paths = typicalPaths(Limit);
    bool allMet = true;

    allMet &= report(
        "append 32767 entries, list view showing", 50,
        [&] {
            // Clearing and settling outside the timed step means each timed append starts from an
            // empty list that has already been painted.
            playList.clear();
            settle(view);
        },
        [&] {
            playList.append(paths);
            settle(view);
        });
    // The view has really taken all the entries in: it scrolls over the whole list.
    if (view.verticalScrollBar()->maximum() < Limit - 10)
        std::fprintf(stderr, "the view scrolls over %d rows only\n",
                     view.verticalScrollBar()->maximum());

    allMet &= report(
        "Remove with every other entry selected (16384 removals)", 50,
        [&] {
            playList.clear();
            playList.append(paths);
            playList.select(everyOther(Limit));
            // Limit / 2 + 1 is 16384, an even row, so the list index lies inside the selection
            // being removed.
            playList.setListIndex(Limit / 2 + 1);
            settle(view);
        },
        [&] {
            editor.removeSelected();
            settle(view);
        });
    // 32767 entries less the 16384 removed leaves 16383, which is Limit / 2 in integer division.
    if (playList.count() != Limit / 2)
        std::fprintf(stderr, "Remove left %d entries\n", playList.count());

    playList.clear();
    playList.append(paths);
    const QList<QPair<const char*, QList<int>>> selections{
        {"File menu opening, nothing selected", {}},
        {"File menu opening, one entry selected", {Limit / 2}},
        {"File menu opening, every other entry selected", everyOther(Limit)},
    };
    // The init-capture copies each selection into its prepare step, which selects it again before
    // every timed enableFileMenu call.
    for (const auto& [what, rows] : selections)
        allMet &= report(
            what, 5, [&, rows = rows] { playList.select(rows); },
            [&] { enableFileMenu(controls, playList); });
    allMet &= report(
        "File menu opening, all entries selected", 5,
        [&] {
            // Selects all rows as one range in a single call, rather than passing 32767 row
            // numbers to select.
            playList.selection()->select(
                QItemSelection(playList.index(0), playList.index(Limit - 1)),
                QItemSelectionModel::ClearAndSelect);
        },
        [&] { enableFileMenu(controls, playList); });

    QTemporaryDir folder;
    fileDialog.path = folder.filePath(QStringLiteral("limit.ply"));
    playList.clear();
    playList.append(paths);
    // With nothing to prepare, each of the five runs writes the same file again.
    allMet &= report(
        "Save 32767 entries", 30, [] {}, [&] { storage.save(); });
    std::printf("  (file of %lld bytes)\n", QFileInfo(fileDialog.path).size());

    allMet &= report(
        "Load 32767 entries into an empty list", 30, [&] { playList.clear(); },
        [&] { storage.load(); });
    if (playList.count() != Limit)
        std::fprintf(stderr, "Load gave %d entries\n", playList.count());

    if (boxes.shown != 0)
        return 1;
    std::printf(allMet ? "all play-list targets met\n" : "some play-list targets missed\n");
    // Missed targets are only printed; the exit status is 0 unless a box came up or the view never
    // showed.
    return 0;
}
