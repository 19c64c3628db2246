#include "dialogs/modeless_dialogs.h"

#include "dialogs/about_dialog.h"
#include "dialogs/disclaimer_dialog.h"
#include "dialogs/twips.h"
#include "platform/qt/taskbar_entry.h"

#include <utility>

namespace sonavek {

namespace {

void bringToFront(QWidget* dialog) {
    dialog->show();
    dialog->raise();
    dialog->activateWindow();
}

// Where the About dialog opens on the screen, in twips.
constexpr int AboutLeft = 2340;
constexpr int AboutTop = 1935;

} // namespace

ModelessDialogs::ModelessDialogs(AboutActions actions) : actions_(std::move(actions)) {}

ModelessDialogs::~ModelessDialogs() {
    delete about_;
    delete disclaimer_;
}

void ModelessDialogs::showAbout() {
    if (!about_) {
        about_ = new AboutDialog(actions_, nullptr);
        about_->move(twipsToPixels(AboutLeft, about_->logicalDpiX()),
                     twipsToPixels(AboutTop, about_->logicalDpiY()));
    }
    // About has no taskbar entry of its own; the Disclaimer has.
    keepOutOfTaskbar(*about_);
    bringToFront(about_);
}

// The Disclaimer opens where the window system places new windows.
void ModelessDialogs::showDisclaimer() {
    if (!disclaimer_)
        disclaimer_ = new DisclaimerDialog(nullptr);
    bringToFront(disclaimer_);
}

AboutDialog* ModelessDialogs::about() const {
    return about_;
}

DisclaimerDialog* ModelessDialogs::disclaimer() const {
    return disclaimer_;
}

} // namespace sonavek
