// artgen: the recipe table against the picture catalogue, the staged picture set,
// reproducible output, and the looks the program relies on (states, colours, transparency).
#include "ArtWriter.h"
#include "PictureCatalogue.h"
#include "RecipeTable.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QImage>
#include <QImageReader>
#include <QMap>
#include <QProcess>
#include <QTemporaryDir>
#include <QtEndian>
#include <QtTest>

using artgen::Picture;
using artgen::pictureTable;

namespace {

// One catalogue line in parsed form; the path has the same folder/name shape as the table's keys
// and the staged files.
struct Entry {
    QString path;       // folder/name
    QList<QSize> sizes; // empty: any size
};

// Needs at least a folder and a name on each line. `Dialog Logo.png free 64x64` gives one size,
// 64x64, since "free" has no two parts around an x and is passed over; a suggested size therefore
// binds the table like a fixed one. `Macro Menu.png free` gives an empty list, and `Sensor
// ComboboxBack.png 81x21 130x30 308x30` gives three sizes.
QList<Entry> catalogue()
{
    QList<Entry> entries;
    for (const QString& line : QString::fromLatin1(kPictureCatalogue).split('\n', Qt::SkipEmptyParts)) {
        const QStringList words = line.split(' ', Qt::SkipEmptyParts);
        Entry e{words.at(0) + '/' + words.at(1), {}};
        for (const QString& w : words.mid(2)) {
            const QStringList wh = w.split('x');
            if (wh.size() == 2)
                e.sizes << QSize(wh.at(0).toInt(), wh.at(1).toInt());
        }
        entries << e;
    }
    return entries;
}

// The match is exact and case-sensitive. The result is null when no recipe has this path, so it
// has to be checked before it is passed on to render().
const Picture* tableEntry(const QString& path)
{
    for (const Picture& p : pictureTable())
        if (p.folder + '/' + p.name == path)
            return &p;
    return nullptr;
}

// An alpha of 254 already counts, as does a fully clear pixel; false means that every pixel is
// opaque.
bool translucent(const QImage& argb)
{
    for (int y = 0; y < argb.height(); ++y)
        for (int x = 0; x < argb.width(); ++x)
            if (qAlpha(argb.pixel(x, y)) != 255)
                return true;
    return false;
}

// A path listed twice would keep the size of its last row here; tableListsTheCatalogueExactly() is
// what rules such duplicates out.
QMap<QString, QSize> sizesInTable()
{
    QMap<QString, QSize> sizes;
    for (const Picture& p : pictureTable())
        sizes.insert(p.folder + '/' + p.name, p.size);
    return sizes;
}

// The staged set is expected beside the test program, not in the source tree.
QString pictureRoot()
{
    return QCoreApplication::applicationDirPath() + "/Picture";
}

// A file that is missing or does not decode gives a null image, which the conversion keeps null,
// so callers check isNull() before reading pixels. The common format lets palette, opaque and
// translucent files be compared alike.
QImage staged(const QString& path)
{
    return QImage(pictureRoot() + '/' + path).convertToFormat(QImage::Format_ARGB32);
}

// Relative path -> bytes of every file below `root`.
QMap<QString, QByteArray> filesBelow(const QString& root)
{
    QMap<QString, QByteArray> files;
    QDirIterator it(root, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        QFile f(it.next());
        // A file that cannot be opened is left out, and so shows up as a missing key when two sets
        // are compared.
        if (f.open(QIODevice::ReadOnly))
            files.insert(QDir(root).relativeFilePath(f.fileName()), f.readAll());
    }
    return files;
}

// Chunk types of a PNG file, in order.
QStringList pngChunks(const QByteArray& png)
{
    QStringList types;
    // The first 8 bytes are the PNG signature, not a chunk.
    int at = 8;
    while (at + 8 <= png.size()) {
        const quint32 length = qFromBigEndian<quint32>(png.constData() + at);
        types << QString::fromLatin1(png.mid(at + 4, 4));
        // A chunk is a 4-byte length, a 4-byte type, the data and a 4-byte checksum, hence 12
        // bytes on top of the length. IHDR with its 13 bytes of data starts at 8, so the next
        // chunk starts at 8 + 12 + 13 = 33.
        at += 12 + int(length);
    }
    return types;
}

// Runs the generator into `out` and returns an empty string on success, otherwise the reason.
// Comparing the result with QString() thus prints the reason in the test's failure message.
QString runArtgen(const QString& out)
{
    QProcess proc;
    proc.start(QStringLiteral(ARTGEN_EXE), {out});
    // Also false when the program could not be started, so "did not finish" covers both cases.
    if (!proc.waitForFinished(60000))
        return "did not finish";
    if (proc.exitStatus() != QProcess::NormalExit || proc.exitCode() != 0)
        return QString("exit %1: %2").arg(proc.exitCode()).arg(QString::fromLocal8Bit(proc.readAllStandardError()));
    return {};
}

// Both images must have the same size: the loops follow `a` and would not see what `b` has beyond
// it. Alpha is compared too, so two clear pixels with different colour bits count as different.
int differingPixels(const QImage& a, const QImage& b)
{
    int n = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            n += a.pixel(x, y) != b.pixel(x, y);
    return n;
}

// Expected colours are spelled out here, so a changed colour in the painted pictures fails
// pixels() until this list is changed as well. kClear stands for any fully transparent pixel,
// since pixels() compares only its alpha.
const QRgb kBase = qRgb(17, 20, 24), kPanel = qRgb(26, 30, 35), kRaised = qRgb(37, 42, 49), kLine = qRgb(59, 66, 75),
           kMuted = qRgb(139, 147, 157), kWhite = qRgb(255, 255, 255), kAccent = qRgb(0, 145, 213),
           kMidGrey = qRgb(117, 117, 117), kGreen = qRgb(46, 204, 113), kRed = qRgb(229, 72, 58),
           kClear = qRgba(0, 0, 0, 0);

} // namespace

