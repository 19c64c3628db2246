#include "dialogs/modeless_dialogs.h"

#include "dialogs/about_dialog.h"
#include "dialogs/disclaimer_dialog.h"

#include <utility>

namespace sonavek {

namespace {

void bringToFront(QWidget* dialog) {
    dialog->show();
    dialog->raise();
    dialog->activateWindow();
}

} // namespace

ModelessDialogs::ModelessDialogs(QWidget* owner, AboutActions actions)
    : owner_(owner), actions_(std::move(actions)) {}

void ModelessDialogs::showAbout() {
    if (!about_)
        about_ = new AboutDialog(actions_, owner_);
    bringToFront(about_);
}

void ModelessDialogs::showDisclaimer() {
    if (!disclaimer_)
        disclaimer_ = new DisclaimerDialog(owner_);
    bringToFront(disclaimer_);
}

AboutDialog* ModelessDialogs::about() const {
    return about_;
}

DisclaimerDialog* ModelessDialogs::disclaimer() const {
    return disclaimer_;
}

} // namespace sonavek
