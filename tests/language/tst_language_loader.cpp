// Language tables filled from small JSON files: the walker's section and kind
// switches, option lists, missing and broken files, and lookups.

#include "language/LanguageLoader.h"
#include "language/LanguageTables.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// JSON written with single quotes, to keep the fixtures readable.
QString J(const char* json)
{
    // Each single quote is replaced, so a fixture text cannot contain an apostrophe.
    return QString::fromUtf8(json).replace(QLatin1Char('\''), QLatin1Char('"'));
}

// Lets a data row name its table as plain text. A name used in a row must be listed here, since
// lookup dereferences the pointer it gets back. The receiver status list is absent because it
// holds pairs and not a LanguageTable.
const QMap<QString, LanguageTable*>& TablesByName()
{
    static const QMap<QString, LanguageTable*> tables{
        {"MouseHome", &g_langMouseHome},
        {"MouseKey", &g_langMouseKey},
        {"MouseCommon", &g_langMouseCommon},
        {"MousePair", &g_langMousePair},
        {"MouseSettings", &g_langMouseSettings},
        {"MouseMacro", &g_langMouseMacro},
        {"KeyboardCommon", &g_langKeyboardCommon},
        {"KeyboardUpdate", &g_langKeyboardUpdate},
        {"MouseKeyOptions", &g_langMouseKeyOptions},
        {"MouseDpiModeOptions", &g_langMouseDpiModeOptions},
        {"MouseLightModeOptions", &g_langMouseLightModeOptions},
        {"MouseProfileOptions", &g_langMouseProfileOptions},
        {"MouseInsertEventOptions", &g_langMouseInsertEventOptions},
        {"MouseStatusDescriptionList", &g_langMouseStatusDescriptionList},
        {"KeyboardTabList", &g_langKeyboardTabList},
        {"KeyboardKeyFunctions01", &g_langKeyboardKeyFunctions01},
        {"KeyboardKeyFunctions0A", &g_langKeyboardKeyFunctions0A},
        {"KeyboardInsertEventOptions", &g_langKeyboardInsertEventOptions},
    };
    return tables;
}

// Every table of both kinds, to check that nothing landed anywhere.
int TotalEntries(int index)
{
    int total = 0;
    for (const SectionTableRule& rule : SectionTableRules())
        total += rule.table->value(index).size();
    for (const ListTableRule& rule : ListTableRules())
        total += rule.table->value(index).size();
    // The receiver status list is not a LanguageTable, so it is added separately from the two rule
    // loops.
    return total + g_langMouseReceiverStatusList.value(index).size();
}

} // namespace

class LanguageLoaderTest : public QObject {
    Q_OBJECT

private:
    // Writes the files ("<missing>" writes none) and loads them in order.
    void Load(const QStringList& files)
    {
        // The tables are global and loading appends to them. Clearing makes the first file of this
        // call index 0.
        ClearLanguageTables();
        QStringList paths;
        for (int i = 0; i < files.size(); ++i) {
            const QString path = dir.filePath(QStringLiteral("lang%1.json").arg(i));
            // The directory is shared by all rows and the names repeat, so a file left by an
            // earlier row would otherwise turn up where "<missing>" is wanted.
            QFile::remove(path);
            if (files[i] != QLatin1String("<missing>")) {
                // The file object ends with this block, which flushes and closes the file before
                // the loader opens it.
                QFile file(path);
                QVERIFY(file.open(QIODevice::WriteOnly));
                file.write(files[i].toUtf8());
            }
            // The path is passed on even when no file was written, because the loader has to see
            // the gap to keep the later indexes right.
            paths << path;
        }
        // A new loader for each call starts without the section and kind reached by the row
        // before.
        LanguageLoader().LoadLanguageFiles(paths);
    }

