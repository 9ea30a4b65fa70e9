#pragma once

// The settings page's start-with-the-system box, driven as a user does, and the choice Macro.ini
// keeps of it.

#include "ClickCheckBox.h"
#include "DialogAnswers.h"
#include "tst_e2e_support.h"

#include "language/LanguageTables.h"
#include "pages/settings/FormSetting.h"
#include "platform/AppPaths.h"

#include <QCheckBox>
#include <QLabel>
#include <QSettings>

namespace shelltest {

// The settings page's box, reached through the page's button.
inline QCheckBox* ShowBox(const ProgramRun& run)
{
    run.Show("FormSetting");
    return Child<QCheckBox>(run.Device()->findChild<FormSetting*>(), "checkBox");
}

// Ticks the box as a user does; the text of the notice it raised, "" for none.
inline QString Tick(QCheckBox* box)
{
    QString shown;
    kvtest::AnswerNextWith([&shown](SmallDialog& notice) {
        shown = notice.findChild<QLabel*>(QStringLiteral("label"))->text();
        kvtest::ClickIn(&notice, "NewHong");
    });
    kvtest::ClickCheckBox(box);
    kvtest::ClearAnswers();
    return shown;
}

inline QString SettingsText(const char* key)
{
    return LanguageText(g_langMouseSettings, g_languageIndex, QLatin1String(key));
}

inline QString MacroIniPath()
{
    return platform::AppPaths::userPath(QStringLiteral("Macro.ini"));
}

// The choice as Macro.ini holds it on the disk.
inline QString StoredChoice()
{
    return QSettings(MacroIniPath(), QSettings::IniFormat).value(QStringLiteral("AutoStart/Enable")).toString();
}

} // namespace shelltest
