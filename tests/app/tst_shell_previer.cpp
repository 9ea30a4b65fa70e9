// The summary panel: every row shows what its hub signal brings, the update marks
// follow their signal, captions follow the language.

#include "tst_shell_support.h"

#include "app/PreVier.h"
#include "widgets/PagePictures.h"

#include <QImage>
#include <QLabel>

using namespace shelltest;

// Sends values through the PostMsg hub and reads back the labels, hidden flags and style sheets of
// a PreVier panel that is never put on screen. Each test, and each data row, gets a fresh
// environment and panel, so the starting texts are the same again every time. The checks follow an
// emission directly with no pass of the event loop, so the panel must have updated itself when the
// emitting call returns. The last test instead compares the pixels of the picture files with the
// panel's geometry.
class TstShellPreVier : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void defaultsBeforeAnySignal();
    void rowsShowTheirSignals_data();
    void rowsShowTheirSignals();
    void unknownTypesChangeNothing();
    void updateMarksFollowTheirSignal();
    void captionsFollowTheLanguage();
    void mousePictureFollowsTheModel();
    void mousePictureLiesInTheShownPart_data();
    void mousePictureLiesInTheShownPart();

private:
    // Searches the panel's whole widget tree by object name and gives null when no QLabel has that
    // name; the tests use the result unchecked, so a label renamed in the form crashes them.
    QLabel* Label(const char* name) const { return panel_->findChild<QLabel*>(QLatin1String(name)); }

    // Declared before panel_ so that it is also destroyed after it, should cleanup() not have run.
    std::unique_ptr<TestEnvironment> env_;
    std::unique_ptr<PreVier> panel_;
};

void TstShellPreVier::init()
{
    // The environment comes first because the panel is built inside it.
    env_ = std::make_unique<TestEnvironment>(TestEnvironment::ForHome());
    panel_ = std::make_unique<PreVier>(nullptr);
}

void TstShellPreVier::cleanup()
{
    // Reverse order of init(): the panel goes while its environment still exists.
    panel_.reset();
    env_.reset();
}

void TstShellPreVier::defaultsBeforeAnySignal()
{
    for (const char* name : {"DpiValue", "ReportValue", "LodValue", "DebunceValue", "ConfigValue"})
        QCOMPARE(Label(name)->text(), QStringLiteral("1600"));
    QCOMPARE(Label("MouseValue")->text(), QStringLiteral("v2.21"));
    QCOMPARE(Label("DongleValue")->text(), QStringLiteral("v1.0"));
    // isHidden() tells whether the mark itself was hidden; isVisible() would be false for every
    // child here, since the panel is not shown.
    QVERIFY(Label("MouseUp")->isHidden());
    QVERIFY(Label("DongleUp")->isHidden());
    QCOMPARE(Label("DpiValue")->styleSheet(), QStringLiteral("QLabel{color: rgb(255,255,255;);}"));
    QCOMPARE(Label("MouseUp")->styleSheet(),
             QStringLiteral("QLabel{border:0px;background-position:center;background-repeat:no-repeat;"
                            "background-image: url(")
                 + PagePictures::Dir(QStringLiteral("Buttoninterface")) + QStringLiteral("IsData.png);}"));
}

void TstShellPreVier::rowsShowTheirSignals_data()
{
    QTest::addColumn<QString>("signal");
    // A QVariant because the hub's calls differ: the DPI and report rate go out as int, the other
    // rows as text. The panel adds the unit itself only for the rate, 8000 becoming "8000Hz".
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<QString>("label");
    QTest::addColumn<QString>("text");
    QTest::newRow("DPI") << "SigAddSensor" << QVariant(400) << "DpiValue"
                         << "400";
    QTest::newRow("report rate") << "SigAddReport" << QVariant(8000) << "ReportValue"
                                 << "8000Hz";
    QTest::newRow("lift-off") << "SigAddLOD" << QVariant("0.7mm") << "LodValue"
                              << "0.7mm";
    QTest::newRow("debounce") << "SigDebunce" << QVariant("6ms") << "DebunceValue"
                              << "6ms";
    QTest::newRow("profile") << "SigAddConfig" << QVariant("Profile 2") << "ConfigValue"
                             << "Profile 2";
    QTest::newRow("mouse version") << "SigAddVer0" << QVariant("v1.05") << "MouseValue"
                                   << "v1.05";
    QTest::newRow("receiver version") << "SigAddVer1" << QVariant("v1.02") << "DongleValue"
                                      << "v1.02";
}

// Turns the row's signal name into the matching hub call. A name not listed falls to the version
// call, whose type is the name's last character: "SigAddVer1" sends type 1, the receiver. A
// misspelt name without a final digit would therefore go out as type 0.
void TstShellPreVier::rowsShowTheirSignals()
{
    QFETCH(QString, signal);
    QFETCH(QVariant, value);
    QFETCH(QString, label);
    QFETCH(QString, text);
    PostMsg* hub = PostMsg::Instance();
    if (signal == QLatin1String("SigAddSensor"))
        hub->EmitSigAddSensor(value.toInt());
    else if (signal == QLatin1String("SigAddReport"))
        hub->EmitSigAddReport(value.toInt());
    else if (signal == QLatin1String("SigAddLOD"))
        hub->EmitSigAddLOD(value.toString());
    else if (signal == QLatin1String("SigDebunce"))
        hub->EmitSigDebunce(value.toString());
    else if (signal == QLatin1String("SigAddConfig"))
        hub->EmitSigAddConfig(value.toString());
    else
        hub->EmitSigAddVer(signal.right(1).toInt(), value.toString());
    // The temporary byte array lives to the end of the whole statement, so the pointer stays valid
    // during the lookup.
    QCOMPARE(Label(label.toLatin1().constData())->text(), text);
}