    QTemporaryDir dir;

private slots:
    // Each row loads its files and then looks up one key in one table at one language index. An
    // empty list of texts means that nothing may be stored there.
    void lookup_data()
    {
        QTest::addColumn<QStringList>("files");
        QTest::addColumn<QString>("table");
        QTest::addColumn<int>("index");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QStringList>("texts"); // LanguageTexts, the one read last first

        // The members are visited as a, key, z. The name key is itself a section name, so it
        // changes the current section: A goes to MouseHome, while K and then Z go to MouseKey.
        const QString homeSticky = J("{'mouse':{'home':{'a':'A','key':'K','z':'Z'}}}");
        QTest::newRow("section key inside a section switches: a stays in home")
            << QStringList{homeSticky} << "MouseHome" << 0 << "a" << QStringList{"A"};
        QTest::newRow("the switching member lands in the new section")
            << QStringList{homeSticky} << "MouseKey" << 0 << "key" << QStringList{"K"};
        QTest::newRow("later members follow the switch")
            << QStringList{homeSticky} << "MouseKey" << 0 << "z" << QStringList{"Z"};
        QTest::newRow("... and are not in home") << QStringList{homeSticky} << "MouseHome" << 0 << "z" << QStringList{};

        // Within common, OK is stored first, then pair switches the section. The switch is not
        // undone when common ends, so zz, a member of the parent, lands in MousePair.
        const QString parentSticky = J("{'mouse':{'common':{'OK':'ok','pair':'P','x':'X'},'zz':'after'}}");
        QTest::newRow("switch reaches the parent's later members")
            << QStringList{parentSticky} << "MousePair" << 0 << "zz" << QStringList{"after"};
        QTest::newRow("members before the switch stay")
            << QStringList{parentSticky} << "MouseCommon" << 0 << "OK" << QStringList{"ok"};

        // Capital S sorts before small c, so the visit runs Settings, common, zz and the last text
        // falls into common. In file order zz would come before any section was set.
        QTest::newRow("keys are visited in code-unit order, not file order")
            << QStringList{J("{'mouse':{'zz':'last','common':{'a':'C'},'Settings':{'b':'S'}}}")} << "MouseCommon" << 0
            << "zz" << QStringList{"last"};
        QTest::newRow("a key written twice counts once, last value")
            << QStringList{J("{'mouse':{'home':{'t':'first','t':'second'}}}")} << "MouseHome" << 0 << "t"
            << QStringList{"second"};
        QTest::newRow("empty strings are not stored")
            << QStringList{J("{'mouse':{'home':{'e':''}}}")} << "MouseHome" << 0 << "e" << QStringList{};
        // The inner mouse object is empty but still changes the kind. The section stays common, so
        // x moves from the keyboard table to MouseCommon.
        QTest::newRow("mouse inside a section switches the kind")
            << QStringList{J("{'keyboard':{'common':{'mouse':{},'x':'X'}}}")} << "MouseCommon" << 0 << "x"
            << QStringList{"X"};
        QTest::newRow("keyboard strings go to keyboard tables")
            << QStringList{J("{'keyboard':{'common':{'x':'X'}}}")} << "KeyboardCommon" << 0 << "x" << QStringList{"X"};
        // The second file names neither a kind nor a section, yet its text lands in MousePair at
        // index 1. The order of the files therefore affects the result.
        QTest::newRow("kind and section carry over to the next file")
            << QStringList{J("{'mouse':{'pair':{'A':'1'}}}"), J("{'B':'2'}")} << "MousePair" << 1 << "B"
            << QStringList{"2"};

        // A repeated value replaces the earlier text here, whereas ProfileOptions and KeyOptions
        // below keep all of them. The difference belongs to the list, not to the JSON.
        QTest::newRow("dpiModeOptions keeps one text per key")
            << QStringList{J("{'mouse':{'dpiModeOptions':[{'value':1,'option':'A'},{'value':1,'option':'B'}]}}")}
            << "MouseDpiModeOptions" << 0 << "1" << QStringList{"B"};
        QTest::newRow("LightModeOptions keeps one text per key")
            << QStringList{J("{'mouse':{'LightModeOptions':[{'value':3,'option':'A'},{'value':3,'option':'B'}]}}")}
            << "MouseLightModeOptions" << 0 << "3" << QStringList{"B"};
        // Both texts are kept, and the lookup gives the latest first. LanguageText therefore
        // returns B.
        QTest::newRow("ProfileOptions keeps both, last first")
            << QStringList{J("{'mouse':{'ProfileOptions':[{'value':1,'option':'A'},{'value':1,'option':'B'}]}}")}
            << "MouseProfileOptions" << 0 << "1" << QStringList{"B", "A"};
        QTest::newRow("KeyOptions keep every label of a value")
            << QStringList{J("{'mouse':{'KeyOptions':[{'value':'0x0100','label':'L1'},{'value':'0x0100','label':'L2'},{"
                             "'value':'0x0100','label':'L3'}]}}")}
            << "MouseKeyOptions" << 0 << "0x0100" << QStringList{"L3", "L2", "L1"};
        // QJsonValue does not convert a string to a number, so the default of 0 is used and the
        // text is stored under that key, not dropped.
        QTest::newRow("a number value given as string reads as key 0")
            << QStringList{J("{'mouse':{'ProfileOptions':[{'value':'2','option':'S'}]}}")} << "MouseProfileOptions" << 0
            << "0" << QStringList{"S"};
        // QJsonValue::toInt rounds nothing: 2.5 is no whole number, so it gives the default 0 and
        // not 2.
        QTest::newRow("a fraction reads as key 0")
            << QStringList{J("{'mouse':{'ProfileOptions':[{'value':2.5,'option':'F'}]}}")} << "MouseProfileOptions" << 0
            << "0" << QStringList{"F"};
        QTest::newRow("a missing number reads as key 0")
            << QStringList{J("{'mouse':{'ProfileOptions':[{'option':'M'}]}}")} << "MouseProfileOptions" << 0 << "0"
            << QStringList{"M"};
        QTest::newRow("a negative whole number keeps its sign")
            << QStringList{J("{'mouse':{'ProfileOptions':[{'value':-3,'option':'N'}]}}")} << "MouseProfileOptions" << 0
            << "-3" << QStringList{"N"};
        QTest::newRow("a text field given a number reads as the empty key")
            << QStringList{J("{'mouse':{'KeyOptions':[{'value':7,'label':'Seven'}]}}")} << "MouseKeyOptions" << 0 << ""
            << QStringList{"Seven"};
        // The entry also has a value of 9, which must not become the key.
        QTest::newRow("InsertEventOptions are keyed by command")
            << QStringList{J("{'mouse':{'InsertEventOptions':[{'command':4,'value':9,'option':'Middle'}]}}")}
            << "MouseInsertEventOptions" << 0 << "4" << QStringList{"Middle"};
        // P is stored first and its child C afterwards under the same key 1, so the latest-first
        // lookup gives C, then P.
        QTest::newRow("children land in the same table after their parent")
            << QStringList{J("{'mouse':{'ProfileOptions':[{'value':1,'option':'P','children':[{'value':1,'option':'C'},"
                             "{'value':2,'option':'D'}]}]}}")}
            << "MouseProfileOptions" << 0 << "1" << QStringList{"C", "P"};
        QTest::newRow("nested children too")
            << QStringList{J("{'mouse':{'ProfileOptions':[{'value':1,'option':'P','children':[{'value':5,'option':'x','"
                             "children':[{'value':6,'option':'deep'}]}]}]}}")}
            << "MouseProfileOptions" << 0 << "6" << QStringList{"deep"};
        // The list is found by its own name, and the surrounding home section does not hide it.
        QTest::newRow("a list may sit inside a section")
            << QStringList{J("{'mouse':{'home':{'StatusDescriptionList':[{'value':'#42e81b','option':'Good'}]}}}")}
            << "MouseStatusDescriptionList" << 0 << "#42e81b" << QStringList{"Good"};
        // A list name counts only under its own kind. The same entry under mouse would be stored,
        // as the rows above show.
        QTest::newRow("a mouse list under the keyboard adds nothing")
            << QStringList{J("{'keyboard':{'ProfileOptions':[{'value':1,'option':'K'}]}}")} << "MouseProfileOptions"
            << 0 << "1" << QStringList{};
        QTest::newRow("a keyboard list under the mouse adds nothing")
            << QStringList{J("{'mouse':{'keyboardTabList':[{'value':1,'option':'T'}]}}")} << "KeyboardTabList" << 0
            << "1" << QStringList{};
        QTest::newRow("keyboard lists fill keyboard tables")
            << QStringList{J("{'keyboard':{'keyboardTabList':[{'value':1,'option':'T'}]}}")} << "KeyboardTabList" << 0
            << "1" << QStringList{"T"};
        // One JSON list feeds several tables, with the type of each entry choosing the table. This
        // row and the next load the same text and look up B, once under its own type and once
        // under the other.
        QTest::newRow("keyboard key functions are chosen by type")
            << QStringList{J("{'keyboard':{'keyboardKeyfunctions':[{'type':'0x01','value':'A','label':'a'},{'type':'"
                             "0x0A','value':'B','label':'b'}]}}")}
            << "KeyboardKeyFunctions0A" << 0 << "B" << QStringList{"b"};
        QTest::newRow("... and not kept under another type")
            << QStringList{J("{'keyboard':{'keyboardKeyfunctions':[{'type':'0x01','value':'A','label':'a'},{'type':'"
                             "0x0A','value':'B','label':'b'}]}}")}
            << "KeyboardKeyFunctions01" << 0 << "B" << QStringList{};

        // Both texts differ, so a German text that slid down to index 1 would be noticed.
        const QString english = J("{'mouse':{'common':{'OK':'OK'}}}");
        const QString german = J("{'mouse':{'common':{'OK':'Gut'}}}");
        QTest::newRow("a missing file keeps its index empty")
            << QStringList{english, "<missing>", german} << "MouseCommon" << 1 << "OK" << QStringList{};
        QTest::newRow("the language after a missing file keeps its index")
            << QStringList{english, "<missing>", german} << "MouseCommon" << 2 << "OK" << QStringList{"Gut"};
        // The text is cut off after a complete member. Nothing of it may be stored, not even the
        // part that could be read before the cut.
        QTest::newRow("bad JSON keeps its index empty")
            << QStringList{english, J("{'mouse':{'common':{'OK':'broken'"), german} << "MouseCommon" << 1 << "OK"
            << QStringList{};
        QTest::newRow("the language after bad JSON keeps its index")
            << QStringList{english, "{not json", german} << "MouseCommon" << 2 << "OK" << QStringList{"Gut"};
        // Two files fill indexes 0 and 1, so 2 is the first index out of range. The lookup has to
        // answer it with no texts and not with a failed access.
        QTest::newRow("an index past the last language gives nothing")
            << QStringList{english, german} << "MouseCommon" << 2 << "OK" << QStringList{};
        QTest::newRow("a negative index gives nothing")
            << QStringList{english} << "MouseCommon" << -1 << "OK" << QStringList{};
    }

