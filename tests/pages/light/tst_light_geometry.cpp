// Where the lighting page's panels stand: for every set of panels a model may show, no
// panel's controls lie over another's, each can be scrolled into the part of the page the
// window shows, their titles line up, and the first panel under the DPI light keeps its
// place. The receiver indicators' LED marks stand beside their rows, and the sheet's scroll
// bar is the pages' dark one, inside the page below the header.

#include "tst_light_support.h"

#include "TestEnvironment.h"

#include "app/Dialog.h"

#include <QLabel>
#include <QScrollArea>
#include <QScrollBar>
#include <QStackedWidget>
#include <QStyle>
#include <QStyleOptionSlider>

using namespace lighttest;

namespace {

// What the window shows of a page: the device page's stack starts 90 px down a 700 px window.
constexpr int VisibleHeight = 610;
// The separator line under the device page's header, across the window picture.
constexpr int HeaderLine = 110;
constexpr int WindowWidth = 1020;
// The panels in the order the page stacks them, with their title marks and titles.
struct PanelNames {
    const char* panel;
    const char* mark;
    const char* title;
};
constexpr PanelNames Panels[] = {{"frameEffect", "TitleButton_3", "label"},
                                 {"FrameReceiveLight", "TitleButton_5", "label_9"},
                                 {"FrameThreeLed", "TitleButton_6", "label_17"},
                                 {"FrameOneLed", "TitleButton_7", "label_16"},
                                 {"FrameMouseLight", "TitleButton_4", "label"}};

// The left edge of a panel's child on the panels' sheet.
int SheetX(const QWidget* panel, const char* child)
{
    const auto* widget = panel->findChild<QWidget*>(QLatin1String(child));
    return widget ? widget->mapTo(panel->parentWidget(), QPoint()).x() : -1;
}

QString Configured(bool mouse, bool receiver, bool three, bool one)
{
    const QString drive = QStringLiteral("Drive1");
    const auto flag = [](bool on) { return on ? QStringLiteral("1") : QStringLiteral("0"); };
    return TestEnvironment::ShippedConfigWith({{drive, QStringLiteral("MouseLight"), flag(mouse)},
                                               {drive, QStringLiteral("RecevieLight"), flag(receiver)},
                                               {drive, QStringLiteral("ThreeLed"), flag(three)},
                                               {drive, QStringLiteral("OneLed"), flag(one)}});
}

} // namespace

class TstLightGeometry : public QObject {
    Q_OBJECT
private slots:
    void panelsDoNotOverlap_data();
    void panelsDoNotOverlap();
    void ledMarksStandBesideTheirRows();
    void scrollBarIsThePagesDarkOneBelowTheHeader();
};

void TstLightGeometry::panelsDoNotOverlap_data()
{
    QTest::addColumn<bool>("mouse");
    QTest::addColumn<bool>("receiver");
    QTest::addColumn<bool>("three");
    QTest::addColumn<bool>("one");
    for (int options = 0; options < 16; ++options) {
        const bool mouse = options & 1, receiver = options & 2, three = options & 4, one = options & 8;
        QStringList shown{QStringLiteral("DPI light")};
        if (receiver)
            shown << QStringLiteral("receiver light bar");
        if (three)
            shown << QStringLiteral("receiver indicators");
        if (one)
            shown << QStringLiteral("receiver LED information");
        if (mouse)
            shown << QStringLiteral("mouse light");
        QTest::newRow(qPrintable(shown.join(QStringLiteral(", ")))) << mouse << receiver << three << one;
    }
}

