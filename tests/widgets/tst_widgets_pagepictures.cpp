// The pages' pictures held back while a page is built ahead of use: a widget polished
// meanwhile draws none, takes it when polished again after the release, keeps the font and
// palette code gave it since, and the style's warning for each held picture stays quiet
// while they are held, and only then.

#include "WarningCatcher.h"

#include "platform/AppPaths.h"
#include "widgets/PagePictures.h"

#include <QLabel>
#include <QtTest>

#include <optional>

namespace {

// The picture of LED marks beside the lighting page's combos: mostly empty, with marks.
const QString Folder = QStringLiteral("Light");
const QString Name = QStringLiteral("Mode1.png");

QImage Shipped()
{
    return QImage(platform::AppPaths::appDir() + QStringLiteral("/Picture/") + Folder + QLatin1Char('/') + Name)
        .convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

// A point where the picture is opaque, as a held one never is.
QPoint OpaquePoint(const QImage& picture)
{
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x)
            if (qAlpha(picture.pixel(x, y)) == 255)
                return {x, y};
    return {-1, -1};
}

// A page whose own sheet names the picture for its label `marks`; `plain` has a sheet
// without a picture.
struct Page {
    QWidget root;
    QLabel* marks = new QLabel(&root);
    QLabel* plain = new QLabel(&root);
    Page()
    {
        root.setStyleSheet(QStringLiteral("#marks{font-size: 20px; color: rgb(1, 2, 3); background-image: url(")
                           + PagePictures::Dir(Folder) + Name + QStringLiteral(");}"));
        marks->setObjectName(QStringLiteral("marks"));
        marks->setGeometry(0, 0, 24, 134);
        plain->setStyleSheet(QStringLiteral("QLabel{font-size: 20px;}"));
        plain->setGeometry(30, 0, 24, 24);
        root.resize(60, 140);
        root.ensurePolished();
    }
    QRgb MarkPixel(const QPoint& at) const { return marks->grab().toImage().pixel(at); }
};

} // namespace

class TstWidgetsPagePictures : public QObject {
    Q_OBJECT
private slots:
    void cleanup() { PagePictures::Release(); }
    void heldPictureComesWithTheRepolish();
    void repolishKeepsWhatCodeSetSince();
    void onlyHeldPicturesGoUnreported();
    void releaseTakesTheWarningFilterAway_data();
    void releaseTakesTheWarningFilterAway();
};

void TstWidgetsPagePictures::heldPictureComesWithTheRepolish()
{
    const QImage shipped = Shipped();
    QVERIFY(!shipped.isNull());
    const QPoint opaque = OpaquePoint(shipped);
    QVERIFY(opaque.x() >= 0);

    PagePictures::Hold();
    QVERIFY(PagePictures::Held());
    Page page;
    QVERIFY(page.MarkPixel(opaque) != shipped.pixel(opaque));
    // Released but not polished again, the label keeps the rules it was polished with.
    PagePictures::Release();
    QVERIFY(!PagePictures::Held());
    QVERIFY(page.MarkPixel(opaque) != shipped.pixel(opaque));
    PagePictures::Repolish(&page.root);
    QCOMPARE(page.MarkPixel(opaque), shipped.pixel(opaque));

    // Built while the pictures are free, a page has them from its first polish.
    Page later;
    QCOMPARE(later.MarkPixel(opaque), shipped.pixel(opaque));
}

void TstWidgetsPagePictures::repolishKeepsWhatCodeSetSince()
{
    PagePictures::Hold();
    Page page;
    QCOMPARE(page.marks->font().pixelSize(), 20);
    QCOMPARE(page.marks->palette().color(QPalette::WindowText), QColor(1, 2, 3));
    // As a page marks a text or colours a swatch once it is polished (the size stays the
    // rule's: a sheet's font rule wins over the widget's own at once).
    QFont bold = page.marks->font();
    bold.setBold(true);
    page.marks->setFont(bold);
    QPalette coloured = page.marks->palette();
    coloured.setColor(QPalette::WindowText, QColor(200, 10, 10));
    page.marks->setPalette(coloured);
    page.plain->setFont(bold);

    PagePictures::Release();
    PagePictures::Repolish(&page.root);
    QVERIFY(page.marks->font().bold());
    QCOMPARE(page.marks->font().pixelSize(), 20);
    QCOMPARE(page.marks->palette().color(QPalette::WindowText), QColor(200, 10, 10));
    QVERIFY(page.plain->font().bold());
}

void TstWidgetsPagePictures::onlyHeldPicturesGoUnreported()
{
    const WarningCatcher catcher;
    PagePictures::Hold();
    {
        Page page;
        page.marks->grab();
    }
    qWarning("another warning");
    QCOMPARE(WarningCatcher::messages(), QStringList{QStringLiteral("another warning")});

    // Released, a page picture that is missing is reported as before.
    PagePictures::Release();
    WarningCatcher::clear();
    QLabel missing;
    missing.setStyleSheet(QStringLiteral("QLabel{background-image: url(") + PagePictures::Dir(Folder)
                          + QStringLiteral("NoSuchPicture.png);}"));
    missing.ensurePolished();
    QVERIFY(WarningCatcher::count(QStringLiteral("NoSuchPicture.png")) > 0);
}

// The handler in place now.
QtMessageHandler CurrentHandler()
{
    const QtMessageHandler current = qInstallMessageHandler(nullptr);
    qInstallMessageHandler(current);
    return current;
}

void TstWidgetsPagePictures::releaseTakesTheWarningFilterAway_data()
{
    QTest::addColumn<bool>("catcherWhileHeld");
    QTest::addColumn<bool>("releasedUnderTheCatcher");
    QTest::newRow("nothing else") << false << false;
    QTest::newRow("a handler in place for a while, ended before the release") << true << false;
    QTest::newRow("a handler in place for a while, ended after the release") << true << true;
}

// Once the pictures are released, the handler in place before the hold takes every
// message again: no filter is left between it and the program's messages.
void TstWidgetsPagePictures::releaseTakesTheWarningFilterAway()
{
    QFETCH(bool, catcherWhileHeld);
    QFETCH(bool, releasedUnderTheCatcher);
    const QtMessageHandler before = CurrentHandler();
    PagePictures::Hold();
    QVERIFY(CurrentHandler() != before);
    {
        std::optional<WarningCatcher> catcher;
        if (catcherWhileHeld)
            catcher.emplace();
        if (releasedUnderTheCatcher)
            PagePictures::Release();
    }
    // A later release (the device page releases at every page it shows) finds it on top.
    PagePictures::Release();
    QVERIFY(CurrentHandler() == before);
    PagePictures::Release();
    QVERIFY(CurrentHandler() == before);
}

QTEST_MAIN(TstWidgetsPagePictures)
#include "tst_widgets_pagepictures.moc"
