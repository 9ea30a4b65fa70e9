// One macro file, one answer on every road that reads it: the macro page and the button page
// on a session of the simulated mouse, a macro bound to a key, and its file as another program
// left it. Opening it, binding it, the send after a save (the file changed within the wait),
// the send of a saved macro the mouse has not taken yet (at the device's next data) and the
// import of the same events either take what the page shows or refuse the file with the notice
// that names it: nothing of a refused file reaches a key, and no file is changed.

#include "DialogAnswers.h"
#include "MacroBlocks.h"
#include "MacroTestFiles.h"
#include "WriterPageSupport.h"

#include "device/GlobalState.h"
#include "device/PostMsg.h"
#include "language/LanguageTables.h"
#include "pages/macro/Macro.h"
#include "pages/macro/MacroExport.h"
#include "pages/macro/MacroStore.h"
#include "widgets/FileChooser.h"

#include <QDir>
#include <QLabel>
#include <QListWidget>
#include <QTimer>
#include <QtTest>

#include <functional>

Q_DECLARE_METATYPE(MacroFileItem)

using namespace macrotest;

namespace {

using Items = QVector<MacroFileItem>;

// m as the page saved it, bound to row 4 (key 4); a bind goes to row 7 (key 6).
const QByteArray kSaved = "1\n0x04 1 0\n10ms\n0x04 1 1\n";
constexpr int kBoundKey = 4;
constexpr int kBindKey = 6;
constexpr int kWithinWaitMs = 300; // of the button page's 1.5 s before the send

// The macro page's text of `key`, naming `name` where the text does.
QString Named(const QString& key, const QString& name)
{
    const QString text = LanguageText(g_langMouseMacro, g_languageIndex, key);
    return text.contains(QLatin1String("%1")) ? text.arg(name) : text;
}

// The notices shown while `action` runs, each answered with its OK, by their texts.
QStringList NoticesDuring(const std::function<void()>& action)
{
    auto texts = std::make_shared<QStringList>();
    for (int i = 0; i < 4; ++i) {
        kvtest::AnswerNextWith([texts](SmallDialog& dialog) {
            *texts << dialog.findChild<QLabel*>(QStringLiteral("label"))->text();
            kvtest::ClickIn(&dialog, "NewHong");
        });
    }
    action();
    kvtest::Settle();
    kvtest::ClearAnswers();
    return *texts;
}

// `count` events, key and delay lines in turn.
QByteArray Events(int count)
{
    QByteArray file = "1\n";
    for (int i = 0; i < count; ++i)
        file += QByteArray(i ? "10ms\n" : "") + "0x04 1 0\n";
    return file;
}

Items EventItems(int count)
{
    Items items;
    for (int i = 0; i < count; ++i) {
        if (i > 0)
            items.append({QStringLiteral("10ms"), false});
        items.append({QStringLiteral("A"), false});
    }
    return items;
}

} // namespace

class TstMacroFilePaths : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void oneAnswerOnEveryRoad_data();
    void oneAnswerOnEveryRoad();

private:
    QListWidget* List(const char* name) { return page_->findChild<QListWidget*>(QString::fromLatin1(name)); }
    void Click(const QString& name);
    void Bind(const char* row, const QString& macro);
    // m shown, a pause and a key added, and saved: the call returns after the wait and the send.
    void EditAndSave();
    void ReadAgain();
    QByteArray Key(int key) { return MacroBlockBytes(buttons_->fixture.MouseRecord().MacroBlocks[key]); }
    Items ShownEvents();

    std::unique_ptr<buttontest::WriterPage> buttons_;
    std::unique_ptr<Macro> page_;
};

void TstMacroFilePaths::init()
{
    buttons_ = std::make_unique<buttontest::WriterPage>();
    QVERIFY(QDir().mkpath(MacroStore::Folder()));
    WriteFile(MacroStore::PathFor(QStringLiteral("m")), kSaved);
    kvtest::ClearAnswers();
    page_ = std::make_unique<Macro>(nullptr);
    page_->show();
    QVERIFY(QTest::qWaitForWindowExposed(page_.get()));
    QVERIFY(buttons_->Open());
    g_userEditEnabled = true;
    Bind("StartPause", QStringLiteral("m"));
    QCOMPARE(Key(kBoundKey), MacroFileBlock(QStringLiteral("m"), kSaved));
}

