// Loading the languages that Config.ini enables, and the shipped language files.

#include "device/ConfigIni.h"
#include "language/LanguageList.h"
#include "language/LanguageLoader.h"
#include "language/LanguageTables.h"
#include "platform/AppPaths.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// Every key that the windows read, per section table (every shipped language carries them all).
const QVector<QPair<const LanguageTable*, QStringList>>& RequiredSectionKeys()
{
    // The list is built once, on the first call, and holds pointers to the global tables, so a
    // caller sees whatever the tables contain at that moment. The test compares the number of keys
    // as well as the texts: a key added to the language files must be added here too, and a key
    // listed twice under one table would make the count fail.
    static const QVector<QPair<const LanguageTable*, QStringList>> keys{
        {&g_langMouseAdvancedSettings,
         {"SleepTime", "SleepTimeTips", "QuickTrigger", "Presstrigger", "BottomTrigger", "scanningTitle",
          "scanningTips", "LongDistance", "LongDistanceTips", "LongDistanceRefused", "AngularMode", "AngularModeTips",
          "dpiSensitivityTitle", "dpiSensitivityTips", "dpiModeTitle", "dpiModeTipsX", "dpiModeTipsY"}},
        {&g_langMouseSettings,
         {"Language", "DeviceInfo", "DongleVersion", "MouseVersion", "Restore", "DialogRestore", "OK",
          "MouseSettingsFailed", "WebLinkFailed", "WebLinkRefused", "AutoStartFailed", "AutoStartNotKept",
          "AutoStartRefused"}},
        {&g_langMouseCommon, {"OK", "Cancel", "Save"}},
        {&g_langMouseHome,
         {"OpenMain",
          "Exit",
          "PleaseEnter",
          "ClickIn",
          "PairTips_z",
          "RepairDevice",
          "NoApear",
          "NewVerTips",
          "NoPair",
          "ErrorDevice",
          "MakeMaro",
          "MaxThree",
          "Repair",
          "EnterDelay",
          "EnterKey",
          "ComKey",
          "Version",
          "Others",
          "AutoOpen",
          "WindowSet",
          "WiredMode",
          "NoDevice",
          "NotDevice",
          "LabelTip",
          "SameDevice",
          "NoRecieve",
          "NoUSB",
          "Error",
          "ErrorFile",
          "MultiDongle",
          "MultiMouse",
          "WarnUpdate",
          "ReadyUpdate",
          "FlashRunning",
          "OnRun",
          "CheckUpdate",
          "Cancel",
          "SaveFailRecord",
          "SaveFailSettings",
          "SaveFailMacro",
          "SaveFailVersion",
          "SaveFailUnreadable",
          "UserFolderOtherOwner",
          "UserFolderOpenParent",
          "UserFolderForeignParent",
          "UserFolderForeignEntry",
          "UserFolderSecondName",
          "UserFolderWritableByOthers"}},
        {&g_langMouseInfoTips, {"DialogOffline", "TimeOut", "DialogUpdating"}},
        {&g_langMouseKey,
         {"Import",
          "Export",
          "KeyDebounceTime",
          "ButtonDown",
          "ButtonUp",
          "RollerDebounceTime",
          "DebounceTime",
          "configName",
          "DialogKeepLeftKey",
          "DialogConfigError",
          "DialogEConfigMismatch",
          "DialogExportFail",
          "DialogDebounceTips",
          "DialogFireKeyTimes",
          "DialogFireKeyInterval",
          "DialogFireKeyTips",
          "0x0183",
          "0x00CD",
          "0x00B5",
          "0x00B6",
          "0x00B7",
          "0x00E2",
          "0x00E9",
          "0x00EA",
          "0x018A",
          "0x0192",
          "0x0194",
          "0x0223",
          "0x0221",
          "0x0225",
          "0x0224",
          "0x0226",
          "0x0227",
          "0x022A"}},
        {&g_langMouseLight,
         {"DPIEffect", "Speed", "Brightness", "LightMode", "MovingOffLight", "Preview", "CustomColor", "Preset",
          "receiverLight", "receiver", "PreviewLightsTips", "default"}},
        {&g_langMouseMacro,
         {"MacroList",
          "KeyList",
          "NewMacro",
          "randomDelay",
          "Delete",
          "Modify",
          "StartRecord",
          "StopRecord",
          "AutoDelay",
          "DefaultDelay",
          "UntilThisReleased",
          "UntilAnyPressed",
          "UntilThisPressed",
          "CycleTimes",
          "InsertEvent",
          "Delay",
          "MacroSeond",
          "MacroExport",
          "Rename",
          "MacroImport",
          "DialogSelectMacroFirst",
          "DialogInputMacroName",
          "DialogStopRecordFirst",
          "DialogSameMacroName",
          "DialogMaxMacroKey",
          "DialogDeleteMacro",
          "DialogMacroFromMouse",
          "DialogMacroFromMouseRepeat",
          "DialogMacroFromMouseBoth",
          "DialogMacroNameInvalid",
          "DialogMacroImportFail",
          "DialogMacroFileFail",
          "DialogMacroFolderRefused",
          "DialogMacroTooLong",
          "DialogMacroDamaged"}},
        {&g_langMousePair, {"DialogPairTips", "StartPair", "Pairing", "PairFail", "PairSuccess", "PairTool", "Pair"}},
        {&g_langMouseSensor,
         {"DPISetting", "ReportRate", "SensorSetting", "SensorMode", "SensorModeTips", "LOD", "LODTips", "MotionSync",
          "MotionSyncTips", "Performance", "PerformanceTips", "Ripple", "RippleTips", "Angle", "AngleTips"}},
        {&g_langMouseUpdate,
         {"UpgradeTips", "Upgrade", "DialogUpgradeStart", "DialogUpgradeUpgrading", "DialogUpgradeFail",
          "DialogUpgradeSuccess"}},
        {&g_langKeyboardUpdate, {"newTips"}},
    };
    return keys;
}

