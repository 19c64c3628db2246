#pragma once

#include "form_fixture.h"

#include <QStringList>

namespace sonavek::test {

// The control-state tables of playback, as they read in the fixture's trace, in their order.

// Play, around its advance (player calls, if any, go between the two halves) and before the
// window goes to the tray.
inline QStringList playTableBeforeAdvance() {
    return QStringList{setCaption(QStringLiteral("Command2"), QStringLiteral("&Stop")),
                       setCaption(QStringLiteral("playmenu2"), QStringLiteral("&Stop")),
                       setCaption(QStringLiteral("PlayTray"), QStringLiteral("Stop"))} +
           setEnabled({"PauseMenu2", "PauseTray", "NextMenu", "NextTray", "PrevTray", "PrevMenu"},
                      true);
}

inline QStringList playTableAfterAdvance() {
    return setEnabled({"Command1", "AddMenu", "AddTray", "RemoveMenu"}, false) +
           setEnabled({"NextTray", "PrevTray"}, true);
}

inline QStringList endOfListTable() {
    return setEnabled({"Command1", "Command4"}, true) +
           setEnabled({"PauseMenu2", "PauseTray", "PrevTray", "PrevMenu", "NextTray", "NextMenu"},
                      false) +
           QStringList{setCaption(QStringLiteral("Command2"), QStringLiteral("&Play")),
                       setCaption(QStringLiteral("PlayTray"), QStringLiteral("Play")),
                       setCaption(QStringLiteral("playmenu2"), QStringLiteral("&Play"))};
}

inline QStringList stopTable() {
    return setEnabled({"PrevTray", "PrevMenu", "NextTray", "NextMenu", "PauseMenu2", "PauseTray"},
                      false) +
           QStringList{setCaption(QStringLiteral("Command2"), QStringLiteral("&Play")),
                       setCaption(QStringLiteral("playmenu2"), QStringLiteral("&Play")),
                       setCaption(QStringLiteral("PlayTray"), QStringLiteral("Play"))} +
           setEnabled({"playfromcurrentmenu", "PlayCurrentTray", "Command1", "Command2", "AddMenu",
                       "AddTray", "RemoveMenu"},
                      true);
}

inline QStringList stopCompletedTable() {
    return QStringList{setCaption(QStringLiteral("Command2"), QStringLiteral("&Play"))} +
           setEnabled({"Command1", "Command4"}, true) +
           QStringList{setCaption(QStringLiteral("playmenu2"), QStringLiteral("&Play")),
                       setCaption(QStringLiteral("PlayTray"), QStringLiteral("Play"))} +
           setEnabled({"PauseMenu2", "PauseTray", "PrevTray", "PrevMenu", "NextTray", "NextMenu"},
                      false);
}

inline QStringList playFromSelectedTable() {
    return QStringList{setCaption(QStringLiteral("Command2"), QStringLiteral("&Stop")),
                       setCaption(QStringLiteral("playmenu2"), QStringLiteral("&Stop"))} +
           setEnabled({"Command1", "Command4"}, false) +
           QStringList{setEnabled(QStringLiteral("PauseMenu2"), true),
                       setEnabled(QStringLiteral("playfromcurrentmenu"), false)} +
           setEnabled({"NextMenu", "PrevMenu", "PrevTray", "NextTray"}, true);
}

// "/m/0.mp3", "/m/1.mp3", ...
inline QStringList numberedPaths(int count) {
    QStringList list;
    for (int i = 0; i < count; ++i)
        list << QStringLiteral("/m/%1.mp3").arg(i);
    return list;
}

inline QStringList loadAndStart(const QString& path) {
    return {QStringLiteral("player.load(%1)").arg(path), QStringLiteral("player.start")};
}

// Loads the form with the given entries, plays from entry 0 and lets entries end until entry
// `playing` plays; the trace is then emptied. playing -1: loaded and never played.
inline void startAt(FormFixture& f, const QStringList& paths, int playing) {
    f.load();
    f.add(paths);
    if (playing >= 0) {
        f.form.run(QStringLiteral("Command2_Click"));
        for (int i = 0; i < playing; ++i)
            f.endPlayback();
    }
    f.log.clear();
    f.messages.shown.clear();
}

} // namespace sonavek::test