// Holds the catalogue, the recipe table and the staged PNG files against one another. Qt Test
// calls a slot's `_data` partner first and then the slot once for each row, so a failure names the
// picture concerned. Most slots read the staged files; generatorIsReproducible() also runs the
// generator itself and ties its output to them.
class TestArtgen : public QObject {
    Q_OBJECT

private slots:
    void tableListsTheCatalogueExactly();
    void tableSizes_data();
    void tableSizes();
    void stagedPictures_data();
    void stagedPictures();
    void cheapestEncoding_data();
    void cheapestEncoding();
    void encodingKeepsEveryPixel_data();
    void encodingKeepsEveryPixel();
    void generatorIsReproducible();
    void statesLookDistinct_data();
    void statesLookDistinct();
    void pixels_data();
    void pixels();
    void swatchesCarryThePresetColours_data();
    void swatchesCarryThePresetColours();
    void hueStripsRunFullCircle_data();
    void hueStripsRunFullCircle();
    void badgesCarryTheirText();
};

void TestArtgen::tableListsTheCatalogueExactly()
{
    QStringList tableNames;
    for (const Picture& p : pictureTable())
        tableNames << p.folder + '/' + p.name;
    QStringList listed;
    for (const Entry& e : catalogue())
        listed << e.path;

    // Checked on its own because the contains() tests below would accept a name that is listed
    // twice.
    QStringList duplicates;
    for (const QString& n : tableNames)
        if (tableNames.count(n) > 1 && !duplicates.contains(n))
            duplicates << n;
    QVERIFY2(duplicates.isEmpty(), qPrintable("twice in the table: " + duplicates.join(", ")));

    QStringList missing, extra;
    for (const QString& n : listed)
        if (!tableNames.contains(n)) // exact, case-sensitive
            missing << n;
    for (const QString& n : tableNames)
        if (!listed.contains(n))
            extra << n;
    QVERIFY2(missing.isEmpty(), qPrintable("not in the table: " + missing.join(", ")));
    QVERIFY2(extra.isEmpty(), qPrintable("not in the catalogue: " + extra.join(", ")));
    // With no duplicates in the table and nothing missing or extra, the counts can differ only
    // when the catalogue itself has a line twice.
    QCOMPARE(tableNames.size(), listed.size());
}

void TestArtgen::tableSizes_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QList<QSize>>("allowed");
    // One row for each catalogue line, tagged with its path. stagedPictures_data() uses the same
    // rows, so both slots must fetch the same two columns.
    for (const Entry& e : catalogue())
        QTest::newRow(qPrintable(e.path)) << e.path << e.sizes;
}

