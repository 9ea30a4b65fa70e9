// The per-user settings file: read and write through the accessor, every write on
// disk at once, replaced as a whole, and kept when the process ends right after it.

#include "WarningCatcher.h"

#include "device/GlobalState.h"
#include "device/MacroIni.h"
#include "platform/AppPaths.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSettings>
#include <QTemporaryDir>
#include <QtTest>

#include <csignal>
#include <cstdlib>
#include <sys/stat.h>
#include <unistd.h>

namespace {
// Child mode: write one value and end at once, the way given.
int writeThenEnd(const char* how, const char* userRoot, const char* value)
{
    platform::AppPaths::setUserRootForTesting(QString::fromLocal8Bit(userRoot));
    MacroIni::Instance()->SetValue(QStringLiteral("Language"), QStringLiteral("Language"),
                                   QString::fromLocal8Bit(value));
    if (qstrcmp(how, "kill") == 0)
        ::raise(SIGKILL);
    if (qstrcmp(how, "abort") == 0)
        std::abort();
    ::_exit(0);
}

ino_t inodeOf(const QString& path)
{
    struct stat info {};
    return ::stat(QFile::encodeName(path).constData(), &info) == 0 ? info.st_ino : 0;
}

QString storedValue(const QString& file, const QString& key)
{
    QSettings settings(file, QSettings::IniFormat);
    settings.setIniCodec("UTF-8");
    return settings.value(key).toString();
}
} // namespace

class TstDeviceMacroIni : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void freshFileReadsAsDefaults();
    void writeIsOnDiskAtOnceAndReplacesTheFile();
    void writeSurvivesAnImmediateEnd_data();
    void writeSurvivesAnImmediateEnd();
    void unwritableFileIsReported();
    void malformedFileStillTakesWrites();

private:
    QScopedPointer<QTemporaryDir> m_root;
    QString m_file;
};

void TstDeviceMacroIni::init()
{
    m_root.reset(new QTemporaryDir);
    QVERIFY(m_root->isValid());
    m_file = m_root->filePath(QStringLiteral("Macro.ini"));
    platform::AppPaths::setUserRootForTesting(m_root->path());
}

void TstDeviceMacroIni::cleanup()
{
    platform::AppPaths::setUserRootForTesting(QString());
}

void TstDeviceMacroIni::freshFileReadsAsDefaults()
{
    QFile file(m_file);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.close();
    MacroIni* ini = MacroIni::Instance();
    QCOMPARE(g_macroIni, ini);
    QCOMPARE(MacroIni::Instance(), ini);
    ini->ReloadForTesting();
    QCOMPARE(ini->FilePath(), m_file);
    QCOMPARE(ini->Value("Language", "Language"), QString());
    QCOMPARE(ini->Value("Language", "Language").toInt(), 0);
    QCOMPARE(ini->Value("AutoStart", "Enable"), QString());
    QVERIFY(ini->ValueList("FindNew", "IsShow").isEmpty());
}

// A write is in the file before SetValue returns, other keys are kept, and the file
// is replaced rather than rewritten in place.
void TstDeviceMacroIni::writeIsOnDiskAtOnceAndReplacesTheFile()
{
    QFile file(m_file);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("[AutoStart]\nEnable=1\n");
    file.close();
    MacroIni* ini = MacroIni::Instance();
    ini->ReloadForTesting();
    const ino_t before = inodeOf(m_file);
    QVERIFY(before != 0);

    QVERIFY(ini->SetValue("Language", "Language", "2"));
    QCOMPARE(storedValue(m_file, "Language/Language"), QStringLiteral("2"));
    QCOMPARE(storedValue(m_file, "AutoStart/Enable"), QStringLiteral("1"));
    QVERIFY(inodeOf(m_file) != before);

    QVERIFY(ini->SetValue("FindNew", "IsShow", QString::fromUtf8("是")));
    QCOMPARE(storedValue(m_file, "FindNew/IsShow"), QString::fromUtf8("是"));
    QVERIFY(ini->Remove("FindNew", "IsShow"));
    QCOMPARE(storedValue(m_file, "FindNew/IsShow"), QString());
    QCOMPARE(ini->Value("Language", "Language"), QStringLiteral("2"));
    const QStringList leftovers = QDir(m_root->path()).entryList(QDir::Files);
    QCOMPARE(leftovers, QStringList{"Macro.ini"});
}

void TstDeviceMacroIni::writeSurvivesAnImmediateEnd_data()
{
    QTest::addColumn<QString>("how");
    QTest::newRow("_exit") << "exit";
    QTest::newRow("SIGKILL") << "kill";
    QTest::newRow("abort") << "abort";
}

void TstDeviceMacroIni::writeSurvivesAnImmediateEnd()
{
    QFETCH(QString, how);
    QFile file(m_file);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("[AutoStart]\nEnable=1\n[Language]\nLanguage=0\n");
    file.close();

    QProcess child;
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    child.start(QCoreApplication::applicationFilePath(),
                {QStringLiteral("--write-then-end"), how, m_root->path(), QStringLiteral("1")});
    QVERIFY(child.waitForFinished(20000));
    QCOMPARE(storedValue(m_file, "Language/Language"), QStringLiteral("1"));
    QCOMPARE(storedValue(m_file, "AutoStart/Enable"), QStringLiteral("1"));
}

// Macro.ini cannot be replaced (here: a folder stands in its place).
void TstDeviceMacroIni::unwritableFileIsReported()
{
    QVERIFY(QDir().mkpath(m_file));
    MacroIni* ini = MacroIni::Instance();
    ini->ReloadForTesting();
    WarningCatcher warnings;
    QVERIFY(!ini->SetValue("Language", "Language", "1"));
    QCOMPARE(warnings.count("could not be written"), 1);
    QCOMPARE(ini->Value("Language", "Language"), QStringLiteral("1"));
}

void TstDeviceMacroIni::malformedFileStillTakesWrites()
{
    QFile file(m_file);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("[AutoStart]\nEnable=1\n[Language\nLanguage=2\n");
    file.close();
    WarningCatcher warnings;
    MacroIni* ini = MacroIni::Instance();
    ini->ReloadForTesting();
    QCOMPARE(warnings.count("malformed"), 1);
    QCOMPARE(ini->Value("AutoStart", "Enable"), QStringLiteral("1"));
    QVERIFY(ini->SetValue("Language", "Language", "1"));
    QCOMPARE(storedValue(m_file, "Language/Language"), QStringLiteral("1"));
}

int main(int argc, char* argv[])
{
    if (argc == 5 && qstrcmp(argv[1], "--write-then-end") == 0)
        return writeThenEnd(argv[2], argv[3], argv[4]);
    QCoreApplication app(argc, argv);
    TstDeviceMacroIni test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_device_macroini.moc"
