// Start-up clean-up of the temporaries that interrupted saves leave: those in the saving
// folder named as a save names them go, and those a save through a link left beside the
// link's target, wherever the save was cut short; nothing else does, also not a user's
// file named like a temporary beside a settings file, a macro, a cache or a link's target.

#include "NativeNames.h"

#include "device/SaveTemporaries.h"
#include "device/SaveWhole.h"
#include "platform/AppPaths.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <array>
#include <csignal>
#include <utility>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

Q_DECLARE_METATYPE(SaveStep)

namespace {

// A save of "new" to `path` in a child process, killed right after `step` (the program ended in
// the middle of a save): whether it was killed there.
bool SaveEndedAfter(const QString& path, SaveStep step)
{
    const pid_t child = ::fork();
    if (child == 0) {
        SetAfterSaveStepForTesting([step](SaveStep done) {
            if (done == step)
                ::raise(SIGKILL);
        });
        SaveWhole(path, "new");
        ::_exit(1);
    }
    int status = 0;
    return ::waitpid(child, &status, 0) == child && WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
}

// How a save reaches a file whose name is no UTF-8 text.
enum class Reached {
    UsersLink,   // Macro.ini, the user's link to it
    ExportsLink, // an export to a link to it
    DialogsText, // an export to the text a file dialog shows for its name
};

} // namespace

Q_DECLARE_METATYPE(Reached)

class TstDeviceSaveTemporaries : public QObject {
    Q_OBJECT
private slots:
    void userTemporaries_data();
    void userTemporaries();
    void temporaryNames_data();
    void temporaryNames();
    void savesLeaveOnlyTheirFile();
    void longNamesAreSaved_data();
    void longNamesAreSaved();
    void namesThatAreNoTextAreSavedByTheirBytes_data();
    void namesThatAreNoTextAreSavedByTheirBytes();
    void newFilesTakeTheirMode_data();
    void newFilesTakeTheirMode();
    void aSaveEndedAtAnyStepLeavesNothing_data();
    void aSaveEndedAtAnyStepLeavesNothing();
    void onlyWhatASaveRecordedGoes_data();
    void onlyWhatASaveRecordedGoes();
};

void TstDeviceSaveTemporaries::userTemporaries_data()
{
    QTest::addColumn<QString>("file"); // relative to the per-user folder
    QTest::addColumn<bool>("removed");
    QTest::newRow("named like a Macro.ini temporary") << "Macro.ini.aB3-_z" << false;
    QTest::newRow("named like a registry.ini temporary") << "registry.ini.Q1w2E3" << false;
    QTest::newRow("cache temporary") << "Saving/Device_CID0A_MID03.bin.0a1b2c3d.kv390x-saving" << true;
    QTest::newRow("macro temporary") << "Saving/My macro.ini.ffff0000.kv390x-saving" << true;
    QTest::newRow("cache temporary of an older release") << "Saving/Device_CID0A_MID03.bin.0a1b2c3d" << true;
    QTest::newRow("macro temporary of an older release") << "Saving/My macro.ini.ffff0000" << true;
    QTest::newRow("named like a temporary beside Macro.ini") << "Macro.ini.0a1b2c3d.kv390x-saving" << false;
    QTest::newRow("other file in the saving folder") << "Saving/notes" << false;
    QTest::newRow("Macro.ini") << "Macro.ini" << false;
    QTest::newRow("registry.ini") << "registry.ini" << false;
    QTest::newRow("cache file") << "Device_Info/Device_CID0A_MID03.bin" << false;
    QTest::newRow("Macro.ini lock file") << "Macro.ini.lock" << false;
    QTest::newRow("registry.ini lock file") << "registry.ini.lock" << false;
    QTest::newRow("cache lock file") << "Device_Info/Device_CID0A_MID03.bin.lock" << false;
    QTest::newRow("five characters") << "Macro.ini.aB3-_" << false;
    QTest::newRow("seven characters") << "Macro.ini.aB3-_zz" << false;
    QTest::newRow("dot in the suffix") << "Macro.ini.aB.-_z" << false;
    QTest::newRow("other file's temporary") << "Other.ini.aB3-_z" << false;
    QTest::newRow("cache temporary in the wrong folder") << "Device_CID0A_MID03.bin.x9Y8z7" << false;
    QTest::newRow("other name in Device_Info") << "Device_Info/Picture.bin.x9Y8z7" << false;
    QTest::newRow("Macro.ini temporary in a subfolder") << "Log/Macro.ini.aB3-_z" << false;
    QTest::newRow("Macro.ini look-alike in capitals") << "MACRO.INI.aB3-_z" << false;
    QTest::newRow("user's file beside a cache") << "Device_Info/Device_CID0A_MID03.bin.x9Y8z7" << false;
    QTest::newRow("user's backup of a macro") << "usersetting/MacroPage/Keep.ini.backup" << false;
    QTest::newRow("user's file beside a macro") << "usersetting/MacroPage/X.ini.abcdef" << false;
    QTest::newRow("macro file") << "usersetting/MacroPage/My macro.ini" << false;
    QTest::newRow("macro file named like a temporary") << "usersetting/MacroPage/a.ini.ini" << false;
    QTest::newRow("other file's temporary in the macro folder") << "usersetting/MacroPage/notes.txt.Ab3_-z" << false;
    QTest::newRow("macro temporary in the wrong folder") << "usersetting/My macro.ini.Ab3_-z" << false;
}

