// The main window as a screen reader reads it: the real accessibility tree, on an
// accessibility bus of the test's own, read by the same client library screen readers use.
#include "window_fixture.h"

#include <QApplication>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QSignalSpy>
#include <QTest>

using namespace sonavek;
using namespace sonavek::test;

namespace {

constexpr int Patience = 30000;

// The objects of the tree whose role is role, as the reader printed them.
QList<QJsonObject> withRole(const QJsonArray& tree, const QString& role) {
    QList<QJsonObject> found;
    for (const QJsonValue& value : tree) {
        if (value.toObject().value(QLatin1String("role")).toString() == role)
            found << value.toObject();
    }
    return found;
}

QStringList names(const QJsonArray& array) {
    QStringList list;
    for (const QJsonValue& value : array)
        list << value.toString();
    return list;
}

} // namespace

class AccessibilityTest : public QObject {
    Q_OBJECT

    QProcess busLauncher_;
    std::unique_ptr<WindowFixture> f;

    // Asks the reader for the tree. False while this process is not yet on the accessibility
    // bus; a reader that failed otherwise leaves *failed set.
    bool askReader(QJsonArray* tree, bool* failed) {
        const QString reader = qEnvironmentVariable("SONAVEK_SOURCE_DIR") +
                               QStringLiteral("/tests/app/read_accessibility_tree.py");
        QProcess process;
        QSignalSpy finished(&process, &QProcess::finished);
        process.start(QStringLiteral("/usr/bin/python3"),
                      {reader, QString::number(QCoreApplication::applicationPid())});
        // The reader calls into this process: its questions are answered while the spy's
        // event loop runs.
        if (!finished.wait(Patience)) {
            qWarning("the accessibility tree's reader did not finish");
            *failed = true;
            return true;
        }
        if (process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0) {
            *tree = QJsonDocument::fromJson(process.readAllStandardOutput()).array();
            return true;
        }
        if (process.exitCode() != 3) { // 3: not registered yet
            qWarning().noquote() << process.readAllStandardError();
            *failed = true;
            return true;
        }
        return false;
    }

    // The tree as the reader finds it, once this process is on the accessibility bus.
    QJsonArray readTree() {
        QJsonArray tree;
        bool failed = false;
        if (!QTest::qWaitFor([&] { return askReader(&tree, &failed); }, Patience) || failed)
            return {};
        return tree;
    }

private slots:
    void initTestCase() {
        busLauncher_.setProcessChannelMode(QProcess::ForwardedChannels);
        busLauncher_.start(QStringLiteral("/usr/libexec/at-spi-bus-launcher"),
                           {QStringLiteral("--launch-immediately")});
        QVERIFY(busLauncher_.waitForStarted());
        QDBusConnectionInterface* bus = QDBusConnection::sessionBus().interface();
        QVERIFY(bus);
        QTRY_VERIFY_WITH_TIMEOUT(bus->isServiceRegistered(QStringLiteral("org.a11y.Bus")),
                                 Patience);

        f = std::make_unique<WindowFixture>();
        f->start();
        QVERIFY(QTest::qWaitForWindowExposed(&f->window));
    }

    void cleanupTestCase() {
        f.reset();
        busLauncher_.terminate();
        busLauncher_.waitForFinished();
    }

    // The slider is "Volume", its value the level the label beside it shows; the label reads
    // as that level; the list is "Play list", and each entry reads as its path.
    void namesTheVolumeAndTheList() {
        const QStringList paths = {QStringLiteral("/m/first song.mp3"),
                                   QStringLiteral("/m/second.mp2")};
        for (const QString& path : paths)
            f->form.playList().append(path);
        f->form.slider().setValue(37);
        QCOMPARE(f->form.controls().caption(Control::Label1), QStringLiteral("37"));

        const QJsonArray tree = readTree();
        QVERIFY(!tree.isEmpty());

        const QList<QJsonObject> sliders = withRole(tree, QStringLiteral("slider"));
        QCOMPARE(sliders.size(), 1);
        QCOMPARE(sliders[0].value(QLatin1String("name")).toString(), QStringLiteral("Volume"));
        QCOMPARE(sliders[0].value(QLatin1String("value")).toDouble(), 37.0);

        QList<QJsonObject> levels;
        for (const QJsonObject& label : withRole(tree, QStringLiteral("label"))) {
            if (label.value(QLatin1String("name")).toString() == QLatin1String("37"))
                levels << label;
        }
        QCOMPARE(levels.size(), 1);
        QCOMPARE(levels[0].value(QLatin1String("description")).toString(),
                 QStringLiteral("Volume level"));

        const QList<QJsonObject> lists = withRole(tree, QStringLiteral("list"));
        QCOMPARE(lists.size(), 1);
        QCOMPARE(lists[0].value(QLatin1String("name")).toString(), QStringLiteral("Play list"));
        QCOMPARE(names(lists[0].value(QLatin1String("children")).toArray()), paths);
        QStringList items;
        for (const QJsonObject& item : withRole(tree, QStringLiteral("list item")))
            items << item.value(QLatin1String("name")).toString();
        QCOMPARE(items, paths);
    }
};

int main(int argc, char** argv) {
    // Qt's bridge to the accessibility bus runs whether or not a screen reader has said it
    // listens.
    qputenv("QT_LINUX_ACCESSIBILITY_ALWAYS_ON", "1");
    QApplication app(argc, argv);
    AccessibilityTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "test_accessibility.moc"