void TestArtgen::tableSizes()
{
    QFETCH(QString, path);
    QFETCH(QList<QSize>, allowed);
    const QMap<QString, QSize> sizes = sizesInTable();
    // Without this, value() would return an invalid size for an unknown path and the next check
    // would fail with a less telling message.
    QVERIFY(sizes.contains(path));
    const QSize size = sizes.value(path);
    QVERIFY(size.width() > 0 && size.height() > 0);
    // Any one of the listed sizes will do: Buttoninterface/ComboboxBack.png may be 128x24 or
    // 131x30. An empty list accepts every size that is not empty.
    if (!allowed.isEmpty())
        QVERIFY2(allowed.contains(size), qPrintable(QString("%1x%2").arg(size.width()).arg(size.height())));
}

void TestArtgen::stagedPictures_data()
{
    tableSizes_data();
}

void TestArtgen::stagedPictures()
{
    QFETCH(QString, path);
    QFETCH(QList<QSize>, allowed);
    const QString file = pictureRoot() + '/' + path;
    QVERIFY2(QFileInfo(file).isFile(), qPrintable(file));
    QImageReader reader(file);
    QCOMPARE(reader.format(), QByteArray("png"));
    const QImage image = reader.read();
    QVERIFY2(!image.isNull(), qPrintable(reader.errorString()));
    // The size has to be the table's own, not merely one that the catalogue allows.
    QCOMPARE(image.size(), sizesInTable().value(path));
    if (!allowed.isEmpty())
        QVERIFY(allowed.contains(image.size()));
    // The file decodes to exactly the painted pixels; only a picture with a
    // translucent pixel carries an alpha channel.
    const Picture* entry = tableEntry(path);
    // render() takes a reference, so a path without a recipe has to stop the test here.
    QVERIFY(entry);
    // Painted afresh in the test, so a staged file left from an older recipe fails even though its
    // size is right.
    const QImage painted = artgen::render(*entry);
    QCOMPARE(image.hasAlphaChannel(), translucent(painted));
    QCOMPARE(differingPixels(image.convertToFormat(QImage::Format_ARGB32), painted), 0);
}

void TestArtgen::cheapestEncoding_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<int>("format");
    // The window backgrounds are flat: a palette, one byte a pixel.
    QTest::newRow("device page") << "Dialog/BackGround.png" << int(QImage::Format_Indexed8);
    QTest::newRow("summary page") << "Dialog/BackGround2.png" << int(QImage::Format_Indexed8);
    QTest::newRow("home page") << "DialogChange/MainBack.png" << int(QImage::Format_Indexed8);
    QTest::newRow("small dialogs") << "WarningDialog/BackGround.png" << int(QImage::Format_Indexed8);
    // Round corners on a transparent canvas keep the alpha channel.
    QTest::newRow("pairing dialog") << "Setting/BackSecondPage.png" << int(QImage::Format_ARGB32);
    // Opaque, but with too many colours for a palette of 256, so it is stored without either
    // palette or alpha.
    QTest::newRow("hue strip") << "Light/ColorBoard.png" << int(QImage::Format_RGB32);
}

void TestArtgen::cheapestEncoding()
{
    QFETCH(QString, path);
    QFETCH(int, format);
    QImageReader reader(pictureRoot() + '/' + path);
    // imageFormat() reports the format the file would decode to without reading the pixels, so it
    // shows how the file is encoded. Reading and converting it, as staged() does, would hide that.
    QCOMPARE(int(reader.imageFormat()), format);
}

void TestArtgen::encodingKeepsEveryPixel_data()
{
    QTest::addColumn<QImage>("painted");
    QTest::addColumn<int>("format");
    QImage flat(40, 20, QImage::Format_ARGB32);
    flat.fill(qRgb(17, 20, 24));
    QTest::newRow("flat: palette") << flat << int(QImage::Format_Indexed8);
    QImage many(300, 1, QImage::Format_ARGB32);
    // Red repeats after 256 columns, so green takes the carry: column 0 is (0, 0, 7) and column
    // 256 is (0, 1, 7). All 300 pixels have colours of their own, which is more than one byte can
    // index.
    for (int x = 0; x < many.width(); ++x)
        many.setPixel(x, 0, qRgb(x % 256, x / 256, 7));
    QTest::newRow("257 colours and more: no alpha") << many << int(QImage::Format_RGB32);
    QImage exactly(256, 1, QImage::Format_ARGB32);
    // Red runs from 0 to 255 without a repeat, which gives exactly the 256 colours a palette can
    // hold: the upper edge of that case.
    for (int x = 0; x < exactly.width(); ++x)
        exactly.setPixel(x, 0, qRgb(x, 255 - x, 3));
    QTest::newRow("256 colours: palette") << exactly << int(QImage::Format_Indexed8);
    QImage clear = flat;
    // The copy detaches on this write, so the flat row above keeps its opaque image. The pixel is
    // the last one of the last row and its alpha just below opaque, so a scan that ends early or
    // rounds the alpha would miss it.
    clear.setPixel(39, 19, qRgba(0, 0, 0, 254));
    QTest::newRow("one translucent pixel: alpha") << clear << int(QImage::Format_ARGB32);
}