void TstDeviceSaveTemporaries::userTemporaries()
{
    QFETCH(QString, file);
    QFETCH(bool, removed);
    QTemporaryDir root;
    QVERIFY(root.isValid());
    QVERIFY(QDir(root.path()).mkpath(QStringLiteral("Device_Info")));
    QVERIFY(QDir(root.path()).mkpath(QStringLiteral("Log")));
    QVERIFY(QDir(root.path()).mkpath(QStringLiteral("usersetting/MacroPage")));
    QVERIFY(QDir(root.path()).mkpath(QStringLiteral("Saving")));
    QFile planted(root.filePath(file));
    QVERIFY(planted.open(QIODevice::WriteOnly));
    planted.write("partial");
    planted.close();

    platform::AppPaths::setUserRootForTesting(root.path());
    RemoveStaleUserTemporaries();
    platform::AppPaths::setUserRootForTesting(QString());
    QCOMPARE(!QFile::exists(root.filePath(file)), removed);
}

void TstDeviceSaveTemporaries::temporaryNames_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("temporary"); // a save's temporary as the program names it now
    QTest::addColumn<bool>("older");     // as older releases named it
    QTest::newRow("a cache's") << "Device_CID0A_MID03.bin.0a1b2c3d.kv390x-saving" << true << false;
    QTest::newRow("a macro's") << "My macro.ini.ffff0000.kv390x-saving" << true << false;
    QTest::newRow("digits only") << "Macro.ini.12345678.kv390x-saving" << true << false;
    QTest::newRow("a cache's of an older release") << "Device_CID0A_MID03.bin.0a1b2c3d" << false << true;
    QTest::newRow("a macro's of an older release") << "My macro.ini.ffff0000" << false << true;
    QTest::newRow("a user's file dated as an older temporary") << "notes.20261215" << false << true;
    QTest::newRow("the ending in capitals") << "Macro.ini.0a1b2c3d.KV390X-SAVING" << false << false;
    QTest::newRow("the ending twice") << "Macro.ini.0a1b2c3d.kv390x-saving.kv390x-saving" << false << false;
    QTest::newRow("something after the ending") << "Macro.ini.0a1b2c3d.kv390x-saving.txt" << false << false;
    QTest::newRow("the ending without the number") << "Macro.ini.kv390x-saving" << false << false;
    QTest::newRow("the ending alone") << ".0a1b2c3d.kv390x-saving" << false << false;
    QTest::newRow("capital digits") << "Macro.ini.0A1B2C3D" << false << false;
    QTest::newRow("capital digits before the ending") << "Macro.ini.0A1B2C3D.kv390x-saving" << false << false;
    QTest::newRow("seven digits") << "Macro.ini.0a1b2c3" << false << false;
    QTest::newRow("seven digits before the ending") << "Macro.ini.0a1b2c3.kv390x-saving" << false << false;
    QTest::newRow("nine digits") << "Macro.ini.0a1b2c3d4" << false << false;
    QTest::newRow("nine digits before the ending") << "Macro.ini.0a1b2c3d4.kv390x-saving" << false << false;
    QTest::newRow("not hexadecimal") << "Macro.ini.0a1b2c3g" << false << false;
    QTest::newRow("no dot") << "Macro.ini_0a1b2c3d" << false << false;
    QTest::newRow("no dot before the ending") << "Macro.ini_0a1b2c3d.kv390x-saving" << false << false;
    QTest::newRow("no file name") << ".0a1b2c3d" << false << false;
    QTest::newRow("the digits alone") << "0a1b2c3d" << false << false;
    QTest::newRow("a lock file") << "Macro.ini.lock" << false << false;
}

