// The program's theme sheet on the dark pages: the device page's grouping frames
// draw no outline of the platform style, its background picture still shows, and
// the duplicate-devices notice shows no light strip under its frame.

#include "ActiveWindow.h"
#include "tst_shell_support.h"

#include "app/ApplicationTheme.h"
#include "app/Dialog.h"
#include "device/PostMsg.h"
#include "widgets/QuestiondialogB.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QImage>
#include <QPainter>
#include <QRegularExpression>
#include <QStackedWidget>

#include <functional>

using namespace shelltest;

namespace {

const QColor kBase(17, 20, 24);
const QColor kPanel(26, 30, 35);

// The pixels that differ from `colour`, as their bounding box (null when none).
QRect PixelsOtherThan(const QImage& image, const QRect& area, const QColor& colour)
{
    QRect other;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            if (image.pixelColor(x, y).rgb() != colour.rgb())
                other |= QRect(x, y, 1, 1);
    return other;
}

QString Describe(const QRect& r)
{
    return QStringLiteral("%1, %2, %3 x %4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
}

// Whether `rect` of `image` is ringed by a light one-pixel line: nine in ten pixels of
// each of its four edges light grey or white on the dark pages.
bool LightOutline(const QImage& image, const QRect& rect)
{
    const auto lightShare = [&image](QPoint from, QPoint step, int length) {
        int light = 0;
        for (int i = 0; i < length; ++i)
            light += qGray(image.pixel(from + step * i)) >= 120;
        return light * 10 >= length * 9;
    };
    const QRect r = rect & image.rect();
    return r.width() > 2 && r.height() > 2 && lightShare(r.topLeft(), {1, 0}, r.width())
           && lightShare(r.bottomLeft(), {1, 0}, r.width()) && lightShare(r.topLeft(), {0, 1}, r.height())
           && lightShare(r.topRight(), {0, 1}, r.height());
}

// The mean grey level of `rect` of `image`.
double MeanGrey(const QImage& image, const QRect& rect)
{
    double sum = 0;
    for (int y = rect.top(); y <= rect.bottom(); ++y)
        for (int x = rect.left(); x <= rect.right(); ++x)
            sum += qGray(image.pixel(x, y));
    return sum / (rect.width() * rect.height());
}

// Enables (true) or disables (false) a control of the device page the way the program does.
using Switch = std::function<void(Dialog&, bool)>;

} // namespace

Q_DECLARE_METATYPE(Switch)

class TstShellTheme : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void applicationRulesLookAtTheWidgetAlone();
    void groupingFramesDrawNoOutline_data();
    void groupingFramesDrawNoOutline();
    void devicePageBackgroundStillShows();
    void noPanelDrawsALightOutline_data();
    void noPanelDrawsALightOutline();
    void disabledControlsLookDimmed_data();
    void disabledControlsLookDimmed();
    void duplicateNoticeHasNoLightStrip();

private:
    std::unique_ptr<TestEnvironment> env_;
};

void TstShellTheme::init()
{
    env_ = std::make_unique<TestEnvironment>(TestEnvironment::ForHome());
    QVERIFY(env_->ResetBus(hometest::DefaultRoster()));
    ApplyApplicationTheme();
}

void TstShellTheme::cleanup()
{
    qApp->setStyleSheet(QString());
    env_.reset();
}

// Qt tries each application rule on every widget it polishes; a rule that looks at the
// widget's ancestors ("A B", "A > B") would walk up from every widget of the program.
void TstShellTheme::applicationRulesLookAtTheWidgetAlone()
{
    const QString sheet = ApplicationThemeSheet();
    const QRegularExpression rule(QStringLiteral("([^{}]+)\\{[^}]*\\}"));
    int rules = 0;
    for (auto match = rule.globalMatch(sheet); match.hasNext(); ++rules) {
        for (const QString& selector : match.next().captured(1).split(QLatin1Char(','))) {
            const QString bare = selector.trimmed();
            QVERIFY2(!bare.contains(QLatin1Char(' ')) && !bare.contains(QLatin1Char('>')), qPrintable(bare));
        }
    }
    QVERIFY(rules > 0);
}

void TstShellTheme::groupingFramesDrawNoOutline_data()
{
    QTest::addColumn<QString>("name");
    QTest::newRow("title band") << "frame";
    QTest::newRow("navigation column") << "frame_3";
    QTest::newRow("page area") << "frame_4";
}

void TstShellTheme::groupingFramesDrawNoOutline()
{
    QFETCH(QString, name);
    Dialog page(nullptr);
    page.show();
    QVERIFY(QTest::qWaitForWindowExposed(&page));
    auto* frame = page.findChild<QFrame*>(name);
    QVERIFY(frame);
    QCOMPARE(frame->frameShape(), QFrame::StyledPanel);
    QVERIFY(frame->styleSheet().isEmpty());
    // The frame's own painting, without its children, over the dark page.
    QImage image(frame->size(), QImage::Format_RGB32);
    image.fill(kBase);
    frame->render(&image, QPoint(), QRegion(), QWidget::RenderFlags());
    const QRect drawn = PixelsOtherThan(image, image.rect(), kBase);
    QVERIFY2(drawn.isNull(), qPrintable(QStringLiteral("the frame draws at ") + Describe(drawn)));
}

