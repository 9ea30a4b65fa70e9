#include "platform/AppPaths.h"

#include "platform/Descriptor.h"
#include "platform/FolderRule.h"
#include "platform/GivenEnvironment.h"
#include "platform/JudgedFolder.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QThreadPool>

#include <array>
#include <atomic>
#include <cerrno>
#include <functional>
#include <map>
#include <memory>
#include <mutex>

#include <dirent.h>
#include <fcntl.h>
#include <limits.h>
#include <sys/auxv.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {
namespace {
QString& appDirOverride()
{
    static QString dir;
    return dir;
}
QString& userRootOverride()
{
    static QString dir;
    return dir;
}
// Set when the per-user folder was refused at start; read from any thread.
std::atomic<UserRootRefusal>& userRootRefused()
{
    static std::atomic<UserRootRefusal> refused{UserRootRefusal::None};
    return refused;
}
// What the start found; written once, before any other thread runs.
QString& refusedFolderFound()
{
    static QString folder;
    return folder;
}
QList<UserFolderEntry>& refusedEntriesFound()
{
    static QList<UserFolderEntry> entries;
    return entries;
}
// The GUI thread's own, as the two above: whether the search of the whole folder handed its
// findings over.
bool& entriesSearched()
{
    static bool searched = false;
    return searched;
}
// The searches of the whole folder asked for and not yet delivered, by number; GUI thread
// only. A claim of the folder, the asker's end and the program's end forget them: what they
// find then is for no one, and each stops at its next entry.
int& searchesStarted()
{
    static int started = 0;
    return started;
}
struct PendingSearch {
    std::function<void(const QList<RefusedEntry>&)> deliver;
    std::shared_ptr<std::atomic<bool>> stop; // read by the search between entries
    QMetaObject::Connection askerGone;
    QMetaObject::Connection programEnds;
};
std::map<int, PendingSearch>& pendingSearches()
{
    static std::map<int, PendingSearch> pending;
    return pending;
}
// What the searches found, handed from their threads to the GUI thread under a lock of its own
// (the queued call that tells the GUI thread carries nothing).
struct SearchFound {
    int search;
    QList<RefusedEntry> found;
};
std::mutex& searchMailboxMutex()
{
    static std::mutex mutex;
    return mutex;
}
QList<SearchFound>& searchMailbox()
{
    static QList<SearchFound> mailbox;
    return mailbox;
}

// Forgets the search `pending`: it stops at its next entry and hands nothing over.
void ForgetSearch(std::map<int, PendingSearch>::iterator pending)
{
    {
        // Under the lock the search hands its findings over with: one that has not done so by
        // now never does, and nothing is posted to an application on its way out.
        const std::lock_guard<std::mutex> lock(searchMailboxMutex());
        *pending->second.stop = true;
    }
    QObject::disconnect(pending->second.askerGone);
    QObject::disconnect(pending->second.programEnds);
    pendingSearches().erase(pending);
}

void StopSearch(int search)
{
    const auto pending = pendingSearches().find(search);
    if (pending != pendingSearches().end())
        ForgetSearch(pending);
}

void ForgetFound()
{
    refusedFolderFound().clear();
    refusedEntriesFound().clear();
    entriesSearched() = false;
    while (!pendingSearches().empty())
        ForgetSearch(pendingSearches().begin());
}
QString withoutTrailingSlash(QString dir)
{
    while (dir.size() > 1 && dir.endsWith('/'))
        dir.chop(1);
    return dir;
}
} // namespace

QString AppPaths::userRoot()
{
    if (!userRootOverride().isEmpty())
        return userRootOverride();
    return withoutTrailingSlash(WritableLocation(QStandardPaths::GenericDataLocation)) + QStringLiteral("/KV390X");
}

