// The program's theme sheet on the dark pages: the device page's grouping frames
// draw no outline of the platform style, its background picture still shows, and
// the duplicate-devices notice shows no light strip under its frame.

#include "tst_shell_support.h"

#include "app/ApplicationTheme.h"
#include "app/Dialog.h"
#include "widgets/QuestiondialogB.h"

#include <QFrame>
#include <QImage>
#include <QPainter>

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

} // namespace

class TstShellTheme : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void groupingFramesDrawNoOutline_data();
    void groupingFramesDrawNoOutline();
    void devicePageBackgroundStillShows();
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
