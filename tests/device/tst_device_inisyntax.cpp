// The program's INI files are read from their bytes in memory exactly as QSettings reads
// the same file.

#include "device/IniSyntax.h"

#include <QElapsedTimer>
#include <QFile>
#include <QRandomGenerator>
#include <QSettings>
#include <QTemporaryDir>
#include <QtTest>

namespace {
// Every value of `text` as QSettings reads it from a file of its own. Each read takes a
// name never read before: QSettings keeps the text of a file it has read by its name.
// Whether QSettings looks a listed key up as listed: not one with an empty part ("=x",
// "\\x=1"), which it lists but looks up as another.
bool LooksUpAsListed(const QString& key)
{
    return !key.isEmpty() && !key.startsWith(QLatin1Char('/')) && !key.endsWith(QLatin1Char('/'))
           && !key.contains(QLatin1String("//"));
}

QVariantMap ReadBySettings(const QTemporaryDir& dir, const QByteArray& text, bool* wellFormed)
{
    static int reads = 0;
    const QString path = dir.filePath(QStringLiteral("read%1.ini").arg(++reads));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(text) != text.size())
        return {};
    file.close();
    QSettings settings(path, QSettings::IniFormat);
    settings.setIniCodec("UTF-8");
    QVariantMap values;
    for (const QString& key : settings.allKeys())
        values.insert(key, LooksUpAsListed(key) ? settings.value(key) : QVariant());
    *wellFormed = settings.status() == QSettings::NoError;
    return values;
}

// What the program makes of a value: its text, or its items.
QString Shown(const QVariant& value)
{
    if (value.type() == QVariant::StringList || value.type() == QVariant::List)
        return QStringLiteral("list(%1)").arg(value.toStringList().join(QStringLiteral(")(")));
    return value.toString();
}

// How the program reads `text` otherwise than QSettings; "" when alike.
QString Differences(const QTemporaryDir& dir, const QByteArray& text)
{
    bool settingsWellFormed = false;
    const QVariantMap settings = ReadBySettings(dir, text, &settingsWellFormed);
    bool wellFormed = false;
    const IniEntries parsed = ParseIni(text, &wellFormed);
    QStringList lines;
    if (wellFormed != settingsWellFormed)
        lines << QStringLiteral("well formed: %1 against %2").arg(settingsWellFormed).arg(wellFormed);
    if (settings.keys() != parsed.keys())
        lines << QStringLiteral("keys %1 against %2")
                     .arg(settings.keys().join(QLatin1Char('|')), parsed.keys().join(QLatin1Char('|')));
    for (auto it = settings.cbegin(); it != settings.cend(); ++it) {
        if (!LooksUpAsListed(it.key()))
            continue;
        const QString ours = Shown(IniValue(parsed.value(it.key())));
        if (Shown(it.value()) != ours)
            lines << QStringLiteral("%1: %2 against %3").arg(it.key(), Shown(it.value()), ours);
    }
    return lines.join(QLatin1Char('\n'));
}

QByteArray Printable(const QByteArray& text)
{
    return text.toPercentEncoding(" =[];,\"@");
}
} // namespace

class TstDeviceIniSyntax : public QObject {
    Q_OBJECT
private slots:
    void readsAsSettingsRead_data();
    void readsAsSettingsRead();
    void anyTextReadsAsSettingsRead();
    void madeTextKeepsEveryKey_data();
    void madeTextKeepsEveryKey();
    void longTextReadInOnePass();

private:
    QTemporaryDir m_dir;
};

void TstDeviceIniSyntax::readsAsSettingsRead_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::newRow("registry") << QByteArray(
        "[HKEY_CURRENT_USER.Software.KV390X.KV390X.Mouse%20Drive%20Test]\n"
        "UpdateFailInfo=210,4,10,3\nMouseVer103=v1.05\n");
    QTest::newRow("general and no group") << QByteArray("a=1\n[General]\nb=2\n[%General]\nc=3\n");
    QTest::newRow("byte order mark") << QByteArray("\xef\xbb\xbf[A]\nb=1\n");
    QTest::newRow("byte order mark before a key") << QByteArray("\xef\xbb\xbf a=1\n[A]\nb=1\n");
    QTest::newRow("blanks and tabs") << QByteArray("  [ A ]  \r\n\t b \t=\t  x y \t \r\n");
    QTest::newRow("quoted") << QByteArray("[A]\nb=\"  x;y=z,w  \"  \nc=\"one\" two\n");
    QTest::newRow("quote over lines") << QByteArray("[A]\nb=\"x\ny\"\nc=1\n");
    QTest::newRow("escapes") << QByteArray("[A]\nb=\\a\\b\\f\\n\\r\\t\\v\\\"\\?\\'\\\\\\q\\x41g\\101z\\x\n");
    QTest::newRow("line going on") << QByteArray("[A]\nb=one\\\ntwo\\\r\nthree\nc=4\n");
    QTest::newRow("comments") << QByteArray(";top\n[A]\n  ; inner\nb=1 ; after\nc=\"2;\"\n");
    QTest::newRow("lists") << QByteArray("[A]\nb=1, 2 ,\" 3 \"\nc=,\nd=@@x, y\ne=@ByteArray(q), z\n");
    QTest::newRow("typed") << QByteArray(
        "[A]\nr=@Rect(1 2 3 4)\nb=@ByteArray(hi)\ns=@String(t)\ni=@Invalid()\n"
        "a=@@at\nf=@Foo(x)\n");
    QTest::newRow("escaped keys") << QByteArray("[G%20r\\sub]\nk%C3%e9%U00E9y=1\nbad%zz=2\nend%=3\n");
    QTest::newRow("UTF-8") << QByteArray("[A]\nb=\xe5\xae\x8f \xc3\xa9\nc=\xff\xfe\n");
    QTest::newRow("malformed") << QByteArray("[A]\nb=1\nno equals\n[B\nc=2\n");
    QTest::newRow("same group twice") << QByteArray("[A]\nb=1\n[B]\nc=2\n[A]\nb=3\n");
    QTest::newRow("empty") << QByteArray();
    QTest::newRow("sections without their bracket, line after line")
        << QByteArray("a=1\n").repeated(2) + QByteArray("[b\nc=2\n").repeated(2000);
}

