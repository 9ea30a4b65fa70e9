// The simulated mouse's memory beside the program's per-user folder, the program started as a
// user starts it (no HIDUSB_DATA), each start a process of its own. Where the program refuses
// the folder, or SimBus in it, the device library neither opens nor writes anything there: the
// mouse starts at its roster's defaults, a device change lasts for the run, and the next start
// again finds the defaults, whatever another user put there. A folder the program uses keeps
// the mouse's memory from one start to the next.

#include "OtherUserLayouts.h"
#include "tst_e2e_ownprocess.h"

#include <QTemporaryDir>

#include <functional>

#include <sys/inotify.h>
#include <unistd.h>

using ownprocess::RunProgramStep;

namespace {

constexpr int FlashSize = 6988;
constexpr quint8 ChangedLiftOff = 2;

// What the program's run tells: the mouse's flash, then with a device change made.
const bool Registered = [] {
    ownprocess::OwnProcessSteps().insert(
        "memory", [](const QString&) { return hidusb::SimBus::mouseFlash(QStringLiteral("M1")).toHex(); });
    ownprocess::OwnProcessSteps().insert("change", [](const QString&) {
        hidusb::SimBus::setFlashField(QStringLiteral("M1"), hidusb::FlashField::LiftOff, ChangedLiftOff);
        hidusb::SimBus::waitIdle(5000);
        return hidusb::SimBus::mouseFlash(QStringLiteral("M1")).toHex();
    });
    return true;
}();

// Another user's memory of the mouse: a flash of their own bytes and a state of their own.
const QByteArray TheirFlash(FlashSize, '\x5a');
const QByteArray TheirState = "[State]\nAddress=112233\nFirmware=0199\nProfile=2\nMode=normal\n";

bool Write(const QString& path, const QByteArray& bytes)
{
    return QDir().mkpath(QFileInfo(path).absolutePath()) && ownprocess::WriteAll(path, bytes);
}

// The entries opened, read, made, written, moved or removed in a watched folder while it lives.
class FolderTrace {
public:
    explicit FolderTrace(const QString& folder)
        : fd_(::inotify_init1(IN_NONBLOCK | IN_CLOEXEC))
    {
        if (fd_ >= 0)
            ::inotify_add_watch(fd_, QFile::encodeName(folder).constData(),
                                IN_OPEN | IN_ACCESS | IN_MODIFY | IN_CREATE | IN_MOVED_TO | IN_MOVED_FROM | IN_DELETE
                                    | IN_ATTRIB);
    }
    ~FolderTrace()
    {
        if (fd_ >= 0)
            ::close(fd_);
    }
    FolderTrace(const FolderTrace&) = delete;
    FolderTrace& operator=(const FolderTrace&) = delete;
    bool Watching() const { return fd_ >= 0; }

    // What happened since the last call, one "<event> <name>" each.
    QStringList Take()
    {
        QStringList seen;
        alignas(inotify_event) char buffer[8192];
        ssize_t size = 0;
        while ((size = ::read(fd_, buffer, sizeof buffer)) > 0) {
            for (char* at = buffer; at < buffer + size;) {
                const auto* event = reinterpret_cast<const inotify_event*>(at);
                const QString name = event->len ? QFile::decodeName(event->name) : QStringLiteral("(the folder)");
                seen << QStringLiteral("%1 %2").arg(event->mask, 0, 16).arg(name);
                at += sizeof(inotify_event) + event->len;
            }
        }
        return seen;
    }

private:
    int fd_;
};

// Whether nothing happened in the traced folder since the last look; what did is logged.
bool Untouched(FolderTrace& trace)
{
    const QStringList seen = trace.Take();
    if (!seen.isEmpty())
        qWarning("in their folder (inotify mask, entry): %s", qPrintable(seen.join(QStringLiteral("; "))));
    return seen.isEmpty();
}

// A row's layout below `base`: the per-user folder base/data/KV390X, and another user's SimBus
// folder `their` (a path below `base`), which the library would take, their files in it.
struct Places {
    QDir base;
    QString their;
    QString Root() const { return base.filePath(QStringLiteral("data/KV390X")); }
    QString Their() const { return base.filePath(their); }
};
using Layout = std::function<bool(const Places&)>;

// The mouse's memory of an earlier run in the folder `simBus`.
bool PlantMemory(const QString& simBus)
{
    return Write(simBus + QStringLiteral("/M1.flash"), TheirFlash)
           && Write(simBus + QStringLiteral("/M1.state"), TheirState);
}

// Their memory of the mouse in their folder `simBus`, and the folders up to `top` theirs too.
bool PlantTheirs(const QString& simBus, const QString& top)
{
    if (!PlantMemory(simBus))
        return false;
    for (const char* file : {"/M1.flash", "/M1.state"})
        if (!kvtest::GiveToOtherUser(simBus + QLatin1String(file)))
            return false;
    for (QString folder = simBus; folder.startsWith(top); folder = QFileInfo(folder).absolutePath())
        if (!kvtest::GiveToOtherUser(folder))
            return false;
    return true;
}

// The program's environment with the per-user folder base/data/KV390X.
QProcessEnvironment Environment(const QDir& base, bool emptyData = false)
{
    QProcessEnvironment environment = ownprocess::ProgramEnvironment(
        base, QFile::encodeName(base.filePath(QStringLiteral("data"))));
    if (emptyData)
        environment.insert(QStringLiteral("HIDUSB_DATA"), QString()); // names no folder
    return environment;
}

} // namespace

