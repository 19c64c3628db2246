#pragma once

#include "controls/control_state.h"
#include "fakes.h"
#include "playlist/play_list_editor.h"
#include "playlist/play_list_model.h"
#include "playlist/play_list_storage.h"
#include "services/file_dialog.h"

#include <QTemporaryDir>
#include <functional>

namespace sonavek::test {

// The play list and its commands wired to fakes as the main window wires them, with the
// controls they switch in their start state, and a scratch folder for play-list files.
struct PlayListFixture {
    PlayListFixture();
    // Fails the test when a scripted answer was left unused: the flow was not the one meant.
    ~PlayListFixture();

    QStringList entries() const;
    // Puts entries into the list directly, as if added earlier.
    void fill(const QStringList& texts);
    // The dialog of the next command answers with these files; none cancels it.
    void answerDialog(const QStringList& paths);
    void add(const QStringList& paths);
    SaveOutcome save(const QString& path);
    void load(const QString& path);
    QString path(const QString& name) const { return dir.filePath(name); }
    QStringList messageTexts() const;

    CallLog log;
    FakeFileDialog fileDialog{log};
    FakeMessageBox messages{log};
    ControlState controls;
    PlayListModel playList;
    CommonDialogSettings dialog;
    PlayListEditor editor;
    PlayListStorage storage;
    QTemporaryDir dir;
    // Every enabled-state change in order, as "Command2 on" or "Command4 off".
    QStringList enabledChanges;
};

// A series of commands run on a fixture, for data tables.
using Steps = std::function<void(PlayListFixture&)>;

// n distinct entry texts: /m/0.mp3, /m/1.mp3, ...
QStringList numberedEntries(int n, int first = 0);

// Files chosen together in one folder, as full paths.
QStringList inFolder(const QString& folder, const QStringList& names);

// The files of a folder, hidden ones too: a save must leave no scraps behind.
QStringList filesIn(const QString& folder);

// The openings of the boxes that report a failed save or load, the path in the system's own
// form; the reason follows.
QString saveFailure(const QString& path);
QString loadFailure(const QString& path);
// Checks a failure box: it names the path and gives a reason, the system's own text for the
// error number when there is one (0: a reason of Qt's own; see systemErrorNumber).
void verifyFailureBox(const ShownMessage& box, const QString& opening, int errorNumber);

// The bytes of a file, or an empty array for a missing one.
QByteArray fileContent(const QString& path);
void writeFile(const QString& path, const QByteArray& content);

} // namespace sonavek::test

Q_DECLARE_METATYPE(sonavek::test::Steps)