// Option-list keys, with how many texts each key holds.
const QVector<std::tuple<const LanguageTable*, QString, int>>& RequiredListKeys()
{
    // The table belongs to each entry because the same key occurs in several tables; "0", for
    // example, is looked up in eight of them. The number is an exact count of texts, not a
    // minimum. The list is a selection: unlike the section tables, these tables are not checked
    // for further keys.
    static const QVector<std::tuple<const LanguageTable*, QString, int>> keys{
        {&g_langMouseKeyOptions, "0x0100", 4},
        {&g_langMouseKeyOptions, "0x0200", 4},
        {&g_langMouseKeyOptions, "0x0400", 1},
        {&g_langMouseKeyOptions, "0x1000", 1},
        {&g_langMouseKeyOptions, "0x0800", 1},
        {&g_langMouseKeyOptions, "7", 1},
        {&g_langMouseKeyOptions, "4", 1},
        {&g_langMouseKeyOptions, "5", 1},
        {&g_langMouseKeyOptions, "0", 1},
        {&g_langMouseKeyOptions, "B", 1},
        {&g_langMouseKeyOptions, "3", 1},
        {&g_langMouseKeyOptions, "6", 1},
        {&g_langMouseKeyOptions, "2", 1},
        {&g_langMouseKeyOptions, "1005", 1},
        {&g_langMouseKeyOptions, "0x00E9", 1},
        {&g_langMouseKeyOptions, "0x022A", 1},
        {&g_langMouseProfileOptions, "0", 1},
        {&g_langMouseInsertEventOptions, "0", 1},
        {&g_langMouseInsertEventOptions, "6", 1},
        {&g_langMouseRandomDelayList, "0", 1},
        {&g_langMouseRandomDelayList, "9", 1},
        {&g_langMousePerformanceOptions, "1", 1},
        {&g_langMousePerformanceOptions, "90", 1},
        {&g_langMouseDpiModeOptions, "0", 1},
        {&g_langMouseDpiModeOptions, "3", 1},
        {&g_langMouseDPIEffectOptions, "0", 1},
        {&g_langMouseDPIEffectOptions, "2", 1},
        {&g_langMouseLightModeOptions, "0", 1},
        {&g_langMouseLightModeOptions, "6", 1},
        {&g_langMouseReceiverList, "0", 1},
        {&g_langMouseReceiverList, "3", 1},
        {&g_langMouseStatusDescriptionList, "#42e81b", 1},
        {&g_langMouseStatusDescriptionList, "#f5b020", 1},
        {&g_langMouseStatusDescriptionList, "#f52c17", 1},
    };
    return keys;
}

