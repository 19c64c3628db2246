#pragma once

#include "dialogs/about_actions.h"

#include <QPointer>

class QWidget;

namespace sonavek {

class AboutDialog;
class DisclaimerDialog;

// Keeps at most one About and one Disclaimer dialog open. Showing one that is already open
// brings that one to the front instead of opening another. They are windows of their own, not
// children of the main window: it stays in view and usable beside them, and they outlive it.
class ModelessDialogs {
public:
    explicit ModelessDialogs(AboutActions actions);
    // Closes the dialogs still open.
    ~ModelessDialogs();
    ModelessDialogs(const ModelessDialogs&) = delete;
    ModelessDialogs& operator=(const ModelessDialogs&) = delete;

    void showAbout();
    void showDisclaimer();

    // The open dialogs, or null when closed.
    AboutDialog* about() const;
    DisclaimerDialog* disclaimer() const;

private:
    AboutActions actions_;
    QPointer<AboutDialog> about_;
    QPointer<DisclaimerDialog> disclaimer_;
};

} // namespace sonavek