void TestArtgen::encodingKeepsEveryPixel()
{
    QFETCH(QImage, painted);
    QFETCH(int, format);
    // Checked in two steps, first the converted image and then the file, so that a failure tells
    // whether the conversion or the PNG writer lost a pixel.
    const QImage encoded = artgen::encodable(painted);
    QCOMPARE(int(encoded.format()), format);
    QCOMPARE(differingPixels(encoded.convertToFormat(QImage::Format_ARGB32), painted), 0);
    // And so does the PNG file written from it.
    QByteArray png;
    QBuffer buffer(&png);
    QVERIFY(buffer.open(QIODevice::WriteOnly) && encoded.save(&buffer, "png"));
    QCOMPARE(differingPixels(QImage::fromData(png, "png").convertToFormat(QImage::Format_ARGB32), painted), 0);
}

void TestArtgen::generatorIsReproducible()
{
    QTemporaryDir first, second;
    QVERIFY(first.isValid() && second.isValid());
    // Two separate processes write into two empty folders, so anything that depends on the run,
    // such as a time or a hash order, can show up as a difference.
    QCOMPARE(runArtgen(first.path()), QString());
    QCOMPARE(runArtgen(second.path()), QString());
    const QMap<QString, QByteArray> a = filesBelow(first.path()), b = filesBelow(second.path());
    // Two recipes with the same path would overwrite each other's file and make this count fall
    // short.
    QCOMPARE(a.size(), int(pictureTable().size()));
    // QMap keeps its keys sorted, so equal lists mean the same set of files whatever order the
    // folders were walked in.
    QCOMPARE(a.keys(), b.keys());
    for (auto it = a.cbegin(); it != a.cend(); ++it) {
        QVERIFY2(it.value() == b.value(it.key()), qPrintable(it.key() + " differs between two runs"));
        // Nothing but the image itself: no text, no time stamp.
        for (const QString& chunk : pngChunks(it.value()))
            QVERIFY2(QStringList({"IHDR", "PLTE", "pHYs", "IDAT", "IEND"}).contains(chunk),
                     qPrintable(it.key() + " has a " + chunk + " chunk"));
    }
    // The staged set is the same output, with nothing left over from older tables.
    const QMap<QString, QByteArray> shipped = filesBelow(pictureRoot());
    // Fails on a missing picture as well as on any additional file below Picture/. The loop after
    // it can then look up each name and compare the bytes.
    QCOMPARE(shipped.keys(), a.keys());
    for (auto it = a.cbegin(); it != a.cend(); ++it)
        QVERIFY2(shipped.value(it.key()) == it.value(), qPrintable(it.key() + " is stale in the staged set"));
}

