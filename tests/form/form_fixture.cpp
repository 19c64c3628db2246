#include "form_fixture.h"

#include "form/control_inventory.h"

#include <QCoreApplication>

namespace sonavek::test {

QString setEnabled(const QString& name, bool enabled) {
    return QStringLiteral("set(%1.enabled=%2)")
        .arg(name, enabled ? QStringLiteral("true") : QStringLiteral("false"));
}

QString setCaption(const QString& name, const QString& caption) {
    return QStringLiteral("set(%1.caption=%2)").arg(name, caption);
}

QStringList setEnabled(const QStringList& names, bool enabled) {
    QStringList lines;
    for (const QString& name : names)
        lines << setEnabled(name, enabled);
    return lines;
}

FormFixture::FormFixture() : form(services(window)) {
    ControlState& controls = form.controls();
    QObject::connect(&controls, &ControlState::changed, &form,
                     [this, &controls](const QString& name, ControlField field) {
                         switch (field) {
                         case ControlField::Caption:
                             log.add(setCaption(name, controls.caption(name)));
                             break;
                         case ControlField::Enabled:
                             log.add(setEnabled(name, controls.isEnabled(name)));
                             break;
                         case ControlField::Visible:
                             log.add(QStringLiteral("set(%1.visible=%2)")
                                         .arg(name, controls.isVisible(name)
                                                        ? QStringLiteral("true")
                                                        : QStringLiteral("false")));
                             break;
                         }
                     });
    // The list's own changes, so that an operation that only edits the list leaves a trace.
    PlayListModel& list = form.playList();
    QObject::connect(&list, &PlayListModel::modelReset, &form,
                     [this] { log.add(QStringLiteral("list.reset")); });
    QObject::connect(&list, &PlayListModel::rowsInserted, &form,
                     [this](const QModelIndex&, int row) {
                         log.add(QStringLiteral("list.insert(%1)").arg(row));
                     });
    QObject::connect(&list, &PlayListModel::rowsRemoved, &form,
                     [this](const QModelIndex&, int row) {
                         log.add(QStringLiteral("list.remove(%1)").arg(row));
                     });
    // What the real window does around these two requests.
    window.onPopupTrayMenu = [this] { form.menuOpening(MenuName::Tray); };
    window.onRequestClose = [this] {
        bool cancel = false;
        form.Form_Unload(cancel);
        closed = !cancel;
    };
}

void FormFixture::load() {
    form.Form_Load();
    log.clear();
    messages.shown.clear();
}

void FormFixture::add(const QStringList& paths) {
    for (const QString& path : paths) {
        fileDialog.script.append({FileDialogOutcome::Chosen, path, {}});
        form.run(QStringLiteral("Command1_Click"));
    }
    log.clear();
}

void FormFixture::settle() {
    // A handler may queue a further event; a few rounds let those arrive too.
    for (int round = 0; round < 3; ++round)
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
