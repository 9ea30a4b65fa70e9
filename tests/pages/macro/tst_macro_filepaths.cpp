// One macro file, one answer on every road that reads it: the macro page and the button page
// on a session of the simulated mouse, a macro bound to a key, and its file as another program
// left it, or something that cannot be read in its place. Opening it (after the mouse's data
// came in, the key holding what the file says), binding it, its export and the import of the
// same events either take every event the page shows, in its order, with the pause that
// follows it, or refuse the file with the notice that names it: nothing of a refused file
// reaches a key, and no file is changed. The send after a save takes what the save wrote,
// whatever another program wrote in the file within the wait; the send of a saved macro the
// mouse has not taken yet (at the device's next data) takes nothing of a file changed since
// the save: a refused one is told. At the mouse's data that follows (read back at once after
// the save's send) such a file follows the key, the difference told; one that cannot be read
// is left as it is.

#include "DialogAnswers.h"
#include "MacroBlocks.h"
#include "MacroTestFiles.h"
#include "PickedOddFile.h"
#include "WriterPageSupport.h"

#include "device/FlashDataSetters.h"
#include "device/GlobalState.h"
#include "device/PostMsg.h"
#include "language/LanguageTables.h"
#include "pages/macro/Macro.h"
#include "pages/macro/MacroExport.h"
#include "pages/macro/MacroStore.h"
#include "pages/macro/UnsentMacros.h"
#include "widgets/FileChooser.h"

#include <QDir>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QTimer>
#include <QtTest>

#include <cstring>
#include <functional>
#include <memory>
#include <unistd.h>

Q_DECLARE_METATYPE(MacroFileItem)

using namespace macrotest;