void TstMacroFilePaths::cleanup()
{
    page_.reset();
    QCOMPARE(kvtest::PendingAnswers(), 0);
    kvtest::ClearAnswers();
    buttons_.reset();
}

void TstMacroFilePaths::Click(const QString& name)
{
    QListWidget* list = List("listWidgetHong");
    const QList<QListWidgetItem*> found = list->findItems(name, Qt::MatchExactly);
    QVERIFY(found.size() == 1);
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(found.first()).center());
}

void TstMacroFilePaths::Bind(const char* row, const QString& macro)
{
    QVERIFY(buttons_->BindMacro(QLatin1String(row), macro));
}

void TstMacroFilePaths::EditAndSave()
{
    Click(QStringLiteral("m"));
    page_->AddDelayItem(30);
    page_->AddKeyEventItem(QStringLiteral("B"), true);
    QTest::mouseClick(page_->findChild<QAbstractButton*>(QStringLiteral("Save")), Qt::LeftButton);
    QVERIFY(kvtest::Settle());
}

void TstMacroFilePaths::ReadAgain()
{
    QVERIFY(buttons_->ReadAgain());
}

Items TstMacroFilePaths::ShownEvents()
{
    Items events;
    QListWidget* list = List("listWidgetKey");
    for (int row = 0; row < list->count(); ++row)
        events.append({list->item(row)->text(), list->item(row)->type() != 0});
    return events;
}

void TstMacroFilePaths::oneAnswerOnEveryRoad_data()
{
    QTest::addColumn<QString>("road");
    QTest::addColumn<QByteArray>("file"); // m's file as another program left it
    QTest::addColumn<QString>("refusal"); // the notice's language key; "" when the file is taken
    QTest::addColumn<Items>("exported");  // the same events in an export; none when it cannot hold them
    QTest::addColumn<QString>("importRefusal");
    struct Row {
        const char* name;
        QByteArray file;
        const char* refusal;
        Items exported;
        const char* importRefusal;
    };
    // 257 bytes in the file, 174 in the export: only the file's line is too long.
    const QString long257 = QString(85, QChar(0x5b8f)) + "ms";
    const Row rows[] = {
        // Only the space separates the tokens of a line: a tab is part of its token.
        {"a tab inside a pause",
         "1\n0x04 1 0\n5\tms\n0x04 1 1\n",
         "",
         {{"A", false}, {"5\tms", false}, {"A", true}},
         ""},
        {"a tab after the repeat code", "2\t\n0x04 1 0\n5ms\n0x04 1 1\n", "", {}, ""},
        {"a tab in a key line's code", "1\n0x04\t 1 0\n5ms\n0x04 1 1\n", "", {}, ""},
        {"a byte that is no UTF-8", "1\n0x04 1 0\n5\xffms\n0x04 1 1\n", "DialogMacroDamaged", {}, ""},
        {"a control character",
         "1\n0x04 1 0\n5ms\x1b\n0x04 1 1\n",
         "DialogMacroDamaged",
         {{"A", false}, {"5ms\x1b", false}, {"A", true}},
         "DialogMacroImportFail"},
        {"a line of 257 bytes",
         "1\n0x04 1 0\n" + long257.toUtf8() + "\n0x04 1 1\n",
         "DialogMacroTooLong",
         {{"A", false}, {long257, false}, {"A", true}},
         "DialogMacroTooLong"},
        {"71 events", Events(71), "DialogMacroTooLong", EventItems(71), "DialogMacroTooLong"},
    };
    for (const Row& row : rows) {
        for (const char* road : {"open", "bind", "send", "marked send", "import"}) {
            if (QByteArray(road) == "import" && row.exported.isEmpty())
                continue;
            QTest::addRow("%s, %s", row.name, road)
                << road << row.file << row.refusal << row.exported << row.importRefusal;
        }
    }
}

