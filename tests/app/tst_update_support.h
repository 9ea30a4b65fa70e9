#pragma once

// Shared by the update tests: a private application folder (with the staged
// pictures and language files) and per-user folder, a local update server with a
// release key of the test's own, and a launcher that records what it was asked
// to start.

#include "../platform/Ed25519TestKey.h"
#include "../platform/LocalHttpServer.h"

#include "DialogAnswers.h"

#include "device/MacroIni.h"
#include "platform/AppPaths.h"
#include "platform/InstallerFile.h"
#include "platform/InstallerLauncher.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QPointer>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

namespace updatetest {

const QString kFolder = QStringLiteral("/kv390x/");
const QString kNewName = QStringLiteral("KV390X_v1.0.3.0_1.0.0_setup.exe");

// Records what it was asked to start and what the file it holds open held at that moment.
class FakeLauncher : public platform::InstallerLauncher {
public:
    platform::LaunchResult runAndWait(const platform::InstallerFile& installer) override
    {
        startedPaths << installer.path();
        QFile file;
        if (installer.openReader(&file))
            startedBytes = file.readAll();
        startedFolderMode = QFileInfo(QFileInfo(installer.path()).absolutePath()).permissions();
        return result;
    }
    platform::LaunchResult result{true, 0, 0, QString()};
    QStringList startedPaths;
    QByteArray startedBytes;
    QFile::Permissions startedFolderMode;
};

// Answers the update prompt, the next small dialog: OK or Cancel. A prompt without
// the expected button showing is closed after the failure is recorded. Clear the
// answers when the check is over.
inline void AnswerPrompt(bool ok, bool* shown)
{
    *shown = false;
    kvtest::AnswerNextWith([ok, shown](SmallDialog& prompt) {
        *shown = QLatin1String(prompt.metaObject()->className()) == QLatin1String("ExeIsRun");
        auto* button = prompt.findChild<QAbstractButton*>(ok ? QStringLiteral("NewHong") : QStringLiteral("NewHong_2"));
        if (!button || !button->isVisibleTo(&prompt)) {
            prompt.close();
            QFAIL("the update prompt has no visible answer button");
        }
        button->click();
    });
}

class UpdateFixture {
public:
    UpdateFixture()
    {
        QDir(dir.path()).mkpath(QStringLiteral("app/usersetting"));
        QDir(dir.path()).mkpath(QStringLiteral("user"));
        const QString stage = QCoreApplication::applicationDirPath();
        for (const char* name : {"Picture", "Language", "libkvupdate.so"})
            QFile::link(stage + QLatin1Char('/') + QLatin1String(name),
                        AppDir() + QLatin1Char('/') + QLatin1String(name));
        platform::AppPaths::setAppDirForTesting(AppDir());
        platform::AppPaths::setUserRootForTesting(UserDir());
        MacroIni::Instance()->ReloadForTesting();
        platform::InstallerLauncher::setInstanceForTesting(&launcher);
        WriteConfig(QStringLiteral("1.0.2.0"), ServerFolder());
    }
    ~UpdateFixture()
    {
        platform::InstallerLauncher::setInstanceForTesting(nullptr);
        platform::AppPaths::setAppDirForTesting(QString());
        platform::AppPaths::setUserRootForTesting(QString());
        MacroIni::Instance()->ReloadForTesting();
    }
    UpdateFixture(const UpdateFixture&) = delete;
    UpdateFixture& operator=(const UpdateFixture&) = delete;

    QString AppDir() const { return dir.filePath(QStringLiteral("app")); }
    QString UserDir() const { return dir.filePath(QStringLiteral("user")); }
    QString ServerFolder() const { return server.base() + QStringLiteral("/kv390x"); }

    void WriteConfig(const QString& version, const QString& address) const
    {
        QFile config(AppDir() + QStringLiteral("/usersetting/Config.ini"));
        if (config.open(QIODevice::WriteOnly | QIODevice::Truncate))
            config.write(QStringLiteral("[Option]\nVer=%1\nUpdateURL=%2\nUpdatePublicKey=%3\n")
                             .arg(version, address, key.publicKeyBase64())
                             .toUtf8());
    }

    // The listing, and the installer kNewName with its signature file.
    void Serve(const QString& listing, const QByteArray& installer, const QByteArray& signature)
    {
        server.setBody(kFolder, listing.toUtf8());
        server.setBody(kFolder + kNewName, installer);
        server.setBody(kFolder + kNewName + QStringLiteral(".sig"), signature);
    }

    QStringList UpdateFolders() const
    {
        return QDir(UserDir()).entryList({QStringLiteral("update-*")}, QDir::Dirs | QDir::NoDotAndDotDot);
    }

    QTemporaryDir dir;
    LocalHttpServer server;
    Ed25519TestKey key;
    FakeLauncher launcher;
};

} // namespace updatetest
