// The program's theme sheet and the looks it leaves to the platform's style: its one rule
// reaches only the program's own combo boxes, the frames that are styled panels draw the
// platform's outline, a disabled control looks as its sheet says (a disabled rule where it
// has one, else as in use), and the duplicate-devices notice shows its own background under
// its frame.

#include "ActiveWindow.h"
#include "QtDrawn.h"
#include "tst_shell_support.h"

#include "app/ApplicationTheme.h"
#include "app/Dialog.h"
#include "device/PostMsg.h"
#include "widgets/MyConmboBox.h"
#include "widgets/QuestiondialogB.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QImage>
#include <QPainter>
#include <QRegularExpression>
#include <QSignalBlocker>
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

using kvtest::Describe;

// Whether a sheet names the widget `name` (#<name> not followed by more of a name).
bool SheetNames(const QString& sheet, const QString& name)
{
    return sheet.contains(QRegularExpression(QStringLiteral("#%1(?![\\w-])").arg(QRegularExpression::escape(name))));
}

// Whether the frame is drawn by a sheet: one of its own, or a rule that names it on one of
// its ancestors.
bool StyledBySheet(const QWidget* frame)
{
    if (!frame->styleSheet().isEmpty())
        return true;
    for (const QWidget* up = frame->parentWidget(); up; up = up->parentWidget())
        if (!frame->objectName().isEmpty() && SheetNames(up->styleSheet(), frame->objectName()))
            return true;
    return false;
}

// What the platform style draws for plain frames of the same shapes, sizes and palettes.
QList<QImage> PlatformFrames(const QList<QFrame*>& likes)
{
    QList<QImage> drawn;
    kvtest::WithoutProgramSheets([&drawn, &likes] {
        for (const QFrame* like : likes) {
            QFrame frame;
            frame.setFrameShape(like->frameShape());
            frame.setFrameShadow(like->frameShadow());
            frame.setLineWidth(like->lineWidth());
            frame.setMidLineWidth(like->midLineWidth());
            frame.setPalette(like->palette());
            frame.resize(like->size());
            drawn << kvtest::OwnPainting(&frame, kBase);
        }
    });
    return drawn;
}

// The frames of `frames` whose own painting is not what the platform style draws for them.
QStringList OtherThanPlatform(const QList<QFrame*>& frames)
{
    const QList<QImage> platform = PlatformFrames(frames);
    QStringList other;
    for (int i = 0; i < frames.size(); ++i) {
        const QRect differ = kvtest::Difference(kvtest::OwnPainting(frames.at(i), kBase), platform.at(i));
        if (!differ.isNull())
            other << QStringLiteral("%1 (%2) differs at %3")
                         .arg(frames.at(i)->objectName(), QLatin1String(frames.at(i)->metaObject()->className()),
                              Describe(differ));
    }
    return other;
}

// Enables (true) or disables (false) a control of the device page the way the program does.
using Switch = std::function<void(Dialog&, QWidget* control, bool)>;

} // namespace

Q_DECLARE_METATYPE(Switch)

class TstShellTheme : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void applicationRulesLookAtTheWidgetAlone();
    void applicationSheetReachesOnlyTheProgramsBoxes();
    void groupingFramesDrawThePlatformOutline_data();
    void groupingFramesDrawThePlatformOutline();
    void devicePageBackgroundStillShows();
    void styledPanelsDrawThePlatformOutline_data();
    void styledPanelsDrawThePlatformOutline();
    void disabledControlsLookAsTheirSheetsSay_data();
    void disabledControlsLookAsTheirSheetsSay();
    void duplicateNoticeShowsItsOwnBackgroundUnderItsFrame();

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

// Every rule of the application's sheet asks for the property only the program's own boxes
// carry: Qt's dialogs, menus, tooltips, frames and scroll bars take none of it.
void TstShellTheme::applicationSheetReachesOnlyTheProgramsBoxes()
{
    const QString sheet = ApplicationThemeSheet();
    const QRegularExpression rule(QStringLiteral("([^{}]+)\\{[^}]*\\}"));
    const QString own = QStringLiteral("QComboBox[%1=\"true\"]").arg(QLatin1String(MyConmboBox::ListPopupProperty));
    for (auto match = rule.globalMatch(sheet); match.hasNext();) {
        for (const QString& selector : match.next().captured(1).split(QLatin1Char(',')))
            QVERIFY2(selector.trimmed().startsWith(own), qPrintable(selector));
    }
}

