// The macro page against the simulated mouse: the shown macro's events become a key's macro
// in the mouse's memory, and a key's macro read from the mouse becomes a macro of the list
// and its file, byte for byte.

#include "DialogAnswers.h"
#include "FailingWrites.h"
#include "MacroBlocks.h"
#include "MacroTestFiles.h"
#include "PageFixture.h"

#include "device/FlashDataSetters.h"
#include "device/GlobalState.h"
#include "device/PostMsg.h"
#include "language/LanguageTables.h"
#include "pages/macro/Macro.h"
#include "pages/macro/MacroBlockCodec.h"
#include "pages/macro/MacroStore.h"

#include <QDir>
#include <QLabel>
#include <QListWidget>
#include <QtTest>

#include <cstring>
#include <memory>
#include <utility>

using namespace macrotest;

namespace {

// "Copy": LCtrl down, 15 ms, C down, 20 ms, C up, 5 ms, LCtrl up; cycle twice.
const QByteArray kCopyFile = "2\n0x01 0 0\n15ms\n0x06 1 0\n20ms\n0x06 1 1\n5ms\n0x01 0 1\n";
// A key event as (kind, code).
using KeyCode = QPair<int, int>;
using KeyCodes = QVector<KeyCode>;

// Every entry of the macro key table: the keyboard usages that have a name (the empty
// name's 0 included), the eight modifier bits, the five mouse-button bits.
KeyCodes KeyTable()
{
    KeyCodes table{{1, 0x00}};
    for (const auto& [first, last] : {std::pair(0x04, 0x31), std::pair(0x33, 0x57), std::pair(0x59, 0x63)}) {
        for (int code = first; code <= last; ++code)
            table.append({1, code});
    }
    table.append({1, 0x65});
    for (int bit = 0x01; bit <= 0x80; bit <<= 1)
        table.append({0, bit});
    for (int bit = 0x01; bit <= 0x10; bit <<= 1)
        table.append({4, bit});
    return table;
}

// A block named "Mouse" holding `events`, pressed and released in turn, each with a pause
// of its own; the last pause has no item in the editor and is 0.
MacroBlock BlockOf(const KeyCodes& events)
{
    MacroBlock block;
    std::memset(&block, 0, sizeof block);
    std::memcpy(block.Name, "Mouse", 5);
    block.NameLength = 5;
    block.EventCount = quint8(events.size());
    for (int i = 0; i < events.size(); ++i) {
        const bool last = i + 1 == events.size();
        block.Events[i] = KeyEvent{quint8(i % 2), quint8(events[i].first), quint16(events[i].second),
                                   last ? 0u : quint32(5 + i)};
    }
    return block;
}

QByteArray KeyLines(int events)
{
    QByteArray lines("1\n");
    for (int i = 0; i < events; ++i)
        lines += QByteArray(i ? "10ms\n" : "") + "0x04 1 0\n";
    return lines;
}

} // namespace

Q_DECLARE_METATYPE(KeyCodes)
Q_DECLARE_METATYPE(FailingWrites::Folder)

class TestMacroBridge : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void listToKey();
    void keyToListAndFile();
    void keyToListToKey();
    void keyTableRoundTrip_data();
    void keyTableRoundTrip();
    void knownNameNoSecondEntry();
    void deviceNamesNotTaken_data();
    void deviceNamesNotTaken();
    void unwrittenMacroIsNotListed_data();
    void unwrittenMacroIsNotListed();
    void downloadSendsTheSavedFile();
    void oversizeRefused_data();
    void oversizeRefused();

private:
    Macro& Page();
    QListWidget* List(const char* name) { return Page().findChild<QListWidget*>(QString::fromLatin1(name)); }
    void Select(const QString& name);
    QStringList MacroNames();
    // Stores `block` for key `key` with a macro assignment, on the mouse.
    void StoreOnMouse(int key, const MacroBlock& block);

    std::unique_ptr<kvtest::PageFixture> fixture_;
    std::unique_ptr<Macro> page_;
};

