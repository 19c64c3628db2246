/*
 * Builds the About window from fixed twips coordinates and passes each click on its web link, mail
 * link, logo and System Info button to the matching action it was given, while Okay closes it. The
 * constructor styles the window, then adds the picture and captions, the links and logo, and the
 * two buttons. Each child is placed with setTwipsGeometry, so the layout scales with the screen's
 * DPI.
 */
#include "dialogs/about_dialog.h"

#include "desktop/maker_addresses.h"
#include "dialogs/clickable_label.h"
#include "dialogs/dialog_style.h"
#include "dialogs/twips_geometry.h"

#include <QPixmap>
#include <QPushButton>
#include <utility>

#ifndef SONAVEK_VERSION
// Gives the version label something to format when the build passes no version, so the file still
// compiles.
#define SONAVEK_VERSION ""
#endif

namespace sonavek {

namespace {

constexpr qreal labelPointSize = 9.75;
// The links start left of the picture column so the whole mail address fits on its line; they
// end where the picture column does.
constexpr int LinksLeft = 2520;
// 6375 - 2520 = 3855 twips, so each link ends exactly at 6375 twips from the dialog's left edge.
constexpr int LinksWidth = 6375 - LinksLeft;

// Calling an empty std::function throws std::bad_function_call, so an action left unset is skipped
// here and a click on it does nothing.
void run(const std::function<void()>& action) {
    if (action)
        action();
}

// The dialog is the label's Qt parent, so the dialog owns the label and deletes it.
QLabel* addLabel(QWidget* parent, const char* name, const QString& text, qreal pointSize,
                 bool bold = false) {
    auto* label = new QLabel(text, parent);
    label->setObjectName(QLatin1String(name));
    label->setFont(dialog_style::font(pointSize, bold));
    return label;
}

} // namespace

AboutDialog::AboutDialog(AboutActions actions, QWidget* parent)
    : QDialog(parent), actions_(std::move(actions)) {
    dialog_style::makeFixedDialog(*this, QStringLiteral("About Brumo Sonavek"), 6510, 5430);
    // Only the window colour changes in a copy of the dialog's palette; auto-fill makes Qt paint
    // that grey behind the children.
    QPalette grey = palette();
    grey.setColor(QPalette::Window, dialog_style::background);
    setPalette(grey);
    setAutoFillBackground(true);

    // Creation order is also Qt's default tab order among the children.
    addDecorations();
    addLinks();
    addButtons();
}

void AboutDialog::addDecorations() {
    auto* icon = new QLabel(this);
    icon->setObjectName(QStringLiteral("Image1"));
    icon->setPixmap(QPixmap(QStringLiteral(":/images/icon-48.png")));
    icon->setScaledContents(true);
    // At 96 DPI, 15 twips make one pixel, so this is a 48 x 48 pixel square at (24, 24); scaled
    // contents stretch the picture to whatever size the DPI gives.
    setTwipsGeometry(*icon, 360, 360, 720, 720);

    QLabel* name = addLabel(this, "Label1", QStringLiteral("Brumo Sonavek"), 16, true);
    setTwipsGeometry(*name, 1320, 360, 3240, 480);

    QLabel* version =
        addLabel(this, "Label2", QStringLiteral("Version %1").arg(SONAVEK_VERSION), labelPointSize);
    setTwipsGeometry(*version, 1320, 840, 3240, 300);

    QLabel* about = addLabel(this, "Label3",
                             QStringLiteral("A small player for MP3 and MP2 play lists.\n\n"
                                            "Free to use and to give away."),
                             labelPointSize);
    about->setWordWrap(true);
    about->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    setTwipsGeometry(*about, 360, 1440, 4080, 1200);
}

void AboutDialog::addLinks() {
    QLabel* web = addLabel(this, "Label11", QStringLiteral("Web:"), labelPointSize);
    setTwipsGeometry(*web, LinksLeft, 2520, 975, 255);
    // Widened only after its place and font are set, as widenToCaption requires.
    dialog_style::widenToCaption(*web);

    auto* webLink = new ClickableLabel(maker::webHost, this);
    webLink->setObjectName(QStringLiteral("Label8"));
    webLink->setFont(dialog_style::font(labelPointSize));
    // makeLink copies the label's current text into its tooltip, so it must follow the constructor
    // that set the text.
    dialog_style::makeLink(*webLink);
    setTwipsGeometry(*webLink, LinksLeft, 2760, LinksWidth, 375);
    dialog_style::widenToCaption(*webLink);
    connect(webLink, &ClickableLabel::clicked, this, &AboutDialog::Label8_Click);

    QLabel* mail = addLabel(this, "Label12", QStringLiteral("Email:"), labelPointSize);
    setTwipsGeometry(*mail, LinksLeft, 3120, 615, 255);
    dialog_style::widenToCaption(*mail);

    auto* mailLink = new ClickableLabel(maker::mailAddress, this);
    mailLink->setObjectName(QStringLiteral("Label10"));
    mailLink->setFont(dialog_style::font(labelPointSize));
    dialog_style::makeLink(*mailLink);
    setTwipsGeometry(*mailLink, LinksLeft, 3360, LinksWidth, 375);
    dialog_style::widenToCaption(*mailLink);
    connect(mailLink, &ClickableLabel::clicked, this, &AboutDialog::Label10_Click);

    auto* logo = new ClickableLabel(this);
    logo->setObjectName(QStringLiteral("Image3"));
    logo->setPixmap(QPixmap(QStringLiteral(":/images/logo.png")));
    logo->setScaledContents(true);
    logo->setCursor(Qt::PointingHandCursor);
    setTwipsGeometry(*logo, 5280, 3720, 1050, 795);
    connect(logo, &ClickableLabel::clicked, this, &AboutDialog::Image3_Click);
}

void AboutDialog::addButtons() {
    auto* okay = new QPushButton(QStringLiteral("&Okay"), this);
    okay->setObjectName(QStringLiteral("Command1"));
    okay->setDefault(true);
    setTwipsGeometry(*okay, 5280, 4800, 1095, 255);
    connect(okay, &QPushButton::clicked, this, &AboutDialog::Command1_Click);

    // Just above the Okay button and clear of it: laid out to overlap it by a pixel, it would
    // lose the foot of its caption under the other.
    auto* systemInfo = new QPushButton(QStringLiteral("&System Info"), this);
    systemInfo->setObjectName(QStringLiteral("Command2"));
    setTwipsGeometry(*systemInfo, 5280, 4545, 1095, 255);
    // Top and height are rounded separately, so their sum can pass Okay's top. At 144 DPI the top
    // becomes 455 (from 454.5) and the height 26 (from 25.5), ending at 481, one past Okay at 480.
    // Setting the height to the gap between the two tops, here 25, makes the buttons meet exactly.
    systemInfo->setGeometry(systemInfo->x(), systemInfo->y(), systemInfo->width(),
                            okay->y() - systemInfo->y());
    connect(systemInfo, &QPushButton::clicked, this, &AboutDialog::Command2_Click);
    // Tabbing goes from Okay to System Info.
    setTabOrder(okay, systemInfo);
}

void AboutDialog::Label8_Click() {
    run(actions_.webLinkClicked);
}

void AboutDialog::Label10_Click() {
    run(actions_.mailLinkClicked);
}

void AboutDialog::Image3_Click() {
    run(actions_.logoClicked);
}

void AboutDialog::Command1_Click() {
    // The window was made with WA_DeleteOnClose, so closing it also deletes it.
    close();
}

void AboutDialog::Command2_Click() {
    run(actions_.systemInfoClicked);
}

} // namespace sonavek