void TestArtgen::statesLookDistinct_data()
{
    QTest::addColumn<QStringList>("paths");
    // Joins one folder to all the names, so a set has to lie within a single folder. The tag lists
    // the full paths, which keeps apart sets with equal file names, such as the Close buttons of
    // two folders.
    const auto row = [](const char* folder, const QStringList& names) {
        QStringList paths;
        for (const QString& n : names)
            paths << QString::fromLatin1(folder) + '/' + n;
        QTest::newRow(qPrintable(paths.join(' '))) << paths;
    };
    row("Dialog", {"Close.png", "CloseHover.png", "CloseClick.png"});
    row("WarningDialog", {"Close.png", "CloseHover.png", "CloseClick.png"});
    row("Dialog", {"Home.png", "HomeHover.png", "HomeChecked.png"});
    row("Dialog", {"Pre.png", "PreHover.png"});
    row("Dialog", {"PageChange.png", "PageChangeHover.png", "PageChangeClick.png"});
    row("DialogChange", {"Left.png", "LeftClick.png"});
    row("DialogChange", {"Menu.png", "MenuClicked.png"});
    row("DialogChange", {"Unknow.png", "DisOnlin1.png", "OnLine1.png"});
    row("WarningDialog", {"Confirm.png", "ConfirmClick.png"});
    row("WarningDialog", {"ok_nr.png", "ok_enter.png"});
    row("WarningDialog", {"CheckBox.png", "CheckBoxCheck.png"});
    row("Setting", {"Pair.png", "PairFail.png", "PairSuccess.png"});
    row("Setting", {"CloseSecondPage.png", "CloseSecondPageHover.png", "CloseSecondPageClick.png"});
    row("Buttoninterface", {"NumberOrigin.png", "NumberHover.png", "NumberClick.png"});
    row("Buttoninterface", {"AMenuTitle.png", "AMenuTitleChecked.png"});
    row("Buttoninterface", {"BMenuTitle.png", "BMenuTitleChecked.png"});
    row("Buttoninterface", {"BMenuTitleB.png", "BMenuTitleCheckedB.png"});
    row("Buttoninterface", {"Reset.png", "ResetHover.png", "ResetClick.png"});
    row("Buttoninterface", {"mouse0.png", "mouse1.png"});
    row("Macro", {"Button.png", "ButtonHover.png", "ButtonClick.png"});
    row("Macro", {"Record.png", "RecordHover.png"});
    row("Macro", {"Stop.png", "StopHover.png"});
    row("Sensor", {"Close.png", "Open.png"});
    row("Sensor", {"ReportRate.png", "ReportRateClick.png"});
    row("Sensor", {"Level.png", "LevelHover.png"});
    row("Sensor", {"EqualNormal.png", "Equal.png"});
    row("Advanced", {"LOD.png", "LODCheck.png"});
    row("Advanced", {"Res.png", "ResHover.png"});
    row("Advanced", {"StartPair.png", "StopPair.png"});
    // All twelve pictures are compared with one another, which makes 66 pairs, so no two stages of
    // the calibration may look alike.
    row("Advanced", {"Nromal.png", "Li.png", "Ri.png", "Allin.png", "Lok.png", "LokRi.png", "Rok.png", "RokLi.png",
                     "Ok.png", "LF.png", "RF.png", "AllFail.png"});
    row("FormSetting", {"WaitUpdate.png", "WaitUpdateHover.png"});
    row("ScreeInfo", {"Pic.png", "PicHover.png"});
    row("ScreeInfo", {"Button.png", "ButtonHover.png"});
}

void TestArtgen::statesLookDistinct()
{
    QFETCH(QStringList, paths);
    QList<QImage> images;
    for (const QString& p : paths) {
        images << staged(p);
        QVERIFY2(!images.last().isNull(), qPrintable(p));
    }
    // Every pair differs in a visible share of its pixels, not in a stray one.
    for (int i = 0; i < images.size(); ++i)
        for (int j = i + 1; j < images.size(); ++j) {
            // The sizes come first, since differingPixels() relies on them being equal.
            QCOMPARE(images[i].size(), images[j].size());
            const int area = images[i].width() * images[i].height();
            const int changed = differingPixels(images[i], images[j]);
            // At least 2 % of the pixels must differ, rounded up. A 20x20 button needs 8 of its
            // 400 and a 14x14 one needs 4 of its 196, as 4 * 50 = 200 reaches 196 and 3 * 50 does
            // not.
            QVERIFY2(
                changed * 50 >= area,
                qPrintable(
                    QString("%1 and %2 differ in %3 of %4 pixels").arg(paths[i], paths[j]).arg(changed).arg(area)));
        }
}