    void lookup()
    {
        QFETCH(QStringList, files);
        QFETCH(QString, table);
        QFETCH(int, index);
        QFETCH(QString, key);
        QFETCH(QStringList, texts);
        QVERIFY(dir.isValid());

        Load(files);
        // Taken after loading, though the pointer itself is stable: the map refers to the global
        // tables, not to copies.
        const LanguageTable& t = *TablesByName().value(table);
        QCOMPARE(LanguageTexts(t, index, key), texts);
        // With no texts, value(0) gives a null string, so the same line covers both a hit and a
        // miss.
        QCOMPARE(LanguageText(t, index, key), texts.value(0));
        // This lookup lets a caller tell a missing text from a stored one: the fallback appears
        // only when the list is empty.
        QCOMPARE(LanguageTextIfAny(t, index, key, QStringLiteral("fallback")),
                 texts.isEmpty() ? QStringLiteral("fallback") : texts.first());

        // Every table has exactly one element per file.
        for (const SectionTableRule& rule : SectionTableRules())
            QCOMPARE(rule.table->size(), files.size());
        // The sizes must agree even for tables that received nothing and for files that were
        // missing or broken, because one language index is used with all tables.
        for (const ListTableRule& rule : ListTableRules())
            QCOMPARE(rule.table->size(), files.size());
        QCOMPARE(g_langMouseReceiverStatusList.size(), files.size());
    }

