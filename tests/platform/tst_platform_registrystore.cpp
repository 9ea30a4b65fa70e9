// The registry store on Linux: an INI file with one group per key path.

#include "UnreadableFile.h"
#include "WarningCatcher.h"

#include "device/IniFile.h"
#include "platform/AppPaths.h"
#include "platform/RegistryStore.h"

#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QThread>
#include <QtTest>

#include <fcntl.h>
#include <sys/stat.h>

namespace {
// The two keys share every part but the last, so a value filed under the wrong key shows up in the
// tests that use both.
const QString kTestKey = QStringLiteral("HKEY_CURRENT_USER\\Software\\KV390X\\KV390X\\Mouse Drive Test");
const QString kOldKey = QStringLiteral("HKEY_CURRENT_USER\\Software\\KV390X\\KV390X\\KV390X");
// The group name the store gives kTestKey: backslashes turn into dots and spaces into %20, so
// "KV390X\Mouse Drive Test" ends as "KV390X.Mouse%20Drive%20Test". Files laid out by hand need
// this spelling, or the store finds nothing under the key.
const QByteArray kTestGroup = "[HKEY_CURRENT_USER.Software.KV390X.KV390X.Mouse%20Drive%20Test]\n";

bool WriteFile(const QString& path, const QByteArray& bytes)
{
    // WriteOnly empties a file that already exists, so the bytes given are its whole content. The
    // QFile closes and flushes on return, before a caller's store opens the path.
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// Saves on a memory file system keep no gap in time between them: use one where there is.
QTemporaryDir* QuickDir()
{
    const QString memory = QStringLiteral("/dev/shm");
    QFileInfo info(memory);
    // The caller owns the directory returned. Where the memory file system is missing or not
    // writable, the ordinary temporary directory serves, and the test holds there too, only with
    // slower saves.
    if (info.isDir() && info.isWritable())
        return new QTemporaryDir(memory + QStringLiteral("/kv-registry-XXXXXX"));
    return new QTemporaryDir;
}
} // namespace

// QtTest runs init() before each test function, so no test sees another's file. Many checks come
// in pairs: one through the store that wrote, which may answer from memory, and one through a new
// store on the same path, which knows only what reached the file.
class TstPlatformRegistryStore : public QObject {
    Q_OBJECT
private slots:
    void init();
    void roundTripOfBothKeys();
    void missingAndRemovedValuesReadEmpty();
    void writeOnAnotherThreadIsSeen();
    void unquotedListReadsJoined();
    void productionInstanceAndDouble();
    void quickSavesOfOneSizeReadBackAsSaved();
    void filesOfOneSizeAndTimeReadAsThemselves();
    void fileIsReadOncePerChange();
    void oversizedFileIsMalformed();
    void fileThatCouldNotBeReadIsLeftAsItIs_data();
    void fileThatCouldNotBeReadIsLeftAsItIs();

private:
    QScopedPointer<QTemporaryDir> m_dir;
    // Only a path: init() creates no file there, so a test starts with the file missing unless it
    // writes one.
    QString m_file;
};

void TstPlatformRegistryStore::init()
{
    // The new directory is made before reset() deletes the old one with its files, so two tests in
    // a row never get the same path.
    m_dir.reset(new QTemporaryDir);
    QVERIFY(m_dir->isValid());
    m_file = m_dir->filePath(QStringLiteral("registry.ini"));
}

void TstPlatformRegistryStore::roundTripOfBothKeys()
{
    platform::IniRegistryStore store(m_file);
    store.setValue(kTestKey, "MouseVer103", "v1.05");
    store.setValue(kTestKey, "UpdateFailInfo", "0,1,10,3");
    store.setValue(kOldKey, "LanguageIndex", "2");
    QCOMPARE(store.value(kTestKey, "MouseVer103"), QStringLiteral("v1.05"));
    QCOMPARE(store.value(kTestKey, "UpdateFailInfo"), QStringLiteral("0,1,10,3"));
    QCOMPARE(store.value(kOldKey, "LanguageIndex"), QStringLiteral("2"));

    // The raw text is checked because a round trip through the store would pass with any spelling
    // of the groups, as long as reading and writing agreed.
    QFile file(m_file);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray text = file.readAll();
    QVERIFY2(text.contains("[HKEY_CURRENT_USER.Software.KV390X.KV390X.Mouse%20Drive%20Test]"), text.constData());
    QVERIFY(text.contains("[HKEY_CURRENT_USER.Software.KV390X.KV390X.KV390X]"));
    QCOMPARE(platform::IniRegistryStore(m_file).value(kTestKey, "MouseVer103"), QStringLiteral("v1.05"));
}

void TstPlatformRegistryStore::missingAndRemovedValuesReadEmpty()
{
    platform::IniRegistryStore store(m_file);
    QCOMPARE(store.value(kTestKey, "UpdateFailInfo"), QString());
    // Nothing has been saved yet, so this removes a value that does not exist; it must do no harm
    // to the save that follows.
    store.remove(kTestKey, "UpdateFailInfo");
    store.setValue(kTestKey, "UpdateFailInfo", "1,4,10,3");
    store.remove(kTestKey, "UpdateFailInfo");
    QCOMPARE(store.value(kTestKey, "UpdateFailInfo"), QString());
    // A new store shows that the removal reached the file and not just the first store's memory.
    QCOMPARE(platform::IniRegistryStore(m_file).value(kTestKey, "UpdateFailInfo"), QString());
}

void TstPlatformRegistryStore::writeOnAnotherThreadIsSeen()
{
    platform::IniRegistryStore store(m_file);
    // Reading first lets the store see the value as missing, so an answer remembered from here
    // would show up in the last check.
    QCOMPARE(store.value(kTestKey, "MouseVer103"), QString());
    QScopedPointer<QThread> writer(QThread::create([&store] { store.setValue(kTestKey, "MouseVer103", "v1.06"); }));
    writer->start();
    // The read below starts only once the writer has ended, so the test covers whether the write
    // is seen, not two threads in the store at once.
    QVERIFY(writer->wait(5000));
    QCOMPARE(store.value(kTestKey, "MouseVer103"), QStringLiteral("v1.06"));
}

void TstPlatformRegistryStore::unquotedListReadsJoined()
{
    QFile file(m_file);
    QVERIFY(file.open(QIODevice::WriteOnly));
    // Written without quotes, as QSettings would take it for a list of four strings, which has no
    // single text of its own. The store must give back the commas as they stand.
    file.write("[HKEY_CURRENT_USER.Software.KV390X.KV390X.Mouse%20Drive%20Test]\nUpdateFailInfo=0,1,10,3\n");
    file.close();
    QCOMPARE(platform::IniRegistryStore(m_file).value(kTestKey, "UpdateFailInfo"), QStringLiteral("0,1,10,3"));
}

void TstPlatformRegistryStore::productionInstanceAndDouble()
{
    platform::MemoryRegistryStore memory;
    platform::RegistryStore::setInstanceForTesting(&memory);
    platform::RegistryStore::instance().setValue(kTestKey, "MouseVer103", "v2.00");
    QCOMPARE(memory.value(kTestKey, "MouseVer103"), QStringLiteral("v2.00"));
    // The double lives on this function's stack, so it must be taken out before the function
    // returns, or later calls of instance() would reach a dead object.
    platform::RegistryStore::setInstanceForTesting(nullptr);
    QVERIFY(&platform::RegistryStore::instance() != &memory);
    QCOMPARE(platform::RegistryStore::instance().value(kTestKey, "NoSuchValue"), QString());
}

// Each save reads back as saved, at once and from a new store, however alike the files.
void TstPlatformRegistryStore::quickSavesOfOneSizeReadBackAsSaved()
{
    QScopedPointer<QTemporaryDir> dir(QuickDir());
    QVERIFY(dir->isValid());
    const QString path = dir->filePath(QStringLiteral("registry.ini"));
    platform::IniRegistryStore store(path);
    for (int round = 0; round < 300; ++round) {
        // One digit keeps every version the same length: round 12 saves v1.2 and 210,4,10,2, round
        // 13 v1.3 and 210,4,10,3. After the first round the file size no longer tells one save
        // from the next.
        const QString version = QStringLiteral("v1.%1").arg(round % 10);
        QVERIFY(store.setValue(kTestKey, "MouseVer103", version));
        QCOMPARE(store.value(kTestKey, "MouseVer103"), version);
        QVERIFY(store.setValue(kTestKey, "UpdateFailInfo", QStringLiteral("210,4,10,%1").arg(round % 10)));
        // Saving the second value must carry the first along in its newest form; a save built on
        // an older reading would bring back the previous round's version.
        QCOMPARE(store.value(kTestKey, "MouseVer103"), version);
        QCOMPARE(platform::IniRegistryStore(path).value(kTestKey, "MouseVer103"), version);
    }
}

void TstPlatformRegistryStore::filesOfOneSizeAndTimeReadAsThemselves()
{
    const QString first = m_dir->filePath(QStringLiteral("first.ini"));
    const QString second = m_dir->filePath(QStringLiteral("second.ini"));
    QVERIFY(WriteFile(first, kTestGroup + "MouseVer103=v1.01\n"));
    QVERIFY(WriteFile(second, kTestGroup + "MouseVer103=v1.02\n"));
    // The access and the modification time, the same for both files. They are set after the
    // writing, which would move them again. With equal sizes too, only path and content tell the
    // files apart.
    const struct timespec times[2] = {{1700000000, 0}, {1700000000, 0}};
    for (const QString& path : {first, second})
        QCOMPARE(::utimensat(AT_FDCWD, QFile::encodeName(path).constData(), times, 0), 0);
    QCOMPARE(platform::IniRegistryStore(first).value(kTestKey, "MouseVer103"), QStringLiteral("v1.01"));
    QCOMPARE(platform::IniRegistryStore(second).value(kTestKey, "MouseVer103"), QStringLiteral("v1.02"));
}

// A damaged file warns once, not at every value; a file changed since is read again.
void TstPlatformRegistryStore::fileIsReadOncePerChange()
{
    // The last line has no equals sign, which makes the file malformed, yet the good line before
    // it must still be read.
    QVERIFY(WriteFile(m_file, kTestGroup + "MouseVer103=v1.01\nno value here\n"));
    platform::IniRegistryStore store(m_file);
    WarningCatcher warnings;
    for (int read = 0; read < 5; ++read)
        QCOMPARE(store.value(kTestKey, "MouseVer103"), QStringLiteral("v1.01"));
    QCOMPARE(warnings.count("malformed"), 1);
    // The new bad line is one character longer than the old one, 14 against 13, so the size
    // differs even if the file's time does not move.
    QVERIFY(WriteFile(m_file, kTestGroup + "MouseVer103=v1.02\nstill no value\n"));
    QCOMPARE(store.value(kTestKey, "MouseVer103"), QStringLiteral("v1.02"));
    QCOMPARE(warnings.count("malformed"), 2);
    QVERIFY(store.setValue(kTestKey, "UpdateFailInfo", "210,4,10,3"));
    QCOMPARE(store.value(kTestKey, "MouseVer103"), QStringLiteral("v1.02"));
    QCOMPARE(store.value(kTestKey, "UpdateFailInfo"), QStringLiteral("210,4,10,3"));
    QCOMPARE(warnings.count("malformed"), 2); // the file the store wrote is well formed
}

// A file far larger than any the program writes is not parsed: it reads as empty at once,
// and is never written over.
void TstPlatformRegistryStore::oversizedFileIsMalformed()
{
    QByteArray huge = kTestGroup + "MouseVer103=v1.01\n";
    // Grows past 20 MiB. Each name carries the size reached so far, so no two filler lines share a
    // name.
    while (huge.size() < (20 << 20))
        huge += "Filler" + QByteArray::number(huge.size()) + "=" + QByteArray(100, 'x') + "\n";
    QVERIFY(WriteFile(m_file, huge));
    platform::IniRegistryStore store(m_file);
    WarningCatcher warnings;
    QElapsedTimer clock;
    clock.start();
    for (int read = 0; read < 5; ++read)
        QCOMPARE(store.value(kTestKey, "MouseVer103"), QString());
    QVERIFY2(clock.elapsed() < 1000, qPrintable(QString::number(clock.elapsed())));
    QCOMPARE(warnings.count("too large"), 1);
    // False means the value did not reach the file. The size below shows the file untouched, and
    // the store still answers with the value from memory.
    QVERIFY(!store.setValue(kTestKey, "UpdateFailInfo", "210,4,10,3"));
    QCOMPARE(QFileInfo(m_file).size(), qint64(huge.size()));
    QCOMPARE(store.value(kTestKey, "UpdateFailInfo"), QStringLiteral("210,4,10,3"));
    QCOMPARE(warnings.count("too large"), 1);
}

void TstPlatformRegistryStore::fileThatCouldNotBeReadIsLeftAsItIs_data()
{
    UnreadableFile::AddRows();
}

// registry.ini that could not be read holds records the store never saw: while it stands,
// a write is kept for the run and the file stays byte for byte; once it can be read again,
// the next write keeps its records and the run's.
void TstPlatformRegistryStore::fileThatCouldNotBeReadIsLeftAsItIs()
{
    QFETCH(QByteArray, kind);
    if (UnreadableFile::MeaninglessHere(kind))
        QSKIP("root reads a file of mode 0000");
    const QByteArray text = kTestGroup + "MouseVer103=v1.01\n";
    UnreadableFile unreadable(kind, m_file, text, MaxIniFileBytes);
    QVERIFY(unreadable.made());
    platform::IniRegistryStore store(m_file);
    WarningCatcher warnings;
    QVERIFY(!store.setValue(kTestKey, "UpdateFailInfo", "210,4,10,3"));
    QVERIFY(!store.setValue(kOldKey, "LanguageIndex", "2"));
    // Set and removed again while the file cannot be read: the removal must also act on what is
    // kept for the run, so the value reads empty below.
    QVERIFY(!store.remove(kOldKey, "LanguageIndex"));
    QVERIFY(unreadable.standsAsMade());
    QCOMPARE(store.value(kTestKey, "UpdateFailInfo"), QStringLiteral("210,4,10,3"));
    QCOMPARE(store.value(kOldKey, "LanguageIndex"), QString());
    // One for the read and three for the two setValue calls and the remove; the value() calls add
    // none.
    QCOMPARE(warnings.count("left as it is"), 4); // the read, and each write
    // The refused writes must leave no second file beside the first. The System flag lists entries
    // that are not regular files as well.
    QCOMPARE(QDir(m_dir->path()).entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot),
             QStringList{"registry.ini"});

    // Repaired: its records come back beside the run's.
    QVERIFY(unreadable.remove());
    QVERIFY(WriteFile(m_file, text));
    // This write joins three sources: MouseVer103 from the repaired file, UpdateFailInfo kept
    // since the refused write, and its own value. The new store below can find them only in the
    // file.
    QVERIFY(store.setValue(kTestKey, "MouseVer104", "v2.00"));
    platform::IniRegistryStore reader(m_file);
    QCOMPARE(reader.value(kTestKey, "MouseVer103"), QStringLiteral("v1.01"));
    QCOMPARE(reader.value(kTestKey, "MouseVer104"), QStringLiteral("v2.00"));
    QCOMPARE(reader.value(kTestKey, "UpdateFailInfo"), QStringLiteral("210,4,10,3"));
}

QTEST_GUILESS_MAIN(TstPlatformRegistryStore)
#include "tst_platform_registrystore.moc"