Q_DECLARE_METATYPE(Layout)

class TstE2eLibraryMemory : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void nothingBeneathARefusedFolderIsOpened_data();
    void nothingBeneathARefusedFolderIsOpened();
    void aUsedFolderKeepsTheMemory();

private:
    QByteArray defaults_; // the default bus's mouse, as its roster makes it
};

void TstE2eLibraryMemory::initTestCase()
{
    QTemporaryDir empty;
    QVERIFY(hidusb::SimBus::reset(QString(), empty.path()));
    defaults_ = hidusb::SimBus::mouseFlash(QStringLiteral("M1")).toHex();
    QCOMPARE(defaults_.size(), 2 * FlashSize);
    QVERIFY(defaults_ != TheirFlash.toHex());
    UsbServer_Exit();
}

void TstE2eLibraryMemory::nothingBeneathARefusedFolderIsOpened_data()
{
    QTest::addColumn<QString>("their");
    QTest::addColumn<Layout>("layout");
    QTest::addColumn<bool>("emptyData"); // HIDUSB_DATA set, but empty
    const Layout theirLink = [](const Places& at) {
        const QString folder = at.base.filePath(QStringLiteral("theirs/KV390X"));
        return PlantTheirs(at.Their(), folder) && QDir().mkpath(at.base.filePath(QStringLiteral("data")))
               && QFile::link(folder, at.Root());
    };
    QTest::newRow("the user's link to another user's open folder") << "theirs/KV390X/SimBus" << theirLink << false;
    QTest::newRow("the user's link to another user's open folder, HIDUSB_DATA empty")
        << "theirs/KV390X/SimBus" << theirLink << true;
    QTest::newRow("the per-user folder is another user's")
        << "data/KV390X/SimBus" << Layout([](const Places& at) { return PlantTheirs(at.Their(), at.Root()); }) << false;
    QTest::newRow("SimBus in the user's folder is another user's link to their folder")
        << "theirs/SimBus" << Layout([](const Places& at) {
               const QString link = at.Root() + QStringLiteral("/SimBus");
               return PlantTheirs(at.Their(), at.Their()) && QDir().mkpath(at.Root())
                      && QFile::setPermissions(at.Root(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner)
                      && QFile::link(at.Their(), link) && kvtest::GiveToOtherUser(link);
           })
        << false;
}

// A start, a start with a device change, a start again: each a process of its own.
void TstE2eLibraryMemory::nothingBeneathARefusedFolderIsOpened()
{
    QFETCH(QString, their);
    QFETCH(Layout, layout);
    QFETCH(bool, emptyData);
    if (::geteuid() != 0)
        QSKIP("only the superuser can give a folder to another user");
    QTemporaryDir temporary;
    const Places at{QDir(temporary.path()), their};
    QVERIFY(layout(at));
    const QMap<QString, QString> before = kvtest::FolderTree(at.Their());
    const QProcessEnvironment environment = Environment(at.base, emptyData);
    FolderTrace trace(QFileInfo(at.Their()).canonicalFilePath());
    QVERIFY(trace.Watching());

    const std::optional<QByteArray> first = RunProgramStep(temporary.path(), "memory", environment);
    QVERIFY(first);
    QVERIFY2(Untouched(trace), "their files were opened or written");
    QVERIFY2(*first == defaults_, "the mouse did not start at its roster's defaults");

    const std::optional<QByteArray> changed = RunProgramStep(temporary.path(), "change", environment);
    QVERIFY(changed);
    QVERIFY(*changed != defaults_);
    QVERIFY2(Untouched(trace), "their files were opened or written");

    const std::optional<QByteArray> again = RunProgramStep(temporary.path(), "memory", environment);
    QVERIFY(again);
    QVERIFY2(Untouched(trace), "their files were opened or written");
    QVERIFY2(*again == defaults_, "the change of the last run, or their memory, came back");
    QCOMPARE(kvtest::FolderTree(at.Their()), before);
}

// The user's own folder, the mouse's memory of an earlier run in it: read at the start, the
// change written there, and read again at the next start.
void TstE2eLibraryMemory::aUsedFolderKeepsTheMemory()
{
    QTemporaryDir temporary;
    const Places at{QDir(temporary.path()), QString()};
    const QString simBus = at.Root() + QStringLiteral("/SimBus");
    QVERIFY(PlantMemory(simBus));
    QVERIFY(QFile::setPermissions(at.Root(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    const QProcessEnvironment environment = Environment(at.base);

    QCOMPARE(RunProgramStep(temporary.path(), "memory", environment), std::optional<QByteArray>(TheirFlash.toHex()));
    const std::optional<QByteArray> changed = RunProgramStep(temporary.path(), "change", environment);
    QVERIFY(changed && *changed != TheirFlash.toHex());
    QCOMPARE(ownprocess::ReadAll(simBus + QStringLiteral("/M1.flash")).toHex(), *changed);
    QCOMPARE(RunProgramStep(temporary.path(), "memory", environment), changed);
}

OWN_PROCESS_TEST_MAIN(TstE2eLibraryMemory)
#include "tst_e2e_librarymemory.moc"
