#include "platform/qt/qt_message_box.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QMessageBox>
#include <QTest>
#include <QTimer>
#include <optional>

using namespace sonavek;

Q_DECLARE_METATYPE(sonavek::MessageStyle)
Q_DECLARE_METATYPE(sonavek::MessageAnswer)

namespace {

const QString FirstFile = QStringLiteral(
    "You are currently playing the first file, and therefore cannot seek to the previous file.");
const QString LastFile = QStringLiteral("The current file is the last file in your list.");
const QString Closing =
    QStringLiteral("Do you wish to save your current playlist configuration before exiting?");
const QString Loading =
    QStringLiteral("Do you wish to save your current playlist configuration before continuing?");

constexpr MessageStyle Notice = MessageStyle::information();
constexpr MessageStyle ClosingQuestion{MessageButtons::YesNoCancel, MessageIcon::Question, true};
constexpr MessageStyle LoadingQuestion{MessageButtons::YesNo, MessageIcon::Question, true};

int shownBoxes() {
    int shown = 0;
    for (const QWidget* w : QApplication::topLevelWidgets())
        shown += qobject_cast<const QMessageBox*>(w) && w->isVisible() ? 1 : 0;
    return shown;
}

} // namespace

class QtMessageBoxTest : public QObject {
    Q_OBJECT
private slots:
    // A box asked for while another is open (a hot key under a box): the same notice or the
    // same closing question comes to the front rather than stacking a copy; other boxes stack.
    void askedAgainWhileOpen_data();
    void askedAgainWhileOpen();
};

void QtMessageBoxTest::askedAgainWhileOpen_data() {
    QTest::addColumn<QString>("firstText");
    QTest::addColumn<MessageStyle>("firstStyle");
    QTest::addColumn<QString>("secondText");
    QTest::addColumn<MessageStyle>("secondStyle");
    QTest::addColumn<int>("boxes");
    QTest::addColumn<MessageAnswer>("secondAnswer"); // when it returns at once

    QTest::newRow("the same notice")
        << FirstFile << Notice << FirstFile << Notice << 1 << MessageAnswer::Ok;
    QTest::newRow("the closing question again")
        << Closing << ClosingQuestion << Closing << ClosingQuestion << 1 << MessageAnswer::Cancel;
    QTest::newRow("another notice")
        << FirstFile << Notice << LastFile << Notice << 2 << MessageAnswer::Ok;
    QTest::newRow("the same text as a warning")
        << FirstFile << Notice << FirstFile << MessageStyle::warning() << 2 << MessageAnswer::Ok;
    QTest::newRow("a yes/no question again, both of whose answers act")
        << Loading << LoadingQuestion << Loading << LoadingQuestion << 2 << MessageAnswer::Ok;
}

void QtMessageBoxTest::askedAgainWhileOpen() {
    QFETCH(QString, firstText);
    QFETCH(MessageStyle, firstStyle);
    QFETCH(QString, secondText);
    QFETCH(MessageStyle, secondStyle);
    QFETCH(int, boxes);
    QFETCH(MessageAnswer, secondAnswer);

    QtMessageBox messages;
    bool secondAsked = false;
    std::optional<MessageAnswer> secondReturned;
    int mostShown = 0;
    const QDeadlineTimer deadline(20'000);

    // Armed before the first box: once the second request has been made, it counts the boxes
    // and then closes them from the top, one per tick.
    QTimer watch;
    watch.setInterval(10);
    connect(&watch, &QTimer::timeout, [&] {
        const int shown = shownBoxes();
        mostShown = std::max(mostShown, shown);
        if (!secondAsked)
            return;
        if (shown >= 2 || secondReturned || deadline.hasExpired())
            if (auto* top = qobject_cast<QMessageBox*>(QApplication::activeModalWidget()))
                top->reject();
    });
    watch.start();
    // Runs inside the first box's own event loop, as a hot key would.
    QTimer::singleShot(0, [&] {
        secondAsked = true;
        secondReturned = messages.show(secondText, secondStyle, {});
    });
    messages.show(firstText, firstStyle, {});

    QVERIFY(!deadline.hasExpired());
    QVERIFY(secondReturned.has_value());
    QCOMPARE(mostShown, boxes);
    if (boxes == 1)
        QCOMPARE(*secondReturned, secondAnswer);
    QTRY_COMPARE(shownBoxes(), 0);
}

QTEST_MAIN(QtMessageBoxTest)
#include "test_qt_message_box.moc"