void TestArtgen::pixels_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QPoint>("at");
    // QRgb is an unsigned int; the casts in the rows must match this column's type, or the data
    // would not be accepted.
    QTest::addColumn<uint>("colour");

    // Window backgrounds: Base under a 110-px Panel band with a Line under it.
    QTest::newRow("window band") << "Dialog/BackGround.png" << QPoint(500, 50) << uint(kPanel);
    // Rows count from 0, so the band takes 0 to 109 and its line is row 110.
    QTest::newRow("window band line") << "Dialog/BackGround.png" << QPoint(500, 110) << uint(kLine);
    QTest::newRow("window base") << "DialogChange/MainBack.png" << QPoint(500, 400) << uint(kBase);
    // Dialogs: Panel, Line border, Accent bar on top.
    QTest::newRow("dialog bar") << "WarningDialog/BackGround.png" << QPoint(150, 1) << uint(kAccent);
    QTest::newRow("dialog fill") << "WarningDialog/BackGround.png" << QPoint(150, 70) << uint(kPanel);
    QTest::newRow("dialog edge") << "WarningDialog/BackGround.png" << QPoint(0, 70) << uint(kLine);
    // The dialog is 242 pixels high, so this is its bottom left corner.
    QTest::newRow("pair dialog corner") << "Setting/BackSecondPage.png" << QPoint(0, 241) << uint(kClear);
    // States: Raised with a Line edge, an Accent edge, Accent throughout.
    QTest::newRow("normal fill") << "Macro/Button.png" << QPoint(58, 15) << uint(kRaised);
    QTest::newRow("normal edge") << "Macro/Button.png" << QPoint(58, 0) << uint(kLine);
    QTest::newRow("hover fill") << "Macro/ButtonHover.png" << QPoint(58, 15) << uint(kRaised);
    QTest::newRow("hover edge") << "Macro/ButtonHover.png" << QPoint(58, 0) << uint(kAccent);
    QTest::newRow("pressed") << "Macro/ButtonClick.png" << QPoint(58, 15) << uint(kAccent);
    // Bodies under black text are mid grey; markers under black digits are Muted or Accent.
    QTest::newRow("sensor combo") << "Sensor/ComboboxBack.png" << QPoint(65, 15) << uint(kMidGrey);
    QTest::newRow("button combo") << "Buttoninterface/ComboboxBack.png" << QPoint(64, 12) << uint(kMidGrey);
    QTest::newRow("pair button") << "Setting/Pair.png" << QPoint(77, 16) << uint(kMidGrey);
    QTest::newRow("label number") << "Buttoninterface/LabelNumber.png" << QPoint(12, 12) << uint(kMuted);
    QTest::newRow("marker") << "Buttoninterface/NumberOrigin.png" << QPoint(19, 19) << uint(kMuted);
    QTest::newRow("marker pressed") << "Buttoninterface/NumberClick.png" << QPoint(19, 19) << uint(kAccent);
    QTest::newRow("marker corner") << "Buttoninterface/NumberOrigin.png" << QPoint(0, 0) << uint(kClear);
    // Toggles: off is Line with a Muted knob left, on is Accent with a white knob right.
    QTest::newRow("off track") << "Sensor/Close.png" << QPoint(27, 9) << uint(kLine);
    // The track is 36x18: the knob's centre is at x 9 when off and at x 27 when on, and the
    // track's colour is read at the other of the two points.
    QTest::newRow("off knob") << "Sensor/Close.png" << QPoint(9, 9) << uint(kMuted);
    QTest::newRow("on track") << "Light/Open.png" << QPoint(9, 9) << uint(kAccent);
    QTest::newRow("on knob") << "Light/Open.png" << QPoint(27, 9) << uint(kWhite);
    QTest::newRow("section mark") << "FormSetting/Title.png" << QPoint(1, 5) << uint(kAccent);
    QTest::newRow("section mark clear") << "FormSetting/Title.png" << QPoint(10, 5) << uint(kClear);
    // Overlays are frames only; the battery outline leaves its 38x18 fill area clear.
    QTest::newRow("stage bar inside") << "Sensor/MinB.png" << QPoint(25, 6) << uint(kClear);
    QTest::newRow("stage bar edge") << "Sensor/MinB.png" << QPoint(25, 0) << uint(kLine);
    QTest::newRow("current bar inside") << "Sensor/MaxB.png" << QPoint(33, 7) << uint(kClear);
    QTest::newRow("battery inside") << "Dialog/Battery.png" << QPoint(1, 1) << uint(kClear);
    // The fill area runs from (1, 1) to (38, 18), both included, which makes 38x18. The outline
    // below it is row 19, the last of the 20.
    QTest::newRow("battery inside end") << "Dialog/Battery.png" << QPoint(38, 18) << uint(kClear);
    QTest::newRow("battery edge") << "Dialog/Battery.png" << QPoint(20, 19) << uint(kMuted);
    QTest::newRow("component corner") << "Advanced/Component.png" << QPoint(0, 0) << uint(kClear);
    QTest::newRow("icon corner") << "Dialog/OnLineWifi.png" << QPoint(0, 0) << uint(kClear);
    QTest::newRow("online tile edge") << "DialogChange/OnLine1.png" << QPoint(142, 0) << uint(kAccent);
    QTest::newRow("offline tile edge") << "DialogChange/DisOnlin1.png" << QPoint(142, 0) << uint(kLine);
    QTest::newRow("tile fill") << "DialogChange/Unknow.png" << QPoint(20, 20) << uint(kRaised);
    // The mouse picture puts each button under its marker (marker centres).
    QTest::newRow("left key") << "Buttoninterface/mouse1.png" << QPoint(115, 196) << uint(kLine);
    // In this picture the left key's point lies to the right of the right key's, at x 115 against
    // 57.
    QTest::newRow("right key") << "Buttoninterface/mouse1.png" << QPoint(57, 179) << uint(kLine);
    QTest::newRow("wheel") << "Buttoninterface/mouse1.png" << QPoint(118, 144) << uint(kAccent);
    QTest::newRow("forward") << "Buttoninterface/mouse1.png" << QPoint(281, 156) << uint(kLine);
    QTest::newRow("back") << "Buttoninterface/mouse1.png" << QPoint(326, 130) << uint(kLine);
    QTest::newRow("dpi") << "Buttoninterface/mouse1.png" << QPoint(185, 92) << uint(kMuted);
    QTest::newRow("mouse clear") << "Buttoninterface/mouse1.png" << QPoint(420, 340) << uint(kClear);
    // Key calibration: pending neutral, pressed Accent, done green, failed red.
    const QPoint leftKey(40, 40), rightKey(75, 40);
    QTest::newRow("pending") << "Advanced/Nromal.png" << leftKey << uint(kMuted);
    QTest::newRow("left pressed") << "Advanced/Li.png" << leftKey << uint(kAccent);
    QTest::newRow("right pressed") << "Advanced/Ri.png" << rightKey << uint(kAccent);
    // One picture is read at both keys here: the left one done and the right one pressed. A recipe
    // that coloured both keys alike would fail one of the two rows.
    QTest::newRow("left done") << "Advanced/LokRi.png" << leftKey << uint(kGreen);
    QTest::newRow("right pressed after left") << "Advanced/LokRi.png" << rightKey << uint(kAccent);
    QTest::newRow("right done") << "Advanced/RokLi.png" << rightKey << uint(kGreen);
    QTest::newRow("left failed") << "Advanced/LF.png" << leftKey << uint(kRed);
    QTest::newRow("right failed") << "Advanced/RF.png" << rightKey << uint(kRed);
    QTest::newRow("both failed") << "Advanced/AllFail.png" << rightKey << uint(kRed);
}

