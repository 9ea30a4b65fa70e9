// Where the sensor page's controls stand, in every shipped language: the form's places, no
// panel draws over another, none runs past the window's right edge, every tips icon stands at
// its language's place unless the text it explains would reach under it, then a gap past the
// text (measured with the font each text is drawn with), and the performance box at its
// form's width, taking clicks on its text.

#include "ShownPage.h"

#include "app/ApplicationTheme.h"
#include "device/GlobalState.h"
#include "pages/sensor/Sensor.h"

#include <QApplication>
#include <QCheckBox>
#include <QImage>
#include <QLabel>
#include <QtTest>

#include <algorithm>
#include <optional>

using namespace kvtest;

namespace {

// The device page shows its pages from x 140 of a window 1020 wide.
constexpr int VisibleWidth = 1020 - 140;
// Between a text and its tips icon: the round icon stands apart from the last letter.
constexpr int TipsIconGap = 8;

struct Language {
    int index;
    const char* code;
};
constexpr Language Languages[] = {{0, "en"}, {1, "cn"}, {2, "cntr"}};

void ShowLanguage(Sensor* page, const Language& language)
{
    g_languageIndex = language.index;
    g_languageCode = QLatin1String(language.code);
    page->SlotAllLanguage(language.index);
}

// `path` is a child's name, or "panel/child".
QWidget* Find(const QWidget* page, const QString& path)
{
    QWidget* widget = const_cast<QWidget*>(page);
    for (const QString& name : path.split(QLatin1Char('/'))) {
        widget = widget->findChild<QWidget*>(name);
        if (!widget)
            qFatal("no widget %s", qPrintable(path));
    }
    return widget;
}

QRect OnPage(const QWidget* widget, const QWidget* page)
{
    return QRect(widget->mapTo(page, QPoint(0, 0)), widget->size());
}

// Right end of the drawn text on the page: a label's text from its contents' left, a
// check box's text after its indicator (its size hint ends with the text).
int TextRightOnPage(const QWidget* widget, const QWidget* page)
{
    if (const auto* box = qobject_cast<const QCheckBox*>(widget))
        return box->mapTo(page, QPoint(0, 0)).x() + box->sizeHint().width();
    const auto* label = qobject_cast<const QLabel*>(widget);
    return label->mapTo(page, label->contentsRect().topLeft()).x()
           + QFontMetrics(label->font()).horizontalAdvance(label->text());
}

// The place of a tips icon in its parent for the language (`icon` by path): the page's two
// icons, the lift-off panel's and each switch's.
QPoint TipsPlace(const QString& icon, int language)
{
    const struct {
        const char* icon;
        int english;
        int chinese;
        int y;
    } places[] = {{"label", 203, 160, 412},       {"label_2", 630, 530, 412},       {"frameLOD/label_2", 50, 50, 1},
                  {"frame/label_2", 175, 120, 3}, {"frame_4/label_2", 170, 120, 3}, {"frame_3/label_2", 160, 150, 3}};
    for (const auto& entry : places) {
        if (icon == QLatin1String(entry.icon))
            return QPoint(language == 0 ? entry.english : entry.chinese, entry.y);
    }
    qFatal("no place for %s", qPrintable(icon));
}

// Two widgets to compare, by path; `what` names the row (the paths when empty).
struct Pair {
    const char* what;
    const char* first;
    const char* second;
};

// One row per language, column (language).
void AddLanguageRows()
{
    QTest::addColumn<int>("language");
    for (int language = 0; language < 3; ++language)
        QTest::newRow(Languages[language].code) << language;
}

// One row per language and pair, columns (language, first, second).
void AddRowsPerLanguage(const char* firstColumn, const char* secondColumn, std::initializer_list<Pair> pairs)
{
    QTest::addColumn<int>("language");
    QTest::addColumn<QString>(firstColumn);
    QTest::addColumn<QString>(secondColumn);
    for (int language = 0; language < 3; ++language) {
        for (const Pair& pair : pairs) {
            const QByteArray what = *pair.what ? QByteArray(pair.what) : QByteArray(pair.first) + " / " + pair.second;
            QTest::newRow(QByteArray(Languages[language].code) + ": " + what)
                << language << QString::fromLatin1(pair.first) << QString::fromLatin1(pair.second);
        }
    }
}

} // namespace

class TstSensorGeometry : public QObject {
    Q_OBJECT
private slots:
    // The look the program gives every widget at start.
    void initTestCase() { ApplyApplicationTheme(); }
    void init() { page_ = std::make_unique<ShownPage<Sensor>>(); }
    void cleanup() { page_.reset(); }