void TstMacroFilePaths::oneAnswerOnEveryRoad()
{
    QFETCH(QString, road);
    QFETCH(QByteArray, file);
    QFETCH(QString, refusal);
    QFETCH(Items, exported);
    QFETCH(QString, importRefusal);
    const QString path = MacroStore::PathFor(QStringLiteral("m"));
    const QByteArray bound = Key(kBoundKey);
    const QByteArray unbound = Key(kBindKey);
    const auto changeFile = [&path, &file] { WriteFile(path, file); };
    QString named = Named(refusal, QStringLiteral("m.ini"));
    QStringList notices;

    if (road == "open") {
        changeFile();
        notices = NoticesDuring([this] { Click(QStringLiteral("m")); });
        QCOMPARE(ShownEvents(), refusal.isEmpty() ? ParseMacroFile(file, g_mouseButtonName).items : Items());
    } else if (road == "bind") {
        changeFile();
        notices = NoticesDuring([this] { Bind("Button7", QStringLiteral("m")); });
        QCOMPARE(Key(kBindKey), refusal.isEmpty() ? MacroFileBlock(QStringLiteral("m"), file) : unbound);
        if (refusal.isEmpty()) {
            const int repeat = ParseMacroFile(file, g_mouseButtonName).repeatCode;
            QCOMPARE(int(buttons_->fixture.MouseRecord().KeyAssignments[kBindKey].Value2), repeat);
        }
    } else if (road == "send") {
        // Another program writes the file while the button page waits before the send.
        QTimer::singleShot(kWithinWaitMs, this, changeFile);
        notices = NoticesDuring([this] { EditAndSave(); });
    } else if (road == "marked send") {
        // The mouse goes away within the wait, so the saved macro stays marked as not yet on
        // it; the file changes meanwhile, and the mouse's data comes back.
        QTimer::singleShot(kWithinWaitMs, this, [this, changeFile] {
            buttons_->fixture.SetMouseOnline(false);
            changeFile();
        });
        notices = NoticesDuring([this] { EditAndSave(); });
        QCOMPARE(Key(kBoundKey), bound);
        notices += NoticesDuring([this] { ReadAgain(); });
    } else {
        named = Named(importRefusal, QStringLiteral("m.export"));
        const QString exportPath = buttons_->fixture.env.UserDir() + "/m.export";
        WriteFile(exportPath, WriteMacroExport(MacroExport{QStringLiteral("imp"), 1, [&exported] {
                                                               QVector<MacroExportItem> items;
                                                               for (const MacroFileItem& item : exported)
                                                                   items.append({item.text, item.release, {}, {}});
                                                               return items;
                                                           }()}));
        FileChooser::QueueAnswerForTesting(exportPath);
        notices = NoticesDuring([this] { QMetaObject::invokeMethod(page_.get(), "InPortMacro"); });
        QCOMPARE(ReadFile(MacroStore::PathFor(QStringLiteral("imp"))),
                 importRefusal.isEmpty() ? SerializeMacroFile(1, exported, g_mouseButtonName) : QByteArray("missing"));
        QCOMPARE(ShownEvents(), importRefusal.isEmpty() ? exported : Items());
        refusal = importRefusal;
        file = kSaved; // m stays as it was
    }

    if (refusal.isEmpty()) {
        QVERIFY2(notices.isEmpty(), qPrintable(notices.join('|')));
    } else {
        QVERIFY(!notices.isEmpty());
        for (const QString& notice : notices)
            QCOMPARE(notice, named);
    }
    QCOMPARE(ReadFile(path), file); // never replaced, by the page or by the mouse's copy
    // The key bound to m holds what the page shows of the file, or keeps what it held.
    const bool sent = road == "send" || road == "marked send";
    QCOMPARE(Key(kBoundKey), sent && refusal.isEmpty() ? MacroFileBlock(QStringLiteral("m"), file) : bound);
}

QTEST_MAIN(TstMacroFilePaths)
#include "tst_macro_filepaths.moc"
