#pragma once

#include "dialogs/about_actions.h"

#include <QPointer>

class QWidget;

namespace sonavek {

class AboutDialog;
class DisclaimerDialog;

// Keeps at most one About and one Disclaimer dialog open for the main window. Showing one
// that is already open brings that one to the front instead of opening another.
class ModelessDialogs {
public:
    ModelessDialogs(QWidget* owner, AboutActions actions);

    void showAbout();
    void showDisclaimer();

    // The open dialogs, or null when closed.
    AboutDialog* about() const;
    DisclaimerDialog* disclaimer() const;

private:
    QWidget* owner_;
    AboutActions actions_;
    QPointer<AboutDialog> about_;
    QPointer<DisclaimerDialog> disclaimer_;
};

} // namespace sonavek