// A failed QVERIFY returns from this helper only. The test is marked as failed, but the calling
// test function carries on with its next line.
void WriteFile(const QString& path, const QByteArray& bytes)
{
    // QFile creates a file but not its folders, so the parent path has to exist before the open.
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    // The file is flushed and closed when it goes out of scope at the end of the function, so a
    // loader called afterwards finds the full content.
    file.write(bytes);
}

// Simplified forms that Traditional Chinese writes otherwise (characters that both scripts
// share, such as 只, 后 or 准, are left out).
const QString SimplifiedOnly = QStringLiteral(
    "与个为义会传体关写击创动单厂双发变号吗启响唤坏处备复夹对导将帧应开当录扫报择损换据摆数无时显暂机条标检测灯"
    "灵点状环现电确离称稳类纹线组细统绪续缩网脑节获触计认让设试该语说请读调败质转轮轴载较输达过运进远连迟适选邮"
    "针键闭闲间随页顺预颜团队简");

// Walks the JSON tree depth first and appends each string value. Object keys are not collected,
// and numbers, booleans and nulls fall through all three branches. For example,
// {"a":{"b":"x"},"c":["y",1]} adds "x" and "y".
void CollectStrings(const QJsonValue& value, QStringList& texts)
{
    if (value.isString()) {
        texts << value.toString();
    } else if (value.isObject()) {
        for (const QJsonValue& member : value.toObject())
            CollectStrings(member, texts);
    } else if (value.isArray()) {
        for (const QJsonValue& element : value.toArray())
            CollectStrings(element, texts);
    }
}

// Reads the file directly instead of through the loader, so the texts of all its sections are
// covered, including ones that no table holds. A file that cannot be opened gives an empty list,
// which the calling test rejects.
QStringList ShippedJsonTexts(const QString& file)
{
    QFile json(platform::AppPaths::appDir() + "/Language/" + file);
    if (!json.open(QIODevice::ReadOnly))
        return {};
    QStringList texts;
    // Text that does not parse gives a null document, whose object() is empty. The list then stays
    // empty too, just as for a file that cannot be opened.
    CollectStrings(QJsonDocument::fromJson(json.readAll()).object(), texts);
    return texts;
}

} // namespace

// The language tables, g_companyInfo, ConfigIni and the application folder are shared by the whole
// process. Each load here is therefore preceded by ClearLanguageTables, and cleanup() puts the
// folder and the settings back between tests.
class LanguageShippedTest : public QObject {
    Q_OBJECT
private slots:
    // Qt Test runs this after each test function and each data row, even when a failed check has
    // left the test early.
    void cleanup()
    {
        // The folder has to be reset before ConfigIni reloads. In the other order the settings
        // would be read again from the temporary folder, which is already deleted when the test
        // function has returned.
        platform::AppPaths::setAppDirForTesting(QString());
        ConfigIni::Instance()->ReloadForTesting();
    }