void TstDeviceSaveTemporaries::temporaryNames()
{
    QFETCH(QString, name);
    QFETCH(bool, temporary);
    QFETCH(bool, older);
    QCOMPARE(IsSaveTemporaryName(name), temporary);
    QCOMPARE(IsOlderSaveTemporaryName(name), older);
}

// A save of a per-user file replaces it whole, keeps its permissions and leaves nothing in
// the saving folder or beside the file; so does a save elsewhere (an export).
void TstDeviceSaveTemporaries::savesLeaveOnlyTheirFile()
{
    QTemporaryDir root;
    QTemporaryDir elsewhere;
    QVERIFY(root.isValid() && elsewhere.isValid());
    platform::AppPaths::setUserRootForTesting(root.path());
    const QString macros = root.filePath(QStringLiteral("usersetting/MacroPage"));
    QVERIFY(QDir().mkpath(macros));
    QFile old(macros + QStringLiteral("/A.ini"));
    QVERIFY(old.open(QIODevice::WriteOnly) && old.write("old") == 3);
    old.close();
    const QFile::Permissions permissions = QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup;
    QVERIFY(old.setPermissions(permissions));

    QVERIFY(SaveWhole(old.fileName(), "1\n0x04 1 0\n"));
    QVERIFY(SaveWhole(elsewhere.filePath(QStringLiteral("export.bin")), "Tolvu"));
    platform::AppPaths::setUserRootForTesting(QString());

    QVERIFY(old.open(QIODevice::ReadOnly));
    QCOMPARE(old.readAll(), QByteArray("1\n0x04 1 0\n"));
    const QFile::Permissions others = QFile::ExeOwner | QFile::WriteGroup | QFile::ExeGroup | QFile::ReadOther
                                      | QFile::WriteOther | QFile::ExeOther;
    QCOMPARE(old.permissions() & (permissions | others), permissions);
    QCOMPARE(QDir(macros).entryList(QDir::Files | QDir::Hidden), QStringList{"A.ini"});
    QCOMPARE(QDir(root.filePath(QStringLiteral("Saving"))).entryList(QDir::Files | QDir::Hidden), QStringList());
    QCOMPARE(QDir(elsewhere.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"export.bin"});
}

void TstDeviceSaveTemporaries::longNamesAreSaved_data()
{
    QTest::addColumn<QString>("name");     // of the saved file, as long as the file system allows
    QTest::addColumn<bool>("throughLink"); // a per-user file, the user's link to it; else an export
    QTest::addColumn<bool>("ended");       // the save is ended once its temporary is written
    for (const int bytes : {200, 240, 255}) {
        // The name's end set apart, so that a temporary named after its start alone shows.
        const QString ascii = QString(bytes - 4, QLatin1Char('n')) + QStringLiteral(".ini");
        // Three bytes a character: the start of the name is cut between characters, not in one.
        const QString wide = QString(bytes / 3 - 1, QChar(0x5B8F)) + QStringLiteral("ini");
        for (const auto& [name, kind] : {std::pair<QString, const char*>{ascii, "ASCII"}, {wide, "UTF-8"}}) {
            QTest::addRow("an export of %d bytes, %s", int(QFile::encodeName(name).size()), kind)
                << name << false << false;
            QTest::addRow("Macro.ini through the user's link, %d bytes, %s", int(QFile::encodeName(name).size()), kind)
                << name << true << false;
            QTest::addRow("Macro.ini through the user's link, %d bytes, %s, ended once written",
                          int(QFile::encodeName(name).size()), kind)
                << name << true << true;
        }
    }
}

