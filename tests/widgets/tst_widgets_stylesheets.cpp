// The shared style-sheet builders, pinned to the byte: the forms' looks depend on the text.
// The program's pictures named through PictureDir() from a folder of any name: each builder's
// sheet parses and draws its picture.

#include "SheetFolderNames.h"
#include "WarningCatcher.h"

#include "platform/AppPaths.h"
#include "widgets/StyleSheets.h"

#include <QCheckBox>
#include <QLabel>
#include <QTemporaryDir>
#include <QToolButton>
#include <QtTest>

#include <functional>

using Builder = std::function<QString()>;
// Lets a test data column hold a Builder and QFETCH read it back. A row stores the call, not its
// result, so the sheet is built inside the test function.
Q_DECLARE_METATYPE(Builder)

class TstWidgetsStyleSheets : public QObject {
    Q_OBJECT
private slots:
    // Qt Test pairs the slots by name: the one ending in _data fills the table, then its partner
    // runs once for each row.
    void builtText_data();
    void builtText();
    void pictureDirUnderAnyFolderName_data();
    void pictureDirUnderAnyFolderName();
};

void TstWidgetsStyleSheets::builtText_data()
{
    using namespace StyleSheets;
    // Columns come before rows, and each row streams its values in this order with exactly these
    // types, hence the explicit Builder around the lambdas.
    QTest::addColumn<Builder>("build");
    QTest::addColumn<QString>("expected");
    // The builders put the file name straight after this text, so the closing slash belongs to it:
    // "Dialog/" and "Close.png" give "Dialog/Close.png".
    const QString dir = QStringLiteral("shippedpictures:Dialog/");

    QTest::newRow("colour rule") << Builder([] { return ColourRule(QStringLiteral("255,255,255")); })
                                 << QStringLiteral("color: rgb(255,255,255;);");
    // With no colour the rule vanishes entirely, so other builders can join it in without leaving
    // an empty declaration behind.
    QTest::newRow("colour rule, no colour") << Builder([] { return ColourRule(QString()); }) << QString();
    QTest::newRow("text colour") << Builder([] {
        return TextColour(QStringLiteral("#label_2"), QStringLiteral("0,145,213"));
    }) << QStringLiteral("#label_2{color: rgb(0,145,213;);}");
    // The selector and its braces stay even when nothing is left between them.
    QTest::newRow("text colour, no colour")
        << Builder([] { return TextColour(QStringLiteral("QLabel"), QString()); }) << QStringLiteral("QLabel{}");
    QTest::newRow("text field")
        << Builder([] { return TextField(QStringLiteral("QLineEdit"), QStringLiteral("255,255,255")); })
        << QStringLiteral(
               "QLineEdit{color: rgb(255,255,255;);background-color: transparent;border: 1px solid rgb(128,128,128);}");
    // Only the colour declaration drops out; background and border do not depend on the argument.
    QTest::newRow("text field, no colour")
        << Builder([] { return TextField(QStringLiteral("QSpinBox"), QString()); })
        << QStringLiteral("QSpinBox{background-color: transparent;border: 1px solid rgb(128,128,128);}");
    QTest::newRow("separator line") << Builder([] { return SeparatorLine(); })
                                    << QStringLiteral("background-color:  rgb(57, 57, 57);");
    QTest::newRow("firmware progress bar")
        << Builder([] { return FirmwareProgressBar(); })
        << QStringLiteral(
               "QProgressBar{border: 2px solid grey;border-radius: 5px;background: transparent;color: white;"
               "text-align: center;}QProgressBar::chunk{background-color: rgb(80, 240, 0);width: 20px;}");
    // Shared by the next two rows. The three colours differ so that swapped arguments show: 1,2,3
    // is the text of both the box and its list, 4,5,6 the drop-down button and 7,8,9 the selected
    // entry.
    const QString combo = QStringLiteral(
        "QComboBox{border: 1px solid gray; color: rgb(1,2,3); border-image: "
        "url(shippedpictures:Dialog/ComboboxBack.png);}"
        "QComboBox::drop-down:button{border-radius:5px; background:rgb(4,5,6);} "
        "QComboBox::down-arrow{image: url(shippedpictures:Dialog/Menu.png); right: 8px; }"
        "QComboBox::down-arrow:on{ image: url(shippedpictures:Dialog/MenuClicked.png);}"
        "QComboBox QAbstractItemView::item{height:25px;}QComboBox QAbstractItemView {outline: 0px solid gray; "
        "border: 1px  solid gray;color: rgb(1,2,3); border-image: url(shippedpictures:Dialog/ComboboxTextBack.png);"
        "selection-background-color: rgb(7,8,9); }");
    QTest::newRow("combo") << Builder([dir] {
        return Combo(dir, QStringLiteral("1,2,3"), QStringLiteral("4,5,6"), QStringLiteral("7,8,9"));
    }) << combo;
    // Only the boxes given the disabled rule look other than in use while disabled.
    QTest::newRow("combo, with the disabled rule") << Builder([dir] {
        return Combo(dir, QStringLiteral("1,2,3"), QStringLiteral("4,5,6"), QStringLiteral("7,8,9"), true);
    }) << combo + QStringLiteral("QComboBox:disabled{color: rgb(0, 0, 0);}");
    // The name is a stem from which three files follow: Close.png at rest, CloseHover.png under
    // the mouse and CloseClick.png while pressed. A picture set lacking one of them leaves that
    // state without its picture.
    QTest::newRow("picture button")
        << Builder([dir] { return PictureButton(dir, QStringLiteral("Close")); })
        << QStringLiteral(
               "QToolButton{border:0px;background-image: url(shippedpictures:Dialog/Close.png);"
               "background-position:center;background-repeat:no-repeat;}"
               "QToolButton:hover{background-image: url(shippedpictures:Dialog/CloseHover.png);}"
               "QToolButton:pressed{background-image: url(shippedpictures:Dialog/CloseClick.png);}");
    // Two files come from the stem here, Confirm.png and ConfirmClick.png, with no hover picture.
    // They are border images, which stretch to the button's size, where PictureButton draws its
    // picture unscaled in the centre.
    QTest::newRow("ok button")
        << Builder([dir] { return OkButton(dir, QStringLiteral("Confirm"), QStringLiteral("1,2,3")); })
        << QStringLiteral(
               "QToolButton{border:0px;background-position:center;background-repeat:no-repeat;"
               "color: rgb(1,2,3;);border-image: url(shippedpictures:Dialog/Confirm.png);}"
               "QToolButton:pressed{border-image: url(shippedpictures:Dialog/ConfirmClick.png); }");
    QTest::newRow("ok button, no colour")
        << Builder([dir] { return OkButton(dir, QStringLiteral("Cancel"), QString()); })
        << QStringLiteral(
               "QToolButton{border:0px;background-position:center;background-repeat:no-repeat;"
               "border-image: url(shippedpictures:Dialog/Cancel.png);}"
               "QToolButton:pressed{border-image: url(shippedpictures:Dialog/CancelClick.png); }");
    // This builder and the centred one take the whole picture path, not a folder and a stem, so
    // the caller adds the file name and its ending.
    QTest::newRow("background") << Builder([dir] {
        return Background(QStringLiteral("#frame_2"), dir + QStringLiteral("BackGround2.png"));
    }) << QStringLiteral("#frame_2{border-image: url(shippedpictures:Dialog/BackGround2.png);}");
    QTest::newRow("centred picture")
        << Builder([dir] { return CentredPicture(QStringLiteral("#FindVer"), dir + QStringLiteral("BackGround.png")); })
        << QStringLiteral(
               "#FindVer{border:0px;background-position:center;background-repeat:no-repeat;"
               "background-image: url(shippedpictures:Dialog/BackGround.png);}");
    // The extra text lands unchanged inside the same braces, after the picture, so it has to be
    // whole declarations with their own semicolons.
    QTest::newRow("centred picture with more rules")
        << Builder([dir] {
               return CentredPicture(QStringLiteral("QToolButton"), dir + QStringLiteral("OnLine1.png"),
                                     QStringLiteral("color: rgb(255, 255, 255);"));
           })
        << QStringLiteral(
               "QToolButton{border:0px;background-position:center;background-repeat:no-repeat;"
               "background-image: url(shippedpictures:Dialog/OnLine1.png);color: rgb(255, 255, 255);}");
    QTest::newRow("scroll bar")
        << Builder([] { return ScrollBar(QStringLiteral("shippedpictures:Light/")); })
        << QStringLiteral(
               "QScrollBar:vertical{width:20px;margin:22px 0px 22px 0px;background:rgb(30,30,30);"
               "color:rgb(30,30,30);}QScrollBar::handle:vertical{background:rgb(117,117,117);"
               "border-radius:3px;min-height:30px;margin:2px 4px 2px 6px;}"
               "QScrollBar::handle:vertical:pressed{background:rgb(117,117,117);}"
               "QScrollBar::add-line:vertical{height:25px;background:rgb(30,30,30);"
               "subcontrol-position:bottom;subcontrol-origin:margin;}"
               "QScrollBar::sub-line:vertical{height:25px;background:rgb(30,30,30);"
               "subcontrol-position:top;subcontrol-origin:margin;}"
               "QScrollBar::add-page:vertical,QScrollBar::sub-page:vertical{"
               "background:rgb(30,30,30);}QScrollBar::up-arrow:vertical{border-image: "
               "url(shippedpictures:Light/Up.png);width:15px;height:15px;margin:1px 2px 1px 4px;}"
               "QScrollBar::down-arrow:vertical{border-image: url(shippedpictures:Light/Down.png);"
               "width:15px;height:15px;margin:1px 2px 1px 4px;}");
    // Text without braces is taken as declarations for the widget and wrapped in a rule.
    // Reach::Inside adds "#box *", which matches every widget below it.
    QTest::newRow("scoped, bare declarations, inside")
        << Builder([] { return Scoped(QStringLiteral("box"), QStringLiteral("border:none;"), Reach::Inside); })
        << QStringLiteral("#box,#box *{border:none;}");
    QTest::newRow("scoped, bare declarations, widget")
        << Builder([] { return Scoped(QStringLiteral("box"), QStringLiteral("border:none;"), Reach::Widget); })
        << QStringLiteral("#box{border:none;}");
    // Each selector is doubled: once with the name tied to its first type, for the widget itself,
    // and once behind "#box ", for those inside. The name goes before any part or state, so
    // QComboBox::drop-down:on becomes QComboBox#box::drop-down:on. In a descendant selector the
    // first type alone takes the name. Blanks between rules are dropped.
    QTest::newRow("scoped, type, state, part and descendant, inside")
        << Builder([] {
               return Scoped(
                   QStringLiteral("box"),
                   QStringLiteral("QComboBox{a:1;}QComboBox::drop-down:on{b:2;} QComboBox QListView::item{c:3;}"),
                   Reach::Inside);
           })
        << QStringLiteral(
               "QComboBox#box,#box QComboBox{a:1;}QComboBox#box::drop-down:on,#box QComboBox::drop-down:on{b:2;}"
               "QComboBox#box QListView::item,#box QComboBox QListView::item{c:3;}");
    // Just the first half of each pair remains. The last rule still styles a view inside the box,
    // because its own selector asks for a descendant.
    QTest::newRow("scoped, type, state, part and descendant, widget") << Builder([] {
        return Scoped(QStringLiteral("box"),
                      QStringLiteral("QComboBox{a:1;}QComboBox::drop-down:on{b:2;} QComboBox QListView::item{c:3;}"),
                      Reach::Widget);
    }) << QStringLiteral("QComboBox#box{a:1;}QComboBox#box::drop-down:on{b:2;}QComboBox#box QListView::item{c:3;}");
    // A selector that already carries the name is kept as it is and not doubled. #boxes merely
    // begins with the same letters, so it counts as another widget and gets the inside form alone.
    // A bare :hover gets both forms, and each entry of a comma list is treated by itself.
    QTest::newRow("scoped, own name and lists") << Builder([] {
        return Scoped(QStringLiteral("box"), QStringLiteral("#box {a:1;}#box:hover,#boxes,:hover{b:2;}"),
                      Reach::Inside);
    }) << QStringLiteral("#box{a:1;}#box:hover,#box #boxes,#box:hover,#box :hover{b:2;}");
}

