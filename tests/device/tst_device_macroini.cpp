// The per-user settings file: read and write through the accessor, every write on
// disk at once, replaced as a whole, kept when the process ends right after it, and
// never half-written when the process is killed while it writes.

#include "UnreadableFile.h"
#include "WarningCatcher.h"

#include "device/GlobalState.h"
#include "device/IniFile.h"
#include "device/MacroIni.h"
#include "device/SaveTemporaries.h"
#include "platform/AppPaths.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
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

// One whole content of the repeated-save child: a large value whose head and tail
// both carry the save number, so that a cut or mixed file cannot pass for whole.
constexpr int kPadLength = 64 * 1024;
constexpr int kKillRounds = 12;
constexpr qint64 kKillBudgetMs = 8000;

QString SaveContent(int number)
{
    const QString mark = QString::number(number);
    QString body(kPadLength, QLatin1Char('a' + number % 26));
    return mark + QLatin1Char(':') + body + QLatin1Char(':') + mark;
}

// The save number of a whole content, or -1.
int SaveNumberOf(const QString& content)
{
    const QString head = content.section(QLatin1Char(':'), 0, 0);
    bool ok = false;
    const int number = head.toInt(&ok);
    return ok && content == SaveContent(number) ? number : -1;
}

// Child mode: saves SaveContent(first), SaveContent(first + 1), ... until killed,
// telling the parent on standard output after each save.
int saveRepeatedly(const char* userRoot, const char* first)
{
    platform::AppPaths::setUserRootForTesting(QString::fromLocal8Bit(userRoot));
    MacroIni* ini = MacroIni::Instance();
    for (int number = QByteArray(first).toInt();; ++number) {
        if (!ini->SetValue(QStringLiteral("Pad"), QStringLiteral("Content"), SaveContent(number)))
            return 1;
        ::write(STDOUT_FILENO, "s", 1);
    }
}

ino_t inodeOf(const QString& path)
{
    struct stat info { };
    return ::stat(QFile::encodeName(path).constData(), &info) == 0 ? info.st_ino : 0;
}

// The value QSettings reads from `file`, read under a name never read before (QSettings
// keeps the text of a file it has read by its name while its size and time stay).
QVariant StoredVariant(const QString& file, const QString& key)
{
    static int reads = 0;
    const QString copy = QStringLiteral("%1.read%2").arg(file).arg(++reads);
    if (!QFile::copy(file, copy))
        return QVariant();
    QVariant value;
    {
        QSettings settings(copy, QSettings::IniFormat);
        settings.setIniCodec("UTF-8");
        value = settings.value(key);
    }
    QFile::remove(copy);
    return value;
}

QString storedValue(const QString& file, const QString& key)
{
    return StoredVariant(file, key).toString();
}
} // namespace

class TstDeviceMacroIni : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void freshFileReadsAsDefaults();
    void writeIsOnDiskAtOnceAndReplacesTheFile();
    void finishedWriteSurvivesAnImmediateEnd_data();
    void finishedWriteSurvivesAnImmediateEnd();
    void saveKilledAtRandomMomentsLeavesOldOrNewWholeFile();
    void unwritableFileIsReported();
    void malformedFileStillTakesWrites();
    void fileThatCouldNotBeReadIsLeftAsItIs_data();
    void fileThatCouldNotBeReadIsLeftAsItIs();
    void savedTextReadsBackAsItsValues_data();
    void savedTextReadsBackAsItsValues();
    void untouchedKeysKeepTheirText_data();
    void untouchedKeysKeepTheirText();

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

void TstDeviceMacroIni::finishedWriteSurvivesAnImmediateEnd_data()
{
    QTest::addColumn<QString>("how");
    QTest::newRow("_exit") << "exit";
    QTest::newRow("SIGKILL") << "kill";
    QTest::newRow("abort") << "abort";
}

void TstDeviceMacroIni::finishedWriteSurvivesAnImmediateEnd()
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

