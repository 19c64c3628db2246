/*
 * Fake services for tests: each method appends a short entry to the shared CallLog, updates public
 * fields the test sets and reads, and answers from scripts or fields instead of from the system.
 * Scripted answers are taken front first, so a test queues them in the order the code under test
 * will ask. Signals that real services deliver later are posted with Qt::QueuedConnection, so they
 * arrive only once the test runs the event loop; until then only the fake's fields have changed.
 * Hooks such as onShow run inside the call, before it returns.
 */
#include "fakes.h"

#include <QMetaObject>

namespace sonavek::test {

MessageAnswer FakeMessageBox::show(const QString& text, MessageStyle style, const QString& title) {
    log_.add(QStringLiteral("message(%1)").arg(text));
    // The box is recorded before onShow runs, so a hook can already find this box in shown.
    shown.append({text, style, title});
    if (onShow)
        onShow();
    if (!answers.isEmpty())
        return answers.takeFirst();
    // With an empty script, an Ok-only box answers Ok and any other button set answers Yes; a box
    // with buttons other than Ok therefore returns Yes.
    return style.buttons == MessageButtons::Ok ? MessageAnswer::Ok : MessageAnswer::Yes;
}

FileDialogResult FakeFileDialog::answer(const char* kind, const CommonDialogSettings& settings) {
    log_.add(QStringLiteral("dialog.%1(%2)").arg(QLatin1String(kind), settings.title));
    shownWith.append(settings);
    // An empty script reads as a cancelled dialog with default remaining fields, so an unscripted
    // dialog never yields a file.
    if (script.isEmpty())
        return {FileDialogOutcome::Cancelled, {}, {}};
    return script.takeFirst();
}

FileDialogResult FakeFileDialog::showOpen(const CommonDialogSettings& settings) {
    return answer("open", settings);
}

FileDialogResult FakeFileDialog::showSave(const CommonDialogSettings& settings) {
    return answer("save", settings);
}

void FakePlayer::load(const QString& path) {
    log_.add(QStringLiteral("player.load(%1)").arg(path));
}

void FakePlayer::start() {
    log_.add(QStringLiteral("player.start"));
    playing = true;
    paused = false;
}

void FakePlayer::pauseToggle() {
    log_.add(QStringLiteral("player.pause"));
    // Toggling only while playing keeps paused false whenever nothing plays.
    if (playing)
        paused = !paused;
}

void FakePlayer::stop() {
    log_.add(QStringLiteral("player.stop"));
    // Only a running playback ends, so stop() while idle posts no threadEnded().
    if (playing)
        endPlayback();
}

void FakePlayer::endPlayback() {
    playing = false;
    paused = false;
    // The state is cleared at once, but threadEnded() reaches listeners only when the event loop
    // next runs.
    QMetaObject::invokeMethod(this, &Player::threadEnded, Qt::QueuedConnection);
}

void FakePlayer::queueNext(const QStringList& paths) {
    log_.add(QStringLiteral("player.queueNext(%1)").arg(paths.join(QLatin1String(", "))));
}

std::optional<qint64> FakePlayer::lengthOf(const QString& path) const {
    const auto found = lengths.constFind(path);
    // A path missing from lengths gives nullopt.
    return found == lengths.constEnd() ? std::nullopt : std::optional<qint64>(*found);
}

void FakePlayer::endSoon() {
    QMetaObject::invokeMethod(this, &Player::endingSoon, Qt::QueuedConnection);
}

bool FakeMixer::open() {
    log_.add(QStringLiteral("mixer.open"));
    return opens;
}

bool FakeMixer::findSpeakerVolume(MixerControl& found) {
    log_.add(QStringLiteral("mixer.find"));
    if (!hasSpeaker)
        return false;
    found = control;
    return true;
}

std::optional<quint32> FakeMixer::readLevel(const MixerControl& c) {
    log_.add(QStringLiteral("mixer.read(%1)").arg(c.controlId));
    // Reads give nullopt while the mixer does not open or has no speaker, whatever level holds.
    return opens && hasSpeaker ? level : std::nullopt;
}

bool FakeMixer::writeLevel(const MixerControl& c, quint32 value) {
    log_.add(QStringLiteral("mixer.write(%1)").arg(value));
    // A write succeeds only for the configured control's controlId; on failure level keeps its old
    // value.
    if (!opens || !hasSpeaker || c.controlId != control.controlId)
        return false;
    level = value;
    return true;
}

void FakeMixer::changeLevelElsewhere(quint32 newLevel) {
    // level changes at once, so a read before the loop runs already sees newLevel; only the signal
    // waits.
    level = newLevel;
    QMetaObject::invokeMethod(
        this, [this, newLevel] { emit levelChanged(newLevel); }, Qt::QueuedConnection);
}

void FakeMixer::setAvailable(bool available, quint32 levelThen) {
    opens = available;
    // opens governs readLevel and writeLevel immediately, while availableChanged waits for the
    // event loop.
    level = levelThen;
    QMetaObject::invokeMethod(
        this, [this, available] { emit availableChanged(available); }, Qt::QueuedConnection);
}

void FakeTrayIcon::add() {
    log_.add(QStringLiteral("tray.add"));
    shown = true;
}

void FakeTrayIcon::setAvailable(bool nowAvailable) {
    available = nowAvailable;
    // availabilityChanged carries no value; listeners call isAvailable(), which already returns
    // the new state.
    QMetaObject::invokeMethod(this, &TrayIcon::availabilityChanged, Qt::QueuedConnection);
}

void FakeTrayIcon::remove() {
    log_.add(QStringLiteral("tray.remove"));
    shown = false;
}

void FakeWindowHost::showWindow() {
    log_.add(QStringLiteral("window.show"));
    visible = true;
    active = true;
}

void FakeWindowHost::hideWindow() {
    log_.add(QStringLiteral("window.hide"));
    visible = false;
    active = false;
}

void FakeWindowHost::minimizeWindow() {
    log_.add(QStringLiteral("window.minimize"));
    // Minimizing leaves visible true, so isWindowActive() turns false while the window still
    // counts as visible.
    active = false;
}

void FakeWindowHost::takeForeground() {
    log_.add(QStringLiteral("window.takeForeground"));
}

void FakeWindowHost::requestClose() {
    log_.add(QStringLiteral("window.requestClose"));
    if (onRequestClose)
        onRequestClose();
}

void FakeWindowHost::popupTrayMenu() {
    log_.add(QStringLiteral("window.popupTrayMenu"));
    if (onPopupTrayMenu)
        onPopupTrayMenu();
}

void FakeWindowHost::showAbout() {
    log_.add(QStringLiteral("window.showAbout"));
}

void FakeWindowHost::showDisclaimer() {
    log_.add(QStringLiteral("window.showDisclaimer"));
}

QList<HotKey> FakeHotKeySource::start() {
    log_.add(QStringLiteral("hotkeys.start"));
    // Returns the keys the test put in refused; an empty list reports none refused.
    return refused;
}

void FakeShellLauncher::open(const QString& address, LaunchDone done) {
    log_.add(QStringLiteral("shell.open(%1)").arg(address));
    // With answerLater, done is kept until answer() is called; otherwise it runs before open()
    // returns, with result and resultCode.
    if (answerLater)
        waiting.push_back(std::move(done));
    else
        done(result, resultCode);
}

void FakeShellLauncher::answer(LaunchOutcome outcome, std::optional<int> systemCode) {
    // Waiting callbacks end first-in first-out; answer() needs at least one waiting launch.
    LaunchDone done = std::move(waiting.front());
    waiting.erase(waiting.begin());
    done(outcome, systemCode);
}

bool FakeSystemInfoLauncher::start() {
    log_.add(QStringLiteral("sysinfo.start"));
    return found;
}

} // namespace sonavek::test