void TstWidgetsStyleSheets::builtText()
{
    QFETCH(Builder, build);
    QFETCH(QString, expected);
    QCOMPARE(build(), expected);
}

void TstWidgetsStyleSheets::pictureDirUnderAnyFolderName_data()
{
    QTest::addColumn<QString>("name");
    for (const auto& [row, name] : kvtest::SheetFolderNames())
        QTest::newRow(row) << name;
    // Spelled out inside url(...), this name would close the bracket, end the declaration and open
    // a block of its own.
    QTest::newRow("bracket, semicolon, braces") << QStringLiteral("a) b; {c}");
}

// The program standing in the folder `name`: the folder text names the pictures whatever the
// name, and every kind of sheet built from it parses and draws its picture at its place.
void TstWidgetsStyleSheets::pictureDirUnderAnyFolderName()
{
    using namespace StyleSheets;
    // The folder is made below a temporary directory that is removed with its contents when the
    // row ends, so rows leave nothing for one another.
    QFETCH(QString, name);
    QTemporaryDir base;
    QVERIFY(base.isValid());
    const QString folder = base.path() + QLatin1Char('/') + name;
    const QString pictures = folder + QStringLiteral("/Picture/Dialog/");
    QVERIFY(QDir().mkpath(pictures));
    // Every picture a builder below names: one opaque colour, its own for each.
    const QList<QPair<QString, QColor>> drawn = {
        {QStringLiteral("Mark.png"), QColor(200, 30, 40)},
        {QStringLiteral("MarkHover.png"), Qt::black},
        {QStringLiteral("MarkClick.png"), Qt::black},
        {QStringLiteral("Close.png"), QColor(20, 180, 60)},
        {QStringLiteral("Open.png"), Qt::black},
        {QStringLiteral("CheckBoxCheck.png"), Qt::black},
        {QStringLiteral("CheckBox.png"), QColor(40, 60, 220)},
    };
    // The pictures are as large as the widgets below, so even one drawn unscaled covers the centre
    // pixel. PNG is lossless, so the colours can be compared exactly.
    for (const auto& [file, colour] : drawn) {
        QImage picture(20, 20, QImage::Format_RGB32);
        picture.fill(colour);
        QVERIFY(picture.save(pictures + file));
    }
    // Has to come before PictureDir() and before any sheet is set, since the pictures are looked
    // up from this folder.
    platform::AppPaths::setAppDirForTesting(folder);
    // The folder is state shared by the whole program. The guard resets it on every way out,
    // including the early return of a failed check.
    const auto restore = qScopeGuard([] { platform::AppPaths::setAppDirForTesting(QString()); });

    // The text is the same for each row: the folder's name does not appear in it, so none of its
    // characters reach the style-sheet parser.
    const QString dir = PictureDir(QStringLiteral("Dialog"));
    QCOMPARE(dir, QStringLiteral("shippedpictures:Dialog/"));
    // `widget` points at a local declared below and is not owned; `centre` is the colour expected
    // at the middle of the widget.
    struct Case {
        QWidget* widget;
        QString sheet;
        QColor centre;
    };
    QLabel stretched, centred, edged;
    QToolButton button, ok, toggle;
    QCheckBox box;
    // The widgets are neither hovered, pressed nor checked, so the resting picture must show.
    // Pictures of the other states are black, which makes a wrongly chosen state fail: the toggle
    // must give the green of Close.png, not the black of Open.png. The check box's indicator is
    // set to 20 by 20 so that it reaches the pixel that is read.
    const QList<Case> cases = {
        {&stretched, Background(QStringLiteral("QLabel"), dir + QStringLiteral("Mark.png")), QColor(200, 30, 40)},
        {&centred, CentredPicture(QStringLiteral("QLabel"), dir + QStringLiteral("Close.png")), QColor(20, 180, 60)},
        {&edged, EdgedPicture(QStringLiteral("QLabel"), dir + QStringLiteral("Mark.png")), QColor(200, 30, 40)},
        {&button, PictureButton(dir, QStringLiteral("Mark")), QColor(200, 30, 40)},
        {&ok, OkButton(dir, QStringLiteral("Mark"), QStringLiteral("1,2,3")), QColor(200, 30, 40)},
        {&toggle, Toggle(QStringLiteral("QToolButton"), dir), QColor(20, 180, 60)},
        {&box,
         QStringLiteral("QCheckBox::indicator{width:20px;height:20px;}QCheckBox::indicator:checked{image: url(") + dir
             + QStringLiteral("CheckBoxCheck.png);}QCheckBox::indicator:unchecked{image: url(") + dir
             + QStringLiteral("CheckBox.png);}"),
         QColor(40, 60, 220)},
    };
    // Stands before the first sheet is set, because Qt reports a sheet it cannot parse as a
    // warning and not through a return value.
    const WarningCatcher catcher;
    for (const Case& shown : cases) {
        shown.widget->setFixedSize(20, 20);
        shown.widget->setStyleSheet(shown.sheet);
        // grab() polishes and draws the hidden widget, so the sheet is parsed and its picture
        // loaded by the time the pixel is read.
        const QImage grabbed = shown.widget->grab().toImage();
        QCOMPARE(QColor(grabbed.pixel(10, 10)), shown.centre);
    }
    // Checked after the loop so that it covers all the cases: a sheet that draws the right colour
    // still fails the row if it caused a warning.
    QCOMPARE(catcher.messages(), QStringList());
}

// Supplies main() with a QApplication, which widgets need. The moc file is included below because
// the Q_OBJECT class is declared in this source file and not in a header.
QTEST_MAIN(TstWidgetsStyleSheets)
#include "tst_widgets_stylesheets.moc"
