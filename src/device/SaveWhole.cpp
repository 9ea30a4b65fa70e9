#include "device/SaveWhole.h"

#include "platform/AppPaths.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <filesystem>
#include <system_error>

#ifdef Q_OS_UNIX
#include <unistd.h>
#endif

namespace {

constexpr int NameAttempts = 16;

std::filesystem::path NativePath(const QString& path)
{
#ifdef Q_OS_WIN
    return std::filesystem::path(path.toStdWString());
#else
    return std::filesystem::path(QFile::encodeName(path).toStdString());
#endif
}

// A new empty file in `folder`, named after the file it stands in for and a random number.
bool OpenNewTemporary(QFile* file, const QString& folder, const QString& fileName)
{
    for (int attempt = 0; attempt < NameAttempts; ++attempt) {
        const QString number = QStringLiteral("%1").arg(QRandomGenerator::global()->generate(), 8, 16,
                                                        QLatin1Char('0'));
        file->setFileName(folder + QLatin1Char('/') + fileName + QLatin1Char('.') + number);
        if (file->open(QIODevice::WriteOnly | QIODevice::NewOnly))
            return true;
        if (!QFileInfo::exists(file->fileName()))
            return false;
    }
    return false;
}

// The size on disk is checked too: a short write is not always reported as an error.
bool WriteWhole(QFile* file, const QByteArray& bytes)
{
    if (file->write(bytes) != bytes.size() || !file->flush() || file->size() != bytes.size())
        return false;
#ifdef Q_OS_UNIX
    // On the disk before it takes the file's name, so that a power cut leaves one whole file.
    if (::fsync(file->handle()) != 0)
        return false;
#endif
    return true;
}

} // namespace

QString SaveTemporaryFolder()
{
    return platform::AppPaths::userPath(QStringLiteral("Saving"));
}

bool SaveWhole(const QString& path, const QByteArray& bytes, QString* error)
{
    if (!platform::AppPaths::mayWrite(path)) {
        if (error)
            *error = QStringLiteral("the per-user folder is not the user's own");
        return false;
    }
    QFileInfo target(path);
    // Written through a link, as to the file it names.
    if (target.isSymLink())
        target.setFile(target.symLinkTarget());
    if (target.exists() && !target.isWritable()) {
        if (error)
            *error = QStringLiteral("the file is read-only");
        return false;
    }
    QStringList folders;
    if (target.absoluteFilePath().startsWith(platform::AppPaths::userRoot() + QLatin1Char('/'))
        && QDir().mkpath(SaveTemporaryFolder()))
        folders << SaveTemporaryFolder();
    folders << target.absolutePath();

    QString why;
    for (const QString& folder : folders) {
        QFile temporary;
        if (!OpenNewTemporary(&temporary, folder, target.fileName())) {
            why = temporary.errorString();
            continue;
        }
        if (target.exists())
            temporary.setPermissions(target.permissions());
        const bool written = WriteWhole(&temporary, bytes);
        why = temporary.errorString();
        temporary.close();
        std::error_code failure;
        if (written) {
            std::filesystem::rename(NativePath(temporary.fileName()), NativePath(target.absoluteFilePath()), failure);
            if (!failure)
                return true;
            why = QString::fromStdString(failure.message());
        }
        QFile::remove(temporary.fileName());
        // Only a rename to another file system is tried again, next to the file.
        if (failure != std::errc::cross_device_link)
            break;
    }
    if (error)
        *error = why;
    return false;
}