    void shipped_languages_load_with_every_key()
    {
        // The tables outlive a test, so they are emptied first; the sizes checked below then count
        // this load alone.
        ClearLanguageTables();
        LanguageLoader().LoadLanguages();
        // The position in this list is the language index used in the rest of the test: 0 is
        // English, 1 is zh-CN and 2 is zh-TW.
        QCOMPARE(EnabledLanguageFiles(), (QStringList{"en.json", "zh-CN.json", "zh-TW.json"}));
        for (const auto& [table, keys] : RequiredSectionKeys()) {
            // Checked before the loop because at(index) below needs an entry for each of the three
            // indexes.
            QCOMPARE(table->size(), 3);
            for (int index = 0; index < 3; ++index) {
                // The message gives the language index and the key, such as "2 / Exit", since the
                // line number of a failure inside the loops tells neither.
                for (const QString& key : keys)
                    QVERIFY2(!LanguageText(*table, index, key).isEmpty(),
                             qPrintable(QString("%1 / %2").arg(index).arg(key)));
                // Nothing beyond the listed keys: a stray key would mean a sticky-section slip.
                QCOMPARE(table->at(index).uniqueKeys().size(), keys.size());
            }
        }
        for (const auto& [table, key, count] : RequiredListKeys()) {
            for (int index = 0; index < 3; ++index)
                QVERIFY2(LanguageTexts(*table, index, key).size() == count,
                         qPrintable(QString("%1 / %2").arg(index).arg(key)));
        }
        for (int index = 0; index < 3; ++index) {
            QCOMPARE(g_langMouseReceiverStatusList.at(index).size(), 3);
            // Used as prefixes: the program appends to them directly.
            QVERIFY(LanguageText(g_langMouseHome, index, "Version").endsWith(' '));
            // Taking out the digit 1 must leave something, so a name such as "Profile 1" passes
            // while a bare "1" does not.
            QVERIFY(!LanguageText(g_langMouseProfileOptions, index, "0").remove('1').isEmpty());
            // The mouse-button names of the macro editor differ from each other.
            QStringList buttons;
            // Commands 2 to 6 give five names. Two equal names would shrink the list to four once
            // the duplicates are removed.
            for (int command = 2; command <= 6; ++command)
                buttons << LanguageText(g_langMouseInsertEventOptions, index, QString::number(command));
            buttons.removeDuplicates();
            QCOMPARE(buttons.size(), 5);
        }
        // Texts differ between the languages.
        QVERIFY(LanguageText(g_langMouseHome, 0, "OnRun") != LanguageText(g_langMouseHome, 1, "OnRun"));
        // One pair of languages is compared by "OnRun" and the other by "Exit". Had the same file
        // been loaded under two neighbouring indexes, one of these checks would fail.
        QVERIFY(LanguageText(g_langMouseHome, 1, "Exit") != LanguageText(g_langMouseHome, 2, "Exit"));

        // There is one entry with four fields. The sizes are checked first because at(2) and at(3)
        // need them; field 1 is the maker line that the next test examines.
        QCOMPARE(g_companyInfo.size(), 1);
        QCOMPARE(g_companyInfo.first().size(), 4);
        QVERIFY(g_companyInfo.first().at(2).startsWith("https://"));
        QVERIFY(g_companyInfo.first().at(3).startsWith("https://"));
    }

    // Both Chinese pages show the maker line; the Traditional page shows zh-TW.json.
    void traditional_chinese_texts_hold_no_simplified_characters_data()
    {
        // Qt Test calls a _data function once, before the first row runs, so the load has to
        // happen here for g_companyInfo to be filled when the row is built.
        ClearLanguageTables();
        LanguageLoader().LoadLanguages();
        QTest::addColumn<QStringList>("texts");
        // value() gives an empty result for a missing entry where at() would assert. A missing
        // maker line thus becomes an empty text, which the test reports as a failure.
        QTest::newRow("maker line of Net.xml") << QStringList{g_companyInfo.value(0).value(1)};
        QTest::newRow("texts of zh-TW.json") << ShippedJsonTexts("zh-TW.json");
    }

    void traditional_chinese_texts_hold_no_simplified_characters()
    {
        QFETCH(QStringList, texts);
        // Without these two checks a missing file or an empty maker line would pass, because the
        // loops below would have nothing to look at.
        QVERIFY(texts.size() >= 1);
        QVERIFY(!texts.first().isEmpty());
        for (const QString& text : texts) {
            // Comparing one QChar at a time is enough, as each character of SimplifiedOnly fits in
            // a single UTF-16 unit. The message shows the whole text so that the faulty entry can
            // be found.
            for (const QChar c : text)
                QVERIFY2(!SimplifiedOnly.contains(c), qPrintable(text));
        }
    }