// The panel knows types 0 and 1; type 2 must leave both versions and both marks at their starting
// state.
void TstShellPreVier::unknownTypesChangeNothing()
{
    PostMsg::Instance()->EmitSigAddVer(2, QStringLiteral("v9.99"));
    PostMsg::Instance()->EmitSigAddUpdate(2, true);
    QCOMPARE(Label("MouseValue")->text(), QStringLiteral("v2.21"));
    QCOMPARE(Label("DongleValue")->text(), QStringLiteral("v1.0"));
    QVERIFY(Label("MouseUp")->isHidden());
    QVERIFY(Label("DongleUp")->isHidden());
}

void TstShellPreVier::updateMarksFollowTheirSignal()
{
    PostMsg* hub = PostMsg::Instance();
    // Type 1 is the receiver's mark and 0 the mouse's. Both are checked after a change, so a
    // signal that moves the wrong mark, or both, is caught.
    hub->EmitSigAddUpdate(1, true);
    QVERIFY(!Label("DongleUp")->isHidden());
    QVERIFY(Label("MouseUp")->isHidden());
    hub->EmitSigAddUpdate(0, true);
    QVERIFY(!Label("MouseUp")->isHidden());
    hub->EmitSigAddUpdate(1, false);
    QVERIFY(Label("DongleUp")->isHidden());
    QVERIFY(!Label("MouseUp")->isHidden());
}

void TstShellPreVier::captionsFollowTheLanguage()
{
    QVERIFY(g_langMouseSensor.size() >= 2);
    const QString english = LanguageText(g_langMouseSensor, 0, QStringLiteral("ReportRate"));
    const QString chinese = LanguageText(g_langMouseSensor, 1, QStringLiteral("ReportRate"));
    // Equal texts in the two languages would let the switch below pass without any change on the
    // panel.
    QVERIFY(!english.isEmpty() && english != chinese);
    QCOMPARE(Label("ReportName")->text(), english);

    PostMsg::Instance()->EmitSigAllLanguage(1);
    QCOMPARE(Label("ReportName")->text(), chinese);
    QCOMPARE(Label("MotionName")->text(), LanguageText(g_langMouseKey, 1, QStringLiteral("DebounceTime")));
    QCOMPARE(Label("ConfigName")->text(), LanguageText(g_langMouseKey, 1, QStringLiteral("configName")));
    QCOMPARE(Label("MouseVer")->text(), LanguageText(g_langMouseSettings, 1, QStringLiteral("MouseVersion")));
    QCOMPARE(Label("DongleVer")->text(), LanguageText(g_langMouseSettings, 1, QStringLiteral("DongleVersion")));
    // These two captions read the same in either language.
    QCOMPARE(Label("DpiName")->text(), QStringLiteral("DPI"));
    QCOMPARE(Label("LodName")->text(), QStringLiteral("LOD"));
}

void TstShellPreVier::mousePictureFollowsTheModel()
{
    PostMsg::Instance()->EmitSigMouseIndex(3);
    QWidget* picture = panel_->findChild<QWidget*>(QStringLiteral("widget"));
    QVERIFY(picture->styleSheet().contains(PagePictures::Dir(QStringLiteral("Buttoninterface"))
                                           + QStringLiteral("mouse3.png")));
}

void TstShellPreVier::mousePictureLiesInTheShownPart_data()
{
    QTest::addColumn<int>("index");
    QTest::newRow("model not known yet") << 0;
    QTest::newRow("KV390X") << 1;
}

// Moves the visible overlap into the picture's own coordinates. For example, a 300 x 200 picture
// at x = -20 in a parent 250 wide and 200 high shows its columns 20 to 269.
void TstShellPreVier::mousePictureLiesInTheShownPart()
{
    QFETCH(int, index);
    QWidget* picture = panel_->findChild<QWidget*>(QStringLiteral("widget"));
    // The form places the picture partly outside its frame; only the overlap shows.
    const QRect shown = picture->geometry().intersected(picture->parentWidget()->rect()).translated(-picture->pos());
    // If nothing were cut off, the pixel check below could not fail.
    QVERIFY(shown != picture->rect());
    const QImage image(QCoreApplication::applicationDirPath()
                       + QStringLiteral("/Picture/Buttoninterface/mouse%1.png").arg(index));
    // Equal sizes let image pixels be compared with widget coordinates one to one. A file that did
    // not load has size 0 x 0 and fails here.
    QCOMPARE(image.size(), picture->size());
    int drawn = 0;
    // Starts null and grows to the box around the stray pixels: (3, 5) and (10, 6) give 8 x 2 at
    // (3, 5).
    QRect drawnOutside;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            // Only fully transparent pixels are skipped; a faint edge counts as drawn.
            if (qAlpha(image.pixel(x, y)) == 0)
                continue;
            ++drawn;
            if (!shown.contains(x, y))
                drawnOutside |= QRect(x, y, 1, 1);
        }
    }
    // Keeps a blank or nearly blank picture from passing.
    QVERIFY(drawn > 1000);
    QVERIFY2(drawnOutside.isNull(), qPrintable(QStringLiteral("drawn outside the shown part: %1, %2, %3 x %4")
                                                   .arg(drawnOutside.x())
                                                   .arg(drawnOutside.y())
                                                   .arg(drawnOutside.width())
                                                   .arg(drawnOutside.height())));
}

QTEST_MAIN(TstShellPreVier)
#include "tst_shell_previer.moc"
