/*
 * Builds the play-list fixture and its helpers. The constructor wires the editor and storage to
 * the fake dialogs and message box, puts every control into its command-table start state, and
 * then records each enabled-state change. The add, save and load commands each script one
 * file-dialog answer before they run the real command. The free helpers build paths, give the
 * openings of failure boxes, check those boxes, and read or write scratch files.
 */
#include "play_list_fixture.h"

#include "form/command_table.h"

#include <QDir>
#include <QFile>
#include <QTest>

namespace sonavek::test {

// editor and storage take references to members that are declared earlier in the struct, so those
// members are already built; if the declarations are reordered, they get unconstructed objects.
PlayListFixture::PlayListFixture()
    : editor(controls, playList, dialog, fileDialog, messages),
      storage(controls, playList, dialog, fileDialog, messages) {
    // The controls are reset before the connection below is made, so the start state never shows
    // up in enabledChanges.
    for (const CommandRow& row : commandTable())
        controls.reset(row.id, {row.caption, row.enabled, row.visible});
    QObject::connect(&controls, &ControlState::changed,
                     [this](Control control, ControlField field) {
                         // Only Enabled changes are logged, and isEnabled is read after the
                         // change, so "on" or "off" is the new value.
                         if (field == ControlField::Enabled)
                             enabledChanges << objectName(control) + (controls.isEnabled(control)
                                                                          ? QStringLiteral(" on")
                                                                          : QStringLiteral(" off"));
                     });
    QVERIFY(dir.isValid());
}

PlayListFixture::~PlayListFixture() {
    QVERIFY2(fileDialog.script.isEmpty(), "a scripted dialog answer was left unused");
    QVERIFY2(messages.answers.isEmpty(), "a scripted box answer was left unused");
}

QStringList PlayListFixture::entries() const {
    QStringList texts;
    for (int i = 0; i < playList.count(); ++i)
        texts << playList.text(i);
    return texts;
}

void PlayListFixture::fill(const QStringList& texts) {
    // append returns how many texts it took, so a mismatch means some texts were refused.
    QCOMPARE(playList.append(texts), static_cast<int>(texts.size()));
}

void PlayListFixture::answerDialog(const QStringList& paths) {
    // Each call queues one answer for the next dialog, and an empty list scripts a cancel.
    fileDialog.script << FileDialogResult{
        paths.isEmpty() ? FileDialogOutcome::Cancelled : FileDialogOutcome::Chosen, paths, {}};
}

void PlayListFixture::add(const QStringList& paths) {
    answerDialog(paths);
    editor.addFiles();
}

SaveOutcome PlayListFixture::save(const QString& path) {
    answerDialog(path.isEmpty() ? QStringList{} : QStringList{path});
    return storage.save();
}

void PlayListFixture::load(const QString& path) {
    answerDialog(path.isEmpty() ? QStringList{} : QStringList{path});
    storage.load();
}

QStringList PlayListFixture::messageTexts() const {
    QStringList texts;
    for (const ShownMessage& m : messages.shown)
        texts << m.text;
    return texts;
}

// For example, numberedEntries(2, 3) gives /m/3.mp3 and /m/4.mp3.
QStringList numberedEntries(int n, int first) {
    QStringList texts;
    texts.reserve(n);
    for (int i = first; i < first + n; ++i)
        texts << QStringLiteral("/m/%1.mp3").arg(i);
    return texts;
}

QStringList inFolder(const QString& folder, const QStringList& names) {
    QStringList paths;
    for (const QString& name : names)
        paths << QDir(folder).filePath(name);
    return paths;
}

QStringList filesIn(const QString& folder) {
    // Hidden and System are included so that any leftover scratch file is counted.
    return QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System);
}

QString saveFailure(const QString& path) {
    return QStringLiteral("The play list could not be saved to \"%1\": ")
        .arg(QDir::toNativeSeparators(path));
}

QString loadFailure(const QString& path) {
    return QStringLiteral("The play list \"%1\" could not be read: ")
        .arg(QDir::toNativeSeparators(path));
}

void verifyFailureBox(const ShownMessage& box, const QString& opening, int errorNumber) {
    QVERIFY2(box.text.startsWith(opening), qPrintable(box.text));
    const QString reason = box.text.mid(opening.size());
    // With errorNumber 0 the exact text is not compared, but the reason must still be non-empty
    // and not "Unknown error".
    if (errorNumber != 0)
        QCOMPARE(reason, qt_error_string(errorNumber));
    QVERIFY2(!reason.isEmpty() && reason != QStringLiteral("Unknown error"), qPrintable(box.text));
    QCOMPARE(box.style, MessageStyle::warning());
    QVERIFY(box.title.isEmpty());
}

QByteArray fileContent(const QString& path) {
    QFile file(path);
    // A file that cannot be opened gives an empty array, the same as an empty file.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void writeFile(const QString& path, const QByteArray& content) {
    QFile file(path);
    QVERIFY2(file.open(QIODevice::WriteOnly), qPrintable(file.errorString()));
    // write returns the number of bytes written, so a short write fails the test.
    QCOMPARE(file.write(content), content.size());
}

} // namespace sonavek::test