// A file whose name the file system allows is saved whatever its length: its temporary is named
// after as much of its name as leaves room for the rest, in whole characters, and has the shape
// the start's clean-up looks for, which removes it after a save that ended before it took the
// file's name.
void TstDeviceSaveTemporaries::longNamesAreSaved()
{
    QFETCH(QString, name);
    QFETCH(bool, throughLink);
    QFETCH(bool, ended);
    QTemporaryDir root;
    QTemporaryDir elsewhere;
    QVERIFY(root.isValid() && elsewhere.isValid());
    const QString file = elsewhere.filePath(name);
    QVERIFY(QFileInfo(file).fileName() == name);
    QFile old(file);
    QVERIFY2(old.open(QIODevice::WriteOnly) && old.write("old") == 3, "the file system does not allow the name");
    old.close();
    const QString saved = throughLink ? root.filePath(QStringLiteral("Macro.ini")) : file;
    QVERIFY(!throughLink || QFile::link(file, saved));
    platform::AppPaths::setUserRootForTesting(root.path());

    if (ended) {
        QVERIFY2(SaveEndedAfter(saved, SaveStep::TemporaryWritten), "the save did not reach the step");
        // The temporary beside the file: the whole name where it fits with the number and the
        // ending, else as much of its start as fills the limit up to a whole character.
        QStringList left = QDir(elsewhere.path()).entryList(QDir::Files | QDir::Hidden);
        QVERIFY(left.removeOne(name));
        QCOMPARE(left.size(), 1);
        const QString temporary = left.first();
        QVERIFY2(IsSaveTemporaryName(temporary), qPrintable(temporary));
        const int rest = QStringLiteral(".0a1b2c3d.kv390x-saving").size(); // the number and the ending
        const QString base = temporary.chopped(rest);
        const int bytes = int(QFile::encodeName(temporary).size());
        if (QFile::encodeName(name).size() + rest <= 255) {
            QCOMPARE(base, name);
        } else {
            QVERIFY2(name.startsWith(base) && bytes <= 255 && bytes > 252, qPrintable(temporary));
        }
        RemoveStaleUserTemporaries();
    } else {
        QString error;
        QVERIFY2(throughLink ? SaveWhole(saved, "new", &error) : SaveChosenFile(saved, "new", &error),
                 qPrintable(error));
    }
    platform::AppPaths::setUserRootForTesting(QString());
    QVERIFY(old.open(QIODevice::ReadOnly));
    QCOMPARE(old.readAll(), QByteArray(ended ? "old" : "new"));
    QCOMPARE(QDir(elsewhere.path()).entryList(QDir::Files | QDir::Hidden), QStringList{name});
    QCOMPARE(QFileInfo(saved).isSymLink(), throughLink);
    QCOMPARE(QDir(root.filePath(QStringLiteral("Saving"))).entryList(QDir::Files | QDir::Hidden), QStringList());
}

