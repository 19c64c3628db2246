#include "play_list_fixture.h"

#include <QDir>
#include <QFile>
#include <QTest>

namespace sonavek::test {

PlayListFixture::PlayListFixture(QChar separator)
    : editor(controls, playList, dialog, fileDialog, messages, separator),
      storage(controls, playList, dialog, fileDialog, messages) {
    controls.add(QStringLiteral("Command1"), {QStringLiteral("&Add"), true, true});
    controls.add(QStringLiteral("Command2"), {QStringLiteral("&Play"), false, true});
    controls.add(QStringLiteral("Command4"), {QStringLiteral("&Remove"), false, true});
    controls.add(QStringLiteral("playmenu2"), {QStringLiteral("&Play"), false, true});
    QObject::connect(
        &controls, &ControlState::changed, [this](const QString& name, ControlField field) {
            if (field == ControlField::Enabled)
                enabledChanges << name + (controls.isEnabled(name) ? QStringLiteral(" on")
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
    QCOMPARE(playList.append(texts), static_cast<int>(texts.size()));
}

void PlayListFixture::answerDialog(const QString& result) {
    // A cancel leaves the file name empty; Save and Load take that as cancelled whether or
    // not cancelling is reported as a failure.
    fileDialog.script << FakeFileDialog::Step{
        result.isEmpty() ? FileDialogOutcome::Cancelled : FileDialogOutcome::Chosen, result, {}};
}

void PlayListFixture::add(const QString& result) {
    answerDialog(result);
    editor.Command1_Click();
}

SaveOutcome PlayListFixture::save(const QString& path) {
    answerDialog(path);
    return storage.SavePlayListMenu_Click();
}

void PlayListFixture::load(const QString& path) {
    answerDialog(path);
    storage.LoadPlayListMenu_Click();
}

QStringList PlayListFixture::messageTexts() const {
    QStringList texts;
    for (const ShownMessage& m : messages.shown)
        texts << m.text;
    return texts;
}

QStringList numberedEntries(int n, int first) {
    QStringList texts;
    texts.reserve(n);
    for (int i = first; i < first + n; ++i)
        texts << QStringLiteral("/m/%1.mp3").arg(i);
    return texts;
}

QString multipleChoice(const QStringList& pieces) {
    return pieces.join(QChar(u'\0'));
}

QStringList filesIn(const QString& folder) {
    return QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System);
}

QString saveFailure(const QString& path) {
    return QStringLiteral("The play list could not be saved to \"%1\": ").arg(path);
}

QString loadFailure(const QString& path) {
    return QStringLiteral("The play list \"%1\" could not be read: ").arg(path);
}

void verifyFailureBox(const ShownMessage& box, const QString& opening, int errorNumber) {
    QVERIFY2(box.text.startsWith(opening), qPrintable(box.text));
    const QString reason = box.text.mid(opening.size());
    if (errorNumber != 0)
        QCOMPARE(reason, qt_error_string(errorNumber));
    QVERIFY2(!reason.isEmpty() && reason != QStringLiteral("Unknown error"), qPrintable(box.text));
    QCOMPARE(box.style, 0x30u);
    QVERIFY(box.title.isEmpty());
}

QByteArray fileContent(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void writeFile(const QString& path, const QByteArray& content) {
    QFile file(path);
    QVERIFY2(file.open(QIODevice::WriteOnly), qPrintable(file.errorString()));
    QCOMPARE(file.write(content), content.size());
}

} // namespace sonavek::test