    void formPlacesThePanels_data();
    void formPlacesThePanels();
    void dpiEditorDrawsNothingOverTheReportRate_data();
    void dpiEditorDrawsNothingOverTheReportRate();
    void tipsIconsStandRightOfTheirText_data();
    void tipsIconsStandRightOfTheirText();
    void performanceBoxKeepsItsWidthAndTakesClicks_data();
    void performanceBoxKeepsItsWidthAndTakesClicks();
    void panelsDoNotOverlap_data();
    void panelsDoNotOverlap();
    void panelsEndInsideTheWindow_data();
    void panelsEndInsideTheWindow();

private:
    std::unique_ptr<ShownPage<Sensor>> page_;
};

void TstSensorGeometry::formPlacesThePanels_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QRect>("place");
    QTest::newRow("DPI editor") << QStringLiteral("frameDpi") << QRect(65, 26, 728, 245);
    // 19 px wider than drawn for: the English caption's icon stands at its end and would be cut off.
    QTest::newRow("lift-off distance") << QStringLiteral("frameLOD") << QRect(255, 411, 150, 61);
    QTest::newRow("ripple control") << QStringLiteral("frame") << QRect(670, 391, 204, 31);
    QTest::newRow("angle snapping") << QStringLiteral("frame_4") << QRect(670, 421, 204, 31);
    QTest::newRow("motion sync") << QStringLiteral("frame_3") << QRect(670, 451, 204, 31);
}

void TstSensorGeometry::formPlacesThePanels()
{
    QFETCH(QString, name);
    QFETCH(QRect, place);
    QCOMPARE(Find(page_->page.get(), name)->geometry(), place);
}

void TstSensorGeometry::dpiEditorDrawsNothingOverTheReportRate_data()
{
    AddLanguageRows();
}

// The DPI editor's frame reaches 12 px into the report-rate panel; nothing it draws there but
// the outline the platform style draws for its frame, a styled panel.
void TstSensorGeometry::dpiEditorDrawsNothingOverTheReportRate()
{
    QFETCH(int, language);
    QVERIFY(page_->Open());
    Sensor* page = page_->page.get();
    ShowLanguage(page, Languages[language]);
    QWidget* dpi = Find(page, QStringLiteral("frameDpi"));
    const QRect shared = OnPage(dpi, page) & OnPage(Find(page, QStringLiteral("frameRate")), page);
    QVERIFY(!shared.isEmpty());
    // What the editor and its controls draw, on nothing, and what its frame alone draws.
    QImage drawn(dpi->size(), QImage::Format_ARGB32_Premultiplied);
    drawn.fill(Qt::transparent);
    QImage frame = drawn;
    dpi->render(&drawn, QPoint(), QRegion(), QWidget::DrawChildren);
    dpi->render(&frame, QPoint(), QRegion(), QWidget::RenderFlags());
    const QRect inDpi = shared.translated(-OnPage(dpi, page).topLeft());
    int touched = 0;
    for (int y = inDpi.top(); y <= inDpi.bottom(); ++y) {
        for (int x = inDpi.left(); x <= inDpi.right(); ++x)
            touched += drawn.pixel(x, y) != frame.pixel(x, y);
    }
    QCOMPARE(touched, 0);
    // (The editor does draw: its slider row is there.)
    QVERIFY(qAlpha(drawn.pixel(Find(dpi, QStringLiteral("horizontalSliderC"))->geometry().center())) != 0);
}

void TstSensorGeometry::tipsIconsStandRightOfTheirText_data()
{
    AddRowsPerLanguage("text", "icon",
                       {
                           {"lift-off distance", "frameLOD/label", "frameLOD/label_2"},
                           {"sensor mode", "label_11", "label"},
                           {"performance mode", "Performance", "label_2"},
                           {"ripple control", "frame/label", "frame/label_2"},
                           {"angle snapping", "frame_4/label", "frame_4/label_2"},
                           {"motion sync", "frame_3/label", "frame_3/label_2"},
                       });
}