void TstLightGeometry::panelsDoNotOverlap()
{
    QFETCH(bool, mouse);
    QFETCH(bool, receiver);
    QFETCH(bool, three);
    QFETCH(bool, one);
    LightPage page(Configured(mouse, receiver, three, one));
    QVERIFY(page.Open());
    QCOMPARE(!page.Get("FrameMouseLight")->isHidden(), mouse);
    QCOMPARE(!page.Get("FrameReceiveLight")->isHidden(), receiver);
    QCOMPARE(!page.Get("FrameThreeLed")->isHidden(), three);
    QCOMPARE(!page.Get("FrameOneLed")->isHidden(), one);

    QList<const PanelNames*> shown;
    for (const PanelNames& names : Panels) {
        if (!page.Get(names.panel)->isHidden())
            shown << &names;
    }
    for (int i = 0; i < shown.size(); ++i) {
        for (int j = i + 1; j < shown.size(); ++j)
            QVERIFY2(!LampLight::PanelControls(page.Get(shown[i]->panel))
                          .intersects(LampLight::PanelControls(page.Get(shown[j]->panel))),
                     qPrintable(QLatin1String(shown[i]->panel) + " / " + shown[j]->panel));
    }

    // The titles stand one under the other, marks and texts alike.
    const QWidget* effect = page.Get("frameEffect");
    for (const PanelNames* names : shown) {
        const QWidget* panel = page.Get(names->panel);
        QVERIFY2(SheetX(panel, names->mark) == SheetX(effect, "TitleButton_3"), names->panel);
        QVERIFY2(SheetX(panel, names->title) == SheetX(effect, "label"), names->panel);
    }

    // The first panel under the DPI light stands where the form puts it.
    if (shown.size() > 1) {
        const std::map<QString, QPoint> formPlaces{{QStringLiteral("FrameReceiveLight"), {0, 130}},
                                                   {QStringLiteral("FrameThreeLed"), {0, 160}},
                                                   {QStringLiteral("FrameOneLed"), {0, 200}},
                                                   {QStringLiteral("FrameMouseLight"), {40, 200}}};
        QCOMPARE(page.Get(shown[1]->panel)->pos(), formPlaces.at(QLatin1String(shown[1]->panel)));
    }

    // Scrolled to its end, the sheet shows the lowest control inside the window.
    auto* scroll = page.Get<QScrollArea>("LightScroll");
    QVERIFY(scroll->viewport()->height() <= VisibleHeight);
    int end = 0;
    for (const PanelNames* names : shown)
        end = qMax(end, LampLight::PanelControls(page.Get(names->panel)).bottom() + 1);
    QVERIFY(end <= scroll->verticalScrollBar()->maximum() + scroll->viewport()->height());
    // It scrolls only when the lowest control, with the page's margin of 10 px below it,
    // would not fit.
    QCOMPARE(scroll->verticalScrollBar()->maximum() > 0, end + 10 > scroll->viewport()->height());
}

// Each LED mark of the picture left of the combos lies on the middle of its LED's row.
void TstLightGeometry::ledMarksStandBesideTheirRows()
{
    LightPage page;
    QVERIFY(page.Open());
    QWidget* panel = page.Get("FrameThreeLed");
    const QImage image = panel->grab().toImage();
    const QWidget* marks = page.Get<QLabel>("label_5");
    const QColor accent(0, 145, 213);
    for (const char* row : {"LightMod_3", "LightMod_4", "LightMod_5"}) {
        const QRect combo = page.Get(row)->geometry();
        const QPoint middle(marks->geometry().center().x(), combo.center().y());
        QVERIFY2(marks->geometry().contains(middle), row);
        QVERIFY2(image.pixelColor(middle).rgb() == accent.rgb(),
                 qPrintable(QLatin1String(row) + " " + image.pixelColor(middle).name()));
    }
}

// The shipped model's panels need more height than the window has: the bar shows, within
// the window and below the header's line, drawn dark like the macro page's lists' bars.
void TstLightGeometry::scrollBarIsThePagesDarkOneBelowTheHeader()
{
    PageFixture fixture;
    // Built in steps while hidden, as the program builds it after the home page has painted.
    Dialog device(nullptr, Dialog::Building::InSteps);
    while (device.BuildStep()) { }
    device.findChild<QStackedWidget*>(QStringLiteral("stackedWidgetDialog"))->setCurrentIndex(4);
    device.show();
    QVERIFY(QTest::qWaitForWindowExposed(&device));
    auto* scroll = device.findChild<QScrollArea*>(QStringLiteral("LightScroll"));
    QVERIFY(scroll);
    QScrollBar* bar = scroll->verticalScrollBar();
    QVERIFY(bar->isVisible());
    QCOMPARE(bar->width(), 20);
    const QRect placed(bar->mapTo(&device, QPoint()), bar->size());
    QVERIFY2(placed.top() > HeaderLine, qPrintable(QString::number(placed.top())));
    QVERIFY2(placed.right() < WindowWidth, qPrintable(QString::number(placed.right())));
    QCOMPARE(bar->visibleRegion().boundingRect(), bar->rect());

    // The arrow buttons and the track are dark; nothing draws a light outline.
    const QImage image = device.grab().toImage();
    QStyleOptionSlider option;
    option.initFrom(bar);
    option.orientation = Qt::Vertical;
    option.minimum = bar->minimum();
    option.maximum = bar->maximum();
    option.sliderPosition = bar->sliderPosition();
    option.pageStep = bar->pageStep();
    option.singleStep = bar->singleStep();
    const QRect up = bar->style()->subControlRect(QStyle::CC_ScrollBar, &option, QStyle::SC_ScrollBarSubLine, bar);
    QVERIFY(!up.isEmpty());
    QVERIFY2(up.translated(placed.topLeft()).top() > HeaderLine, "the up arrow crosses the header's line");
    int light = 0;
    for (int y = placed.top(); y <= placed.bottom(); ++y)
        for (int x = placed.left(); x <= placed.right(); ++x)
            light += qGray(image.pixel(x, y)) >= 200;
    QCOMPARE(light, 0);
    QCOMPARE(image.pixelColor(placed.left() + 1, placed.top() + up.bottom() + 2).rgb(), QColor(30, 30, 30).rgb());
}

QTEST_MAIN(TstLightGeometry)
#include "tst_light_geometry.moc"