void TstDeviceIniSyntax::readsAsSettingsRead()
{
    QFETCH(QByteArray, text);
    QCOMPARE(Differences(m_dir, text), QString());
}

// Short texts of the signs that mean something in an INI file, at random (a fixed seed).
void TstDeviceIniSyntax::anyTextReadsAsSettingsRead()
{
    static const QByteArray signs = "ab=;\"\\,[] \t\n\r%@xU07F1\xc3\xa9";
    QRandomGenerator random(58);
    for (int round = 0; round < 3000; ++round) {
        QByteArray text = round % 2 ? "[A]\n" : "";
        const int length = random.bounded(1, 40);
        for (int i = 0; i < length; ++i)
            text += signs.at(random.bounded(signs.size()));
        const QString differences = Differences(m_dir, text);
        QVERIFY2(differences.isEmpty(), (Printable(text) + "\n" + differences.toUtf8()).constData());
    }
}

// A file as long as the program reads (1 MB) of section lines that do not close: each line is
// looked at once, not searched to the file's end, so it is read at once (not in a minute).
void TstDeviceIniSyntax::longTextReadInOnePass()
{
    const QByteArray text = "a=1\n" + QByteArray("[b\n").repeated((1 << 20) / 3 - 2);
    QElapsedTimer clock;
    clock.start();
    bool wellFormed = true;
    const IniEntries parsed = ParseIni(text, &wellFormed);
    QVERIFY2(clock.elapsed() < 5000, qPrintable(QStringLiteral("%1 ms").arg(clock.elapsed())));
    QVERIFY(!wellFormed);
    QCOMPARE(parsed.keys(), QStringList{"a"});
}

void TstDeviceIniSyntax::madeTextKeepsEveryKey_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::newRow("typed and hand-made") << QByteArray("[A]\nr=@Rect(1 2 3 4)\nq=\" x \" \nl=1, @@2\n");
    QTest::newRow("a quote the file's end closes") << QByteArray("[A]\nb=1\n[B]\nc=\"open");
    QTest::newRow("a '\\' the file's end closes") << QByteArray("[A]\nb=1\n[B]\nc=end\\");
    QTest::newRow("a key ending in a slash") << QByteArray("[A]\nb/=1\nc/d/=2\n");
    QTest::newRow("a section without a name") << QByteArray("top=0\n[\nb=1\n[]\nc=2\n[General]\nd=3\n");
    QTest::newRow("a group named general in other letters") << QByteArray("[%general]\na=1\n[GeNeral\\sub]\n=2\n");
    QTest::newRow("a byte order mark in an open quote") << QByteArray("[A]\nb=1\n[B]\nc=\"x\n\xef\xbb\xbfy");
    QTest::newRow("half a surrogate pair in an open quote") << QByteArray("[A]\nb=1\n[B]\nc=\"x\\xd800y");
}

// A text made of read entries, and one more, reads back as every one of them.
void TstDeviceIniSyntax::madeTextKeepsEveryKey()
{
    QFETCH(QByteArray, text);
    IniEntries entries = ParseIni(text);
    entries.insert(QStringLiteral("A/new"), IniValueText(QStringLiteral("v")));
    entries.insert(QStringLiteral("Z/last"), IniValueText(QStringLiteral("w")));
    const QByteArray made = IniText(entries);
    bool wellFormed = false;
    const IniEntries read = ParseIni(made, &wellFormed);
    QVERIFY2(wellFormed, made.constData());
    QCOMPARE(read.keys(), entries.keys());
    for (auto it = entries.cbegin(); it != entries.cend(); ++it)
        QCOMPARE(Shown(IniValue(read.value(it.key()))), Shown(IniValue(it.value())));
    QCOMPARE(Differences(m_dir, made), QString());
}

QTEST_GUILESS_MAIN(TstDeviceIniSyntax)
#include "tst_device_inisyntax.moc"
