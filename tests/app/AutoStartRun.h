#pragma once

// Shared by the end-to-end tests of start with the system: the program started on the default
// bus with an autostart folder of the test's, the settings page's box, and the user's files.

#include "AutoStartBox.h"
#include "ClickCheckBox.h"
#include "FailingWrites.h"
#include "OtherUserLayouts.h"
#include "UnreadableFile.h"
#include "tst_e2e_support.h"

#include "device/IniFile.h"
#include "device/MacroIni.h"
#include "device/SaveFailures.h"
#include "language/LanguageTables.h"
#include "pages/settings/FormSetting.h"
#include "platform/AutoStart.h"

#include <QCheckBox>
#include <QComboBox>
#include <QSettings>
#include <QTemporaryDir>
#include <QTextEdit>

#include <functional>
#include <memory>

#include <sys/stat.h>
#include <unistd.h>

using namespace shelltest;
using kvtest::AutostartLayout;
using kvtest::AutostartPlaces;

namespace autostartrun {

inline const QByteArray UsersNotes = "the user's notes\n";

inline QByteArray Read(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(unreadable)");
}

// Macro.ini as an earlier run left it: start with the system switched on.
inline bool StoredOn()
{
    QDir().mkpath(platform::AppPaths::userRoot());
    QFile file(MacroIniPath());
    const QByteArray text = "[AutoStart]\nEnable=1\n";
    return file.open(QIODevice::WriteOnly) && file.write(text) == text.size();
}

class AutoStartRun {
protected:
    // The program's name, as its start gives it: the entry is named after it.
    void NameTheProgram()
    {
        SetProgramIdentity();
        QCOMPARE(QCoreApplication::applicationName(), QStringLiteral("KV390X"));
    }
    void EndRun()
    {
        run_.End();
        MacroIni::Instance()->ReloadForTesting();
        platform::AutoStart::setInstanceForTesting(nullptr);
        others_.reset();
        autoStart_.reset();
        env_.reset();
        kvtest::ClearAnswers();
    }
    // The program started on the default bus with the autostart folder of `at`, after
    // `prepare` has changed the per-user folder; every other notice (of a settings file left
    // as it is) closed as it comes.
    bool StartWith(
        const AutostartPlaces& at, const std::function<bool()>& prepare = [] { return true; })
    {
        env_ = std::make_unique<TestEnvironment>(TestEnvironment::ForHome());
        autoStart_ = std::make_unique<platform::XdgAutoStart>(at.Autostart());
        platform::AutoStart::setInstanceForTesting(autoStart_.get());
        others_ = std::make_unique<OfflineNotices>(true);
        if (!prepare())
            return false;
        MacroIni::Instance()->ReloadForTesting();
        return PrepareDefaultBus(*env_) && run_.Start() && NoUpdateDialog(run_.Window());
    }

    ProgramRun run_;
    std::unique_ptr<TestEnvironment> env_;
    std::unique_ptr<platform::XdgAutoStart> autoStart_;
    std::unique_ptr<OfflineNotices> others_;
};

} // namespace autostartrun
