/*
 * Offers the newest installer named in a web folder and runs it once the user agrees and its
 * signature holds. CheckForUpdate drives the whole path: it clears leftover folders, reads the
 * installed version and the folder address from Config.ini, has the listing searched, then
 * fetches, verifies and launches the file. The download lives in an UpdateFolder whose lock file
 * tells other starts of the program that it is in use; RemoveLeftoverUpdateFolders deletes folders
 * whose lock file is present but no longer held. Verification must come between opening the file
 * and launching it, and both steps work on the same open InstallerFile.
 */
#include "app/SelfUpdate.h"

#include "device/DebugLog.h"
#include "platform/AppPaths.h"
#include "platform/InstallerFile.h"
#include "platform/InstallerLauncher.h"
#include "platform/InstallerVerifier.h"
#include "platform/UpdateHttp.h"
#include "widgets/ExeIsRun.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QRegularExpression>
#include <QSettings>
#include <QTemporaryDir>

#include <memory>

namespace {

constexpr qint64 kListingMaxBytes = 1 << 20;
// The cast makes the shift a 64-bit one: 256 << 20 is 268,435,456 bytes, or 256 MiB.
constexpr qint64 kInstallerMaxBytes = qint64(256) << 20;
constexpr qint64 kSignatureMaxBytes = 1 << 10;
// The listing and signature requests share these two limits: 8 seconds idle and 32 seconds in
// total.
constexpr int kListingIdleMs = 8000;
constexpr int kListingTotalMs = 32000;
constexpr int kInstallerIdleMs = 60000;
constexpr int kInstallerTotalMs = 300000;

// Creation and clean-up both build on this prefix. After a change, folders with the old prefix no
// longer match and stay on disk.
const QString kUpdateFolderPrefix = QStringLiteral("update-");
const QString kOwnerLockName = QStringLiteral("owner.lock");

// The name is appended as it is, so the folder path must already end in "/", as UpdateFolderUrl
// ensures. Without it "/kv" and "a.exe" would give "/kva.exe".
QUrl FileUrl(const QUrl& folder, const QString& fileName)
{
    QUrl url = folder;
    url.setPath(folder.path() + fileName);
    return url;
}

// A private folder for one download, guarded by its owner lock while it is used.
class UpdateFolder {
public:
    // Must succeed before filePath is used, which dereferences dir_. After a failure the folder
    // may already exist, so the caller still calls remove().
    bool create()
    {
        if (!platform::AppPaths::makeFolder(platform::AppPaths::userRoot()))
            return false;
        dir_ = std::make_unique<QTemporaryDir>(platform::AppPaths::userPath(kUpdateFolderPrefix + "XXXXXX"));
        // What was made is judged before it is used: the way to it may have changed since.
        if (!dir_->isValid() || !platform::AppPaths::mayUse(dir_->path()))
            return false;
        // QTemporaryDir would otherwise delete the folder in its destructor; this way it outlives
        // the object unless remove() is called.
        dir_->setAutoRemove(false);
        lock_ = std::make_unique<QLockFile>(dir_->filePath(kOwnerLockName));
        // Zero means the lock never expires by age, since a download and an installation can
        // outlast QLockFile's default of 30 seconds. The lock of a process that has died can still
        // be taken over.
        lock_->setStaleLockTime(0);
        // Made as the umask says: kept from other users, as every file the program makes.
        if (!lock_->tryLock(0))
            return false;
        platform::KeepFileToUser(dir_->filePath(kOwnerLockName));
        return true;
    }
    QString filePath(const QString& name) const { return dir_->filePath(name); }
    // The lock goes first because its file lies inside the folder, and Windows does not delete a
    // file that is held open. The null checks let this run after create() failed at any step.
    void remove()
    {
        if (lock_)
            lock_->unlock();
        if (dir_)
            dir_->remove();
    }

private:
    std::unique_ptr<QTemporaryDir> dir_;
    std::unique_ptr<QLockFile> lock_;
};

// Common exit once an UpdateFolder exists: it logs, deletes the folder with whatever was
// downloaded, and returns false so that callers can return its result directly.
bool Fail(UpdateFolder& folder, const char* message)
{
    qCDebug(lcTrace) << message;
    folder.remove();
    return false;
}

} // namespace

bool IsVersionOlder(const QString& a, const QString& b)
{
    const QStringList partsA = a.split(QLatin1Char('.'));
    const QStringList partsB = b.split(QLatin1Char('.'));
    const int common = qMin(partsA.size(), partsB.size());
    for (int i = 0; i < common; ++i) {
        // toInt gives 0 for a part that is not a number, so "1.x" compares like "1.0".
        const int x = partsA[i].toInt();
        const int y = partsB[i].toInt();
        if (x < y)
            return true;
        if (x > y)
            return false;
    }
    return false;
}