void TstDeviceSaveTemporaries::namesThatAreNoTextAreSavedByTheirBytes_data()
{
    QTest::addColumn<QByteArray>("file"); // the file, from the folder elsewhere, its old bytes "old"
    QTest::addColumn<Reached>("reached");
    QTest::addColumn<bool>("ended"); // the save is ended once its temporary is written
    QTest::addColumn<bool>("saved"); // else refused, and nothing written
    // The entry of the name the text of a file dialog gives back stands too (a file holding
    // "twin", or an empty folder).
    QTest::addColumn<bool>("twin");
    // "café.ini" and the like in Latin-1: é is the one byte E9, no UTF-8.
    const QByteArray latin1 = kvtest::Latin1Cafe() + ".ini";
    const QByteArray latin1Folder = kvtest::Latin1Cafe() + "/Macro.ini";
    QTest::newRow("Macro.ini through the user's link to a Latin-1 name")
        << latin1 << Reached::UsersLink << false << true << false;
    QTest::newRow("Macro.ini through the user's link to a Latin-1 name, ended once written")
        << latin1 << Reached::UsersLink << true << true << false;
    QTest::newRow("Macro.ini through the user's link into a folder of a Latin-1 name")
        << latin1Folder << Reached::UsersLink << false << true << false;
    QTest::newRow("an export to a link to a Latin-1 name") << latin1 << Reached::ExportsLink << false << true << false;
    QTest::newRow("an export to a link into a folder of a Latin-1 name")
        << latin1Folder << Reached::ExportsLink << false << true << false;
    QTest::newRow("an export to a Latin-1 name as a file dialog shows it")
        << latin1 << Reached::DialogsText << false << false << false;
    QTest::newRow("an export to a Latin-1 name as a file dialog shows it, a file of the text's name beside")
        << latin1 << Reached::DialogsText << false << false << true;
    QTest::newRow(
        "an export into a folder of a Latin-1 name as a file dialog shows it, a folder of the text's name "
        "beside")
        << latin1Folder << Reached::DialogsText << false << false << true;
}

// A file whose name is no UTF-8 text (a Latin-1 "café.ini") is saved by the bytes of its name
// through the link that leads to it, its temporary beside it named after those bytes and cleaned
// at the next start when the save ended there; nothing is written beside it under another name.
// The text a file dialog shows for such a name gives other bytes back: a save to it is refused,
// and nothing is written.
void TstDeviceSaveTemporaries::namesThatAreNoTextAreSavedByTheirBytes()
{
    QFETCH(QByteArray, file);
    QFETCH(Reached, reached);
    QFETCH(bool, ended);
    QFETCH(bool, saved);
    QFETCH(bool, twin);
    QTemporaryDir root;
    QTemporaryDir elsewhere;
    QVERIFY(root.isValid() && elsewhere.isValid());
    const QByteArray folder = QFile::encodeName(elsewhere.path());
    const kvtest::RemovedByBytes removed(folder);
    const QByteArray target = folder + '/' + file;
    if (file.contains('/'))
        QCOMPARE(::mkdir(target.left(target.lastIndexOf('/')).constData(), 0700), 0);
    QVERIFY(kvtest::WriteNative(target, "old"));
    QString path; // as the program is given it
    switch (reached) {
    case Reached::UsersLink: path = root.filePath(QStringLiteral("Macro.ini")); break;
    case Reached::ExportsLink: path = elsewhere.filePath(QStringLiteral("export.mcr")); break;
    case Reached::DialogsText: path = QFile::decodeName(target); break;
    }
    if (reached != Reached::DialogsText)
        QCOMPARE(::symlink(target.constData(), QFile::encodeName(path).constData()), 0);
    const QByteArray given = QFile::encodeName(path);
    QVERIFY(given != target);
    if (twin && file.contains('/'))
        QCOMPARE(::mkdir(given.left(given.lastIndexOf('/')).constData(), 0700), 0);
    else if (twin)
        QVERIFY(kvtest::WriteNative(given, "twin"));
    const QList<QByteArray> before = kvtest::NativeEntriesUnder(folder);
    platform::AppPaths::setUserRootForTesting(root.path());

    QString error;
    if (ended) {
        QVERIFY2(SaveEndedAfter(path, SaveStep::TemporaryWritten), "the save did not reach the step");
        // The temporary beside the file, named after its bytes.
        QList<QByteArray> left = kvtest::NativeEntriesUnder(folder);
        for (const QByteArray& entry : before)
            QVERIFY(left.removeOne(entry));
        QCOMPARE(left.size(), 1);
        const QByteArray temporary = left.first().mid(1);
        QVERIFY2(temporary.startsWith(file + '.') && IsSaveTemporaryName(QFile::decodeName(temporary)),
                 temporary.constData());
        RemoveStaleUserTemporaries();
    } else if (reached == Reached::UsersLink) {
        QCOMPARE(SaveWhole(path, "new", &error), saved);
    } else {
        QCOMPARE(SaveChosenFile(path, "new", &error), saved);
    }
    platform::AppPaths::setUserRootForTesting(QString());
    QCOMPARE(error.isEmpty(), saved);
    QCOMPARE(kvtest::ReadNative(target), QByteArray(saved && !ended ? "new" : "old"));
    QCOMPARE(kvtest::NativeEntriesUnder(folder), before);
    if (twin && !file.contains('/'))
        QCOMPARE(kvtest::ReadNative(given), QByteArray("twin"));
    QCOMPARE(QDir(root.filePath(QStringLiteral("Saving"))).entryList(QDir::Files | QDir::Hidden), QStringList());
}