namespace {

// Whether the native name or path `native` is text in the file-name encoding: its text gives
// its bytes back.
bool IsText(const QByteArray& native)
{
    return QFile::encodeName(QFile::decodeName(native)) == native;
}

// A folder whose name holds bytes that are no text, held open for the rest of the run, and the
// text that reaches it through its descriptor.
struct HeldFolder {
    QByteArray native;
    QString text;
    bool judged; // its way kept the rule when it was opened
};
// Every folder held, under a lock of its own: the device library's threads form paths too.
struct HeldFolders {
    std::mutex mutex;
    QList<HeldFolder> folders;
};
HeldFolders& Held()
{
    static HeldFolders held;
    return held;
}

// The folder `native` (absolute, with `judged` its way keeping the rule) opened and held for the
// rest of the run; the text of its descriptor, or "" when it does not stand as a folder (on such
// a way) or the text does not reach it (no /proc).
QString Hold(const QByteArray& native, bool judged)
{
    const int fd = ::open(native.constData(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    const QString text = QStringLiteral("/proc/self/fd/%1").arg(fd);
    const QByteArray through = QFile::encodeName(text);
    struct stat opened { };
    struct stat named { };
    struct stat reached { };
    const bool held = fd >= 0 && ::fstat(fd, &opened) == 0 && ::stat(native.constData(), &named) == 0
                      && ::stat(through.constData(), &reached) == 0 && opened.st_ino == named.st_ino
                      && opened.st_dev == named.st_dev && opened.st_ino == reached.st_ino
                      && opened.st_dev == reached.st_dev
                      && (!judged || WalkPath(native, QByteArrayLiteral("/"), ::geteuid()).fault == PathFault::None);
    if (held)
        return text;
    if (fd >= 0)
        ::close(fd);
    return QString();
}

// A text that reaches the entry at the absolute native path `native`: its own text where its
// bytes are text, as ever; otherwise the text of the folder of its last name that is no text,
// held open for the rest of the run (/proc/self/fd/<n>: every reader and writer of Qt's or
// ours reaches the folder by it, a walk by the rule follows it to the folder's real path),
// followed by the names after it, which are text. "" where that folder does not stand (yet), or,
// with `judged`, the way to it breaks the rule (the folders the program keeps something in);
// the program's own folder is read wherever it stands, as under a name that is text.
QString ReachingText(const QByteArray& native, bool judged = true)
{
    if (IsText(native))
        return QFile::decodeName(native);
    QList<QByteArray> names = native.split('/');
    int last = int(names.size()) - 1;
    while (last > 0 && IsText(names.at(last)))
        --last;
    const QByteArray folder = names.mid(0, last + 1).join('/');
    const QString rest = QFile::decodeName(names.mid(last + 1).join('/'));
    const std::lock_guard<std::mutex> lock(Held().mutex);
    QString text;
    for (const HeldFolder& held : Held().folders) {
        if (held.native == folder && (held.judged || !judged))
            text = held.text;
    }
    if (text.isEmpty()) {
        text = Hold(folder, judged);
        if (text.isEmpty())
            return QString();
        Held().folders.append({folder, text, judged});
    }
    return rest.isEmpty() ? text : text + QLatin1Char('/') + rest;
}

// The program's folder: the bytes of the executable's folder as the system names it, or, where
// the system does not tell (no /proc), of the name the program was started by ("" where neither
// is known), and whether they are text. Read once: the program stays where it was started.
struct ProgramFolder {
    QByteArray native;
    bool text;
};
const ProgramFolder& ProgramFolderNative()
{
    static const ProgramFolder folder = [] {
        QByteArray file(PATH_MAX, '\0');
        const ssize_t length = ::readlink("/proc/self/exe", file.data(), size_t(file.size()));
        if (length > 0 && length < file.size()) {
            file.truncate(int(length));
        } else {
            const auto* started = reinterpret_cast<const char*>(::getauxval(AT_EXECFN));
            file = started ? QByteArray(started) : QByteArray();
            QByteArray here(PATH_MAX, '\0');
            if (!file.isEmpty() && !file.startsWith('/') && ::getcwd(here.data(), size_t(here.size())))
                file = QByteArray(here.constData()) + '/' + file;
        }
        const int slash = file.lastIndexOf('/');
        const QByteArray native = slash > 0 ? file.left(slash) : QByteArray(slash == 0 ? "/" : "");
        return ProgramFolder{native, IsText(native)};
    }();
    return folder;
}

// The bytes of the home folder, as Qt takes them.
QByteArray HomeNative()
{
    const QByteArray home = qgetenv("HOME");
    return home.isEmpty() ? QByteArrayLiteral("/") : home;
}

// The base folders the program keeps something in: their variable and default beneath home.
struct Base {
    QStandardPaths::StandardLocation location;
    const char* variable;
    const char* fallback; // none: Qt's own
};
constexpr std::array<Base, 3> Bases{{
    {QStandardPaths::GenericDataLocation, "XDG_DATA_HOME", "/.local/share"},
    {QStandardPaths::GenericConfigLocation, "XDG_CONFIG_HOME", "/.config"},
    {QStandardPaths::RuntimeLocation, "XDG_RUNTIME_DIR", nullptr},
}};

// The bytes of the folder the environment names for `location`: its variable where that is an
// absolute path, otherwise its default beneath home; "" where Qt alone forms it.
QByteArray BaseNative(QStandardPaths::StandardLocation location)
{
    for (const Base& base : Bases) {
        if (base.location != location)
            continue;
        // As given: the start hands Qt a runtime folder of its own (GiveQtTheRuntimeFolder).
        const QByteArray value = GivenVariable(base.variable);
        if (value.startsWith('/'))
            return value;
        return base.fallback ? HomeNative() + base.fallback : QByteArray();
    }
    return QByteArray();
}

// The base folder of `location`, or none where Qt alone forms it.
const Base* BaseOf(QStandardPaths::StandardLocation location)
{
    for (const Base& base : Bases) {
        if (base.location == location)
            return &base;
    }
    return nullptr;
}

// The folder the environment names for `location`, reached by its bytes where they are no text,
// as the environment and the folders stand now. `kept` tells whether the answer follows from the
// environment alone, and holds while it reads the same: a name that is text, or a folder held.
QString LocationNow(QStandardPaths::StandardLocation location, bool* kept)
{
    *kept = true;
    // Where the folder's name is no text, Qt's text of it names another folder.
    const QByteArray named = BaseNative(location);
    if (!named.isEmpty() && !IsText(named)) {
        // The runtime folder is made where it is missing, as Qt makes its own.
        if (location == QStandardPaths::RuntimeLocation)
            ReachNamedLocation(location, true);
        const QString reaching = ReachingText(named);
        if (!reaching.isEmpty())
            return withoutTrailingSlash(reaching);
        *kept = false;
        // A configuration or runtime folder that does not stand (yet) has no text: Qt's would
        // make another folder, or have one made, beside it.
        if (location != QStandardPaths::GenericDataLocation)
            return QString();
    }
    const Base* base = BaseOf(location);
    if (base && base->fallback) {
        const QString value = qEnvironmentVariable(base->variable);
        if (!value.isEmpty() && QDir::isRelativePath(value))
            return QDir::homePath() + QLatin1String(base->fallback);
    }
    return QStandardPaths::writableLocation(location);
}

// The answer for a data or configuration folder, kept while its variable, HOME and Qt's test
// mode read the same: every reader and writer asks for the per-user folder's path, and the
// environment is read far more cheaply than the path is formed. Each thread keeps its own.
struct KeptLocation {
    QByteArray variable;
    QByteArray home;
    bool testMode = false;
    QString answer; // none kept while empty
};

} // namespace

QString AppPaths::appDir()
{
    if (!appDirOverride().isEmpty())
        return appDirOverride();
    // Qt's text of a name that is no text names another folder: the folder is reached by its
    // bytes, held open for the rest of the run, as the per-user folder is.
    const ProgramFolder& folder = ProgramFolderNative();
    if (!folder.native.isEmpty() && !folder.text) {
        const QString reaching = ReachingText(folder.native, false);
        if (!reaching.isEmpty())
            return reaching;
    }
    return withoutTrailingSlash(QCoreApplication::applicationDirPath());
}

QString AppPaths::unreachedAppDir()
{
    const ProgramFolder& folder = ProgramFolderNative();
    if (!appDirOverride().isEmpty() || folder.native.isEmpty() || folder.text
        || !ReachingText(folder.native, false).isEmpty())
        return QString();
    // Each name that is no text as Latin-1, the eight-bit encoding such names mostly come from.
    QStringList names;
    for (const QByteArray& name : folder.native.split('/'))
        names.append(IsText(name) ? QFile::decodeName(name) : QString::fromLatin1(name));
    return names.join(QLatin1Char('/'));
}

QString WritableLocation(QStandardPaths::StandardLocation location)
{
    const Base* base = BaseOf(location);
    bool kept = false;
    // The runtime folder is looked at afresh at every ask, as Qt looks at it.
    if (!base || !base->fallback)
        return LocationNow(location, &kept);
    thread_local std::array<KeptLocation, Bases.size()> keptLocations;
    KeptLocation& mine = keptLocations.at(size_t(base - Bases.data()));
    QByteArray variable = qgetenv(base->variable);
    QByteArray home = qgetenv("HOME");
    const bool testMode = QStandardPaths::isTestModeEnabled();
    if (!mine.answer.isEmpty() && mine.variable == variable && mine.home == home && mine.testMode == testMode)
        return mine.answer;
    const QString answer = LocationNow(location, &kept);
    mine = kept ? KeptLocation{std::move(variable), std::move(home), testMode, answer} : KeptLocation{};
    return answer;
}

void GiveQtTheRuntimeFolder()
{
    const QByteArray named = BaseNative(QStandardPaths::RuntimeLocation);
    if (named.isEmpty() || IsText(named))
        return;
    QString folder = WritableLocation(QStandardPaths::RuntimeLocation);
    // Where it cannot be reached, the folder the lock goes to instead.
    if (folder.isEmpty() && AppPaths::mayUse(AppPaths::userRoot()) && QFileInfo(AppPaths::userRoot()).isDir())
        folder = AppPaths::userRoot();
    // With a '/' at its end: Qt takes no link for its runtime folder (the held folder's text is
    // one), only the folder a path leads to. With none, Qt makes one in the temporary folder.
    SetOwnVariable("XDG_RUNTIME_DIR", folder.isEmpty() ? QByteArray() : QFile::encodeName(folder) + '/');
}

OutsideFileResult ReachNamedLocation(QStandardPaths::StandardLocation location, bool make)
{
    const QByteArray named = BaseNative(location);
    if (named.isEmpty() || IsText(named) || !ReachingText(named).isEmpty())
        return OutsideFileResult::Done;
    // Judged as the folders on the way to the per-user folder are: the user's or root's, closed to
    // others.
    const QByteArray root = QByteArrayLiteral("/");
    const uid_t user = ::geteuid();
    if (!make && LookForEntry(named, root, user) == EntryLook::Missing)
        return OutsideFileResult::Done; // nothing stands there to reach
    if (make && MakeFolder(named, root, user) && !ReachingText(named).isEmpty())
        return OutsideFileResult::Done;
    const PathCheck check = WalkPath(named, root, user);
    if (check.fault == PathFault::None)
        return OutsideFileResult::Failed;
    qWarning("Nothing is made or reached at %s: %s %s", qUtf8Printable(QFile::decodeName(named)),
             qUtf8Printable(QFile::decodeName(check.at)),
             check.fault == PathFault::OtherOwner ? "belongs to another user" : "can be changed by others");
    return OutsideFileResult::Refused;
}

QString AppPaths::userPath(const QString& rel)
{
    return userRoot() + QLatin1Char('/') + rel;
}

namespace {

// Why a way through `check.at` is refused: a folder the user may close, or one only its
// owner or an administrator can.
UserRootRefusal OnTheWay(const PathCheck& check, uid_t user)
{
    struct stat entry { };
    const bool own = ::lstat(check.at.constData(), &entry) == 0 && entry.st_uid == user;
    return own && check.fault == PathFault::OpenFolder ? UserRootRefusal::OpenParent : UserRootRefusal::ForeignParent;
}

UserFolderEntry ToUserFolderEntry(const RefusedEntry& found, uid_t user)
{
    // The entry as the program reaches it; what to fix as the user knows it.
    const QString entry = QFile::decodeName(found.entry);
    const QString at = ShownPath(found.check.at);
    // An entry of another user is the one to remove; a file of the user's that is not used the
    // one to mend, where a link of the user's may lead; an open folder the one to close.
    switch (found.check.fault) {
    case PathFault::OtherOwner: return UserFolderEntry{entry, ShownPath(found.entry), UserRootRefusal::OtherOwner};
    case PathFault::SecondName: return UserFolderEntry{entry, at, UserRootRefusal::SecondName};
    case PathFault::WritableByOthers: return UserFolderEntry{entry, at, UserRootRefusal::WritableByOthers};
    case PathFault::OpenFolder:
    case PathFault::None: break;
    }
    return UserFolderEntry{entry, at, OnTheWay(found.check, user)};
}

// The entries of the per-user folder `root` itself that the rule refuses,
// in the order of their names; what lies below them is searched after the start, and so is a
// name the file-name encoding cannot give back.
QList<UserFolderEntry> RefusedTopLevelEntries(const QByteArray& root, uid_t user)
{
    QList<UserFolderEntry> refused;
    const QStringList names = QDir(QFile::decodeName(root))
                                  .entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                                             QDir::Name);
    for (const QString& name : names) {
        const QByteArray path = root + '/' + QFile::encodeName(name);
        const PathCheck check = WalkPath(path, root, user);
        if (check.fault != PathFault::None)
            refused.append(ToUserFolderEntry(RefusedEntry{path, check}, user));
    }
    return refused;
}

UserRootRefusal CheckUserRoot(const QByteArray& native) // absolute and clean
{
    const uid_t user = ::geteuid();
    // Judged before anything is made; a folder changed while it is made is judged again.
    PathCheck check = WalkPath(native, native, user);
    if (check.fault == PathFault::None && !MakeFolder(native, native, user))
        check = WalkPath(native, native, user);
    // A file in the folder's place holds nothing of the program's, whatever else it is.
    const bool file = check.fault == PathFault::SecondName || check.fault == PathFault::WritableByOthers;
    if (check.fault != PathFault::None && !file) {
        refusedFolderFound() = ShownPath(check.at);
        return check.onTheWay ? OnTheWay(check, user) : UserRootRefusal::OtherOwner;
    }
    struct stat folder { };
    if (::stat(native.constData(), &folder) != 0 || !S_ISDIR(folder.st_mode))
        return UserRootRefusal::None; // nothing can be kept there anyway
    // Named as every reader and writer reaches them.
    const QString reaching = ReachingText(native);
    refusedEntriesFound() = RefusedTopLevelEntries(reaching.isEmpty() ? native : QFile::encodeName(reaching), user);
    return UserRootRefusal::None;
}

QList<UserFolderEntry> ToUserFolderEntries(const QList<RefusedEntry>& found)
{
    QList<UserFolderEntry> entries;
    for (const RefusedEntry& entry : found)
        entries.append(ToUserFolderEntry(entry, ::geteuid()));
    return entries;
}

// Runs on the GUI thread: each search's finding goes to the one who asked for it.
void DeliverSearches()
{
    QList<SearchFound> arrived;
    {
        const std::lock_guard<std::mutex> lock(searchMailboxMutex());
        arrived.swap(searchMailbox());
    }
    for (const SearchFound& one : arrived) {
        const auto asked = pendingSearches().find(one.search);
        if (asked == pendingSearches().end())
            continue;
        const auto deliver = std::move(asked->second.deliver);
        ForgetSearch(asked);
        deliver(one.found);
    }
}

// Whether `path` lies inside the per-user folder `root` (both absolute and clean).
bool Inside(const QString& root, const QString& path)
{
    return path == root || path.startsWith(root + QLatin1Char('/'));
}

QString CleanAbsolute(const QString& path)
{
    return QDir::cleanPath(QFileInfo(path).absoluteFilePath());
}

} // namespace

UserRootRefusal AppPaths::claimUserRoot()
{
    ForgetFound();
    // By the bytes the environment names, whatever text they are: the folder is judged and made
    // there, and from then on userRoot() reaches it.
    const QByteArray named = BaseNative(QStandardPaths::GenericDataLocation);
    const QString root = CleanAbsolute(userRoot());
    const UserRootRefusal refusal = CheckUserRoot(userRootOverride().isEmpty() && !IsText(named)
                                                      ? QDir::cleanPath(QString::fromLatin1(named)).toLatin1()
                                                            + QByteArrayLiteral("/KV390X")
                                                      : QFile::encodeName(root));
    userRootRefused() = refusal;
    return refusal;
}

UserRootRefusal AppPaths::userRootRefusal()
{
    return userRootRefused();
}

QString AppPaths::refusedFolder()
{
    return refusedFolderFound();
}

QList<UserFolderEntry> AppPaths::refusedEntries()
{
    return refusedEntriesFound();
}

void AppPaths::searchRefusedEntries(QObject* context, const std::function<void()>& searched, const QString& keep)
{
    JudgedFolder::Expect(keep);
    if (userRootRefused() != UserRootRefusal::None)
        return;
    const QByteArray root = QFile::encodeName(CleanAbsolute(userRoot()));
    const int search = ++searchesStarted();
    const auto stop = std::make_shared<std::atomic<bool>>(false);
    // Delivered on the GUI thread, where it was asked for, unless the folder was claimed again,
    // the asker has gone or the program ends first: then the search stops, and nothing waits at
    // the program's end for the rest of a large folder.
    pendingSearches()[search] = PendingSearch{
        [searched](const QList<RefusedEntry>& found) {
            refusedEntriesFound() = ToUserFolderEntries(found);
            entriesSearched() = true;
            searched();
        },
        stop, QObject::connect(context, &QObject::destroyed, [search] { StopSearch(search); }),
        QObject::connect(qApp, &QCoreApplication::aboutToQuit, [search] { StopSearch(search); })};
    QThreadPool::globalInstance()->start([root, search, stop, user = ::geteuid()] {
        QList<RefusedEntry> found = FindRefusedEntries(root, user, [&stop] { return stop->load(); });
        const std::lock_guard<std::mutex> lock(searchMailboxMutex());
        if (*stop)
            return;
        searchMailbox().append({search, std::move(found)});
        QMetaObject::invokeMethod(qApp, &DeliverSearches, Qt::QueuedConnection);
    });
}

bool AppPaths::refusedEntriesSearched()
{
    return entriesSearched();
}

QList<UserFolderEntry> AppPaths::refusedEntriesIn(const QString& folder)
{
    return ToUserFolderEntries(FindRefusedEntries(QFile::encodeName(CleanAbsolute(folder)), ::geteuid()));
}

bool AppPaths::mayUse(const QString& path)
{
    const QString root = CleanAbsolute(userRoot());
    const QString target = CleanAbsolute(path);
    if (!Inside(root, target))
        return true;
    return userRootRefused() == UserRootRefusal::None
           && WalkPath(QFile::encodeName(target), QFile::encodeName(root), ::geteuid()).fault == PathFault::None;
}

std::optional<UserFolderEntry> AppPaths::refusedEntryOf(const QString& path)
{
    const QString root = CleanAbsolute(userRoot());
    const QString target = CleanAbsolute(path);
    if (!Inside(root, target) || userRootRefused() != UserRootRefusal::None)
        return std::nullopt;
    const QByteArray native = QFile::encodeName(target);
    const PathCheck check = WalkPath(native, QFile::encodeName(root), ::geteuid());
    if (check.fault == PathFault::None)
        return std::nullopt;
    return ToUserFolderEntry(RefusedEntry{check.onTheWay ? native : check.at, check}, ::geteuid());
}

bool AppPaths::makeFolder(const QString& path)
{
    const QString root = CleanAbsolute(userRoot());
    const QString target = CleanAbsolute(path);
    if (Inside(root, target) && userRootRefused() != UserRootRefusal::None)
        return false;
    return MakeFolder(QFile::encodeName(target), QFile::encodeName(root), ::geteuid());
}

bool WayKeepsTheRule(const QString& path)
{
    return WayKeepsTheRule(QFile::encodeName(CleanAbsolute(path)));
}

bool WayKeepsTheRule(const QByteArray& native)
{
    return WalkPath(native, QFile::encodeName(CleanAbsolute(AppPaths::userRoot())), ::geteuid()).fault
           == PathFault::None;
}

bool TextReachesItsEntry(const QString& path)
{
    if (!path.contains(QChar::ReplacementCharacter))
        return true;
    QByteArray folder; // "" is the root
    for (const QString& name : CleanAbsolute(path).split(QLatin1Char('/'), Qt::SkipEmptyParts)) {
        const QByteArray bytes = QFile::encodeName(name);
        if (name.contains(QChar::ReplacementCharacter)) {
            const std::unique_ptr<DIR, int (*)(DIR*)> entries(::opendir(folder.isEmpty() ? "/" : folder.constData()),
                                                              ::closedir);
            while (const dirent* entry = entries ? ::readdir(entries.get()) : nullptr) {
                if (bytes != entry->d_name && QFile::decodeName(entry->d_name) == name)
                    return false;
            }
        }
        folder += '/' + bytes;
    }
    return true;
}

QString ShownPath(const QByteArray& native)
{
    const std::lock_guard<std::mutex> lock(Held().mutex);
    for (const HeldFolder& held : Held().folders) {
        const QByteArray text = QFile::encodeName(held.text);
        if (native == text || native.startsWith(text + '/'))
            return QFile::decodeName(held.native + native.mid(text.size()));
    }
    return QFile::decodeName(native);
}

void AppPaths::setAppDirForTesting(const QString& dir)
{
    appDirOverride() = withoutTrailingSlash(dir);
}

void AppPaths::setUserRootForTesting(const QString& dir)
{
    userRootOverride() = withoutTrailingSlash(dir);
    userRootRefused() = UserRootRefusal::None;
    ForgetFound();
}

bool ReachedThroughLink(const QString& path)
{
    const QString file = QDir::cleanPath(path);
    const QString root = AppPaths::userRoot() + QLatin1Char('/');
    // The folders below the per-user folder, then the file itself; the per-user folder and
    // the folders above it are the user's choice.
    if (file.startsWith(root)) {
        for (int slash = file.indexOf(QLatin1Char('/'), root.size()); slash > 0;
             slash = file.indexOf(QLatin1Char('/'), slash + 1)) {
            if (QFileInfo(file.left(slash)).isSymLink())
                return true;
        }
    }
    return QFileInfo(file).isSymLink();
}

bool CreateUserFile(QFile* file)
{
    if (!file->open(QIODevice::WriteOnly | QIODevice::NewOnly))
        return false;
    KeepWritesToUser(file->handle(), 0600, ::geteuid());
    return true;
}

bool CreateUserFile(QFile* file, const QByteArray& native)
{
    const int fd = ::open(native.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0)
        return false;
    KeepWritesToUser(fd, 0600, ::geteuid());
    // The handle is the file's from here on, even when the open fails.
    return file->open(fd, QIODevice::WriteOnly, QFileDevice::AutoCloseHandle);
}

void KeepFileToUser(const QString& path)
{
    const Descriptor file(::open(QFile::encodeName(path).constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
    if (file.get() >= 0)
        KeepWritesToUser(file.get(), 0600, ::geteuid());
}

UserFileOpen OpenUserFileForReading(QFile* file)
{
    if (!AppPaths::mayUse(file->fileName()))
        return UserFileOpen::Refused;
    return OpenRegularFileForReading(file);
}

UserFileOpen OpenRegularFileForReading(QFile* file, QIODevice::OpenMode extra)
{
    if (!TextReachesItsEntry(file->fileName()))
        return UserFileOpen::Failed;
    const QByteArray native = QFile::encodeName(file->fileName());
    struct stat entry { };
    if (::stat(native.constData(), &entry) != 0)
        return errno == ENOENT ? UserFileOpen::Missing : UserFileOpen::Failed;
    if (!S_ISREG(entry.st_mode))
        return UserFileOpen::NotRegular; // a device is not even opened
    // Without blocking, and checked again once open: a FIFO swapped in since would wait
    // for a writer.
    const int fd = ::open(native.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return errno == ENOENT ? UserFileOpen::Missing : UserFileOpen::Failed;
    if (::fstat(fd, &entry) != 0 || !S_ISREG(entry.st_mode)) {
        ::close(fd);
        return UserFileOpen::NotRegular;
    }
    // Judged on the file opened: placed there by another user, a second name of a file (a hard
    // link) that whoever could once write the folder may have placed, or a file others may
    // write, through a descriptor held since too.
    if (Inside(CleanAbsolute(AppPaths::userRoot()), CleanAbsolute(file->fileName()))
        && OpenedFileFault(fd, ::geteuid()) != PathFault::None) {
        ::close(fd);
        return UserFileOpen::Refused;
    }
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    // The handle is the file's from here on, even when the open fails.
    return file->open(fd, QIODevice::ReadOnly | extra, QFileDevice::AutoCloseHandle) ? UserFileOpen::Opened
                                                                                     : UserFileOpen::Failed;
}

} // namespace platform
