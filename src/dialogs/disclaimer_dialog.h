#pragma once

#include <QDialog>

namespace sonavek {

// The warranty disclaimer in a small read-only box. Modeless, deleted when closed.
class DisclaimerDialog : public QDialog {
    Q_OBJECT
public:
    explicit DisclaimerDialog(QWidget* parent = nullptr);

    // The disclaimer as the box shows it.
    static QString text();

public slots:
    void Command1_Click();
};

} // namespace sonavek
