// The angle tuning panel's turned mouse: its widget keeps the form's rectangle at every angle,
// the picture scaled to it and turned about its centre, so a turn cuts the picture's corners
// at the widget's edge. What stands on a turned picture turns with it.

#include "TestEnvironment.h"

#include "pages/advanced/AdvancedLook.h"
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

// Pixels the turned mouse covers in its widget's picture: all of them, and those on the
// widget's outermost columns and rows.
struct Covered {
    int all = 0;
    int edge = 0;
};
Covered CoveredPixels(RotatableWidget* mouse)
{
    const QImage image = mouse->grab().toImage().convertToFormat(QImage::Format_ARGB32);
    Covered covered;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (qAlpha(image.pixel(x, y)) < 128)
                continue;
            ++covered.all;
            covered.edge += x == 0 || y == 0 || x == image.width() - 1 || y == image.height() - 1;
        }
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
    void turnedMouseKeepsTheFormsRectangle_data();
    void turnedMouseKeepsTheFormsRectangle();
    void angleTextStandsClearOfTheBadgeEdge_data();
    void angleTextStandsClearOfTheBadgeEdge();
    void childrenTurnWithThePicture_data();
    void childrenTurnWithThePicture();
};

void TstAdvancedGeometry::turnedMouseKeepsTheFormsRectangle_data()
{
    AddAngleRows();
}

void TstAdvancedGeometry::turnedMouseKeepsTheFormsRectangle()
{
    QFETCH(int, angle);
    ShownAngleMove shown;
    AngleMove& panel = shown.panel;
    QVERIFY(QTest::qWaitForWindowExposed(&panel));
    auto* mouse = panel.findChild<RotatableWidget*>(QStringLiteral("widget_2"));
    QCOMPARE(panel.findChild<QSlider*>(QStringLiteral("AngleSet"))->minimum(), -30);
    const QRect form(55, 22, 70, 108);
    QCOMPARE(mouse->geometry(), form);
    const Covered upright = CoveredPixels(mouse);
    // The picture is there, scaled to the whole widget.
    const QImage picture = QImage(advanced::PictureDir() + QStringLiteral("Component.png"))
                               .scaled(form.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
                               .convertToFormat(QImage::Format_ARGB32);
    int pictureCovers = 0;
    for (int y = 0; y < picture.height(); ++y) {
        for (int x = 0; x < picture.width(); ++x)
            pictureCovers += qAlpha(picture.pixel(x, y)) >= 128;
    }
    QVERIFY(pictureCovers > 1000);
    QVERIFY2(qAbs(upright.all - pictureCovers) * 100 <= pictureCovers,
             qPrintable(QStringLiteral("%1 px drawn, %2 px in the picture").arg(upright.all).arg(pictureCovers)));
    panel.SetPictureAngle(angle);
    QCOMPARE(mouse->geometry(), form);
    const Covered turned = CoveredPixels(mouse);
    if (angle == 0) {
        QCOMPARE(turned.all, upright.all);
        return;
    }
    // Turned, the picture reaches past the widget's edges and is cut there: more of its
    // pixels lie on the outermost columns and rows than the few the upright picture touches.
    QVERIFY2(turned.edge > upright.edge + 10,
             qPrintable(QStringLiteral("%1 px on the edges upright, %2 px turned").arg(upright.edge).arg(turned.edge)));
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
