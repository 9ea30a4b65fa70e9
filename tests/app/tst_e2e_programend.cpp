// The program ends while a macro's save waits for its send, on whichever page the device page
// shows: the save reaches the key that holds the macro before any page goes, and nothing is
// sent after a page has gone. The program on the default bus, a macro bound to a key through
// the button page, its file saved anew and the button page's wait begun; within the wait the
// window is destroyed, as at the program's end.

#include "MacroBlocks.h"
#include "MacroChooser.h"
#include "tst_e2e_support.h"

#include "device/PostMsg.h"
#include "pages/buttons/Buttoninterface.h"
#include "pages/macro/MacroStore.h"

#include <QScopeGuard>
#include <QStackedWidget>
#include <QTimer>

using namespace shelltest;

namespace {

const QByteArray Alpha = "1\n0x04 1 0\n300ms\n0x04 1 1\n";
// alpha as the user saved it: a pause of 800 ms and a press of B added.
const QByteArray AlphaSaved = Alpha + "800ms\n0x05 1 0\n";
constexpr int AlphaKey = 4;     // row 4, StartPause
constexpr int EndDelayMs = 300; // within the 1.5 s wait

FlashDataMap Mouse()
{
    return hidusb::SimBus::mouseRecord(QStringLiteral("M1"));
}

// Clicks the tool button `name` within `parent`, as a user does.
void Click(QWidget* parent, const QString& name)
{
    auto* button = parent->findChild<QToolButton*>(name);
    if (!button)
        qFatal("no %s", qPrintable(name));
    QTest::mouseClick(button, Qt::LeftButton);
}

} // namespace

class TstE2eProgramEnd : public QObject {
    Q_OBJECT
private slots:
    void waitingSaveIsSentBeforeThePagesGo_data();
    void waitingSaveIsSentBeforeThePagesGo();
};

void TstE2eProgramEnd::waitingSaveIsSentBeforeThePagesGo_data()
{
    QTest::addColumn<QString>("navigation");
    QTest::newRow("summary") << "PreButton";
    QTest::newRow("buttons") << "ButtonMain";
    QTest::newRow("sensor") << "SensorButton";
    QTest::newRow("macro") << "MacroButton";
    QTest::newRow("settings") << "FormSetting";
}

void TstE2eProgramEnd::waitingSaveIsSentBeforeThePagesGo()
{
    QFETCH(QString, navigation);
    TestEnvironment env(TestEnvironment::ForHome());
    QVERIFY(PrepareDefaultBus(env));
    QVERIFY(QDir().mkpath(MacroStore::Folder()));
    QCOMPARE(MacroStore::Write(QStringLiteral("alpha"), Alpha), MacroStore::Result::Ok);
    // What happens once the page is shown, in order: each send to a key, each page that goes.
    QStringList events;
    auto start = std::make_unique<ProgramStart>();
    const auto end = qScopeGuard([this, &start] {
        disconnect(PostMsg::Instance(), nullptr, this, nullptr);
        start.reset();
    });
    DialogMain* window = StartAndClickTile(*start);
    QVERIFY(window && NoUpdateDialog(window));
    // The test ends the program itself, not the main loop it does not run.
    QObject::disconnect(window, &QDialog::finished, qApp, nullptr);
    Dialog* device = window->DevicePage();

    // alpha bound to row 4 through the chooser's macro list.
    Click(device, QStringLiteral("ButtonMain"));
    auto* buttons = device->findChild<Buttoninterface*>();
    Click(buttons, QStringLiteral("StartPause"));
    QToolButton* macroButton = MacroChooserButton(buttons, QStringLiteral("alpha"));
    QVERIFY(macroButton);
    QTest::mouseClick(macroButton, Qt::LeftButton);
    QVERIFY(hidusb::SimBus::waitIdle(3000));
    QCOMPARE(MacroBlockBytes(Mouse().MacroBlocks[AlphaKey]), MacroFileBlock("alpha", Alpha));

    PostMsg::Connect(&PostMsg::SigMacroDownLoadData, this, [&events](const QString& name, int key) {
        events << QStringLiteral("send %1 to key %2").arg(name).arg(key);
    });
    const QList<QWidget*> pages = device->findChild<QStackedWidget*>(QStringLiteral("stackedWidgetDialog"))
                                      ->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly);
    QCOMPARE(pages.size(), 7);
    for (QWidget* page : pages) {
        const QString gone = QStringLiteral("%1 gone").arg(QLatin1String(page->metaObject()->className()));
        connect(page, &QObject::destroyed, this, [&events, gone] { events << gone; });
    }

    // The page shown, then alpha saved anew and its wait begun (the macro page's save); the
    // program ends within the wait.
    Click(device, navigation);
    QCOMPARE(MacroStore::Write(QStringLiteral("alpha"), AlphaSaved), MacroStore::Result::Ok);
    QTimer::singleShot(EndDelayMs, this, [&start] { start.reset(); });
    PostMsg::Instance()->EmitSigUpDataMacro(QStringLiteral("alpha"), 0); // returns after the wait
    QVERIFY(!start);

    QVERIFY(hidusb::SimBus::waitIdle(3000));
    QCOMPARE(MacroBlockBytes(Mouse().MacroBlocks[AlphaKey]), MacroFileBlock("alpha", AlphaSaved));
    QCOMPARE(events.value(0), QStringLiteral("send alpha to key %1").arg(AlphaKey));
    QCOMPARE(events.mid(1).filter(QStringLiteral("gone")).size(), 7);
    QCOMPARE(events.size(), 8);
}

QTEST_MAIN(TstE2eProgramEnd)
#include "tst_e2e_programend.moc"
