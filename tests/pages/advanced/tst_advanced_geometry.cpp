// The angle tuning panel's turned mouse: turned as far as the slider goes either way,
// the whole picture shows; no part of it is cut off at the edges of its widget. What
// stands on a turned picture turns with it.

#include "TestEnvironment.h"

#include "pages/advanced/AngleMove.h"
#include "pages/advanced/RotatableWidget.h"

#include <QImage>
#include <QLabel>
#include <QLineF>
#include <QScreen>
#include <QSlider>
#include <QTemporaryDir>
#include <QtTest>

using namespace kvtest;

namespace {

// Pixels the turned mouse covers in its widget's picture.
int CoveredPixels(RotatableWidget* mouse)
{
    const QImage image = mouse->grab().toImage().convertToFormat(QImage::Format_ARGB32);
    int covered = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x)
            covered += qAlpha(image.pixel(x, y)) >= 128;
    }
    return covered;
}

// Column (angle): both ends of the slider, a value between, none.
void AddAngleRows()
{
    QTest::addColumn<int>("angle");
    QTest::newRow("-30 degrees") << -30;
    QTest::newRow("-15 degrees") << -15;
    QTest::newRow("0 degrees") << 0;
    QTest::newRow("+30 degrees") << 30;
}

// The angle tuning panel shown in private folders.
struct ShownAngleMove {
    TestEnvironment env;
    AngleMove panel{nullptr};
    ShownAngleMove() { panel.show(); }
};

bool IsRed(const QImage& image, QPoint at)
{
    const QRgb pixel = image.pixel(at);
    return qRed(pixel) > 200 && qGreen(pixel) < 60 && qBlue(pixel) < 60;
}

// The window's pixels as the screen shows them.
QImage OnScreen(QWidget* window)
{
    return window->screen()->grabWindow(window->winId()).toImage().convertToFormat(QImage::Format_ARGB32);
}

} // namespace

class TstAdvancedGeometry : public QObject {
    Q_OBJECT
private slots:
    void turnedMouseShowsWhole_data();
    void turnedMouseShowsWhole();
    void angleTextStandsClearOfTheBadgeEdge_data();
    void angleTextStandsClearOfTheBadgeEdge();
    void childrenTurnWithThePicture_data();
    void childrenTurnWithThePicture();
};

void TstAdvancedGeometry::turnedMouseShowsWhole_data()
{
    AddAngleRows();
}

void TstAdvancedGeometry::turnedMouseShowsWhole()
{
    QFETCH(int, angle);
    ShownAngleMove shown;
    AngleMove& panel = shown.panel;
    QVERIFY(QTest::qWaitForWindowExposed(&panel));
    auto* mouse = panel.findChild<RotatableWidget*>(QStringLiteral("widget_2"));
    QCOMPARE(panel.findChild<QSlider*>(QStringLiteral("AngleSet"))->minimum(), -30);
    const int upright = CoveredPixels(mouse);
    QVERIFY(upright > 1000); // the picture is there
    panel.SetPictureAngle(angle);
    const int turned = CoveredPixels(mouse);
    // Turning keeps the area; only the edge's smoothing may differ a little.
    QVERIFY2(qAbs(turned - upright) * 100 <= upright * 2,
             qPrintable(QStringLiteral("%1 px upright, %2 px turned").arg(upright).arg(turned)));
    // The widget stays inside the mouse's background.
    QVERIFY(mouse->parentWidget()->rect().contains(mouse->geometry()));
}

void TstAdvancedGeometry::angleTextStandsClearOfTheBadgeEdge_data()
{
    AddAngleRows();
}