    // These documents hold texts or values that have no table to go to. They must be ignored, not
    // put into a neighbouring table.
    void stored_nowhere_data()
    {
        QTest::addColumn<QString>("json");
        QTest::newRow("keyboard has no home table") << J("{'keyboard':{'home':{'x':'X'}}}");
        QTest::newRow("keyboard has no sensor table") << J("{'keyboard':{'sensor':{'x':'X'}}}");
        // The kind is known but no section is, so there is no table to choose.
        QTest::newRow("strings before any section") << J("{'mouse':{'x':'X'}}");
        QTest::newRow("keyboard key function of type 0x04")
            << J("{'keyboard':{'keyboardKeyfunctions':[{'type':'0x04','value':'A','label':'a'}]}}");
        // The elements look like option entries, but without a list name no rule applies, and
        // their children are not taken either.
        QTest::newRow("a root array") << J("[{'value':1,'option':'A','children':[{'value':2,'option':'B'}]}]");
        QTest::newRow("a list of an unknown name") << J("{'mouse':{'Unknown':[{'value':1,'option':'A'}]}}");
        // A number, a string and a nested array stand where objects are expected. The list name is
        // a known one, so it is the elements that are passed over.
        QTest::newRow("elements that are not objects") << J("{'mouse':{'ProfileOptions':[1,'two',[3]]}}");
        QTest::newRow("numbers and nulls") << J("{'mouse':{'home':{'n':5,'b':true,'z':null}}}");
    }

