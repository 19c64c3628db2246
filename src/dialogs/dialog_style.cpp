#include "dialogs/dialog_style.h"

#include "dialogs/twips_geometry.h"

#include <QDialog>
#include <QLabel>
#include <QPalette>
#include <algorithm>

namespace sonavek::dialog_style {

QFont font(qreal pointSize, bool bold) {
    QFont f(fontFamily);
    f.setPointSizeF(pointSize);
    f.setBold(bold);
    return f;
}

void makeFixedDialog(QDialog& dialog, const QString& title, int widthTwips, int heightTwips) {
    // A window of its own: a dialog-type window would be made a transient of the program's
    // other windows, which window systems centre it over and keep it on top of.
    dialog.setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    dialog.setWindowTitle(title);
    dialog.setModal(false);
    dialog.setFixedSize(twipsSize(dialog, widthTwips, heightTwips));
    dialog.setAttribute(Qt::WA_DeleteOnClose);
}

void widenToCaption(QLabel& label) {
    int needed = label.sizeHint().width();
    if (const QWidget* parent = label.parentWidget())
        needed = std::min(needed, parent->width() - label.x());
    if (needed > label.width())
        label.resize(needed, label.height());
}

void makeLink(QLabel& label) {
    QFont f = label.font();
    f.setBold(true);
    f.setUnderline(true);
    label.setFont(f);
    QPalette palette = label.palette();
    palette.setColor(QPalette::WindowText, linkColour);
    label.setPalette(palette);
    label.setCursor(Qt::PointingHandCursor);
    // The whole address, for when the label is too narrow to show all of it.
    label.setToolTip(label.text());
}

} // namespace sonavek::dialog_style