void TestArtgen::pixels()
{
    QFETCH(QString, path);
    QFETCH(QPoint, at);
    QFETCH(uint, colour);
    const QImage image = staged(path);
    QVERIFY2(!image.isNull(), qPrintable(path));
    const QRgb got = image.pixel(at);
    // The colour bits of a fully transparent pixel cannot be seen, so only its alpha has to match.
    if (qAlpha(colour) == 0) {
        QCOMPARE(qAlpha(got), 0);
        return;
    }
    // Compared as text so that a failure shows readable colours: kPanel reads #ff1a1e23. The alpha
    // is part of it, so an opaque colour must be met by an opaque pixel.
    QCOMPARE(QColor::fromRgba(got).name(QColor::HexArgb), QColor::fromRgba(colour).name(QColor::HexArgb));
}

void TestArtgen::swatchesCarryThePresetColours_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QColor>("colour");
    const QList<QPair<char, QColor>> presets = {
        {'A', {255, 0, 0}},    {'B', {0, 255, 255}},   {'C', {0, 255, 0}},     {'D', {255, 0, 255}},
        {'E', {255, 255, 0}},  {'F', {255, 80, 0}},    {'G', {0, 0, 255}},     {'H', {227, 0, 127}},
        {'I', {46, 166, 223}}, {'J', {96, 25, 133}},   {'K', {255, 255, 255}}, {'L', {139, 178, 36}},
        {'M', {255, 155, 51}}, {'N', {208, 113, 173}},
    };
    // The letter is put into both the tag and the file name, so 'A' becomes ColorA.png; the folder
    // is added by the test itself.
    for (const auto& p : presets)
        QTest::newRow(qPrintable(QString("Color%1").arg(p.first))) << QString("Color%1.png").arg(p.first) << p.second;
}