namespace {

using Items = QVector<MacroFileItem>;

// m as the page saved it, bound to row 4 (key 4); a bind goes to row 7 (key 6).
const QByteArray kSaved = "1\n0x04 1 0\n10ms\n0x04 1 1\n";
// m as EditAndSave saves it.
const QByteArray kEdited = kSaved + "30ms\n0x05 1 0\n";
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

// The block a key holds for m with these events (Action Kind Code(le16) DelayMs(le32) each, in
// hex); "" for the block of the file as the page reads it.
QByteArray HeldBlock(const QByteArray& hexEvents, const QByteArray& file)
{
    if (hexEvents.isEmpty())
        return MacroFileBlock(QStringLiteral("m"), file);
    const QByteArray events = QByteArray::fromHex(hexEvents);
    const QByteArray block = QByteArray("\x01m", 2) + QByteArray(29, '\0') + char(events.size() / 8) + events;
    return block + QByteArray(int(sizeof(MacroBlock)) - block.size(), '\0');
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
    void Bind(const char* row, const QString& macro, const std::function<void()>& whileOpen = {});
    // m shown, a pause and a key added, and saved: the call returns after the wait and the send.
    void EditAndSave();
    void ReadAgain();
    // The mouse's key `key` holds `block` for m, repeated `repeat` times.
    void StoreOnMouse(int key, const QByteArray& block, int repeat);
    // m's file as another program left it, or `odd` in its place: a FIFO, a folder, or the file
    // closed to its owner ("closed").
    void LeaveFile(const QString& path, const QByteArray& file, const QByteArray& odd);
    // Whether m's place holds what LeaveFile left there.
    bool LeftAsItWas(const QString& path, const QByteArray& file, const QByteArray& odd);
    QByteArray Key(int key) { return MacroBlockBytes(buttons_->fixture.MouseRecord().MacroBlocks[key]); }
    Items ShownEvents();

    std::unique_ptr<buttontest::WriterPage> buttons_;
    std::unique_ptr<Macro> page_;
    std::unique_ptr<PickedOddFile> odd_;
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
    odd_.reset();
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

void TstMacroFilePaths::Bind(const char* row, const QString& macro, const std::function<void()>& whileOpen)
{
    QVERIFY(buttons_->BindMacro(QLatin1String(row), macro, whileOpen));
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

void TstMacroFilePaths::StoreOnMouse(int key, const QByteArray& block, int repeat)
{
    MacroBlock stored;
    std::memcpy(&stored, block.constData(), sizeof stored);
    const KeyAssignment assignment{uint8_t(KeyFunctionType::Macro), uint8_t(key), uint8_t(repeat)};
    QVERIFY(SetKeyMacro(key, &assignment, &stored));
    QVERIFY(kvtest::Settle());
    QCOMPARE(Key(key), block);
}

void TstMacroFilePaths::LeaveFile(const QString& path, const QByteArray& file, const QByteArray& odd)
{
    if (odd.isEmpty()) {
        WriteFile(path, file);
    } else if (odd == "closed") {
        QVERIFY(QFile::setPermissions(path, QFileDevice::Permissions()));
    } else {
        QVERIFY(QFile::remove(path));
        odd_ = std::make_unique<PickedOddFile>(odd, path);
        QVERIFY(odd_->made());
    }
}

bool TstMacroFilePaths::LeftAsItWas(const QString& path, const QByteArray& file, const QByteArray& odd)
{
    if (odd.isEmpty())
        return ReadFile(path) == file;
    if (odd == "closed")
        return QFileInfo(path).isFile() && QFile::permissions(path) == QFileDevice::Permissions();
    return odd_ && odd_->standsAsMade() && !odd_->waitedOn();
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
    QTest::addColumn<QByteArray>("odd");  // or what stands in its place: "fifo", "folder", "closed"
    QTest::addColumn<QString>("refusal"); // the notice's language key; "" when the file is taken
    QTest::addColumn<Items>("shown");     // the events the page shows of the file
    QTest::addColumn<QByteArray>("held"); // the events a key takes, in hex ("" as the page reads the file)
    QTest::addColumn<Items>("exported");  // the same events in an export; none when it cannot hold them
    QTest::addColumn<QString>("importRefusal");
    struct Row {
        const char* name;
        QByteArray file;
        QByteArray odd;
        const char* refusal;
        Items shown;
        QByteArray held;
        Items exported;
        const char* importRefusal;
    };
    // 257 bytes in the file, 174 in the export: only the file's line is too long.
    const QString long257 = QString(85, QChar(0x5b8f)) + "ms";
    const char* damaged = "DialogMacroDamaged";
    const Items pauses = {{"A", false}, {"50ms", false}, {"A", true}, {"30ms", false}, {"B", false}, {"B", true}};
    const Items presses = {{"A", false}, {"A", true}};
    const Row rows[] = {
        // Only the space separates the tokens of a line: a tab is part of its token.
        {"a tab inside a pause",
         "1\n0x04 1 0\n5\tms\n0x04 1 1\n",
         "",
         "",
         {{"A", false}, {"5\tms", false}, {"A", true}},
         "",
         {{"A", false}, {"5\tms", false}, {"A", true}},
         ""},
        {"a tab after the repeat code",
         "2\t\n0x04 1 0\n5ms\n0x04 1 1\n",
         "",
         "",
         {{"A", false}, {"5ms", false}, {"A", true}},
         "",
         {},
         ""},
        {"a tab in a key line's code",
         "1\n0x04\t 1 0\n5ms\n0x04 1 1\n",
         "",
         "",
         {{"", false}, {"5ms", false}, {"A", true}},
         "",
         {},
         ""},
        {"a byte that is no UTF-8", "1\n0x04 1 0\n5\xffms\n0x04 1 1\n", "", damaged, {}, "", {}, ""},
        {"a control character",
         "1\n0x04 1 0\n5ms\x1b\n0x04 1 1\n",
         "",
         damaged,
         {},
         "",
         {{"A", false}, {"5ms\x1b", false}, {"A", true}},
         "DialogMacroImportFail"},
        {"a line of 257 bytes",
         "1\n0x04 1 0\n" + long257.toUtf8() + "\n0x04 1 1\n",
         "",
         "DialogMacroTooLong",
         {},
         "",
         {{"A", false}, {long257, false}, {"A", true}},
         "DialogMacroTooLong"},
        {"71 events", Events(71), "", "DialogMacroTooLong", {}, "", EventItems(71), "DialogMacroTooLong"},
        // Lines as another program writes them: every event in its order, each with the pause
        // that follows it, none made up.
        {"pauses after some events", "255\n0x04 1 0\n50ms\n0x04 1 1\n30ms\n0x05 1 0\n0x05 1 1\n", "", "", pauses,
         "0001040032000000"
         "010104001e000000"
         "0001050000000000"
         "0101050000000000",
         pauses, ""},
        {"presses without pauses", "1\n0x04 1 0\n0x04 1 1\n", "", "", presses,
         "0001040000000000"
         "0101040000000000",
         presses, ""},
        {"a last line without its line end",
         "1\n0x04 1 0\n5ms\n0x04 1 1",
         "",
         "",
         {{"A", false}, {"5ms", false}, {"A", true}},
         "0001040005000000"
         "0101040000000000",
         {},
         ""},
        {"a line that is no event", "1\n0x04 1 0\n5ms\n0x04 1 x\n", "", damaged, {}, "", {}, ""},
        // A file that cannot be read is no empty macro.
        {"a FIFO", "", "fifo", damaged, {}, "", {}, ""},
        {"a folder", "", "folder", damaged, {}, "", {}, ""},
        {"no read permission", "", "closed", damaged, {}, "", {}, ""},
    };
    for (const Row& row : rows) {
        for (const char* road : {"open", "bind", "send", "marked send", "export", "import"}) {
            if (QByteArray(road) == "import" && row.exported.isEmpty())
                continue;
            QTest::addRow("%s, %s", row.name, road) << road << row.file << row.odd << row.refusal << row.shown
                                                    << row.held << row.exported << row.importRefusal;
        }
    }
}

void TstMacroFilePaths::oneAnswerOnEveryRoad()
{
    QFETCH(QString, road);
    QFETCH(QByteArray, file);
    QFETCH(QByteArray, odd);
    QFETCH(QString, refusal);
    QFETCH(Items, shown);
    QFETCH(QByteArray, held);
    QFETCH(Items, exported);
    QFETCH(QString, importRefusal);
    if (odd == "closed" && ::geteuid() == 0)
        QSKIP("root reads a file of any mode");
    const QString path = MacroStore::PathFor(QStringLiteral("m"));
    const QByteArray bound = Key(kBoundKey);
    const QByteArray unbound = Key(kBindKey);
    const QByteArray heldBlock = refusal.isEmpty() ? HeldBlock(held, file) : QByteArray();
    const int repeat = ParseMacroFile(file, g_mouseButtonName).repeatCode;
    const auto changeFile = [this, &path, &file, &odd] { LeaveFile(path, file, odd); };
    // The mouse's key holds what the file says, and the mouse's data comes in.
    const auto keyHoldsFile = [&] {
        if (!refusal.isEmpty())
            return changeFile();
        StoreOnMouse(kBoundKey, heldBlock, repeat);
        changeFile();
        ReadAgain();
    };
    QString named = Named(refusal, QStringLiteral("m.ini"));
    QStringList notices;

    if (road == "open") {
        keyHoldsFile();
        notices = NoticesDuring([this] { Click(QStringLiteral("m")); });
        QCOMPARE(ShownEvents(), shown);
    } else if (road == "bind") {
        // The file changes while the chooser's macro list is open.
        notices = NoticesDuring([this, &changeFile] { Bind("Button7", QStringLiteral("m"), changeFile); });
        QCOMPARE(Key(kBindKey), refusal.isEmpty() ? heldBlock : unbound);
        if (refusal.isEmpty())
            QCOMPARE(int(buttons_->fixture.MouseRecord().KeyAssignments[kBindKey].Value2), repeat);
    } else if (road == "send") {
        // Another program writes the file while the button page waits before the send; the
        // mouse's data is read back once the mouse took it.
        QTimer::singleShot(kWithinWaitMs, this, changeFile);
        notices = NoticesDuring([this] { EditAndSave(); });
    } else if (road == "marked send") {
        // The mouse goes away within the wait, so the saved macro stays marked as not yet on
        // it; the file changes meanwhile, and the mouse's data comes back: the file is sent
        // no more.
        QTimer::singleShot(kWithinWaitMs, this, [this, changeFile] {
            buttons_->fixture.SetMouseOnline(false);
            changeFile();
        });
        notices = NoticesDuring([this] { EditAndSave(); });
        QCOMPARE(Key(kBoundKey), bound);
        notices += NoticesDuring([this] { ReadAgain(); });
    } else if (road == "export") {
        // m's row, from the list's context menu, while the page shows no macro.
        keyHoldsFile();
        const QString exportPath = buttons_->fixture.env.UserDir() + "/m.export";
        FileChooser::QueueAnswerForTesting(exportPath);
        QListWidget* list = List("listWidgetHong");
        const QPoint row =
            list->visualItemRect(list->findItems(QStringLiteral("m"), Qt::MatchExactly).value(0)).center();
        const std::unique_ptr<QMenu> menu = page_->ContextMenuFor(row);
        notices = NoticesDuring([&menu] { menu->actions().value(0)->trigger(); });
        // The file dialog is not asked for a refused file: its answer is still waiting.
        FileChooser::QueueAnswerForTesting(QStringLiteral("drained"));
        int waiting = 0;
        while (FileChooser::ChooseOpenFile(nullptr, QString(), QString()) != QLatin1String("drained"))
            ++waiting;
        QCOMPARE(waiting, refusal.isEmpty() ? 0 : 1);
        MacroExport written;
        if (refusal.isEmpty()) {
            QCOMPARE(ReadMacroExport(ReadFile(exportPath), &written), ExportProblem::None);
            QCOMPARE(written.repeatCode, ShownRepeatCode(repeat));
        }
        Items items;
        for (const MacroExportItem& item : written.items)
            items.append({item.text, item.release});
        QCOMPARE(items, shown);
        QCOMPARE(QFileInfo::exists(exportPath), refusal.isEmpty());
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
        // The imported macro bound to a key: the key takes the events the page shows.
        if (importRefusal.isEmpty()) {
            Bind("Button7", QStringLiteral("imp"));
            QByteArray importedBlock = heldBlock;
            importedBlock.replace(1, 3, "imp");
            importedBlock[0] = 3;
            QCOMPARE(Key(kBindKey), importedBlock);
        }
        refusal = importRefusal;
        file = kSaved; // m stays as it was
        odd.clear();
    }

    // The key bound to m holds what the page shows of the file, the save that the send after
    // it takes, or keeps what it held: a file another program changed since the save is not the
    // save, and no other send takes it. The saved macro's mark goes once the file is read as
    // another program's (a file that cannot be read tells nothing of what it holds).
    const bool sent = road == "send" || road == "marked send";
    const bool taken = refusal.isEmpty() && (road == "open" || road == "export");
    const QByteArray keyFile = road == "send" ? kEdited : kSaved;
    QCOMPARE(Key(kBoundKey), road == "send" ? MacroFileBlock(QStringLiteral("m"), kEdited) : taken ? heldBlock : bound);
    if (sent) {
        UnsentMacros marks;
        marks.Load();
        QCOMPARE(marks.Contains(QStringLiteral("m")), !odd.isEmpty());
    }
    // The mouse's data in once the mark has gone: the file follows the key, and what differs
    // from the macro the page shows is told, the one notice: the sends took the save, not the
    // file, and so refused nothing.
    if (sent && odd.isEmpty()) {
        QCOMPARE(ReadFile(path), keyFile);
        const QString told = MacroFromMouseNotice(ParseMacroFile(file, g_mouseButtonName),
                                                  ParseMacroFile(keyFile, g_mouseButtonName));
        QVERIFY(!told.isEmpty());
        QCOMPARE(notices, QStringList{Named(told, QStringLiteral("m"))});
        return;
    }
    if (refusal.isEmpty()) {
        QVERIFY2(notices.isEmpty(), qPrintable(notices.join('|')));
    } else {
        QVERIFY(!notices.isEmpty());
        for (const QString& notice : notices)
            QCOMPARE(notice, named);
    }
    QVERIFY(LeftAsItWas(path, file, odd)); // never replaced, by the page or by the mouse's copy
}

QTEST_MAIN(TstMacroFilePaths)
#include "tst_macro_filepaths.moc"
