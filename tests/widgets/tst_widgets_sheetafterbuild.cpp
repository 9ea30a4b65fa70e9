// Sheets noted while a page is built and set once it stands: nothing before, exactly the
// noted sheet after unless another came since, and the look of a sheet set at once.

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
    auto* later = new QLabel(panel);
    const QString green = QStringLiteral("QLabel{background-color: rgb(0, 255, 0);}");
    const QString grey = QStringLiteral("QLabel{color: rgb(9, 9, 9);}");
    swatch->setStyleSheet(grey); // as its form left it
    SheetAfterBuild::Note(swatch, green);
    SheetAfterBuild::Note(later, green);
    QCOMPARE(swatch->styleSheet(), grey);
    // Given a sheet of its own after the note, as a slot does while the page fills.
    later->setStyleSheet(grey);

    // Moved where it stays, as a form moves its panels, then applied.
    auto* scroll = new QScrollArea(&page);
    scroll->setWidget(panel);
    SheetAfterBuild::Apply(&page);
    QCOMPARE(swatch->styleSheet(), green);
    QVERIFY(plain->styleSheet().isEmpty());
    QCOMPARE(later->styleSheet(), grey);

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
    later->hide();
    QCOMPARE(page.grab().toImage().pixelColor(10, 10), QColor(255, 0, 0));
}

QTEST_MAIN(TstWidgetsSheetAfterBuild)
#include "tst_widgets_sheetafterbuild.moc"