void TestArtgen::swatchesCarryThePresetColours()
{
    QFETCH(QString, name);
    QFETCH(QColor, colour);
    // The same letter must have the same colour in both folders, although the swatches differ in
    // size.
    for (const char* folder : {"Light", "ScreeInfo"}) {
        const QString path = QString::fromLatin1(folder) + '/' + name;
        const QImage image = staged(path);
        QVERIFY2(!image.isNull(), qPrintable(path));
        // The whole inside is the exact colour (only the rounded corners may blend).
        const int inset = image.width() / 4;
        // A quarter of the width is left out at top and bottom, where the corners are. A 28-pixel
        // swatch is checked in rows 7 to 20, an 18-pixel one in rows 4 to 13, across all columns.
        // rgb() is opaque, so a translucent pixel fails too.
        for (int y = inset; y < image.height() - inset; ++y)
            for (int x = 0; x < image.width(); ++x)
                QCOMPARE(image.pixel(x, y), colour.rgb());
    }
}

void TestArtgen::hueStripsRunFullCircle_data()
{
    QTest::addColumn<QString>("path");
    QTest::newRow("light") << "Light/ColorBoard.png";
    QTest::newRow("screen") << "ScreeInfo/ColorBoard.png";
}

void TestArtgen::hueStripsRunFullCircle()
{
    QFETCH(QString, path);
    const QImage image = staged(path);
    QVERIFY(!image.isNull());
    // Below every hue, so that the first column's red with its hue of 0 passes.
    int lastHue = -1;
    for (int x = 0; x < image.width(); ++x) {
        const QColor c(image.pixel(x, image.height() / 2));
        // A highest channel of 255 and a lowest of 0 also rule out grey, for which hue() would
        // return -1.
        QCOMPARE(qMax(c.red(), qMax(c.green(), c.blue())), 255); // full value
        QCOMPARE(qMin(c.red(), qMin(c.green(), c.blue())), 0);   // full saturation
        QCOMPARE(image.pixel(x, 0), image.pixel(x, image.height() - 1));
        // The strip ends on red again, whose hue() is 0; counting the last column as 360 keeps the
        // sequence from falling. That this column really is red is checked after the loop.
        const int hue = (x == image.width() - 1) ? 360 : c.hue();
        QVERIFY2(hue >= lastHue, qPrintable(QString("hue falls at column %1").arg(x)));
        lastHue = hue;
    }
    QCOMPARE(image.pixel(0, 0), qRgb(255, 0, 0));
    QCOMPARE(image.pixel(image.width() - 1, 0), qRgb(255, 0, 0));
    QVERIFY(lastHue == 360);
}

void TestArtgen::badgesCarryTheirText()
{
    // Accent pills with white strokes; each class reads differently.
    QList<QImage> badges;
    for (const char* k : {"1K", "2K", "4K", "8K"}) {
        const QImage image = staged(QString("DialogChange/%1Hz.png").arg(k));
        QVERIFY(!image.isNull());
        // The badge is 42x26, so this point is at half height near the left end, on the pill
        // beside the text.
        QCOMPARE(image.pixel(4, 13), kAccent);
        QCOMPARE(qAlpha(image.pixel(0, 0)), 0);
        int white = 0;
        // Only pure white counts; the blended pixels at the edges of the strokes do not.
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                white += image.pixel(x, y) == kWhite;
        QVERIFY2(white >= 20, qPrintable(k));
        // Each badge is compared with those before it, six pairs in all. Ten pixels suffice, fewer
        // than the 2 % of statesLookDistinct() (22 of 1092), because little more than the digit
        // changes.
        for (const QImage& other : badges)
            QVERIFY(differingPixels(image, other) >= 10);
        badges << image;
    }
}

// QImage needs no window system, so a core application is enough and the test runs without a
// display.
QTEST_GUILESS_MAIN(TestArtgen)
#include "tst_artgen.moc"
