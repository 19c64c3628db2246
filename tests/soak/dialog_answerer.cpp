/*
 * Answers the program's modal dialogs from a 50 ms timer. look finds the active modal widget,
 * records it in answering_ so it is taken only once, and hands it to answer. answer gives it to
 * the checkpoint's script if one is set, otherwise to the message box or file dialog handler, and
 * presses Escape on any other kind. Choices are random through the shared SoakContext, and the
 * counters record how each dialog was answered.
 */
#include "dialog_answerer.h"

#include "desktop_driver.h"
#include "soak_context.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>

namespace sonavek::soak {

namespace {

// Compared as exact text: a box whose text differs in any character gets the random buttons.
const QString ExitPrompt = QStringLiteral("Do you wish to save your current playlist "
                                          "configuration before exiting?");

// Typed keys go to the focused window: the dialog has to be it first.
bool activate(QWidget* window) {
    window->activateWindow();
    // False when the focus did not arrive within Patience; the callers then skip the key.
    return QTest::qWaitFor([window] { return window->isActiveWindow(); }, test::desktop::Patience);
}

void clickCentre(QWidget* widget) {
    test::desktop::click(widget->mapToGlobal(widget->rect().center()), 1);
}

// Waits until the dialog has gone; false if it is still open at the deadline.
bool closed(const QPointer<QWidget>& dialog) {
    // A null guard counts as closed, since a deleted dialog is gone.
    return QTest::qWaitFor([dialog] { return !dialog || !dialog->isVisible(); },
                           test::desktop::Patience);
}

} // namespace

DialogAnswerer::DialogAnswerer(SoakContext& soak) : soak_(soak) {
    timer_.setInterval(50);
    connect(&timer_, &QTimer::timeout, this, &DialogAnswerer::look);
    timer_.start();
}

void DialogAnswerer::look() {
    QWidget* modal = QApplication::activeModalWidget();
    // A dialog already in answering_ is skipped, so the nested timer below never starts a second
    // answer to it.
    if (!modal || !modal->isVisible() || answering_.contains(modal))
        return;
    answering_.append(modal);
    // Qt never fires a timer again while its own slot runs: another one looks for dialogs
    // that open while this one is being answered.
    QTimer nested;
    nested.setInterval(timer_.interval());
    connect(&nested, &QTimer::timeout, this, &DialogAnswerer::look);
    // Stops when it goes out of scope at the end of look; it only fires while answer spins an
    // event loop.
    nested.start();
    answer(modal);
    answering_.removeAll(modal);
    // Guards of deleted dialogs turn null and no longer match removeAll(modal).
    answering_.removeAll(nullptr); // those deleted meanwhile
}

void DialogAnswerer::answer(QWidget* modal) {
    // A dialog not shown within Patience is left alone; it is no longer in answering_ afterwards,
    // so a later tick tries it again.
    if (!QTest::qWaitForWindowExposed(modal, test::desktop::Patience))
        return;
    if (script_) {
        // A script that returns false stays set and receives the next modal dialog too, whatever
        // its kind.
        if (script_(modal))
            script_ = nullptr;
        return;
    }
    if (auto* box = qobject_cast<QMessageBox*>(modal))
        answerMessageBox(box);
    else if (auto* dialog = qobject_cast<QFileDialog*>(modal))
        answerFileDialog(dialog);
    else if (activate(modal))
        test::desktop::key(QStringLiteral("Escape"));
}

void DialogAnswerer::answerMessageBox(QMessageBox* box) {
    const QPointer<QWidget> guard(box);
    // Counted before answering, whether or not the box then closes.
    ++messageBoxes_;
    QList<QAbstractButton*> buttons = box->buttons();
    // For a click, the exit prompt offers only its Cancel button.
    if (box->text() == ExitPrompt)
        buttons = {box->button(QMessageBox::Cancel)};
    // Now and then the keyboard: Escape takes the box's escape button.
    if (soak_.chance(20) && activate(box))
        test::desktop::key(QStringLiteral("Escape"));
    else
        clickCentre(soak_.pick(buttons));
    // The result is not used: this only waits, up to Patience, for the box to go.
    closed(guard);
}

void DialogAnswerer::answerFileDialog(QFileDialog* dialog) {
    const QPointer<QWidget> guard(dialog);
    const bool save = dialog->acceptMode() == QFileDialog::AcceptSave;
    // add means an open dialog for several existing files; any other open dialog is given a list
    // file.
    const bool add = !save && dialog->fileMode() == QFileDialog::ExistingFiles;
    // About 35% are cancelled; half of those by the Cancel button if one is found, the rest by
    // Escape.
    if (soak_.chance(35)) {
        ++cancelled_;
        auto* buttons = dialog->findChild<QDialogButtonBox*>();
        QAbstractButton* cancel = buttons ? buttons->button(QDialogButtonBox::Cancel) : nullptr;
        if (cancel && soak_.chance(50))
            clickCentre(cancel);
        else if (activate(dialog))
            test::desktop::key(QStringLiteral("Escape"));
        closed(guard);
        return;
    }
    ++givenFiles_;
    if (save) {
        test::desktop::chooseFiles(dialog, soak_.saveFolder,
                                   {soak_.pick(QStringList{QStringLiteral("saved-a.ply"),
                                                           QStringLiteral("saved-b.ply")})});
    } else if (add) {
        QStringList names;
        // One to three picks, and duplicates are removed: picks a, b, a give two names.
        const int count = 1 + int(soak_.random.bounded(3));
        for (int i = 0; i < count; ++i)
            names << soak_.pick(soak_.audioFiles);
        names.removeDuplicates();
        test::desktop::chooseFiles(dialog, soak_.audioFolder, names);
    } else {
        test::desktop::chooseFiles(dialog, soak_.listFolder, {soak_.pick(soak_.listFiles)});
    }
    closed(guard);
}

} // namespace sonavek::soak
