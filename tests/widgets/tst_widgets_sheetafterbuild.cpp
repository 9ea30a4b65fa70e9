// Sheets noted while a page is built and set once it stands: nothing before, exactly the
// noted sheet after, and the look of a sheet set at once.

#include "widgets/SheetAfterBuild.h"

#include <QFrame>
#include <QLabel>
#include <QScrollArea>
#include <QtTest>

class TstWidgetsSheetAfterBuild : public QObject {
    Q_OBJECT
private slots:
    void notedSheetIsSetByApply();
};

void TstWidgetsSheetAfterBuild::notedSheetIsSetByApply()
{
    QWidget page;
    auto* panel = new QFrame;
    auto* swatch = new QLabel(panel);
    auto* plain = new QLabel(panel);
    const QString green = QStringLiteral("QLabel{background-color: rgb(0, 255, 0);}");
    SheetAfterBuild::Note(swatch, green);
    QVERIFY(swatch->styleSheet().isEmpty());

    // Moved where it stays, as a form moves its panels, then applied.
    auto* scroll = new QScrollArea(&page);
    scroll->setWidget(panel);
    SheetAfterBuild::Apply(&page);
    QCOMPARE(swatch->styleSheet(), green);
    QVERIFY(plain->styleSheet().isEmpty());

    // Applied once: a later sheet of the widget's own stays.
    const QString red = QStringLiteral("QLabel{background-color: rgb(255, 0, 0);}");
    swatch->setStyleSheet(red);
    SheetAfterBuild::Apply(&page);
    QCOMPARE(swatch->styleSheet(), red);

    page.resize(60, 60);
    scroll->setGeometry(0, 0, 60, 60);
    panel->setGeometry(0, 0, 40, 40);
    swatch->setGeometry(0, 0, 20, 20);
    plain->hide();
    QCOMPARE(page.grab().toImage().pixelColor(10, 10), QColor(255, 0, 0));
}

QTEST_MAIN(TstWidgetsSheetAfterBuild)
#include "tst_widgets_sheetafterbuild.moc"