void TstShellTheme::groupingFramesDrawThePlatformOutline_data()
{
    QTest::addColumn<QString>("name");
    QTest::newRow("title band") << "frame";
    QTest::newRow("navigation column") << "frame_3";
    QTest::newRow("page area") << "frame_4";
}

// The device page's grouping frames are styled panels with no sheet: each draws the outline
// the platform style draws for such a frame.
void TstShellTheme::groupingFramesDrawThePlatformOutline()
{
    QFETCH(QString, name);
    Dialog page(nullptr);
    page.show();
    QVERIFY(QTest::qWaitForWindowExposed(&page));
    auto* frame = page.findChild<QFrame*>(name);
    QVERIFY(frame);
    QCOMPARE(frame->frameShape(), QFrame::StyledPanel);
    QCOMPARE(frame->frameShadow(), QFrame::Raised);
    QVERIFY(!StyledBySheet(frame));
    const QImage own = kvtest::OwnPainting(frame, kBase);
    QVERIFY2(!PixelsOtherThan(own, own.rect(), kBase).isNull(), "the frame draws no outline");
    const QStringList other = OtherThanPlatform({frame});
    QVERIFY2(other.isEmpty(), qPrintable(other.join(QStringLiteral("; "))));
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

void TstShellTheme::styledPanelsDrawThePlatformOutline_data()
{
    QTest::addColumn<int>("index");
    const char* const pages[] = {"summary", "buttons", "sensor", "macro", "lighting", "advanced", "settings"};
    for (int index = 0; index < 7; ++index)
        QTest::newRow(pages[index]) << index;
}

// The pages' panels are frames, plain ones or of their own classes, with the styled-panel
// shape: each that no sheet draws shows the outline the platform style draws for it.
void TstShellTheme::styledPanelsDrawThePlatformOutline()
{
    QFETCH(int, index);
    Dialog device(nullptr);
    auto* stack = device.findChild<QStackedWidget*>(QStringLiteral("stackedWidgetDialog"));
    stack->setCurrentIndex(index);
    device.show();
    QVERIFY(QTest::qWaitForWindowExposed(&device));
    QWidget* page = stack->currentWidget();
    int styled = 0;
    QList<QFrame*> panels;
    for (QFrame* frame : page->findChildren<QFrame*>()) {
        if (frame->frameShape() != QFrame::StyledPanel || !frame->isVisibleTo(page))
            continue;
        ++styled;
        // Frames of Qt's own subclasses (labels, scroll areas) paint more than a frame.
        const QString kind = QLatin1String(frame->metaObject()->className());
        if (!StyledBySheet(frame) && (kind == QLatin1String("QFrame") || !kind.startsWith(QLatin1Char('Q'))))
            panels << frame;
    }
    QVERIFY(styled > 0);
    const QStringList other = OtherThanPlatform(panels);
    QVERIFY2(other.isEmpty(), qPrintable(other.join(QStringLiteral("; "))));
}

void TstShellTheme::disabledControlsLookAsTheirSheetsSay_data()
{
    QTest::addColumn<QString>("page");
    QTest::addColumn<QString>("control");
    QTest::addColumn<Switch>("enable");
    QTest::addColumn<QColor>("text"); // the disabled rule's text colour; invalid: as in use
    const Switch debounceBox = [](Dialog& device, QWidget*, bool on) {
        auto* box = device.findChild<QCheckBox*>(QStringLiteral("KeyDebunce"));
        if (box->isChecked() != on)
            box->click();
    };
    const Switch setEnabled = [](Dialog&, QWidget* control, bool on) { control->setEnabled(on); };
    const Switch recording = [](Dialog&, QWidget*, bool on) { PostMsg::Instance()->EmitSigStartRecord(on ? 1 : 0); };
    const QColor black(0, 0, 0);
    QTest::newRow("debounce while its box is off") << "ButtonMain"
                                                   << "Debunce" << debounceBox << QColor();
    QTest::newRow("profile") << "ButtonMain"
                             << "ProjectChoose" << setEnabled << black;
    QTest::newRow("sensor mode locked") << "SensorButton"
                                        << "ModelChoose" << setEnabled << black;
    QTest::newRow("sensor sleep time") << "SensorButton"
                                       << "PerformanceOpen" << setEnabled << black;
    QTest::newRow("lift-off distance") << "SensorButton"
                                       << "LOD" << setEnabled << black;
    QTest::newRow("DPI stage count") << "SensorButton"
                                     << "ChooseEvent" << setEnabled << QColor();
    QTest::newRow("settings language") << "FormSetting"
                                       << "comboBox" << setEnabled << QColor(63, 63, 63);
    QTest::newRow("navigation while a macro records") << "MacroButton"
                                                      << "SensorButton" << recording << QColor();
    QTest::newRow("current page's navigation while a macro records") << "MacroButton"
                                                                     << "MacroButton" << recording << QColor();
}

// A control the user cannot use: a combo box given the disabled rule writes its text in the
// rule's colour; every other control, the navigation buttons too, looks as it does in use.
void TstShellTheme::disabledControlsLookAsTheirSheetsSay()
{
    QFETCH(QString, page);
    QFETCH(QString, control);
    QFETCH(Switch, enable);
    QFETCH(QColor, text);
    Dialog device(nullptr);
    KVTEST_SHOW_ACTIVE(&device);
    QTest::mouseClick(device.findChild<QAbstractButton*>(page), Qt::LeftButton);
    auto* stack = device.findChild<QStackedWidget*>(QStringLiteral("stackedWidgetDialog"));
    QWidget* widget = stack->currentWidget()->findChild<QWidget*>(control);
    if (!widget)
        widget = device.findChild<QWidget*>(control);
    QVERIFY(widget && widget->isVisible());
    // A box the device has not filled yet shows a text all the same.
    if (auto* box = qobject_cast<QComboBox*>(widget); box && box->count() == 0) {
        const QSignalBlocker quiet(box);
        box->addItem(QStringLiteral("1"));
    }
    enable(device, widget, true);
    QVERIFY(widget->isEnabled());
    const QImage usable = widget->grab().toImage().convertToFormat(QImage::Format_RGB32);
    enable(device, widget, false);
    QVERIFY(!widget->isEnabled());
    const QImage disabled = widget->grab().toImage().convertToFormat(QImage::Format_RGB32);
    enable(device, widget, true);
    const QRect differ = kvtest::Difference(usable, disabled);
    if (!text.isValid()) {
        QVERIFY2(differ.isNull(), qPrintable(QStringLiteral("disabled, it differs at ") + Describe(differ)));
        return;
    }
    QVERIFY2(!differ.isNull(), "disabled, it looks as in use");
    bool written = false;
    for (int y = differ.top(); y <= differ.bottom(); ++y)
        for (int x = differ.left(); x <= differ.right(); ++x)
            written = written || (usable.pixel(x, y) != disabled.pixel(x, y) && disabled.pixel(x, y) == text.rgb());
    QVERIFY2(written,
             qPrintable(QStringLiteral("no text in %1 where it differs, at %2").arg(text.name(), Describe(differ))));
}

// The notice is 10 px taller than its background frame: the strip below shows the dialog's
// own background, the colour its palette gives a window.
void TstShellTheme::duplicateNoticeShowsItsOwnBackgroundUnderItsFrame()
{
    QuestiondialogB notice;
    notice.show();
    QVERIFY(QTest::qWaitForWindowExposed(&notice));
    auto* frame = notice.findChild<QFrame*>(QStringLiteral("QuestionB"));
    QCOMPARE(frame->geometry(), QRect(0, 0, 300, 130));
    QCOMPARE(notice.size(), QSize(300, 140));
    QVERIFY(notice.styleSheet().isEmpty());
    const QImage image = notice.grab().toImage();
    const QRect strip(0, 130, 300, 10);
    const QColor own = notice.palette().color(QPalette::Window);
    QCOMPARE(own, QApplication::palette(&notice).color(QPalette::Window));
    const QRect other = PixelsOtherThan(image, strip, own);
    QVERIFY2(other.isNull(), qPrintable(QStringLiteral("not its own background: ") + Describe(other)));
}

QTEST_MAIN(TstShellTheme)
#include "tst_shell_theme.moc"