// A child saves one whole content after another and is killed at a random moment,
// round after round: the file always holds the last or an earlier whole content,
// never a cut one, and the other keys are kept. Between rounds, as at each program
// start, the start-up clean-up removes what a killed save left (its temporary, the
// lock file) and leaves Macro.ini alone.
void TstDeviceMacroIni::saveKilledAtRandomMomentsLeavesOldOrNewWholeFile()
{
    QFile file(m_file);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("[AutoStart]\nEnable=1\n");
    file.close();

    QRandomGenerator random(QRandomGenerator::global()->generate());
    QElapsedTimer budget;
    budget.start();
    int lastSeen = 0;
    int newer = 0;
    int rounds = 0;
    for (; rounds < kKillRounds && budget.elapsed() < kKillBudgetMs; ++rounds) {
        RemoveStaleUserTemporaries();
        QProcess child;
        child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        child.start(QCoreApplication::applicationFilePath(),
                    {QStringLiteral("--save-repeatedly"), m_root->path(), QString::number(lastSeen + 1)});
        QVERIFY(child.waitForStarted(10000));
        // Let it finish 2 or 3 saves, then kill it at a random moment of the next one or two.
        const int saves = random.bounded(2, 4);
        QElapsedTimer period;
        while (child.bytesAvailable() < saves && child.waitForReadyRead(10000)) {
            if (!period.isValid())
                period.start();
        }
        QVERIFY2(child.bytesAvailable() >= saves, "the child did not save");
        const qint64 saveMicroseconds = period.nsecsElapsed() / 1000 / (saves - 1);
        ::usleep(useconds_t(random.bounded(int(qBound<qint64>(1, 2 * saveMicroseconds, 1000000)))));
        ::kill(child.processId(), SIGKILL);
        QVERIFY(child.waitForFinished(10000));

        const int number = SaveNumberOf(storedValue(m_file, "Pad/Content"));
        QVERIFY2(number >= 1, qPrintable(QStringLiteral("round %1: the file holds no whole content").arg(rounds)));
        QVERIFY2(number >= lastSeen,
                 qPrintable(QStringLiteral("round %1: %2 after %3").arg(rounds).arg(number).arg(lastSeen)));
        QCOMPARE(storedValue(m_file, "AutoStart/Enable"), QStringLiteral("1"));
        if (number > lastSeen)
            ++newer;
        lastSeen = number;
    }
    QVERIFY(rounds >= kKillRounds / 3);
    QVERIFY(newer > 0);

    RemoveStaleUserTemporaries();
    QCOMPARE(QDir(m_root->path()).entryList(QDir::Files), QStringList{QStringLiteral("Macro.ini")});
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

void TstDeviceMacroIni::fileThatCouldNotBeReadIsLeftAsItIs_data()
{
    UnreadableFile::AddRows();
}

// A Macro.ini that could not be read holds keys the program never saw: while it stands, a
// setting is kept in memory (and read back in the run), the file stays byte for byte. Once
// it can be read again, the next setting keeps its keys and this run's settings.
void TstDeviceMacroIni::fileThatCouldNotBeReadIsLeftAsItIs()
{
    QFETCH(QByteArray, kind);
    if (UnreadableFile::MeaninglessHere(kind))
        QSKIP("root reads a file of mode 0000");
    const QByteArray text = "[AutoStart]\nEnable=1\n[Language]\nLanguage=2\n";
    UnreadableFile unreadable(kind, m_file, text, MaxIniFileBytes);
    QVERIFY(unreadable.made());
    MacroIni* ini = MacroIni::Instance();
    WarningCatcher warnings;
    ini->ReloadForTesting();
    QCOMPARE(warnings.count("left as it is"), 1);
    QVERIFY(!ini->SetValue("Language", "Language", "1"));
    QVERIFY(!ini->SetValue("FindNew", "IsShow", "1"));
    QVERIFY(!ini->Remove("FindNew", "IsShow"));
    QVERIFY(unreadable.standsAsMade());
    QCOMPARE(ini->Value("Language", "Language"), QStringLiteral("1"));
    QCOMPARE(ini->Value("FindNew", "IsShow"), QString());
    QCOMPARE(warnings.count("could not be written"), 3);
    QCOMPARE(QDir(m_root->path()).entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot),
             QStringList{"Macro.ini"});

    // Repaired in place: its keys come back under this run's settings.
    QVERIFY(unreadable.remove());
    QFile file(m_file);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(text + "[Window]\nPlace=@Rect(1 2 3 4)\n");
    file.close();
    QVERIFY(ini->SetValue("AutoStart", "Enable", "0"));
    QCOMPARE(storedValue(m_file, "Language/Language"), QStringLiteral("1"));
    QCOMPARE(storedValue(m_file, "AutoStart/Enable"), QStringLiteral("0"));
    QCOMPARE(StoredVariant(m_file, "Window/Place"), QVariant(QRect(1, 2, 3, 4)));
    QVERIFY(!StoredVariant(m_file, "FindNew/IsShow").isValid());
    QCOMPARE(ini->Value("Language", "Language"), QStringLiteral("1"));
}

