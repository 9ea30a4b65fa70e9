// A picture named through a prefix of the program's ("pagepictures:", "shippedpictures:") is
// looked for in the program's Picture folder alone: held back, or missing there, it is no file,
// even where the folder the program was started from holds a file of that very name.

#include "platform/AppPaths.h"
#include "widgets/PagePictures.h"
#include "widgets/StyleSheets.h"

#include <QPixmap>
#include <QTemporaryDir>
#include <QtTest>

#include <functional>

namespace {

// The folder of a prefix's pictures, as a sheet names it ("<prefix>:<folder>/").
using DirOf = std::function<QString(const QString& folder)>;

const QSize PlantedSize(3, 5);

} // namespace

Q_DECLARE_METATYPE(DirOf)

class TstWidgetsPictureFolders : public QObject {
    Q_OBJECT
private slots:
    void cleanup();
    void onlyTheProgramsFolderIsLookedIn_data();
    void onlyTheProgramsFolderIsLookedIn();

private:
    QString started_ = QDir::currentPath();
};

void TstWidgetsPictureFolders::cleanup()
{
    QDir::setCurrent(started_);
    PagePictures::Release();
}

void TstWidgetsPictureFolders::onlyTheProgramsFolderIsLookedIn_data()
{
    QTest::addColumn<DirOf>("dirOf");
    QTest::addColumn<bool>("held");
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("shipped");
    const DirOf page = PagePictures::Dir;
    const DirOf program = StyleSheets::PictureDir;
    QTest::newRow("pagepictures, held") << page << true << QStringLiteral("Mode1.png") << false;
    QTest::newRow("pagepictures, released") << page << false << QStringLiteral("Mode1.png") << true;
    QTest::newRow("pagepictures, missing name") << page << false << QStringLiteral("NoSuchPicture.png") << false;
    QTest::newRow("pagepictures, missing name, held") << page << true << QStringLiteral("NoSuchPicture.png") << false;
    QTest::newRow("shippedpictures") << program << false << QStringLiteral("Mode1.png") << true;
    QTest::newRow("shippedpictures, missing name") << program << false << QStringLiteral("NoSuchPicture.png") << false;
}

// The started-from folder holds, under the very name the sheet gives, a small picture of its
// own: it is neither opened nor decoded; a shipped picture, once free, is the program's own.
void TstWidgetsPictureFolders::onlyTheProgramsFolderIsLookedIn()
{
    QFETCH(DirOf, dirOf);
    QFETCH(bool, held);
    QFETCH(QString, name);
    QFETCH(bool, shipped);
    const QString folder = QStringLiteral("Light");
    if (held)
        PagePictures::Hold();
    const QString named = dirOf(folder) + name;

    QTemporaryDir started;
    QVERIFY(started.isValid());
    // By its full path: Qt takes the name alone for an absolute one.
    const QString plantedPath = started.path() + QLatin1Char('/') + named;
    QVERIFY(QDir().mkpath(plantedPath.left(plantedPath.lastIndexOf(QLatin1Char('/')))));
    QImage planted(PlantedSize, QImage::Format_RGB32);
    planted.fill(Qt::red);
    QVERIFY(planted.save(plantedPath, "PNG"));
    QVERIFY(QDir::setCurrent(started.path()));

    const QString own = platform::AppPaths::appDir() + QStringLiteral("/Picture/") + folder + QLatin1Char('/') + name;
    QFile file(named);
    QCOMPARE(file.open(QIODevice::ReadOnly), shipped);
    QCOMPARE(QFileInfo::exists(named), shipped);
    const QPixmap pixmap(named);
    QVERIFY(pixmap.size() != PlantedSize);
    if (!shipped) {
        QVERIFY(pixmap.isNull());
        return;
    }
    QFile ownFile(own);
    QVERIFY(ownFile.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), ownFile.readAll());
    QCOMPARE(pixmap.size(), QImage(own).size());
}

QTEST_MAIN(TstWidgetsPictureFolders)
#include "tst_widgets_picturefolders.moc"