    // Each row gives the switch lines of Config.ini, the language files to create and the expected
    // result. Every created file carries its own code as the "OK" text, so the text found at an
    // index tells which file was loaded there.
    void enabled_languages_data()
    {
        QTest::addColumn<QByteArray>("switches");
        QTest::addColumn<QStringList>("present");  // files that exist in the language folder
        QTest::addColumn<QStringList>("expected"); // the OK text of each language index
        const QStringList all{"en", "zh-CN", "zh-TW", "ko", "de", "fr"};
        // Indexes count enabled languages only: with Korean alone switched on, ko gets index 0
        // although the other files exist as well.
        QTest::newRow("only Korean") << QByteArray("Korean=1") << all << QStringList{"ko"};
        // A number other than 1 also switches a language on, as Fr=2 shows, while Korean=0 leaves
        // it off.
        QTest::newRow("English, German and French")
            << QByteArray("English=1\nDe=1\nFr=2\nKorean=0") << all << QStringList{"en", "de", "fr"};
        // An enabled language whose file is missing keeps its place with empty texts. zh-TW
        // therefore stays at index 2 and does not move up to 1, which would pair it with the wrong
        // language.
        QTest::newRow("a file missing between two present")
            << QByteArray("English=1\nzh-CN=1\nzh-CNtr=1") << QStringList{"en", "zh-TW"}
            << QStringList{"en", "", "zh-TW"};
        QTest::newRow("no language enabled") << QByteArray("English=0") << all << QStringList{};
        // "yes" does not count as a number, so English is off and zh-CN moves to index 0.
        QTest::newRow("a switch that is no number is off")
            << QByteArray("English=yes\nzh-CN=1") << all << QStringList{"zh-CN"};
    }

    void enabled_languages()
    {
        QFETCH(QByteArray, switches);
        QFETCH(QStringList, present);
        QFETCH(QStringList, expected);

        // The folder and everything in it are deleted when this variable goes out of scope at the
        // end of the test.
        QTemporaryDir dir;
        WriteFile(dir.filePath("usersetting/Config.ini"), "[Option]\n" + switches + "\n");
        // For "ko" the file reads {"keyboard":{},"mouse":{"common":{"OK":"ko"}}}. All other
        // sections are left out on purpose of the size check on g_langMousePair below.
        for (const QString& code : present)
            WriteFile(dir.filePath("Language/" + code + ".json"),
                      "{\"keyboard\":{},\"mouse\":{\"common\":{\"OK\":\"" + code.toUtf8() + "\"}}}");
        // The order matters: first the folder, then the reload that reads Config.ini from it, and
        // only then the load that depends on both.
        platform::AppPaths::setAppDirForTesting(dir.path());
        ConfigIni::Instance()->ReloadForTesting();

        ClearLanguageTables();
        LanguageLoader().LoadLanguages();
        QCOMPARE(g_langMouseCommon.size(), expected.size());
        // The created files have no section for this table, yet it must have one entry per enabled
        // language, so that one index is valid across the tables.
        QCOMPARE(g_langMousePair.size(), expected.size());
        for (int index = 0; index < expected.size(); ++index)
            QCOMPARE(LanguageText(g_langMouseCommon, index, "OK"), expected.at(index));
        // An index one past the end gives an empty text and must not fail. In the row without
        // languages this is index 0 of an empty table.
        QCOMPARE(LanguageText(g_langMouseCommon, expected.size(), "OK"), QString());
        // When the whole class runs, earlier tests have filled this list from the shipped files,
        // so the check also shows that nothing of that load remains.
        QVERIFY(g_companyInfo.isEmpty()); // no Net.xml in this folder
    }
};

// No widgets are used here, so a QCoreApplication is enough and the test runs without a display.
QTEST_GUILESS_MAIN(LanguageShippedTest)
#include "tst_language_shipped.moc"