void TestMacroBridge::init()
{
    fixture_ = std::make_unique<kvtest::PageFixture>();
    QVERIFY(QDir().mkpath(MacroStore::Folder()));
    WriteFile(MacroStore::PathFor(QStringLiteral("Copy")), kCopyFile);
    WriteFile(MacroStore::PathFor(QStringLiteral("Empty")), QByteArray());
    kvtest::ClearAnswers();
    Page();
    QVERIFY(fixture_->Open());
    g_userEditEnabled = true;
}

void TestMacroBridge::cleanup()
{
    page_.reset();
    QCOMPARE(kvtest::PendingAnswers(), 0);
    kvtest::ClearAnswers();
    fixture_.reset();
}

Macro& TestMacroBridge::Page()
{
    if (!page_)
        page_ = std::make_unique<Macro>(nullptr);
    return *page_;
}

void TestMacroBridge::Select(const QString& name)
{
    QListWidget* list = List("listWidgetHong");
    const auto found = list->findItems(name, Qt::MatchExactly);
    QCOMPARE(found.size(), 1);
    list->setCurrentItem(found.first());
    QMetaObject::invokeMethod(&Page(), "on_listWidgetHong_clicked", Q_ARG(QModelIndex, list->currentIndex()));
}

QStringList TestMacroBridge::MacroNames()
{
    QStringList names;
    QListWidget* list = List("listWidgetHong");
    for (int row = 0; row < list->count(); ++row)
        names << list->item(row)->text();
    return names;
}

void TestMacroBridge::StoreOnMouse(int key, const MacroBlock& block)
{
    const KeyAssignment assignment{uint8_t(KeyFunctionType::Macro), uint8_t(key), 3};
    QVERIFY(SetKeyMacro(key, &assignment, &block));
    QVERIFY(kvtest::Settle());
}

void TestMacroBridge::listToKey()
{
    const FlashDataMap before = fixture_->MouseRecord();
    Select(QStringLiteral("Copy"));
    PostMsg::Instance()->EmitSigMacroDownLoadData(QStringLiteral("Copy"), 5);
    QVERIFY(kvtest::Settle());

    const FlashDataMap mouse = fixture_->MouseRecord();
    QCOMPARE(MacroBlockBytes(mouse.MacroBlocks[5]), CopyMacroBlock("Copy"));
    // The key's assignment goes out as it stood; no other key changes.
    QCOMPARE(QByteArray(reinterpret_cast<const char*>(&mouse.KeyAssignments), int(sizeof mouse.KeyAssignments)),
             QByteArray(reinterpret_cast<const char*>(&before.KeyAssignments), int(sizeof before.KeyAssignments)));
    for (int key = 0; key < 16; ++key) {
        if (key != 5)
            QCOMPARE(MacroBlockBytes(mouse.MacroBlocks[key]), MacroBlockBytes(before.MacroBlocks[key]));
    }
    QCOMPARE(List("listWidgetHong")->currentItem()->text(), QStringLiteral("Copy"));
    QCOMPARE(List("listWidgetKey")->count(), 7);
}

void TestMacroBridge::keyToListAndFile()
{
    MacroBlock block;
    std::memcpy(&block, CopyMacroBlock("Copy").constData(), sizeof block);
    std::memcpy(block.Name, "Mouse", 5);
    block.NameLength = 5;
    StoreOnMouse(7, block);
    Select(QStringLiteral("Copy"));
    fixture_->hub.clear();

    // The file is written in one save, the key's repeat code (3) first: nothing wrote it before.
    QVERIFY(!QFileInfo::exists(MacroStore::PathFor(QStringLiteral("Mouse"))));
    PostMsg::Instance()->EmitSigButtonToMacro(fixture_->MouseRecord(), 7);

    QCOMPARE(MacroNames(), QStringList({"Copy", "Mouse", "Empty"})); // after the shown macro's row
    // The shown macro stays shown: the rebuild is of another macro.
    QCOMPARE(List("listWidgetHong")->currentItem()->text(), QStringLiteral("Copy"));
    QCOMPARE(List("listWidgetHong")->selectedItems(), QList<QListWidgetItem*>{List("listWidgetHong")->currentItem()});
    QCOMPARE(List("listWidgetKey")->count(), 7);
    QCOMPARE(ReadFile(MacroStore::PathFor(QStringLiteral("Mouse"))), "3" + kCopyFile.mid(1));
    QCOMPARE(fixture_->hub.count(QStringLiteral("SigAddMacroButton")), 1);
}

