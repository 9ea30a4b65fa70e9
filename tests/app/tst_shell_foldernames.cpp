// The program standing in a folder whose name holds characters a style sheet reads as its own
// (an apostrophe, '&', '$', '"', '\', letters such as 'ü'), and in one of a plain UTF-8 name:
// every sheet of its windows parses and loads its pictures, and the top window with the home page, the device page and
// the small dialogs (a notice, a confirm dialog, the apply-wait dialog, the repair dialog) draw the pictures they draw
// from a plain folder.

#include "SheetFolderNames.h"
#include "WarningCatcher.h"
#include "tst_e2e_support.h"

#include "device/ConfigIni.h"
#include "device/UpDataParam.h"
#include "widgets/DeleteConfirm.h"
#include "widgets/MouseOffLine.h"
#include "widgets/UpDateWarning.h"

#include <QStackedWidget>
#include <QTemporaryDir>

#include <algorithm>
#include <functional>
#include <memory>

using namespace shelltest;

namespace {

// What Qt prints of a sheet it cannot read, or of a picture a sheet names that it cannot load.
const QStringList SheetFailures = {QStringLiteral("Could not parse stylesheet"),
                                   QStringLiteral("Could not create pixmap")};

QStringList SheetFailuresIn(const QStringList& messages)
{
    QStringList failures;
    for (const QString& message : messages)
        if (std::any_of(SheetFailures.cbegin(), SheetFailures.cend(),
                        [&message](const QString& failure) { return message.startsWith(failure); }))
            failures << message;
    return failures;
}

// The program's folder `name` inside `base`, holding the shipped data as the staged folder
// does (made at the first call); null text when it cannot be made. An empty `name` gives a
// folder without pictures.
QString ProgramFolder(const QString& base, const QString& name)
{
    const QString folder = base + QLatin1Char('/') + (name.isEmpty() ? QStringLiteral("bare") : name);
    if (!QDir().mkpath(folder))
        return QString();
    for (const char* data : {"Picture", "Language", "usersetting", "bin", "driver_sensor.h"}) {
        if (name.isEmpty() && qstrcmp(data, "Picture") == 0)
            continue;
        const QString entry = folder + QLatin1Char('/') + QLatin1String(data);
        if (!QFileInfo::exists(entry) && !QFile::link(ShippedDir() + QLatin1Char('/') + QLatin1String(data), entry))
            return QString();
    }
    return folder;
}

// Makes the program read its shipped data from `folder`.
void StandIn(const QString& folder)
{
    platform::AppPaths::setAppDirForTesting(folder);
    ConfigIni::Instance()->ReloadForTesting();
}

using Opener = std::function<std::unique_ptr<QDialog>()>;

// `dialog` shown and drawn.
QImage Shown(QDialog* dialog)
{
    dialog->show();
    kvtest::Flush();
    return dialog->grab().toImage();
}

} // namespace

Q_DECLARE_METATYPE(Opener)

class TstShellFolderNames : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void startDrawsEveryPicture_data();
    void startDrawsEveryPicture();
    void dialogsDrawTheirPictures_data();
    void dialogsDrawTheirPictures();

private:
    struct Drawn {
        QImage home, homeAtTimes, device;
        QStringList failures;
    };
    Drawn RunProgram(const QString& folderName);

    std::unique_ptr<QTemporaryDir> base_;
    Drawn plain_; // the program from a plain folder, drawn once
};

void TstShellFolderNames::initTestCase()
{
    base_ = std::make_unique<QTemporaryDir>();
    QVERIFY(base_->isValid());
}

void TstShellFolderNames::startDrawsEveryPicture_data()
{
    QTest::addColumn<QString>("name");
    for (const auto& [row, name] : kvtest::SheetFolderNames())
        QTest::newRow(row) << name;
}

