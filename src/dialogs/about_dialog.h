#pragma once

#include "dialogs/about_actions.h"

#include <QDialog>

class QPushButton;

namespace sonavek {

class ClickableLabel;

// The About box: the program's name, the maker's web and mail links, and a way to the
// system-information tool. Modeless, deleted when closed.
class AboutDialog : public QDialog {
    Q_OBJECT
public:
    explicit AboutDialog(AboutActions actions, QWidget* parent = nullptr);

public slots:
    void Label8_Click();
    void Label10_Click();
    void Image3_Click();
    void Command1_Click();
    void Command2_Click();

private:
    void addDecorations();
    void addLinks();
    void addButtons();

    AboutActions actions_;
};

} // namespace sonavek