void TestMacroBridge::keyToListToKey()
{
    MacroBlock block;
    std::memcpy(&block, CopyMacroBlock("Copy").constData(), sizeof block);
    std::memcpy(block.Name, "Mouse", 5);
    block.NameLength = 5;
    block.Events[3].DelayMs = 99; // the last pause has no item and comes back as 0
    StoreOnMouse(7, block);
    PostMsg::Instance()->EmitSigButtonToMacro(fixture_->MouseRecord(), 7);

    Select(QStringLiteral("Mouse"));
    PostMsg::Instance()->EmitSigMacroDownLoadData(QStringLiteral("Mouse"), 8);
    QVERIFY(kvtest::Settle());
    block.Events[3].DelayMs = 0;
    QCOMPARE(MacroBlockBytes(fixture_->MouseRecord().MacroBlocks[8]), MacroBlockBytes(block));
}

void TestMacroBridge::keyTableRoundTrip_data()
{
    QTest::addColumn<KeyCodes>("sent");
    QTest::addColumn<KeyCodes>("back");
    const KeyCodes table = KeyTable();
    QCOMPARE(table.size(), 109);
    const int half = table.size() / 2;
    QTest::newRow("key table, first part") << table.mid(0, half) << table.mid(0, half);
    QTest::newRow("key table, second part") << table.mid(half) << table.mid(half);
    // Keyboard codes that are modifier bits come back as the modifiers, the keypad's Enter
    // as Enter.
    QTest::newRow("colliding keyboard codes")
        << KeyCodes{{1, 0x01}, {1, 0x02}, {1, 0x80}, {1, 0x58}, {1, 0x40}, {1, 0x10}}
        << KeyCodes{{0, 0x01}, {0, 0x02}, {0, 0x80}, {1, 0x28}, {1, 0x40}, {1, 0x10}};
}

// Mouse to macro file to mouse: the macro a key holds becomes a macro of the editor, and
// the macro sent back from it holds the same bytes.
void TestMacroBridge::keyTableRoundTrip()
{
    QFETCH(KeyCodes, sent);
    QFETCH(KeyCodes, back);
    StoreOnMouse(7, BlockOf(sent));
    WriteFile(MacroStore::PathFor(QStringLiteral("Mouse")), "3\n");
    PostMsg::Instance()->EmitSigButtonToMacro(fixture_->MouseRecord(), 7);

    Select(QStringLiteral("Mouse"));
    PostMsg::Instance()->EmitSigMacroDownLoadData(QStringLiteral("Mouse"), 8);
    QVERIFY(kvtest::Settle());
    QCOMPARE(MacroBlockBytes(fixture_->MouseRecord().MacroBlocks[8]), MacroBlockBytes(BlockOf(back)));
}

void TestMacroBridge::knownNameNoSecondEntry()
{
    MacroBlock block;
    std::memcpy(&block, CopyMacroBlock("Copy").constData(), sizeof block);
    block.EventCount = 1;
    StoreOnMouse(2, block);
    PostMsg::Instance()->EmitSigButtonToMacro(fixture_->MouseRecord(), 2);
    QCOMPARE(MacroNames(), QStringList({"Copy", "Empty"}));
    // The file is rebuilt whole from the key: its repeat code and its one event.
    QCOMPARE(ReadFile(MacroStore::PathFor(QStringLiteral("Copy"))), QByteArray("3\n0x01 0 0\n"));
    // With no row current, a new name is added at the end.
    block.EventCount = 0;
    std::memcpy(block.Name, "Zed\0", 4);
    StoreOnMouse(3, block);
    PostMsg::Instance()->EmitSigButtonToMacro(fixture_->MouseRecord(), 3);
    QCOMPARE(MacroNames(), QStringList({"Copy", "Empty", "Zed"}));
    QCOMPARE(ReadFile(MacroStore::PathFor(QStringLiteral("Zed"))), QByteArray("3\n")); // no events
}