QUrl UpdateFolderUrl(const QString& folderAddress)
{
    QUrl url(folderAddress.trimmed(), QUrl::TolerantMode);
    const QString scheme = url.scheme().toLower();
    if (!url.isValid() || url.host().isEmpty() || (scheme != QLatin1String("http") && scheme != QLatin1String("https")))
        return {};
    // A null text removes the query together with its "?". The path "/kv" with the query "x=1"
    // thus ends up as "/kv/", ready for a file name to be appended.
    url.setQuery(QString());
    url.setFragment(QString());
    if (!url.path().endsWith(QLatin1Char('/')))
        url.setPath(url.path() + QLatin1Char('/'));
    return url;
}

// A failed request and a listing without an installer give the same empty pair; only the log tells
// them apart.
QPair<QString, QString> FindLatestInstaller(const QString& folderAddress)
{
    const QUrl folder = UpdateFolderUrl(folderAddress);
    if (folder.isEmpty())
        return {};
    QByteArray body;
    const platform::HttpResult result = platform::UpdateHttp::instance().get(folder, &body, kListingMaxBytes,
                                                                             kListingIdleMs, kListingTotalMs);
    if (!result.ok) {
        qCDebug(lcTrace) << "Directory listing request failed:" << result.error;
        return {};
    }
    qCDebug(lcTrace) << "Directory listing received:" << body.size() << "bytes";
    const QPair<QString, QString> latest = LatestInstallerInListing(body);
    if (latest.second.isEmpty()) {
        qCDebug(lcTrace) << "No valid installer filename found in directory listing";
        return {};
    }
    qCDebug(lcTrace) << "Latest installer found:" << latest.second << "version:" << latest.first;
    return latest;
}

QPair<QString, QString> LatestInstallerInListing(const QByteArray& listing)
{
    static const QRegularExpression pattern(
        QStringLiteral("KV390X_v(\\d+\\.\\d+\\.\\d+\\.\\d+)_\\d+\\.\\d+\\.\\d+_setup\\.exe"),
        QRegularExpression::CaseInsensitiveOption);
    QString bestVersion;
    QString bestName;
    QRegularExpressionMatchIterator it = pattern.globalMatch(QString::fromUtf8(listing).trimmed());
    while (it.hasNext()) {
        const QRegularExpressionMatch match = it.next();
        if (bestName.isEmpty() || IsVersionOlder(bestVersion, match.captured(1))) {
            bestVersion = match.captured(1);
            bestName = match.captured(0);
        }
    }
    return {bestVersion, bestName};
}

bool DownloadInstaller(const QUrl& fileUrl, const QString& localPath, int limitMs)
{
    // The file is created before the request, so a path that cannot be written costs no network
    // traffic.
    QFile file(localPath);
    if (!platform::CreateUserFile(&file)) {
        qCDebug(lcTrace) << "Failed to create file:" << localPath;
        return false;
    }
    const platform::HttpResult result = platform::UpdateHttp::instance().download(fileUrl, &file, kInstallerMaxBytes,
                                                                                  kInstallerIdleMs, limitMs);
    const qint64 size = file.size();
    file.close();
    // The file error is looked at after close(), because the last buffered bytes may be written
    // only then and a full disk would show up there.
    if (!result.ok || file.error() != QFileDevice::NoError) {
        qCDebug(lcTrace) << "Download failed:" << result.error;
        return false;
    }
    qCDebug(lcTrace) << "Downloaded installer to:" << localPath << "size:" << size << "bytes";
    return true;
}

void RemoveLeftoverUpdateFolders()
{
    // Exactly the names QTemporaryDir gives: the prefix, then six letters or digits.
    static const QRegularExpression made(QStringLiteral("^%1[A-Za-z0-9]{6}$").arg(kUpdateFolderPrefix));
    const QDir root(platform::AppPaths::userRoot());
    // The wildcard only narrows the list by prefix. The exact pattern in the loop then refuses
    // names such as "update-old", with three characters after the prefix, or "update-abcdefg",
    // with seven.
    const QStringList folders = root.entryList({kUpdateFolderPrefix + QStringLiteral("*")},
                                               QDir::Dirs | QDir::NoSymLinks | QDir::CaseSensitive);
    for (const QString& name : folders) {
        // Another user's folder of that name is not one this program made.
        if (!made.match(name).hasMatch() || !platform::AppPaths::mayUse(root.filePath(name)))
            continue;
        QDir folder(root.filePath(name));
        // An update's folder holds its owner lock from the start; none is made here. What
        // another user placed in it is not removed.
        const QFileInfo lock(folder.filePath(kOwnerLockName));
        if (!lock.isFile() || lock.isSymLink() || !platform::AppPaths::mayUse(lock.filePath())
            || !platform::AppPaths::refusedEntriesIn(folder.path()).isEmpty())
            continue;
        QLockFile owner(lock.filePath());
        // As in UpdateFolder::create, age alone never frees a lock, so a long update in another
        // process keeps its folder.
        owner.setStaleLockTime(0);
        if (!owner.tryLock(0))
            continue; // the start that made it is still updating
        // Released before the deletion, since the lock file is inside the folder and an open file
        // would block its removal on Windows.
        owner.unlock();
        folder.removeRecursively();
    }
}

