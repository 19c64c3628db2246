/*
 * Drives KeyReleaseFilter with scripted presses and releases and checks what each takeReleased
 * call returns. The rows expect each press to give its key at most once. A release and a press at
 * the same time stamp count as an auto-repeat. A key pressed or let go without the modifiers held
 * gives nothing.
 */
#include "platform/hotkeys/key_release_filter.h"

#include <QTest>

using namespace sonavek;

// Feeds a script of key events to a filter. Tokens: "P+3" press of P with the modifiers at
// time 3, "P~3" the same without them, "P-4" release with the modifiers still held, "P_4"
// release after they were let go, "." take the releases; each take writes the keys it gave
// and a "/".
class TestKeyReleaseFilter : public QObject {
    Q_OBJECT
private slots:
    void givesOneReleasePerPress_data() {
        QTest::addColumn<QString>("script");
        QTest::addColumn<QString>("taken");
        QTest::newRow("press and release") << "P+1 P-2 ."
                                           << "P/";
        // Each release at 5, 6 and 7 shares its time stamp with the next press, so together they
        // form a repeat; only the release at 9 gives P.
        QTest::newRow("auto-repeat while held") << "P+1 P-5 P+5 P-6 P+6 P-7 P+7 P-9 ."
                                                << "P/";
        // The take after P-5 P+5 gives nothing, because that pair is a repeat; P comes only with
        // the release at 9.
        QTest::newRow("held across takes") << "P+1 . P-5 P+5 . P-9 ."
                                           << "//P/";
        QTest::newRow("pressed again later") << "P+1 P-2 P+3 P-4 ."
                                             << "PP/";
        QTest::newRow("two keys, in release order") << "P+1 M+2 M-3 P-4 ."
                                                    << "MP/";
        // A release at 5 followed at 5 by a press of another key is no repeat, so P is still
        // given.
        QTest::newRow("repeat press of another key") << "P+1 P-5 M+5 ."
                                                     << "P/";
        QTest::newRow("without the modifiers") << "P~1 P-2 ."
                                               << "/";
        QTest::newRow("held before watching began") << "P-2 ."
                                                    << "/";
        // Once the repeat press at 5 comes without the modifiers, the held press no longer yields
        // its release.
        QTest::newRow("modifier let go while repeating") << "P+1 P-5 P~5 P_6 ."
                                                         << "/";
        QTest::newRow("modifiers let go before the key") << "P+1 P_2 ."
                                                         << "/";
        QTest::newRow("then typed again properly") << "P+1 P_2 P+3 P-4 ."
                                                   << "P/";
        QTest::newRow("each release taken once") << "P+1 P-2 . ."
                                                 << "P//";
    }

    void givesOneReleasePerPress() {
        QFETCH(QString, script);
        QFETCH(QString, taken);
        KeyReleaseFilter filter;
        QString result;
        for (const QString& token : script.split(' ')) {
            if (token == QLatin1String(".")) {
                // The filter gives key codes, turned back into the script's letters.
                for (int key : filter.takeReleased())
                    result += QChar(key);
                result += '/';
                continue;
            }
            const int key = token.at(0).unicode();
            // The time is everything after the key and the sign, so "P+13" reads 13.
            const quint32 time = token.mid(2).toUInt();
            switch (token.at(1).toLatin1()) {
            case '+':
                filter.press(key, time, true);
                break;
            case '~':
                filter.press(key, time, false);
                break;
            case '-':
                filter.release(key, time, true);
                break;
            case '_':
                filter.release(key, time, false);
                break;
            default:
                QFAIL(qPrintable("bad token " + token));
            }
        }
        QCOMPARE(result, taken);
        // Every script ends with a take, so nothing may be left waiting.
        QVERIFY(!filter.hasPending());
    }
};

QTEST_APPLESS_MAIN(TestKeyReleaseFilter)
#include "test_key_release_filter.moc"