void TestMacroBridge::deviceNamesNotTaken_data()
{
    QTest::addColumn<QByteArray>("name");
    QTest::newRow("slash") << QByteArray("../Copy");
    QTest::newRow("backslash") << QByteArray("a\\b");
    QTest::newRow("empty") << QByteArray();
    QTest::newRow("dot dot") << QByteArray("..");
    QTest::newRow("hidden") << QByteArray(".ini");
}

void TestMacroBridge::deviceNamesNotTaken()
{
    QFETCH(QByteArray, name);
    MacroBlock block;
    std::memcpy(&block, CopyMacroBlock("Copy").constData(), sizeof block);
    std::memset(block.Name, 0, sizeof block.Name);
    std::memcpy(block.Name, name.constData(), size_t(name.size()));
    block.NameLength = quint8(name.size());
    StoreOnMouse(4, block);
    Select(QStringLiteral("Copy"));
    const QStringList files = QDir(MacroStore::Folder()).entryList(QDir::Files | QDir::Hidden);
    fixture_->hub.clear();

    PostMsg::Instance()->EmitSigButtonToMacro(fixture_->MouseRecord(), 4);

    QCOMPARE(MacroNames(), QStringList({"Copy", "Empty"}));
    QCOMPARE(List("listWidgetHong")->currentItem()->text(), QStringLiteral("Copy"));
    QCOMPARE(List("listWidgetKey")->count(), 7);
    QCOMPARE(QDir(MacroStore::Folder()).entryList(QDir::Files | QDir::Hidden), files);
    QCOMPARE(ReadFile(MacroStore::PathFor(QStringLiteral("Copy"))), kCopyFile);
    QCOMPARE(fixture_->hub.count(QStringLiteral("SigAddMacroButton")), 0);
}

void TestMacroBridge::unwrittenMacroIsNotListed_data()
{
    QTest::addColumn<FailingWrites::Folder>("folder");
    QTest::addColumn<QString>("name");
    QTest::newRow("read-only folder, new name") << FailingWrites::Folder::ReadOnly << "Mouse";
    QTest::newRow("full disk, new name") << FailingWrites::Folder::Writable << "Mouse";
    QTest::newRow("read-only folder, listed name") << FailingWrites::Folder::ReadOnly << "Copy";
    QTest::newRow("full disk, listed name") << FailingWrites::Folder::Writable << "Copy";
}

// A macro rebuilt from the mouse is listed once its file is written: on a disk that takes no
// file, a new name stays out of the list, and a listed macro keeps its entry and its old file.
void TestMacroBridge::unwrittenMacroIsNotListed()
{
    QFETCH(FailingWrites::Folder, folder);
    QFETCH(QString, name);
    MacroBlock block;
    std::memcpy(&block, CopyMacroBlock("Copy").constData(), sizeof block);
    QVERIFY(SetMacroBlockName(&block, name));
    StoreOnMouse(7, block);
    const FlashDataMap image = fixture_->MouseRecord();
    const QStringList files = QDir(MacroStore::Folder()).entryList(QDir::Files | QDir::Hidden);
    {
        FailingWrites failing(MacroStore::Folder(), folder);
        PostMsg::Instance()->EmitSigButtonToMacro(image, 7);
    }
    QCOMPARE(MacroNames(), QStringList({"Copy", "Empty"}));
    QCOMPARE(QDir(MacroStore::Folder()).entryList(QDir::Files | QDir::Hidden), files);
    QCOMPARE(ReadFile(MacroStore::PathFor(QStringLiteral("Copy"))), kCopyFile);

    // The next rebuild on a disk that takes the file lists the macro with it.
    PostMsg::Instance()->EmitSigButtonToMacro(image, 7);
    QVERIFY(MacroNames().contains(name));
    QCOMPARE(ReadFile(MacroStore::PathFor(name)), "3" + kCopyFile.mid(1));
}