void TstShellTheme::devicePageBackgroundStillShows()
{
    Dialog page(nullptr);
    page.show();
    QVERIFY(QTest::qWaitForWindowExposed(&page));
    const QImage image = page.grab().toImage();
    // The summary background: the panel-coloured title band over the base colour.
    QCOMPARE(image.pixelColor(500, 5).rgb(), kPanel.rgb());
    QCOMPARE(image.pixelColor(500, 400).rgb(), kBase.rgb());
}

void TstShellTheme::noPanelDrawsALightOutline_data()
{
    QTest::addColumn<int>("index");
    const char* const pages[] = {"summary", "buttons", "sensor", "macro", "lighting", "advanced", "settings"};
    for (int index = 0; index < 7; ++index)
        QTest::newRow(pages[index]) << index;
}

// The pages' panels are frames of their own classes with the styled-panel shape: none of
// them, nor a plain frame, is ringed by the platform style's light outline.
void TstShellTheme::noPanelDrawsALightOutline()
{
    QFETCH(int, index);
    Dialog device(nullptr);
    auto* stack = device.findChild<QStackedWidget*>(QStringLiteral("stackedWidgetDialog"));
    stack->setCurrentIndex(index);
    device.show();
    QVERIFY(QTest::qWaitForWindowExposed(&device));
    QWidget* page = stack->currentWidget();
    // The page over the device page's dark background, as the window shows it.
    const QImage image = device.grab().toImage();
    QStringList outlined;
    int panels = 0;
    for (QFrame* frame : page->findChildren<QFrame*>()) {
        if (frame->frameShape() != QFrame::StyledPanel || !frame->isVisibleTo(page))
            continue;
        ++panels;
        const QRect rect(frame->mapTo(&device, QPoint()), frame->size());
        if (LightOutline(image, rect))
            outlined << QStringLiteral("%1 (%2) at %3")
                            .arg(frame->objectName(), QLatin1String(frame->metaObject()->className()), Describe(rect));
    }
    QVERIFY(panels > 0);
    QVERIFY2(outlined.isEmpty(), qPrintable(outlined.join(QStringLiteral("; "))));
}

void TstShellTheme::disabledControlsLookDimmed_data()
{
    QTest::addColumn<QString>("page");
    QTest::addColumn<QString>("control");
    QTest::addColumn<Switch>("enable");
    const Switch debounceBox = [](Dialog& device, bool on) {
        auto* box = device.findChild<QCheckBox*>(QStringLiteral("KeyDebunce"));
        if (box->isChecked() != on)
            box->click();
    };
    const Switch sensorMode = [](Dialog& device, bool on) {
        device.findChild<QComboBox*>(QStringLiteral("ModelChoose"))->setEnabled(on);
    };
    const Switch recording = [](Dialog&, bool on) { PostMsg::Instance()->EmitSigStartRecord(on ? 1 : 0); };
    QTest::newRow("debounce while its box is off") << "ButtonMain"
                                                   << "Debunce" << debounceBox;
    QTest::newRow("sensor mode locked") << "SensorButton"
                                        << "ModelChoose" << sensorMode;
    QTest::newRow("navigation while a macro records") << "MacroButton"
                                                      << "SensorButton" << recording;
    QTest::newRow("current page's navigation while a macro records") << "MacroButton"
                                                                     << "MacroButton" << recording;
}

// A control the user cannot use is drawn visibly darker than the same control in use.
void TstShellTheme::disabledControlsLookDimmed()
{
    QFETCH(QString, page);
    QFETCH(QString, control);
    QFETCH(Switch, enable);
    Dialog device(nullptr);
    KVTEST_SHOW_ACTIVE(&device);
    QTest::mouseClick(device.findChild<QAbstractButton*>(page), Qt::LeftButton);
    auto* widget = device.findChild<QWidget*>(control);
    QVERIFY(widget && widget->isVisible());
    const QRect rect(widget->mapTo(&device, QPoint()), widget->size());

    enable(device, true);
    QVERIFY(widget->isEnabled());
    const double usable = MeanGrey(device.grab().toImage(), rect);
    enable(device, false);
    QVERIFY(!widget->isEnabled());
    const double dimmed = MeanGrey(device.grab().toImage(), rect);
    enable(device, true);
    QVERIFY2(dimmed * 3 <= usable * 2,
             qPrintable(QStringLiteral("grey level %1 in use, %2 disabled").arg(usable).arg(dimmed)));
}

void TstShellTheme::duplicateNoticeHasNoLightStrip()
{
    QuestiondialogB notice;
    notice.show();
    QVERIFY(QTest::qWaitForWindowExposed(&notice));
    auto* frame = notice.findChild<QFrame*>(QStringLiteral("QuestionB"));
    QCOMPARE(frame->geometry(), QRect(0, 0, 300, 130));
    QCOMPARE(notice.size(), QSize(300, 140));
    const QImage image = notice.grab().toImage();
    const QRect strip(0, 130, 300, 10);
    const QRect other = PixelsOtherThan(image, strip, kPanel);
    QVERIFY2(other.isNull(), qPrintable(QStringLiteral("not panel-coloured: ") + Describe(other)));
}

QTEST_MAIN(TstShellTheme)
#include "tst_shell_theme.moc"