bool CheckForUpdate()
{
    // The root is judged here because RemoveLeftoverUpdateFolders checks only the entries inside
    // it.
    if (platform::AppPaths::mayUse(platform::AppPaths::userRoot()))
        RemoveLeftoverUpdateFolders();

    const QSettings config(platform::AppPaths::appDir() + QStringLiteral("/usersetting/Config.ini"),
                           QSettings::IniFormat);
    const QString installed = config.value(QStringLiteral("Option/Ver")).toString();
    if (installed.isEmpty()) {
        qCDebug(lcTrace) << "Config Ver is empty, skip update check";
        return false;
    }
    qCDebug(lcTrace) << "Current Ver from Config:" << installed;
    // QSettings reads a value with an unquoted comma as a list, and a list of several items
    // converts to empty text, so such an address skips the check.
    const QString address = config.value(QStringLiteral("Option/UpdateURL")).toString();
    if (address.isEmpty())
        return false;
    qCDebug(lcTrace) << "Update server URL:" << address;
    // FindLatestInstaller converts the raw address again by itself. This result serves to log a
    // bad address separately and to build the installer and signature URLs.
    const QUrl folderUrl = UpdateFolderUrl(address);
    if (folderUrl.isEmpty()) {
        qCDebug(lcTrace) << "Update server URL is not an http or https address, skip update check";
        return false;
    }

    const QPair<QString, QString> latest = FindLatestInstaller(address);
    if (latest.first.isEmpty() || latest.second.isEmpty()) {
        qCDebug(lcTrace) << "No network or server unreachable, start original program";
        return false;
    }
    qCDebug(lcTrace) << "Server version:" << latest.first;
    // Equal versions and an older one on the server both end here, so a downgrade is never
    // offered.
    if (!IsVersionOlder(installed, latest.first)) {
        qCDebug(lcTrace) << "Version is up to date, no update needed";
        return false;
    }
    qCDebug(lcTrace) << "New version available! Current:" << installed << "New:" << latest.first;

    // The answer is copied out so that the dialog is destroyed at the end of the block, before the
    // download starts.
    bool accepted = false;
    {
        ExeIsRun prompt;
        prompt.ShowUpdatePrompt();
        prompt.exec();
        accepted = prompt.Accepted;
    }
    if (!accepted)
        return false;

    // The matched name holds only letters, digits, '.' and '_', so it names a file
    // inside the private folder and nothing else.
    const QString name = latest.second;
    UpdateFolder folder;
    if (!folder.create())
        return Fail(folder, "Failed to create the private download folder, start original program");
    const QString localPath = folder.filePath(name);
    const QUrl installerUrl = FileUrl(folderUrl, name);
    qCDebug(lcTrace) << "Downloading from:" << installerUrl.toString();
    // A failed download can leave a partial file behind; Fail deletes it with the folder.
    if (!DownloadInstaller(installerUrl, localPath, kInstallerTotalMs))
        return Fail(folder, "Download failed or timeout, start original program");
    // Opened once: the bytes checked are read from it and the program started is it, not
    // whatever stands at the path by then.
    const platform::InstallerFile installer(localPath);
    if (!installer.isOpen()) {
        qCDebug(lcTrace) << "Failed to open the downloaded installer:" << installer.error();
        return Fail(folder, "Downloaded installer cannot be opened, start original program");
    }

    QByteArray signature;
    // The signature lies beside the installer under the same name plus ".sig". If it cannot be
    // fetched, the installer is treated as unsigned and is not run.
    const platform::HttpResult sigResult = platform::UpdateHttp::instance().get(
        FileUrl(folderUrl, name + QStringLiteral(".sig")), &signature, kSignatureMaxBytes, kListingIdleMs,
        kListingTotalMs);
    if (!sigResult.ok) {
        qCDebug(lcTrace) << "Signature download failed:" << sigResult.error;
        return Fail(folder, "Installer is not signed, start original program");
    }
    // The signature covers the listed name with the bytes, so the version offered is vouched for too.
    if (!platform::InstallerVerifier::instance().verify(installer, name, signature))
        return Fail(folder, "Installer signature is not valid, start original program");

    qCDebug(lcTrace) << "Launching installer:" << localPath;
    const platform::LaunchResult run = platform::InstallerLauncher::instance().runAndWait(installer);
    if (!run.started) {
        qCDebug(lcTrace) << "Failed to start installer, error:" << run.errorCode << run.error;
        folder.remove();
        return false;
    }
    qCDebug(lcTrace) << "Installer exit code:" << run.exitCode;
    // Any non-zero exit code counts as not installed, whatever its cause, and start-up goes on
    // with the present program.
    if (run.exitCode != 0)
        return Fail(folder, "User cancelled installation, continue running current app");
    return true;
}