void TstSensorGeometry::tipsIconsStandRightOfTheirText()
{
    QFETCH(int, language);
    QFETCH(QString, text);
    QFETCH(QString, icon);
    Sensor* page = page_->page.get();
    ShowLanguage(page, Languages[language]);
    const QWidget* textWidget = Find(page, text);
    const QWidget* iconWidget = Find(page, icon);
    QVERIFY(!textWidget->property("text").toString().isEmpty());
    const int textRight = TextRightOnPage(textWidget, page);
    const QRect iconRect = OnPage(iconWidget, page);
    QVERIFY2(textRight <= iconRect.left(),
             qPrintable(QStringLiteral("text ends at %1, icon starts at %2").arg(textRight).arg(iconRect.left())));
    // The icon stands at its language's place where its own caption's text ends before it,
    // and a gap past the text only where the text would reach under it; the other captions
    // do not move it.
    const int textEnd = textRight - OnPage(iconWidget->parentWidget(), page).left();
    const QPoint place = TipsPlace(icon, language);
    QCOMPARE(iconWidget->pos(), textEnd > place.x() ? QPoint(textEnd + TipsIconGap, place.y()) : place);
    // The icon shows whole inside its panel.
    QVERIFY2(iconWidget->parentWidget()->rect().contains(iconWidget->geometry()),
             qPrintable(QStringLiteral("icon %1 outside its panel").arg(icon)));
}

void TstSensorGeometry::performanceBoxKeepsItsWidthAndTakesClicks_data()
{
    AddLanguageRows();
}

// The performance box keeps the form's 231 px in every language, its tips icon standing
// past its text: a click on the text reaches the box and ticks it.
void TstSensorGeometry::performanceBoxKeepsItsWidthAndTakesClicks()
{
    QFETCH(int, language);
    Sensor* page = page_->page.get();
    QVERIFY(QTest::qWaitForWindowExposed(page));
    ShowLanguage(page, Languages[language]);
    auto* box = qobject_cast<QCheckBox*>(Find(page, QStringLiteral("Performance")));
    QVERIFY(box);
    QCOMPARE(box->geometry(), QRect(430, 403, 231, 31));
    const QRect icon = OnPage(Find(page, QStringLiteral("label_2")), page);
    QVERIFY(OnPage(box, page).intersects(icon)); // the icon stands over the box, past its text
    // The middle of what the box draws: its indicator and its text.
    const QPoint aim(TextRightOnPage(box, box) / 2, box->height() / 2);
    QVERIFY2(!icon.contains(box->mapTo(page, aim)),
             qPrintable(QStringLiteral("icon at %1 over the text").arg(icon.left())));
    QCOMPARE(QApplication::widgetAt(box->mapToGlobal(aim)), box);
    const bool was = box->isChecked();
    const bool editing = g_userEditEnabled;
    g_userEditEnabled = false; // the click writes nothing to the mouse
    QTest::mouseClick(box, Qt::LeftButton, Qt::NoModifier, aim);
    g_userEditEnabled = editing;
    QCOMPARE(box->isChecked(), !was);
}

void TstSensorGeometry::panelsDoNotOverlap_data()
{
    // (The three toggles stand 30 px apart and 31 px high: their edges meet by design. The DPI
    // editor's frame and the report rate's overlap too; see dpiEditorDrawsNothingOverTheReportRate.)
    AddRowsPerLanguage("first", "second",
                       {
                           {"", "frameRate", "label_5"},
                           {"", "frameLOD", "Performance"},
                           {"", "frameLOD", "label_11"},
                           {"", "label_2", "frame"},
                           {"", "Performance", "frame"},
                           {"", "Performance", "frame_4"},
                           {"", "PerformanceOpen", "frame_3"},
                       });
}

void TstSensorGeometry::panelsDoNotOverlap()
{
    QFETCH(int, language);
    QFETCH(QString, first);
    QFETCH(QString, second);
    Sensor* page = page_->page.get();
    ShowLanguage(page, Languages[language]);
    const QRect a = OnPage(Find(page, first), page);
    const QRect b = OnPage(Find(page, second), page);
    QVERIFY2(!a.intersects(b), qPrintable(QStringLiteral("%1 and %2 share %3 px")
                                              .arg(first, second)
                                              .arg(a.intersected(b).width() * a.intersected(b).height())));
}

void TstSensorGeometry::panelsEndInsideTheWindow_data()
{
    AddLanguageRows();
}

void TstSensorGeometry::panelsEndInsideTheWindow()
{
    QFETCH(int, language);
    Sensor* page = page_->page.get();
    ShowLanguage(page, Languages[language]);
    const QWidget* sheet = Find(page, QStringLiteral("SenSorPage"));
    const QRect visible(0, 0, VisibleWidth, page->height());
    int checked = 0;
    for (const QWidget* child : sheet->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly)) {
        if (child->isHidden())
            continue;
        ++checked;
        QVERIFY2(visible.contains(OnPage(child, page)), qPrintable(child->objectName()));
    }
    QVERIFY(checked >= 10);
}

QTEST_MAIN(TstSensorGeometry)
#include "tst_sensor_geometry.moc"