// The program started from the folder `folderName` (without pictures when empty), the home page
// drawn once the device page is built, again with what it shows only at times, the mouse's tile
// clicked and the device page drawn once the session is up.
TstShellFolderNames::Drawn TstShellFolderNames::RunProgram(const QString& folderName)
{
    Drawn drawn;
    TestEnvironment env(TestEnvironment::ForHome());
    const QString folder = ProgramFolder(base_->path(), folderName);
    if (folder.isEmpty() || !PrepareDefaultBus(env))
        return drawn;
    StandIn(folder);
    const WarningCatcher catcher;
    ProgramStart start;
    if (start.Start() != ProgramStart::Outcome::WindowShown || !kvtest::ShowActive(start.Window()))
        return drawn;
    DialogMain* window = start.Window();
    Dialog* device = nullptr;
    if (!QTest::qWaitFor([&] { return (device = window->findChild<Dialog*>()) && device->IsBuilt(); }, 10000))
        return drawn;
    kvtest::Flush();
    drawn.home = window->grab().toImage();
    // What the home page shows only at times: the firmware notice, the repair button, the page arrows.
    QList<QWidget*> atTimes;
    for (const char* name : {"FindVer", "Repair", "LeftButton", "RightButton"})
        atTimes << window->HomePage()->findChild<QWidget*>(QLatin1String(name));
    if (atTimes.contains(nullptr))
        return drawn;
    for (QWidget* widget : atTimes)
        widget->show();
    kvtest::Flush();
    drawn.homeAtTimes = window->grab().toImage();
    for (QWidget* widget : atTimes)
        widget->hide();
    if (!g_homeTileButtons.isEmpty())
        QTest::mouseClick(g_homeTileButtons.first(), Qt::LeftButton);
    if (NoUpdateDialog(window))
        drawn.device = window->grab().toImage();
    drawn.failures = SheetFailuresIn(catcher.messages());
    return drawn;
}

// As from a plain folder, and not as without pictures.
void TstShellFolderNames::startDrawsEveryPicture()
{
    QFETCH(QString, name);
    if (plain_.home.isNull()) {
        plain_ = RunProgram(QStringLiteral("plain"));
        QVERIFY(!plain_.home.isNull() && !plain_.homeAtTimes.isNull() && !plain_.device.isNull());
        QVERIFY2(plain_.failures.isEmpty(), qPrintable(plain_.failures.join(QLatin1Char('\n'))));
        const Drawn bare = RunProgram(QString());
        QVERIFY(bare.home != plain_.home && bare.homeAtTimes != plain_.homeAtTimes && bare.device != plain_.device);
    }
    const Drawn odd = RunProgram(name);
    QVERIFY2(odd.failures.isEmpty(), qPrintable(odd.failures.join(QLatin1Char('\n'))));
    QVERIFY(!odd.home.isNull() && !odd.device.isNull());
    QVERIFY(odd.home == plain_.home);
    QVERIFY(odd.homeAtTimes == plain_.homeAtTimes);
    QVERIFY(odd.device == plain_.device);
}

void TstShellFolderNames::dialogsDrawTheirPictures_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<Opener>("open");
    const QList<QPair<const char*, Opener>> dialogs = {
        {"notice", [] { return std::unique_ptr<QDialog>(std::make_unique<MouseOffLine>()); }},
        {"update notice", [] { return std::unique_ptr<QDialog>(std::make_unique<UpDateWarning>()); }},
        {"confirm dialog", [] { return std::unique_ptr<QDialog>(std::make_unique<DeleteConfirm>()); }},
        {"apply-wait dialog", [] { return std::unique_ptr<QDialog>(std::make_unique<UpDataParam>()); }},
        {"repair dialog", [] { return std::unique_ptr<QDialog>(std::make_unique<UpDateRepair>()); }},
    };
    for (const auto& [kind, open] : dialogs) {
        for (const auto& [row, name] : kvtest::SheetFolderNames())
            QTest::addRow("%s, %s", kind, row) << name << open;
    }
}

// Each dialog opened in the folder draws as from a plain folder, and not as without pictures.
void TstShellFolderNames::dialogsDrawTheirPictures()
{
    QFETCH(QString, name);
    QFETCH(Opener, open);
    TestEnvironment env(TestEnvironment::ForHome());
    const auto shown = [this, &open](const QString& folderName, QStringList* failures) {
        const QString folder = ProgramFolder(base_->path(), folderName);
        if (folder.isEmpty())
            return QImage();
        StandIn(folder);
        const WarningCatcher catcher;
        const std::unique_ptr<QDialog> dialog = open();
        const QImage drawn = Shown(dialog.get());
        if (failures)
            *failures = SheetFailuresIn(catcher.messages());
        return drawn;
    };
    QStringList failures;
    const QImage odd = shown(name, &failures);
    QVERIFY2(failures.isEmpty(), qPrintable(failures.join(QLatin1Char('\n'))));
    const QImage plain = shown(QStringLiteral("plain"), nullptr);
    QVERIFY(!plain.isNull());
    QVERIFY(shown(QString(), nullptr) != plain);
    QVERIFY(odd == plain);
}

QTEST_MAIN(TstShellFolderNames)
#include "tst_shell_foldernames.moc"
