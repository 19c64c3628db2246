/*
 * Builds the trace that the form tests read. The constructor wires three sources into the shared
 * log: the form's control-state changes, the play list's reset, insert and remove signals, and the
 * window's tray-menu and close requests. Each effect lands there as one line. The free helpers
 * format "set(...)" lines by the same rule as the live ones, so expected and recorded traces
 * compare directly. load and add run the form's own start-up and Add command, then empty the log,
 * so a test sees only what it triggers next.
 */
#include "form_fixture.h"

#include <QCoreApplication>

namespace sonavek::test {

// The flag is written as the words true or false, so a disabled control reads
// "set(<objectName>.enabled=false)".
QString setEnabled(Control control, bool enabled) {
    return QStringLiteral("set(%1.enabled=%2)")
        .arg(objectName(control), enabled ? QStringLiteral("true") : QStringLiteral("false"));
}

QString setCaption(Control control, const QString& caption) {
    return QStringLiteral("set(%1.caption=%2)").arg(objectName(control), caption);
}

// Gives one line per control, in the initializer list's order, so the result can be compared line
// by line with a trace.
QStringList setEnabled(std::initializer_list<Control> controls, bool enabled) {
    QStringList lines;
    for (Control control : controls)
        lines << setEnabled(control, enabled);
    return lines;
}

FormFixture::FormFixture() : form(services(window)) {
    ControlState& controls = form.controls();
    // The values are read back from controls when the signal arrives. A Caption change logs the
    // current caption; any other field is logged as an enabled change. Using form as the context
    // object drops the connections when the form goes.
    QObject::connect(&controls, &ControlState::changed, &form,
                     [this, &controls](Control control, ControlField field) {
                         if (field == ControlField::Caption)
                             log.add(setCaption(control, controls.caption(control)));
                         else
                             log.add(setEnabled(control, controls.isEnabled(control)));
                     });
    // The list's own changes, so that an operation that only edits the list leaves a trace.
    PlayListModel& list = form.playList();
    QObject::connect(&list, &PlayListModel::modelReset, &form,
                     [this] { log.add(QStringLiteral("list.reset")); });
    QObject::connect(&list, &PlayListModel::rowsInserted, &form,
                     [this](const QModelIndex&, int row) {
                         // Only the first inserted row is logged. Because add inserts one file at
                         // a time, adding a third entry gives "list.insert(2)".
                         log.add(QStringLiteral("list.insert(%1)").arg(row));
                     });
    QObject::connect(&list, &PlayListModel::rowsRemoved, &form,
                     [this](const QModelIndex&, int row) {
                         log.add(QStringLiteral("list.remove(%1)").arg(row));
                     });
    // What the real window does around these two requests.
    window.onPopupTrayMenu = [this] { form.menuOpening(Control::TrayPopupMain); };
    // Form_Unload may set cancel. Each request overwrites closed with !cancel, so the flag
    // reflects the latest close request.
    window.onRequestClose = [this] {
        bool cancel = false;
        form.Form_Unload(cancel);
        closed = !cancel;
    };
}

void FormFixture::load() {
    form.Form_Load();
    // Clearing here hides start-up's own control changes and messages from every test that follows
    // load.
    log.clear();
    messages.shown.clear();
}

void FormFixture::add(const QStringList& paths) {
    for (const QString& path : paths) {
        // Each path is its own dialog answer and its own Command1_Click run, so three paths give
        // three Add runs, not one multi-file choice.
        fileDialog.choose({path});
        form.Command1_Click();
    }
    // Only the log is cleared, after all paths; messages.shown keeps anything the Add runs showed.
    log.clear();
}

void FormFixture::settle() {
    // A handler may queue a further event; a few rounds let those arrive too.
    for (int round = 0; round < 10; ++round)
        QCoreApplication::processEvents();
}

void FormFixture::endPlayback() {
    player.endPlayback();
    settle();
}

QStringList numberedPaths(int count) {
    QStringList list;
    for (int i = 0; i < count; ++i)
        list << QStringLiteral("/m/%1.mp3").arg(i);
    return list;
}

} // namespace sonavek::test