// The key gets the macro's saved file, whichever macro the page shows and whatever is being
// edited there.
void TestMacroBridge::downloadSendsTheSavedFile()
{
    const QByteArray before = fixture_->MouseFlash();
    PostMsg* hub = PostMsg::Instance();
    g_userEditEnabled = false;
    hub->EmitSigMacroDownLoadData(QStringLiteral("Copy"), 1);
    g_userEditEnabled = true;
    hub->EmitSigMacroDownLoadData(QStringLiteral("Copy"), 16); // no such key
    hub->EmitSigMacroDownLoadData(QStringLiteral("Gone"), 1);  // no such macro
    QVERIFY(kvtest::Settle());
    QCOMPARE(fixture_->MouseFlash(), before);

    hub->EmitSigMacroDownLoadData(QStringLiteral("Co") + QChar(0) + QStringLiteral("py"), 1); // nothing shown
    Select(QStringLiteral("Empty"));
    Page().AddKeyEventItem(QStringLiteral("A"), true);        // not saved
    hub->EmitSigMacroDownLoadData(QStringLiteral("Copy"), 2); // another macro is shown
    hub->EmitSigMacroDownLoadData(QStringLiteral("Empty"), 3);
    QVERIFY(kvtest::Settle());
    const FlashDataMap mouse = fixture_->MouseRecord();
    QCOMPARE(MacroBlockBytes(mouse.MacroBlocks[1]), CopyMacroBlock("Copy"));
    QCOMPARE(MacroBlockBytes(mouse.MacroBlocks[2]), CopyMacroBlock("Copy"));
    QCOMPARE(MacroBlockBytes(mouse.MacroBlocks[3]), QByteArray("\x05"
                                                               "Empty",
                                                               6)
                                                        + QByteArray(int(sizeof(MacroBlock)) - 6, '\0'));
}

void TestMacroBridge::oversizeRefused_data()
{
    QTest::addColumn<int>("events");
    QTest::addColumn<bool>("sent");
    QTest::newRow("70 events go out") << 70 << true;
    QTest::newRow("71 events are refused") << 71 << false;
}

void TestMacroBridge::oversizeRefused()
{
    QFETCH(int, events);
    QFETCH(bool, sent);
    // A file with more events than a key holds, made elsewhere: the page lists it.
    WriteFile(MacroStore::PathFor(QStringLiteral("Long")), KeyLines(events));
    page_.reset();
    QVERIFY(MacroNames().contains(QStringLiteral("Long")));
    const QByteArray before = fixture_->MouseFlash();
    QString seen;
    if (!sent) {
        kvtest::AnswerNextWith([&seen](SmallDialog& dialog) {
            seen = dialog.findChild<QLabel*>(QStringLiteral("label"))->text();
            kvtest::ClickIn(&dialog, "NewHong");
        });
    }

    PostMsg::Instance()->EmitSigMacroDownLoadData(QStringLiteral("Long"), 6);
    QVERIFY(kvtest::Settle());

    const MacroBlock block = fixture_->MouseRecord().MacroBlocks[6];
    if (sent) {
        QCOMPARE(int(block.EventCount), 70);
        QCOMPARE(int(block.Events[69].Code), 0x04);
    } else {
        // The page's own notice of a file it does not open, naming it.
        QCOMPARE(seen,
                 LanguageText(g_langMouseMacro, g_languageIndex, QStringLiteral("DialogMacroTooLong")).arg("Long.ini"));
        QCOMPARE(fixture_->MouseFlash(), before); // never a cut macro
    }
}

QTEST_MAIN(TestMacroBridge)
#include "tst_macro_bridge.moc"
