// Where the lighting page's panels stand: no panel's controls lie over another's, each
// can be scrolled into the part of the page the window shows, and a panel keeps its
// place when nothing collides with it.

#include "tst_light_support.h"

#include "TestEnvironment.h"

#include <QScrollArea>
#include <QScrollBar>

using namespace lighttest;

namespace {

// What the window shows of a page: the device page's stack starts 90 px down a 700 px window.
constexpr int VisibleHeight = 610;

// A panel's controls, those its current mode hides included, on the panels' sheet.
QRect Content(const QWidget* panel)
{
    QRect area;
    for (const QWidget* control : panel->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly))
        area |= control->geometry();
    return area.translated(panel->pos());
}

} // namespace

class TstLightGeometry : public QObject {
    Q_OBJECT
private slots:
    void panelsDoNotOverlap_data();
    void panelsDoNotOverlap();
};

void TstLightGeometry::panelsDoNotOverlap_data()
{
    QTest::addColumn<QString>("threeLed");
    QTest::addColumn<bool>("mouseLightMoves");
    QTest::newRow("shipped model: mouse light and receiver indicators") << "1" << true;
    QTest::newRow("no receiver indicators") << "0" << false;
}

void TstLightGeometry::panelsDoNotOverlap()
{
    QFETCH(QString, threeLed);
    QFETCH(bool, mouseLightMoves);
    LightPage page(
        TestEnvironment::ShippedConfigWith({{QStringLiteral("Drive1"), QStringLiteral("ThreeLed"), threeLed}}));
    QVERIFY(page.Open());
    const QWidget* mouseLight = page.Get("FrameMouseLight");
    QVERIFY(!mouseLight->isHidden());
    QCOMPARE(!page.Get("FrameThreeLed")->isHidden(), threeLed == QLatin1String("1"));
    QCOMPARE(mouseLight->pos() != QPoint(40, 200), mouseLightMoves);

    QList<const QWidget*> shown;
    for (const char* name : {"frameEffect", "FrameMouseLight", "FrameReceiveLight", "FrameOneLed", "FrameThreeLed"}) {
        if (!page.Get(name)->isHidden())
            shown << page.Get(name);
    }
    for (int i = 0; i < shown.size(); ++i) {
        for (int j = i + 1; j < shown.size(); ++j)
            QVERIFY2(!Content(shown[i]).intersects(Content(shown[j])),
                     qPrintable(shown[i]->objectName() + " / " + shown[j]->objectName()));
    }

    // Scrolled to its end, the sheet shows the lowest control inside the window.
    auto* scroll = page.Get<QScrollArea>("LightScroll");
    QVERIFY(scroll->viewport()->height() <= VisibleHeight);
    int end = 0;
    for (const QWidget* panel : shown)
        end = qMax(end, Content(panel).bottom() + 1);
    QVERIFY(end <= scroll->verticalScrollBar()->maximum() + scroll->viewport()->height());
    QCOMPARE(scroll->verticalScrollBar()->maximum() > 0, mouseLightMoves);
}

QTEST_MAIN(TstLightGeometry)
#include "tst_light_geometry.moc"
