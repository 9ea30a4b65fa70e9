// The program started from a folder another user could write to (as /tmp), holding folders named
// as the sheets name the program's pictures ("pagepictures:Sensor", "shippedpictures:Dialog")
// with a picture of each name in them: the mouse's tile clicked and every page shown, nothing in
// that folder is opened.

#include "tst_e2e_ownprocess.h"

#include "app/Dialog.h"
#include "app/DialogMain.h"
#include "app/mytoolButtonEnter.h"
#include "device/GlobalState.h"
#include "platform/AppPaths.h"
#include "widgets/PagePictures.h"

#include <QAbstractButton>
#include <QImage>
#include <QTemporaryDir>

#include <sys/inotify.h>
#include <unistd.h>

namespace {

constexpr const char* Pages[] = {"PreButton",    "ButtonMain", "SensorButton", "MacroButton",
                                 "LightsButton", "Advanced",   "FormSetting"};

const bool Registered = [] {
    ownprocess::OwnProcessSteps().insert("pages", [](const QString&) -> QByteArray {
        DialogMain* window = nullptr;
        for (QWidget* top : QApplication::topLevelWidgets())
            window = window ? window : qobject_cast<DialogMain*>(top);
        if (!window || g_homeTileButtons.isEmpty())
            return "no tile";
        QTest::mouseClick(g_homeTileButtons.first(), Qt::LeftButton);
        if (!QTest::qWaitFor([window] { return window->DevicePage()->isVisible() && !PagePictures::Held(); }, 30000))
            return "no device page";
        for (const char* page : Pages) {
            auto* button = window->DevicePage()->findChild<QAbstractButton*>(QLatin1String(page));
            if (!button)
                return QByteArray("no page ") + page;
            button->click();
            QCoreApplication::processEvents();
            window->grab(); // drawn, with every picture its rules name
        }
        return "shown";
    });
    return true;
}();

// Whether anything below the watched folders was opened or read since the watch began.
class Opened {
public:
    Opened()
        : fd_(::inotify_init1(IN_NONBLOCK | IN_CLOEXEC))
    {
    }
    ~Opened()
    {
        if (fd_ >= 0)
            ::close(fd_);
    }
    Opened(const Opened&) = delete;
    Opened& operator=(const Opened&) = delete;
    bool Watch(const QString& folder)
    {
        return fd_ >= 0 && ::inotify_add_watch(fd_, QFile::encodeName(folder).constData(), IN_OPEN | IN_ACCESS) >= 0;
    }
    bool Any() const
    {
        alignas(inotify_event) char buffer[4096];
        return ::read(fd_, buffer, sizeof buffer) > 0;
    }

private:
    int fd_;
};

} // namespace

class TstE2ePictureCwd : public QObject {
    Q_OBJECT
private slots:
    void nothingIsOpenedInTheStartedFromFolder_data();
    void nothingIsOpenedInTheStartedFromFolder();
};

void TstE2ePictureCwd::nothingIsOpenedInTheStartedFromFolder_data()
{
    QTest::addColumn<QString>("prefix");
    QTest::newRow("pagepictures") << QStringLiteral("pagepictures");
    QTest::newRow("shippedpictures") << QStringLiteral("shippedpictures");
}

void TstE2ePictureCwd::nothingIsOpenedInTheStartedFromFolder()
{
    QFETCH(QString, prefix);
    QTemporaryDir base;
    QVERIFY(base.isValid());
    const QString started = base.filePath(QStringLiteral("started"));
    Opened opened;
    QVERIFY(QDir().mkpath(started) && opened.Watch(started));
    // A small picture under every name the program ships, in a folder named as a sheet names it.
    QImage planted(3, 5, QImage::Format_RGB32);
    planted.fill(Qt::red);
    const QDir pictures(platform::AppPaths::appDir() + QStringLiteral("/Picture"));
    int count = 0;
    for (const QString& folder : pictures.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        const QString at = started + QLatin1Char('/') + prefix + QLatin1Char(':') + folder;
        QVERIFY(QDir().mkpath(at));
        for (const QString& name : QDir(pictures.filePath(folder)).entryList({QStringLiteral("*.png")}, QDir::Files)) {
            QVERIFY(planted.save(at + QLatin1Char('/') + name, "PNG"));
            ++count;
        }
        QVERIFY(opened.Watch(at));
    }
    QVERIFY(count > 0);
    QVERIFY(!opened.Any()); // the planting itself is not counted

    const QString was = QDir::currentPath();
    QVERIFY(QDir::setCurrent(started));
    const std::optional<QByteArray> told = ownprocess::RunProgramStep(
        base.path(), "pages",
        ownprocess::ProgramEnvironment(QDir(base.path()), QFile::encodeName(base.filePath(QStringLiteral("data")))));
    QDir::setCurrent(was);
    QCOMPARE(told, std::optional<QByteArray>("shown"));
    QVERIFY2(!opened.Any(), "a planted picture was opened");
}

OWN_PROCESS_TEST_MAIN(TstE2ePictureCwd)
#include "tst_e2e_picturecwd.moc"