// The settings text is made in memory, with no room in the system temp folder: whatever
// the values, QSettings reads back exactly them.
void TstDeviceMacroIni::savedTextReadsBackAsItsValues_data()
{
    QTest::addColumn<QVariantMap>("values");
    const auto row = [](const char* name, const QString& key, const QVariant& value) {
        QTest::newRow(name) << QVariantMap{{key, value}, {QStringLiteral("Language/Language"), QStringLiteral("2")}};
    };
    const QString registry = QStringLiteral("HKEY_CURRENT_USER.Software.KV390X.KV390X.Mouse Drive Test/");
    row("failure record", registry + "UpdateFailInfo", QStringLiteral("210,4,10,3"));
    row("mouse version", registry + "MouseVer103", QStringLiteral("v1.05"));
    row("empty", "AutoStart/Enable", QString());
    row("quotes and backslashes", "A/b", QStringLiteral("say \"hi\" C:\\dir\\"));
    row("spaces at both ends", "A/b", QStringLiteral("  padded  "));
    row("INI signs", "A/b", QStringLiteral("a;b#c=d,e"));
    row("line breaks and controls before hex digits", "A/b",
        QStringLiteral("a\nb\tc\rd\x01"
                       "f\x1b"
                       "0e"));
    row("a leading @", "A/b", QStringLiteral("@ByteArray(x)"));
    row("other scripts", "A/b", QStringLiteral("\u5b8f \u00e9 \U0001F600"));
    row("a key with signs", QStringLiteral("Gr oup%/K\u00e9y ;=#"), QStringLiteral("v"));
    row("a key below a key", "A/b/c", QStringLiteral("v"));
    row("no group", "Loose", QStringLiteral("v"));
    row("a group named General", "General/x", QStringLiteral("v"));
    row("a list", "A/b", QStringList{"one", "two, three", " four"});
}

void TstDeviceMacroIni::savedTextReadsBackAsItsValues()
{
    QFETCH(QVariantMap, values);
    IniEntries entries;
    for (auto it = values.cbegin(); it != values.cend(); ++it)
        entries.insert(it.key(), IniValueText(it.value()));
    QFile file(m_file);
    QVERIFY(file.open(QIODevice::WriteOnly));
    QVERIFY(file.write(IniText(entries)) > 0);
    file.close();
    const IniEntries read = ReadIniFile(m_file);
    QCOMPARE(read, entries);
    QVariantMap readValues;
    for (auto it = read.cbegin(); it != read.cend(); ++it)
        readValues.insert(it.key(), IniValue(it.value()));
    QCOMPARE(readValues, values);
    for (auto it = values.cbegin(); it != values.cend(); ++it)
        QCOMPARE(StoredVariant(m_file, it.key()), it.value());
}

void TstDeviceMacroIni::untouchedKeysKeepTheirText_data()
{
    QTest::addColumn<QByteArray>("group");
    QTest::addColumn<QByteArray>("line");
    QTest::newRow("a rectangle") << QByteArray("Window") << QByteArray("Place=@Rect(1 2 3 4)");
    QTest::newRow("a size") << QByteArray("Window") << QByteArray("Size=@Size(640 480)");
    QTest::newRow("a point") << QByteArray("Window") << QByteArray("At=@Point(5 6)");
    QTest::newRow("bytes") << QByteArray("Blob") << QByteArray("Data=@ByteArray(hi)");
    QTest::newRow("bytes with escapes") << QByteArray("Blob") << QByteArray("Raw=@ByteArray(\\0\\x1\\xff)");
    QTest::newRow("a variant") << QByteArray("Blob") << QByteArray("Number=@Variant(\\0\\0\\0\\x2\\0\\0\\0\\0\\x5)");
    QTest::newRow("a typed list") << QByteArray("Blob") << QByteArray("Mixed=@Rect(1 2 3 4), plain");
    QTest::newRow("a hand-made text") << QByteArray("Notes") << QByteArray("Text=\"  two  \"  ");
}

// Macro.ini keeps every key the program does not set as it was, typed values included: the
// text of its value stays byte for byte, and QSettings reads the same value from it.
void TstDeviceMacroIni::untouchedKeysKeepTheirText()
{
    QFETCH(QByteArray, group);
    QFETCH(QByteArray, line);
    QFile file(m_file);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("[" + group + "]\n" + line + "\n\n[Language]\nLanguage=1\n");
    file.close();
    const QString key = QString::fromLatin1(group + '/' + line.left(line.indexOf('=')));
    const QVariant before = StoredVariant(m_file, key);
    MacroIni* ini = MacroIni::Instance();
    ini->ReloadForTesting();
    QVERIFY(ini->SetValue("Language", "Language", "2"));
    QVERIFY(ini->SetValue("AutoStart", "Enable", "1"));
    QFile saved(m_file);
    QVERIFY(saved.open(QIODevice::ReadOnly));
    const QByteArray text = saved.readAll();
    QVERIFY2(text.contains("[" + group + "]\n" + line + "\n"), text.constData());
    QCOMPARE(StoredVariant(m_file, key), before);
    QCOMPARE(storedValue(m_file, "Language/Language"), QStringLiteral("2"));
    QCOMPARE(storedValue(m_file, "AutoStart/Enable"), QStringLiteral("1"));
}

int main(int argc, char* argv[])
{
    if (argc == 5 && qstrcmp(argv[1], "--write-then-end") == 0)
        return writeThenEnd(argv[2], argv[3], argv[4]);
    if (argc == 4 && qstrcmp(argv[1], "--save-repeatedly") == 0)
        return saveRepeatedly(argv[2], argv[3]);
    QCoreApplication app(argc, argv);
    TstDeviceMacroIni test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_device_macroini.moc"
