/*
 * Shows the fixed disclaimer text, centred, in a read-only scrolling box above a full-width Okay
 * button that closes the window. Closing also deletes it, because makeFixedDialog sets
 * delete-on-close.
 */
#include "dialogs/disclaimer_dialog.h"

#include "dialogs/dialog_style.h"
#include "dialogs/twips_geometry.h"

#include <QPushButton>
#include <QTextBlockFormat>
#include <QTextCursor>
#include <QTextEdit>

namespace sonavek {

DisclaimerDialog::DisclaimerDialog(QWidget* parent) : QDialog(parent) {
    dialog_style::makeFixedDialog(*this, QStringLiteral("Disclaimer:"), 4680, 3195);

    auto* box = new QTextEdit(this);
    box->setObjectName(QStringLiteral("Text1"));
    box->setFont(dialog_style::font(9));
    box->setAcceptRichText(false);
    box->setPlainText(text());
    box->setReadOnly(true);
    box->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // With the horizontal bar off and QTextEdit's default wrapping to the widget's width, long
    // lines wrap instead of scrolling sideways.
    box->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Must come after setPlainText, which replaces the document's blocks. Selecting the whole
    // document and merging a centred block format centres every paragraph and keeps their other
    // formatting.
    QTextCursor all(box->document());
    all.select(QTextCursor::Document);
    QTextBlockFormat centred;
    centred.setAlignment(Qt::AlignHCenter);
    all.mergeBlockFormat(centred);
    setTwipsGeometry(*box, 120, 120, 4455, 2655);

    auto* okay = new QPushButton(QStringLiteral("&Okay"), this);
    okay->setObjectName(QStringLiteral("Command1"));
    okay->setFont(dialog_style::font(11.25, true));
    okay->setDefault(true);
    setTwipsGeometry(*okay, 120, 2760, 4455, 375);
    connect(okay, &QPushButton::clicked, this, &DisclaimerDialog::Command1_Click);
    // Focus on the button, not in the text, so Enter closes the box at once.
    okay->setFocus();
}

QString DisclaimerDialog::text() {
    return QStringLiteral(
        "Brumo Sonavek is a free program. It is provided \"as is\", without warranty of any "
        "kind, either expressed or implied, including any warranty that it is fit for a "
        "particular purpose.\n\n"
        "You use it entirely at your own risk. The maker is not liable for any damage, loss "
        "of data or other loss that comes from using this program or from being unable to "
        "use it.\n\n"
        "MP3 and MP2 audio decoding technology and all trademarks named here belong to their "
        "respective owners.");
}

void DisclaimerDialog::Command1_Click() {
    close();
}

} // namespace sonavek