void TstDeviceSaveTemporaries::newFilesTakeTheirMode_data()
{
    QTest::addColumn<int>("umask");
    QTest::addColumn<bool>("userFile"); // in the per-user folder, or elsewhere (an export)
    QTest::addColumn<int>("compared");  // the bits of the mode compared
    QTest::addColumn<int>("expected");
    QTest::newRow("a per-user file, umask 022") << 022 << true << 0777 << 0600;
    QTest::newRow("a per-user file, umask 000") << 0 << true << 0777 << 0600;
    QTest::newRow("an export, umask 022") << 022 << false << 0777 << 0644;
    QTest::newRow("an export, umask 077") << 077 << false << 0777 << 0600;
    // The group's write stays only where the group is the user's alone.
    QTest::newRow("an export, umask 000") << 0 << false << (0777 & ~S_IWGRP) << 0644;
}

// A new file of the per-user folder is the user's alone whatever the umask; a new export keeps
// the mode the umask gives it, readable as the user's other files are, but never writable by
// others.
void TstDeviceSaveTemporaries::newFilesTakeTheirMode()
{
    QFETCH(int, umask);
    QFETCH(bool, userFile);
    QFETCH(int, compared);
    QFETCH(int, expected);
    QTemporaryDir root;
    QTemporaryDir elsewhere;
    QVERIFY(root.isValid() && elsewhere.isValid());
    platform::AppPaths::setUserRootForTesting(root.path());
    const QString path = (userFile ? root : elsewhere).filePath(QStringLiteral("new.ini"));
    const mode_t before = ::umask(mode_t(umask));
    const bool saved = SaveWhole(path, "1\n");
    ::umask(before);
    platform::AppPaths::setUserRootForTesting(QString());
    QVERIFY(saved);
    struct stat made { };
    QCOMPARE(::stat(QFile::encodeName(path).constData(), &made), 0);
    QCOMPARE(made.st_mode & mode_t(compared), mode_t(expected));
}

void TstDeviceSaveTemporaries::aSaveEndedAtAnyStepLeavesNothing_data()
{
    QTest::addColumn<QString>("file");   // the per-user file, a link (or in a linked folder)
    QTest::addColumn<QString>("target"); // "" when the file is no link
    QTest::addColumn<SaveStep>("step");  // the program ends right after it
    const std::array<std::pair<SaveStep, const char*>, 4> steps{{
        {SaveStep::Recorded, "the record is made"},
        {SaveStep::TemporaryMade, "the temporary is made"},
        {SaveStep::TemporaryWritten, "the temporary is written"},
        {SaveStep::Replaced, "the temporary takes the file's name"},
    }};
    for (const auto& [step, when] : steps) {
        QTest::addRow("Macro.ini links to a dotfile folder, ended once %s", when) << "Macro.ini"
                                                                                  << "dotfiles/Macro.ini" << step;
        QTest::addRow("a macro in a linked macro folder, ended once %s", when) << "usersetting/MacroPage/Keep.ini"
                                                                               << "Sync/Macros/Keep.ini" << step;
        if (step != SaveStep::Recorded) // a per-user file's temporary is in "Saving" itself
            QTest::addRow("Macro.ini, ended once %s", when) << "Macro.ini" << QString() << step;
    }
}

