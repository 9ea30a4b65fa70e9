#include "widgets/PictureFolders.h"

#include <QDir>
#include <QHash>
#include <QReadWriteLock>

#include <private/qabstractfileengine_p.h>
#include <private/qfsfileengine_p.h>

namespace {

// A name that leads to no file: it does not exist, and opens nothing.
class NoFile final : public QAbstractFileEngine { };

// Takes every name of a prefix led here before Qt's search paths see it.
class Handler final : public QAbstractFileEngineHandler {
public:
    void Lead(const QString& prefix, const QString& folder)
    {
        const QWriteLocker locker(&lock_);
        folders_.insert(prefix, QDir::cleanPath(folder));
    }

    // Called for every file name the process opens or looks at, from any thread.
    QAbstractFileEngine* create(const QString& fileName) const override
    {
        const int colon = fileName.indexOf(QLatin1Char(':'));
        if (colon < 2 || fileName.lastIndexOf(QLatin1Char('/'), colon) >= 0)
            return nullptr;
        const QReadLocker locker(&lock_);
        const auto found = folders_.constFind(fileName.left(colon));
        if (found == folders_.constEnd())
            return nullptr;
        if (found->isEmpty())
            return new NoFile;
        return new QFSFileEngine(QDir::cleanPath(*found + QLatin1Char('/') + fileName.mid(colon + 1)));
    }

private:
    mutable QReadWriteLock lock_;
    QHash<QString, QString> folders_; // by prefix; "" where it leads to no folder
};

Handler& TheHandler()
{
    // Registered with Qt as it is made, for the rest of the run.
    static Handler handler;
    return handler;
}

} // namespace

namespace PictureFolders {

void Lead(const QString& prefix, const QString& folder)
{
    TheHandler().Lead(prefix, folder);
}

} // namespace PictureFolders