// The badge is a disc; every pixel of the angle's text lies at least 2 px inside its edge.
void TstAdvancedGeometry::angleTextStandsClearOfTheBadgeEdge()
{
    QFETCH(int, angle);
    ShownAngleMove shown;
    AngleMove& panel = shown.panel;
    QVERIFY(QTest::qWaitForWindowExposed(&panel));
    auto* slider = panel.findChild<QSlider*>(QStringLiteral("AngleSet"));
    slider->setValue(angle + 1); // a change either way shows the value
    slider->setValue(angle);
    auto* badge = panel.findChild<QLabel*>(QStringLiteral("Keydown_6"));
    QCOMPARE(badge->text(), AngleMove::AngleText(angle));
    const QImage withText = badge->grab().toImage().convertToFormat(QImage::Format_ARGB32);
    const QString text = badge->text();
    badge->clear();
    const QImage bare = badge->grab().toImage().convertToFormat(QImage::Format_ARGB32);
    badge->setText(text);
    const QPointF centre = QRectF(badge->rect()).center();
    const double inner = badge->width() / 2.0 - 2;
    int ink = 0;
    for (int y = 0; y < withText.height(); ++y) {
        for (int x = 0; x < withText.width(); ++x) {
            if (withText.pixel(x, y) == bare.pixel(x, y))
                continue;
            ++ink;
            const double distance = QLineF(centre, QPointF(x + 0.5, y + 0.5)).length();
            QVERIFY2(distance <= inner, qPrintable(QStringLiteral("text at %1, %2: %3 px from the centre, %4 allowed")
                                                       .arg(x)
                                                       .arg(y)
                                                       .arg(distance)
                                                       .arg(inner)));
        }
    }
    QVERIFY(ink > 20);
}

void TstAdvancedGeometry::childrenTurnWithThePicture_data()
{
    QTest::addColumn<QString>("picture");
    QTest::newRow("blue picture") << QStringLiteral("blue.png");
    QTest::newRow("no picture") << QString();
    QTest::newRow("unreadable picture") << QStringLiteral("broken.png");
}

void TstAdvancedGeometry::childrenTurnWithThePicture()
{
    QFETCH(QString, picture);
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    QImage blue(10, 10, QImage::Format_ARGB32);
    blue.fill(Qt::blue);
    QVERIFY(blue.save(folder.filePath(QStringLiteral("blue.png"))));
    QFile broken(folder.filePath(QStringLiteral("broken.png")));
    QVERIFY(broken.open(QIODevice::WriteOnly) && broken.write("not a picture") > 0);
    broken.close();

    QWidget window;
    window.resize(100, 100);
    auto* turned = new RotatableWidget(&window);
    turned->setGeometry(0, 0, 100, 100);
    if (!picture.isEmpty())
        turned->SetImage(folder.filePath(picture));
    // A red bar lying across the upper left, 40 x 10; a quarter turn clockwise about
    // the centre (50, 50) stands it upright at x 70..79, y 10..49.
    auto* bar = new QWidget(turned);
    bar->setGeometry(10, 20, 40, 10);
    bar->setAutoFillBackground(true);
    QPalette red = bar->palette();
    red.setColor(QPalette::Window, Qt::red);
    bar->setPalette(red);
    auto* hidden = new QWidget(turned); // hidden children stay unseen
    hidden->setGeometry(60, 60, 30, 30);
    hidden->setAutoFillBackground(true);
    hidden->setPalette(red);
    hidden->hide();
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    turned->SetAngle(90);

    // What the window shows, and what a picture of it shows.
    QApplication::processEvents();
    for (const QImage& shown : {OnScreen(&window), window.grab().toImage().convertToFormat(QImage::Format_ARGB32)}) {
        for (const QPoint turnedPlace : {QPoint(75, 12), QPoint(75, 30), QPoint(75, 47)})
            QVERIFY2(IsRed(shown, turnedPlace),
                     qPrintable(QStringLiteral("no bar at %1, %2").arg(turnedPlace.x()).arg(turnedPlace.y())));
        for (const QPoint plainPlace : {QPoint(15, 25), QPoint(45, 25), QPoint(75, 75)})
            QVERIFY2(!IsRed(shown, plainPlace),
                     qPrintable(QStringLiteral("red at %1, %2").arg(plainPlace.x()).arg(plainPlace.y())));
        if (picture == QLatin1String("blue.png")) // the picture lies under the bar
            QCOMPARE(shown.pixel(50, 80), QColor(Qt::blue).rgb());
    }
    // A child that repaints alone shows its new look where it stands turned.
    QPalette green = bar->palette();
    green.setColor(QPalette::Window, Qt::green);
    bar->setPalette(green);
    QTRY_COMPARE(OnScreen(&window).pixel(75, 30), QColor(Qt::green).rgb());
    QVERIFY(!IsRed(OnScreen(&window), QPoint(75, 30)));
}

QTEST_MAIN(TstAdvancedGeometry)
#include "tst_advanced_geometry.moc"
