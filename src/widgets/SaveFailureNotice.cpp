#include "widgets/SaveFailureNotice.h"

#include "device/GlobalState.h"
#include "device/IniFile.h"
#include "device/MacroIni.h"
#include "device/SaveFailures.h"
#include "language/LanguageTables.h"
#include "platform/AppPaths.h"
#include "platform/RegistryStore.h"
#include "widgets/TextNotice.h"
#include "widgets/UserFolderNotice.h"

#include <QFileInfo>
#include <QWidget>

#include <optional>
#include <utility>

namespace {

// The text of each cause, in the home table.
QString TextKey(int cause)
{
    switch (SaveCause(cause)) {
    case SaveCause::FirmwareRecord: return QStringLiteral("SaveFailRecord");
    case SaveCause::Settings: return QStringLiteral("SaveFailSettings");
    case SaveCause::MacroFile: return QStringLiteral("SaveFailMacro");
    case SaveCause::MouseVersion: return QStringLiteral("SaveFailVersion");
    case SaveCause::UserFolder: break; // its own notice
    }
    return QString();
}

// The settings file a cause's saves go to; "" for a cause without one.
QString SettingsFile(int cause)
{
    switch (SaveCause(cause)) {
    case SaveCause::Settings: return MacroIni::Instance()->FilePath();
    case SaveCause::FirmwareRecord:
    case SaveCause::MouseVersion: return platform::RegistryStore::instance().filePath();
    case SaveCause::MacroFile:
    case SaveCause::UserFolder: break;
    }
    return QString();
}

} // namespace

SaveFailureNotice::SaveFailureNotice(QWidget* window)
    : QObject(window)
    , window_(window)
{
    // Queued: the failure may come from the device library's thread, or from a writer
    // that holds its file's lock; the notice waits for the event loop.
    connect(SaveFailures::Instance(), &SaveFailures::Failed, this, &SaveFailureNotice::Show, Qt::QueuedConnection);
    connect(SaveFailures::Instance(), &SaveFailures::FileRefused, this, &SaveFailureNotice::ShowRefused,
            Qt::QueuedConnection);
    // What failed before the window stood (its constructor saves the settings) is told now.
    SaveFailures::TellUntold();
}

void SaveFailureNotice::Show(int cause)
{
    if (SaveCause(cause) == SaveCause::UserFolder) {
        if (platform::AppPaths::userRootRefusal() != platform::UserRootRefusal::None) {
            UserFolderNotice notice;
            notice.SetFolder(platform::AppPaths::refusedFolder(), platform::AppPaths::userRootRefusal());
            Run(&notice);
            return;
        }
        // The entries are named all at once, when the search of the whole folder is done.
        entriesWaiting_ = !platform::AppPaths::refusedEntriesSearched();
        if (entriesWaiting_)
            return;
        // Each cause with what helps, and every entry of it; all of them named before the first
        // notice runs, as a refused save may come up while it does.
        const QList<platform::UserFolderEntry> entries = platform::AppPaths::refusedEntries();
        QStringList named;
        for (const platform::UserFolderEntry& entry : entries)
            named << entry.entry;
        SaveFailures::NamedAtTheStart(named);
        for (const QList<platform::UserFolderEntry>& group : UserFolderNotice::ByCause(entries)) {
            UserFolderNotice notice;
            notice.SetEntries(group);
            Run(&notice);
        }
        return;
    }
    // A settings file that could not be read is not written over: the notice names it, as
    // the reason is not the disk.
    const QString file = SettingsFile(cause);
    TextNotice notice;
    if (!file.isEmpty() && IniFileLeftAsItIs(file))
        notice.SetLabelText(LanguageText(g_langMouseHome, g_languageIndex, QStringLiteral("SaveFailUnreadable"))
                                .arg(QFileInfo(file).fileName()));
    else
        notice.SetLabelText(LanguageText(g_langMouseHome, g_languageIndex, TextKey(cause)));
    Run(&notice);
}

void SaveFailureNotice::ShowRefused(const QString& file)
{
    // What the start's notice names, which waits for the search too, is not told twice.
    if (!platform::AppPaths::refusedEntriesSearched()) {
        filesWaiting_ << file;
        return;
    }
    // Named there as the entry the way to it goes through, as the save named it (not where a
    // link leads), until a save of it worked.
    if (SaveFailures::StillNamed(file))
        return;
    const std::optional<platform::UserFolderEntry> entry = platform::AppPaths::refusedEntryOf(file);
    if (!entry)
        return;
    UserFolderNotice notice;
    notice.SetEntries({*entry});
    Run(&notice);
}

void SaveFailureNotice::EntriesSearched()
{
    if (entriesWaiting_)
        QMetaObject::invokeMethod(
            this, [this] { Show(int(SaveCause::UserFolder)); }, Qt::QueuedConnection);
    for (const QString& file : std::exchange(filesWaiting_, {}))
        QMetaObject::invokeMethod(
            this, [this, file] { ShowRefused(file); }, Qt::QueuedConnection);
}

void SaveFailureNotice::Run(SmallDialog* notice)
{
    if (window_)
        SmallDialog::PlaceOver(notice, window_, 0, 0);
    notice->exec();
}