    void stored_nowhere()
    {
        QFETCH(QString, json);
        Load({json});
        // Adding up all tables catches a text stored in the wrong place, which a check of one
        // expected table would miss.
        QCOMPARE(TotalEntries(0), 0);
    }

    // Unlike the keyed tables, this list is a sequence of pairs and is read from first to last. A
    // child follows its parent, so C comes after B. The number given as info becomes an empty text
    // without losing the entry, and the markup and the trailing space stay as written.
    void receiver_status_pairs_keep_file_order()
    {
        Load(
            {J("{'mouse':{'receiverStatusList':["
               "{'option':'<b>A</b> ','info':'first'},"
               "{'option':'B','info':7,'children':[{'option':'C','info':'third'}]}]}}")});
        const LanguagePairList expected{{"<b>A</b> ", "first"}, {"B", ""}, {"C", "third"}};
        QCOMPARE(g_langMouseReceiverStatusList.value(0), expected);
    }

    // The tables are cleared once, and then one loader reads the same file twice. The second call
    // must add index 1 and leave index 0 alone, so a caller who wants a fresh start has to clear
    // the tables first.
    void loading_again_appends_languages()
    {
        ClearLanguageTables();
        QFile file(dir.filePath("one.json"));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(J("{'mouse':{'common':{'OK':'OK'}}}").toUtf8());
        // Closed by hand because the object lives on to the end of the test, and unflushed text
        // would not be visible to the loader.
        file.close();
        LanguageLoader loader;
        loader.LoadLanguageFiles({file.fileName()});
        loader.LoadLanguageFiles({file.fileName()});
        QCOMPARE(g_langMouseCommon.size(), 2);
        QCOMPARE(LanguageText(g_langMouseCommon, 1, "OK"), QStringLiteral("OK"));
    }

    // Guards against a lookup that inserts an empty entry for an unknown key, as operator[] on a
    // non-const Qt map does. The one stored text must still be the only one after both lookups.
    void lookup_of_a_missing_key_changes_nothing()
    {
        Load({J("{'mouse':{'common':{'OK':'OK'}}}")});
        QCOMPARE(LanguageText(g_langMouseCommon, 0, "Nope"), QString());
        QCOMPARE(LanguageTexts(g_langMouseCommon, 0, "Nope"), QStringList());
        QCOMPARE(g_langMouseCommon.value(0).size(), 1);
    }
};

// Runs with a QCoreApplication, so no display is needed.
QTEST_GUILESS_MAIN(LanguageLoaderTest)
#include "tst_language_loader.moc"
