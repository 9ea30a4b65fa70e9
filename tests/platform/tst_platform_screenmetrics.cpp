// Screen metrics: the pure helpers and the replaceable service.

#include "platform/FixedScreenMetrics.h"
#include "platform/ScreenMetrics.h"

#include <QGuiApplication>
#include <QScreen>
#include <QtTest>

// The `_data` slots feed the pure helpers row by row; the slots after them ask the service itself,
// which needs a running GUI application.
class PlatformScreenMetricsTest : public QObject {
    Q_OBJECT
private slots:
    void scale_factor_for_width_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<QByteArray>("factor");
        QTest::newRow("unknown") << 0 << QByteArray();
        // 1920 is the last width with an empty factor. Above it the expected text is the whole
        // part of width / 1920: 3839 still gives 1, 3840 gives 2 and 5760 gives 3.
        QTest::newRow("1920 leaves it alone") << 1920 << QByteArray();
        QTest::newRow("1921") << 1921 << QByteArray("1");
        QTest::newRow("3839") << 3839 << QByteArray("1");
        QTest::newRow("3840") << 3840 << QByteArray("2");
        QTest::newRow("5760") << 5760 << QByteArray("3");
    }

    void scale_factor_for_width()
    {
        QFETCH(int, width);
        QFETCH(QByteArray, factor);
        QCOMPARE(platform::ScaleFactorForWidth(width), factor);
    }

    void font_factor_data()
    {
        QTest::addColumn<double>("dpi");
        QTest::addColumn<float>("factor");
        // The expected factor is 96 / dpi, so 120 gives 0.8 and 144 gives two thirds. A dpi of 0
        // has no quotient and must yield 1.
        QTest::newRow("96") << 96.0 << 1.0f;
        QTest::newRow("120") << 120.0 << 0.8f;
        QTest::newRow("144") << 144.0 << float(2.0 / 3.0);
        QTest::newRow("192") << 192.0 << 0.5f;
        QTest::newRow("no DPI known keeps the size") << 0.0 << 1.0f;
    }

    void font_factor()
    {
        QFETCH(double, dpi);
        QFETCH(float, factor);
        // QCOMPARE allows floats a small relative difference, so the last bit of 96 / 144 does not
        // matter.
        QCOMPARE(platform::FontFactor(dpi), factor);
    }

    void desktop_width_is_unknown_before_the_application() { QCOMPARE(platform::DesktopWidthBeforeApplication(), 0); }

    void service_reads_the_screen_and_can_be_replaced()
    {
        // Kept as a reference so that the last check can compare addresses.
        auto& production = platform::ScreenMetrics::instance();
        QCOMPARE(production.logicalDpiX(), QGuiApplication::primaryScreen()->logicalDotsPerInchX());
        QCOMPARE(production.grabScale(), 1.0);

        // The three values come back through instance() as the DPI, the grab scale and the colour
        // of a pixel.
        platform::FixedScreenMetrics fixed(144, 1.5, Qt::red);
        platform::ScreenMetrics::setInstanceForTesting(&fixed);
        QCOMPARE(platform::ScreenMetrics::instance().logicalDpiX(), 144.0);
        QCOMPARE(platform::ScreenMetrics::instance().grabScale(), 1.5);
        QCOMPARE(platform::ScreenMetrics::instance().pixelAt(QPoint(3, 4)), QColor(Qt::red));
        // Null ends the replacement: instance() must then return the same production object as
        // before, not merely an equal one.
        platform::ScreenMetrics::setInstanceForTesting(nullptr);
        QCOMPARE(&platform::ScreenMetrics::instance(), &production);
    }

    void grab_outside_every_screen_gives_no_colour()
    {
        // An invalid QColor stands for "no colour", which a caller can tell from black.
        QVERIFY(!platform::ScreenMetrics::instance().pixelAt(QPoint(-100000, -100000)).isValid());
    }
};

QTEST_MAIN(PlatformScreenMetricsTest)
#include "tst_platform_screenmetrics.moc"
