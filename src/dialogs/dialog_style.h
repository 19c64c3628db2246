#pragma once

#include <QColor>
#include <QFont>
#include <QString>

class QDialog;
class QLabel;

namespace sonavek::dialog_style {

// The dialogs' face: a playful font on a plain grey ground.
inline const QString fontFamily = QStringLiteral("Comic Sans MS");
inline const QColor background = QColor(0xC0, 0xC0, 0xC0);
inline const QColor linkColour = QColor(0x00, 0x00, 0xFF);

QFont font(qreal pointSize, bool bold = false);
// A fixed-size window of its own with a title bar only: no system menu, minimize, maximize or
// close box.
void makeFixedDialog(QDialog& dialog, const QString& title, int widthTwips, int heightTwips);
// Widens a one-line label to its whole caption where the font in use is wider than the one the
// layout was made for (a system without Comic Sans MS draws another face), as far as the
// window's edge; place and height stay. Call after placing it and setting its font.
void widenToCaption(QLabel& label);
// Blue, bold and underlined with a hand cursor, as links are drawn. Call after setting the text.
void makeLink(QLabel& label);

} // namespace sonavek::dialog_style