// The program ends (killed, through the save's own seam) right after a step of a save: the
// next start leaves the file whole (its old bytes, or the new ones once they took its
// name), the link, a user's file named like a temporary beside it, and nothing else, in
// the file's folder or in "Saving".
void TstDeviceSaveTemporaries::aSaveEndedAtAnyStepLeavesNothing()
{
    QFETCH(QString, file);
    QFETCH(QString, target);
    QFETCH(SaveStep, step);
    QTemporaryDir root;
    QTemporaryDir elsewhere;
    QVERIFY(root.isValid() && elsewhere.isValid());
    const bool linked = !target.isEmpty();
    const QString linkPath = root.filePath(file);
    const QString targetPath = linked ? elsewhere.filePath(target) : linkPath;
    const QString targetFolder = QFileInfo(targetPath).absolutePath();
    const QString lookAlike = targetPath + QStringLiteral(".0a1b2c3d");
    QVERIFY(QDir().mkpath(targetFolder));
    for (const QString& path : {targetPath, lookAlike}) {
        QFile old(path);
        QVERIFY(old.open(QIODevice::WriteOnly) && old.write("old") == 3);
    }
    // The file, or the folder that holds it, is the link.
    const bool folderLink = file.contains(QLatin1Char('/'));
    const QString link = folderLink ? QFileInfo(linkPath).absolutePath() : linkPath;
    if (linked) {
        QVERIFY(QDir().mkpath(QFileInfo(linkPath).absolutePath()));
        if (folderLink)
            QVERIFY(QDir().rmdir(link) && QFile::link(targetFolder, link));
        else
            QVERIFY(QFile::link(targetPath, link));
    }
    platform::AppPaths::setUserRootForTesting(root.path());

    QVERIFY2(SaveEndedAfter(linkPath, step), "the save did not reach the step");

    RemoveStaleUserTemporaries();
    platform::AppPaths::setUserRootForTesting(QString());
    QCOMPARE(QDir(targetFolder).entryList(QDir::Files | QDir::Hidden | QDir::System),
             QStringList({QFileInfo(targetPath).fileName(), QFileInfo(lookAlike).fileName()}));
    QFile kept(targetPath);
    QVERIFY(kept.open(QIODevice::ReadOnly));
    QCOMPARE(kept.readAll(), QByteArray(step == SaveStep::Replaced ? "new" : "old"));
    QCOMPARE(QFileInfo(link).isSymLink(), linked);
    QCOMPARE(QDir(root.filePath(QStringLiteral("Saving")))
                 .entryList(QDir::AllEntries | QDir::System | QDir::Hidden | QDir::NoDotAndDotDot),
             QStringList());
}

void TstDeviceSaveTemporaries::onlyWhatASaveRecordedGoes_data()
{
    QTest::addColumn<bool>("asLink");        // the entry in Saving is a link to the file, not a record
    QTest::addColumn<QString>("entry");      // its name in Saving
    QTest::addColumn<QString>("file");       // the user's file the entry names, in the folder "docs"
    QTest::addColumn<int>("folderMode");     // of "docs"
    QTest::addColumn<bool>("fileIsLink");    // the file is a link to another file of the user's
    QTest::addColumn<int>("recordMode");     // of the record; 0 as the save made it
    QTest::addColumn<bool>("throughParent"); // the record names the file through "Saving/../.."
    QTest::addColumn<bool>("removed");
    const QString temporary = QStringLiteral("notes.0a1b2c3d.kv390x-saving"); // as a save names it
    // A name of the shape older releases gave their temporaries, as a file of the user's may have.
    const QString dated = QStringLiteral("notes.20261215");
    QTest::newRow("a record of a save's temporary")
        << false << temporary << temporary << 0755 << false << 0 << false << true;
    QTest::newRow("a record naming a file of the user's named as an older release's temporary")
        << false << dated << dated << 0755 << false << 0 << false << false;
    QTest::newRow("a link named like a record")
        << true << temporary << temporary << 0755 << false << 0 << false << false;
    QTest::newRow("a record naming a file of another name")
        << false << temporary << "other.0a1b2c3d.kv390x-saving" << 0755 << false << 0 << false << false;
    QTest::newRow("a record through a folder others may write")
        << false << temporary << temporary << 0777 << false << 0 << false << false;
    QTest::newRow("a record naming a link") << false << temporary << temporary << 0755 << true << 0 << false << false;
    QTest::newRow("a record naming the file through ..")
        << false << temporary << temporary << 0755 << false << 0 << true << false;
    QTest::newRow("a record others may write")
        << false << temporary << temporary << 0755 << false << 0666 << false << false;
}

