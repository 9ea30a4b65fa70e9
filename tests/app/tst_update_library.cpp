// The update check's network and signature code stays out of the process until an
// update address is set: a start without one maps neither the update library nor
// Qt Network nor the crypto library; the first check with one loads them.

#include "app/SelfUpdate.h"
#include "platform/AppPaths.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

class TstUpdateLibrary : public QObject {
    Q_OBJECT
private slots:
    void cleanup();
    void loadedOnlyWhenAnAddressIsSet();

private:
    static bool Mapped(const char* name)
    {
        QFile maps(QStringLiteral("/proc/self/maps"));
        return maps.open(QIODevice::ReadOnly) && maps.readAll().contains(name);
    }
    void WriteConfig(const QString& address)
    {
        QFile config(dir_.filePath(QStringLiteral("usersetting/Config.ini")));
        QVERIFY(config.open(QIODevice::WriteOnly | QIODevice::Truncate));
        config.write(QStringLiteral("[Option]\nVer=1.0.2.0\nUpdateURL=%1\n").arg(address).toUtf8());
    }

    QTemporaryDir dir_;
};

void TstUpdateLibrary::cleanup()
{
    platform::AppPaths::setAppDirForTesting(QString());
    platform::AppPaths::setUserRootForTesting(QString());
}

void TstUpdateLibrary::loadedOnlyWhenAnAddressIsSet()
{
    QVERIFY(QDir(dir_.path()).mkpath(QStringLiteral("usersetting")));
    // The library lies in the program's folder, as the shipped data does.
    QVERIFY(QFile::link(QCoreApplication::applicationDirPath() + QStringLiteral("/libkvupdate.so"),
                        dir_.filePath(QStringLiteral("libkvupdate.so"))));
    platform::AppPaths::setAppDirForTesting(dir_.path());
    platform::AppPaths::setUserRootForTesting(dir_.filePath(QStringLiteral("user")));

    WriteConfig(QString());
    QVERIFY(!CheckForUpdate());
    for (const char* library : {"libkvupdate.so", "libQt5Network", "libcrypto"})
        QVERIFY2(!Mapped(library), library);

    // Nothing listens on port 1: the request fails and start-up goes on.
    WriteConfig(QStringLiteral("http://127.0.0.1:1/kv390x"));
    QVERIFY(!CheckForUpdate());
    QVERIFY(Mapped("libkvupdate.so"));
    QVERIFY(Mapped("libQt5Network"));
}

QTEST_MAIN(TstUpdateLibrary)
#include "tst_update_library.moc"