// The clean-up removes only what a save recorded: a regular file of the user's named as
// its record, beside the target, reached through folders closed to others, of the shape only a
// save's temporary has; never through a link or "..", never a file that merely looks alike (a
// file of the user's named as an older release named its temporaries, whatever a record of
// the user's own says), and never by a record that others may write (whoever could may have
// put the record's text in it), which is no record of the program's and stays.
void TstDeviceSaveTemporaries::onlyWhatASaveRecordedGoes()
{
    QFETCH(bool, asLink);
    QFETCH(QString, entry);
    QFETCH(QString, file);
    QFETCH(int, folderMode);
    QFETCH(bool, fileIsLink);
    QFETCH(int, recordMode);
    QFETCH(bool, throughParent);
    QFETCH(bool, removed);
    QTemporaryDir root;
    QTemporaryDir elsewhere;
    QVERIFY(root.isValid() && elsewhere.isValid());
    const QDir docs(elsewhere.filePath(QStringLiteral("docs")));
    QVERIFY(QDir().mkpath(docs.path()) && QDir().mkpath(root.filePath(QStringLiteral("Saving"))));
    const QString named = docs.filePath(file);
    const QString content = fileIsLink ? docs.filePath(QStringLiteral("real")) : named;
    QFile users(content);
    QVERIFY(users.open(QIODevice::WriteOnly) && users.write("the user's") == 10);
    users.close();
    if (fileIsLink)
        QVERIFY(QFile::link(content, named));
    const QString record = root.filePath(QStringLiteral("Saving/") + entry);
    // Left as a save cut short leaves it.
    // Through "..": from Saving up to the root of the file system, then down to the file.
    const int depth = root.path().split(QLatin1Char('/'), Qt::SkipEmptyParts).size() + 1;
    const QString recorded = throughParent
                                 ? root.filePath(QStringLiteral("Saving") + QStringLiteral("/..").repeated(depth))
                                       + named
                                 : named;
    QVERIFY(asLink ? QFile::link(named, record)
                   : WriteTemporaryRecord(QFile::encodeName(record), QFile::encodeName(recorded)));
    if (recordMode != 0)
        QVERIFY(::chmod(QFile::encodeName(record).constData(), mode_t(recordMode)) == 0);
    QVERIFY(::chmod(QFile::encodeName(docs.path()).constData(), mode_t(folderMode)) == 0);

    platform::AppPaths::setUserRootForTesting(root.path());
    RemoveStaleUserTemporaries();
    platform::AppPaths::setUserRootForTesting(QString());
    QCOMPARE(!QFileInfo(named).exists() && !QFileInfo(named).isSymLink(), removed);
    QCOMPARE(QFileInfo::exists(content), !removed);
    // A record goes in any case; a link, or a file others may write, is not the program's and stays.
    QCOMPARE(QFileInfo(record).isSymLink(), asLink);
    QCOMPARE(QFileInfo(record).exists(), asLink || recordMode != 0);
}

QTEST_GUILESS_MAIN(TstDeviceSaveTemporaries)
#include "tst_device_savetemporaries.moc"
