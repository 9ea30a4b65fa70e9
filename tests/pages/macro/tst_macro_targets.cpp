// Every macro edit reaches its own file and its own mouse key: the macro page and the button
// page on a session of the simulated mouse, with macros bound to keys. However a row of the
// macro list becomes current, the page writes the shown events only to the shown macro, the
// context menu acts on its own row, a save reaches the saved macro's keys whatever is
// selected during the wait, and a rebuild from the mouse keeps what the user is editing.

#include "ActiveWindow.h"
#include "DialogAnswers.h"
#include "MacroBlocks.h"
#include "MacroTestFiles.h"
#include "WriterPageSupport.h"

#include "device/DeviceCache.h"
#include "device/FlashDataSetters.h"
#include "device/GlobalState.h"
#include "device/PostMsg.h"
#include "language/LanguageTables.h"
#include "pages/macro/Macro.h"
#include "pages/macro/MacroBlockCodec.h"
#include "pages/macro/MacroExport.h"
#include "pages/macro/MacroStore.h"
#include "pages/macro/UnsentMacros.h"
#include "widgets/FileChooser.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QScrollArea>
#include <QStackedWidget>
#include <QtTest>

#include <cstring>
#include <map>

using namespace macrotest;

namespace {

using Files = std::map<QString, QByteArray>; // macro name -> file bytes

const QByteArray kAlpha = "1\n0x04 1 0\n10ms\n0x04 1 1\n";
const QByteArray kBeta = "1\n0x05 1 0\n10ms\n0x05 1 1\n";
const QByteArray kGamma = "254\n0x06 1 0\n20ms\n0x06 1 1\n";
// alpha after the user's edit: a pause of 30 ms and a press of B added.
const QByteArray kAlphaEdited = kAlpha + "30ms\n0x05 1 0\n";
// gamma after the user's edit: a pause of 40 ms and a press of C added.
const QByteArray kGammaEdited = kGamma + "40ms\n0x06 1 0\n";

// The keys the macros are bound to: gamma on row 5 (key 3), alpha on row 4 (key 4); the
// binding action uses row 7 (key 6).
constexpr int kGammaKey = 3;
constexpr int kAlphaKey = 4;
constexpr int kBindKey = 6;

QString Text(const char* key)
{
    return LanguageText(g_langMouseMacro, g_languageIndex, QString::fromLatin1(key));
}

// Answers the next notice with OK, keeping its text.
void AnswerNotice(QString* text)
{
    kvtest::AnswerNextWith([text](SmallDialog& dialog) {
        *text = dialog.findChild<QLabel*>(QStringLiteral("label"))->text();
        kvtest::ClickIn(&dialog, "NewHong");
    });
}

// Presses Escape in the pop-up menu as soon as one is open.
void EscapeTheNextMenu()
{
    auto* timer = new QTimer;
    QObject::connect(timer, &QTimer::timeout, timer, [timer] {
        if (QWidget* popup = QApplication::activePopupWidget()) {
            QTest::keyClick(popup, Qt::Key_Escape);
            timer->deleteLater();
        }
    });
    timer->start(20);
}

} // namespace

class TstMacroTargets : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void everyActionTakesItsOwnMacro_data();
    void everyActionTakesItsOwnMacro();
    void savedEditReachesTheKey_data();
    void savedEditReachesTheKey();
    void saveRenamedWithinTheWaitSendsWhatItWrote();
    void rebuildKeepsTheShownMacro_data();
    void rebuildKeepsTheShownMacro();
    void rebuildNoticeSaysWhatDiffers_data();
    void rebuildNoticeSaysWhatDiffers();
    void cachedImageMakesOnlyMissingFiles_data();
    void cachedImageMakesOnlyMissingFiles();

private:
    QListWidget* List(const char* name) { return page_->findChild<QListWidget*>(QString::fromLatin1(name)); }
    QAbstractButton* Save() { return page_->findChild<QAbstractButton*>(QStringLiteral("Save")); }
    QListWidgetItem* Row(const QString& name);
    QPoint Centre(const QString& name) { return List("listWidgetHong")->visualItemRect(Row(name)).center(); }
    void Click(const QString& name);
    void FocusAwayAndBack();
    void Road(const QString& road);
    // The user's edit of the shown macro: a pause and a key press at the end.
    void Edit(int ms, const QString& key);
    QString Shown();
    QStringList ShownEvents();
    void Bind(const char* row, const QString& macro);
    // The language shown chosen again: the button page relabels its rows from the device
    // image, and the macro page takes the macros the keys hold into their files.
    void ChooseLanguage();
    // The mouse drops off the receiver and comes back: the device's data is read again.
    void ReadAgain();
    QAction* MenuAction(const QString& row, int action);

    std::unique_ptr<buttontest::WriterPage> buttons_;
    std::unique_ptr<Macro> page_;
    std::unique_ptr<QMenu> menu_;
};

void TstMacroTargets::init()
{
    buttons_ = std::make_unique<buttontest::WriterPage>();
    QVERIFY(QDir().mkpath(MacroStore::Folder()));
    WriteFile(MacroStore::PathFor(QStringLiteral("alpha")), kAlpha);
    WriteFile(MacroStore::PathFor(QStringLiteral("beta")), kBeta);
    WriteFile(MacroStore::PathFor(QStringLiteral("gamma")), kGamma);
    kvtest::ClearAnswers();
    page_ = std::make_unique<Macro>(nullptr);
    KVTEST_SHOW_ACTIVE(page_.get());
    QVERIFY(buttons_->Open());
    g_userEditEnabled = true;
    Bind("TopMusic", QStringLiteral("gamma"));
    Bind("StartPause", QStringLiteral("alpha"));
    // The model's image as an earlier visit of the device page left it.
    QVERIFY(WriteDeviceCache(g_selectedCacheName, buttons_->fixture.MouseRecord()));
    const FlashDataMap mouse = buttons_->fixture.MouseRecord();
    QCOMPARE(MacroBlockBytes(mouse.MacroBlocks[kGammaKey]), MacroFileBlock(QStringLiteral("gamma"), kGamma));
    QCOMPARE(MacroBlockBytes(mouse.MacroBlocks[kAlphaKey]), MacroFileBlock(QStringLiteral("alpha"), kAlpha));
}

void TstMacroTargets::cleanup()
{
    menu_.reset();
    page_.reset();
    QCOMPARE(kvtest::PendingAnswers(), 0);
    kvtest::ClearAnswers();
    buttons_.reset();
}

QListWidgetItem* TstMacroTargets::Row(const QString& name)
{
    const auto found = List("listWidgetHong")->findItems(name, Qt::MatchExactly);
    if (found.size() != 1)
        qFatal("no row %s", qPrintable(name));
    return found.first();
}

void TstMacroTargets::Click(const QString& name)
{
    QTest::mouseClick(List("listWidgetHong")->viewport(), Qt::LeftButton, {}, Centre(name));
}

// The focus leaves the macro list and comes back to it.
void TstMacroTargets::FocusAwayAndBack()
{
    KVTEST_SHOW_ACTIVE(page_.get()); // the button page's window was shown last
    page_->findChild<QWidget*>(QStringLiteral("DelayTime"))->setFocus(Qt::OtherFocusReason);
    List("listWidgetHong")->setFocus(Qt::OtherFocusReason);
    QTRY_VERIFY(List("listWidgetHong")->hasFocus());
}

void TstMacroTargets::ChooseLanguage()
{
    PostMsg::Instance()->EmitSigAllLanguage(g_languageIndex);
    QVERIFY(kvtest::Settle());
}

void TstMacroTargets::ReadAgain()
{
    QVERIFY(buttons_->ReadAgain());
}

// A way by which the row of gamma becomes current, or selected, other than a click.
void TstMacroTargets::Road(const QString& road)
{
    KVTEST_SHOW_ACTIVE(page_.get()); // the button page's window was shown last
    QListWidget* list = List("listWidgetHong");
    if (road == "right press") {
        QTest::mousePress(list->viewport(), Qt::RightButton, {}, Centre("gamma"));
        QTest::mouseRelease(list->viewport(), Qt::RightButton, {}, Centre("gamma"));
    } else if (road == "arrow keys") {
        list->setFocus(Qt::MouseFocusReason);
        QTest::keyClick(list, Qt::Key_Down);
        QTest::keyClick(list, Qt::Key_Down);
    } else if (road == "End") {
        list->setFocus(Qt::MouseFocusReason);
        QTest::keyClick(list, Qt::Key_End);
    } else if (road == "typed letter") {
        list->setFocus(Qt::MouseFocusReason);
        QTest::keyClick(list, Qt::Key_G);
    } else if (road == "context menu then Escape") {
        QTest::mousePress(list->viewport(), Qt::RightButton, {}, Centre("gamma"));
        EscapeTheNextMenu();
        QContextMenuEvent event(QContextMenuEvent::Mouse, Centre("gamma"),
                                list->viewport()->mapToGlobal(Centre("gamma")));
        QApplication::sendEvent(list->viewport(), &event);
        QTest::mouseRelease(list->viewport(), Qt::RightButton, {}, Centre("gamma"));
    } else if (road == "page switch") {
        page_->hide();
        FocusAwayAndBack();
    } else if (road == "language choice") {
        ChooseLanguage();
        FocusAwayAndBack();
    }
}

void TstMacroTargets::Edit(int ms, const QString& key)
{
    page_->AddDelayItem(ms);
    page_->AddKeyEventItem(key, true);
    QVERIFY(Save()->isEnabled());
}

QString TstMacroTargets::Shown()
{
    const QList<QListWidgetItem*> selected = List("listWidgetHong")->selectedItems();
    return selected.size() == 1 ? selected.first()->text() : QString();
}

QStringList TstMacroTargets::ShownEvents()
{
    QStringList events;
    QListWidget* list = List("listWidgetKey");
    for (int row = 0; row < list->count(); ++row)
        events << list->item(row)->text() + (list->item(row)->type() ? "^" : "");
    return events;
}

void TstMacroTargets::Bind(const char* row, const QString& macro)
{
    QVERIFY(buttons_->BindMacro(QLatin1String(row), macro));
}

// Action `action` (0 export, 1 rename, 2 delete) of the context menu opened over `row`.
QAction* TstMacroTargets::MenuAction(const QString& row, int action)
{
    menu_ = page_->ContextMenuFor(Centre(row));
    return menu_->actions().value(action);
}

void TstMacroTargets::everyActionTakesItsOwnMacro_data()
{
    QTest::addColumn<QString>("road");
    QTest::addColumn<QString>("action");
    for (const char* road : {"right press", "arrow keys", "End", "typed letter", "context menu then Escape",
                             "page switch", "language choice"}) {
        for (const char* action : {"Save", "Export", "binding", "Rename", "Delete", "Delete button"})
            QTest::addRow("%s, %s", road, action) << road << action;
    }
}

// alpha is shown with an edit not yet saved when the road reaches gamma, bound to a key.
void TstMacroTargets::everyActionTakesItsOwnMacro()
{
    QFETCH(QString, road);
    QFETCH(QString, action);
    Click("alpha");
    Edit(30, "B");
    const QStringList edited = ShownEvents();
    Road(road);
    // Only a click opens a macro: the keys move the current row and nothing else, so the
    // unsaved edit stays shown, and on offer to Save, with no file written.
    if (road == "arrow keys" || road == "End" || road == "typed letter")
        QCOMPARE(List("listWidgetHong")->currentItem(), Row("gamma"));
    Files files{{"alpha", kAlpha}, {"beta", kBeta}, {"gamma", kGamma}};
    QCOMPARE(MacroFolderFiles(), files);
    QCOMPARE(Shown(), QString("alpha"));
    QCOMPARE(ShownEvents(), edited);
    QVERIFY(Save()->isEnabled());

    FlashDataMap mouse = buttons_->fixture.MouseRecord();
    const auto block = [&mouse](int key) { return MacroBlockBytes(mouse.MacroBlocks[key]); };
    std::map<int, QByteArray> blocks;
    for (int key = 0; key < 16; ++key)
        blocks[key] = block(key);
    if (action == "Save") {
        QTest::mouseClick(Save(), Qt::LeftButton);
        files["alpha"] = kAlphaEdited;
        blocks[kAlphaKey] = MacroFileBlock("alpha", kAlphaEdited);
    } else if (action == "Export") {
        const QString path = buttons_->fixture.env.UserDir() + "/gamma.export";
        FileChooser::QueueAnswerForTesting(path);
        MenuAction("gamma", 0)->trigger();
        MacroExport exported;
        QCOMPARE(ReadMacroExport(ReadFile(path), &exported), ExportProblem::None);
        QCOMPARE(exported.name, QString("gamma"));
        QCOMPARE(exported.repeatCode, 254);
        QStringList events;
        for (const MacroExportItem& item : exported.items)
            events << item.text + (item.release ? "^" : "");
        QCOMPARE(events, (QStringList{"C", "20ms", "C^"}));
    } else if (action == "binding") {
        Bind("Button7", "gamma");
        blocks[kBindKey] = MacroFileBlock("gamma", kGamma);
    } else if (action == "Rename") {
        kvtest::AnswerNextActive([](SmallDialog& dialog) {
            QTest::keyClicks(dialog.findChild<QLineEdit*>(QStringLiteral("lineEdit")), QStringLiteral("delta"));
            kvtest::ClickIn(&dialog, "NewHong");
        });
        MenuAction("gamma", 1)->trigger();
        files.erase("gamma");
        files["delta"] = kGamma;
        blocks[kGammaKey] = MacroFileBlock("delta", kGamma);
    } else if (action.startsWith("Delete")) {
        // The menu's Delete takes its row, the button the shown macro.
        const QString target = action == "Delete" ? "gamma" : "alpha";
        QStringList deleted;
        const auto connection = connect(PostMsg::Instance(), &PostMsg::SigDeleteMacroButton, this,
                                        [&deleted](const QString& label) { deleted << label; });
        kvtest::AnswerNext("NewHong");
        if (action == "Delete")
            MenuAction("gamma", 2)->trigger();
        else
            QTest::mouseClick(page_->findChild<QAbstractButton*>(QStringLiteral("DeleteHong")), Qt::LeftButton);
        disconnect(connection);
        // The button page gives the keys that showed the macro their own function back.
        QCOMPARE(deleted, QStringList{Text("MacroSeond") + target});
        files.erase(target);
    }
    QVERIFY(kvtest::Settle());

    QCOMPARE(MacroFolderFiles(), files);
    mouse = buttons_->fixture.MouseRecord();
    for (int key = 0; key < 16; ++key)
        QVERIFY2(block(key) == blocks[key], qPrintable(QString("key %1").arg(key)));
    // Whatever the action took, the shown macro keeps its events, and an edit still unsaved
    // is still there for Save.
    if (action == "Delete button") {
        QCOMPARE(Shown(), QString());
        QVERIFY(ShownEvents().isEmpty());
        QVERIFY(!Save()->isEnabled());
        return;
    }
    QCOMPARE(Shown(), QString("alpha"));
    QCOMPARE(ShownEvents(), edited);
    QCOMPARE(Save()->isEnabled(), action != "Save");
}

void TstMacroTargets::savedEditReachesTheKey_data()
{
    QTest::addColumn<QString>("during");
    QTest::newRow("another macro clicked") << "click";
    QTest::newRow("a language chosen") << "language";
    QTest::newRow("the device read again") << "read";
    QTest::newRow("the mouse off line until after the wait") << "offline";
}

// gamma is saved with an edit; during the 1.5 s wait before its events go to its key, the
// user or the device does something else.
void TstMacroTargets::savedEditReachesTheKey()
{
    QFETCH(QString, during);
    Click("gamma");
    Edit(40, "C");
    QTimer::singleShot(300, this, [this, during] {
        if (during == "click")
            Click("alpha");
        else if (during == "language")
            ChooseLanguage();
        else if (during == "read")
            ReadAgain();
        else
            buttons_->fixture.SetMouseOnline(false);
    });
    QTest::mouseClick(Save(), Qt::LeftButton); // returns after the wait and the send
    QVERIFY(kvtest::Settle());
    if (during == "offline") {
        QCOMPARE(MacroBlockBytes(buttons_->fixture.MouseRecord().MacroBlocks[kGammaKey]),
                 MacroFileBlock("gamma", kGamma)); // nothing could be sent
        ReadAgain();                               // the mouse's older copy comes back with the device's data
        QVERIFY(kvtest::Settle());
    }
    QCOMPARE(ReadFile(MacroStore::PathFor("gamma")), kGammaEdited);
    QCOMPARE(MacroBlockBytes(buttons_->fixture.MouseRecord().MacroBlocks[kGammaKey]),
             MacroFileBlock("gamma", kGammaEdited));
    QCOMPARE(MacroBlockBytes(buttons_->fixture.MouseRecord().MacroBlocks[kAlphaKey]), MacroFileBlock("alpha", kAlpha));

    // Later rebuilds from the mouse find what was saved there.
    ChooseLanguage();
    ReadAgain();
    QCOMPARE(ReadFile(MacroStore::PathFor("gamma")), kGammaEdited);
    QCOMPARE(ReadFile(MacroStore::PathFor("alpha")), kAlpha);
}

// gamma is saved with an edit; during the wait before the send the user renames it delta and
// another program writes delta's file. The send carries the save to gamma's key under the new
// name; as the mouse's data is read back after it, the file follows the key, the page (which
// shows the macro) says so, and no mark is left.
void TstMacroTargets::saveRenamedWithinTheWaitSendsWhatItWrote()
{
    Click("gamma");
    Edit(40, "C");
    kvtest::AnswerNextActive([](SmallDialog& dialog) {
        QTest::keyClicks(dialog.findChild<QLineEdit*>(QStringLiteral("lineEdit")), QStringLiteral("delta"));
        kvtest::ClickIn(&dialog, "NewHong");
    });
    QString notice;
    AnswerNotice(&notice);
    QTimer::singleShot(300, this, [this] {
        MenuAction("gamma", 1)->trigger();
        WriteFile(MacroStore::PathFor("delta"), "254\n0x04 1 0\n");
    });
    QTest::mouseClick(Save(), Qt::LeftButton); // returns after the wait and the send
    QVERIFY(kvtest::Settle());
    QTRY_COMPARE(notice, Text("DialogMacroFromMouse").arg("delta"));
    QCOMPARE(MacroBlockBytes(buttons_->fixture.MouseRecord().MacroBlocks[kGammaKey]),
             MacroFileBlock("delta", kGammaEdited));
    QCOMPARE(MacroFolderFiles(), (Files{{"alpha", kAlpha}, {"beta", kBeta}, {"delta", kGammaEdited}}));
    UnsentMacros marks;
    marks.Load();
    QCOMPARE(marks.Names(), QStringList());
}

void TstMacroTargets::rebuildKeepsTheShownMacro_data()
{
    QTest::addColumn<QString>("rebuild");
    QTest::addColumn<int>("changedKey"); // the key whose macro the mouse holds otherwise, -1 none
    for (const char* rebuild : {"language", "read"}) {
        QTest::addRow("%s, mouse as the files", rebuild) << rebuild << -1;
        QTest::addRow("%s, another macro changed on the mouse", rebuild) << rebuild << kGammaKey;
        QTest::addRow("%s, the shown macro changed on the mouse", rebuild) << rebuild << kAlphaKey;
    }
}

// alpha is shown with an edit not yet saved when the page is rebuilt from the mouse.
void TstMacroTargets::rebuildKeepsTheShownMacro()
{
    QFETCH(QString, rebuild);
    QFETCH(int, changedKey);
    // The mouse's own version: the copy macro's events under the key's macro name.
    const QString changedName = changedKey == kAlphaKey ? "alpha" : "gamma";
    if (changedKey >= 0) {
        MacroBlock other;
        std::memcpy(&other, CopyMacroBlock(changedName.toLatin1()).constData(), sizeof other);
        const KeyAssignment assignment = buttons_->fixture.MouseRecord().KeyAssignments[changedKey];
        QVERIFY(SetKeyMacro(changedKey, &assignment, &other));
        QVERIFY(kvtest::Settle());
    }
    Click("alpha");
    Edit(30, "B");
    const QStringList edited = ShownEvents();
    QString notice;
    if (changedKey == kAlphaKey)
        AnswerNotice(&notice);

    if (rebuild == "language")
        ChooseLanguage();
    else
        ReadAgain();

    const QByteArray mouseCopy = "1\n0x01 0 0\n15ms\n0x06 1 0\n20ms\n0x06 1 1\n5ms\n0x01 0 1\n";
    QCOMPARE(ReadFile(MacroStore::PathFor("gamma")),
             changedKey == kGammaKey ? QByteArray("254" + mouseCopy.mid(1)) : kGamma);
    QCOMPARE(Shown(), QString("alpha"));
    if (changedKey == kAlphaKey) {
        // The page follows the file and says so.
        QCOMPARE(notice, Text("DialogMacroFromMouse").arg("alpha"));
        QCOMPARE(ReadFile(MacroStore::PathFor("alpha")), mouseCopy);
        QCOMPARE(ShownEvents(), (QStringList{"LCtrl", "15ms", "C", "20ms", "C^", "5ms", "LCtrl^"}));
        QVERIFY(!Save()->isEnabled());
        return;
    }
    QCOMPARE(ReadFile(MacroStore::PathFor("alpha")), kAlpha);
    QCOMPARE(ShownEvents(), edited);
    QVERIFY(Save()->isEnabled());
    QTest::mouseClick(Save(), Qt::LeftButton);
    QCOMPARE(ReadFile(MacroStore::PathFor("alpha")), kAlphaEdited);
    QCOMPARE(MacroBlockBytes(buttons_->fixture.MouseRecord().MacroBlocks[kAlphaKey]),
             MacroFileBlock("alpha", kAlphaEdited));
}

void TstMacroTargets::rebuildNoticeSaysWhatDiffers_data()
{
    QTest::addColumn<bool>("otherEvents");
    QTest::addColumn<int>("repeat"); // the key's repeat code on the mouse
    QTest::addColumn<QString>("notice");
    QTest::newRow("other events") << true << 1 << "DialogMacroFromMouse";
    QTest::newRow("another repeat mode") << false << 255 << "DialogMacroFromMouseRepeat";
    QTest::newRow("both") << true << 253 << "DialogMacroFromMouseBoth";
}

// alpha is shown when the mouse's data comes in with another version of it: the page shows
// the mouse's version, and its notice names the macro and says what differs.
void TstMacroTargets::rebuildNoticeSaysWhatDiffers()
{
    QFETCH(bool, otherEvents);
    QFETCH(int, repeat);
    QFETCH(QString, notice);
    KeyAssignment assignment = buttons_->fixture.MouseRecord().KeyAssignments[kAlphaKey];
    assignment.Value2 = quint8(repeat);
    MacroBlock block = buttons_->fixture.MouseRecord().MacroBlocks[kAlphaKey];
    if (otherEvents)
        std::memcpy(&block, CopyMacroBlock("alpha").constData(), sizeof block);
    QVERIFY(SetKeyMacro(kAlphaKey, &assignment, &block));
    QVERIFY(kvtest::Settle());
    Click("alpha");
    QString shown;
    AnswerNotice(&shown);

    ReadAgain();

    QCOMPARE(shown, Text(notice.toLatin1().constData()).arg("alpha"));
    const QByteArray events = otherEvents ? QByteArray("0x01 0 0\n15ms\n0x06 1 0\n20ms\n0x06 1 1\n5ms\n0x01 0 1\n")
                                          : kAlpha.mid(2);
    QCOMPARE(ReadFile(MacroStore::PathFor("alpha")), QByteArray::number(repeat) + "\n" + events);
    QCOMPARE(Shown(), QString("alpha"));
}

void TstMacroTargets::cachedImageMakesOnlyMissingFiles_data()
{
    QTest::addColumn<QString>("meanwhile"); // what became of alpha's file while the mouse was away
    QTest::newRow("file gone") << "gone";
    QTest::newRow("file changed") << "changed";
    QTest::newRow("renamed") << "renamed";
}

// The tile is clicked while the mouse is away: the pages show the model's cached image, whose
// key 4 holds alpha. A key's macro whose file is gone gets its file back from the image and is
// listed; a file that is there is never written over, and a name the user has given another
// name since is not made again.
void TstMacroTargets::cachedImageMakesOnlyMissingFiles()
{
    QFETCH(QString, meanwhile);
    buttons_->fixture.SetMouseOnline(false);
    Files files{{"alpha", kAlpha}, {"beta", kBeta}, {"gamma", kGamma}};
    if (meanwhile == "gone") {
        QVERIFY(QFile::remove(MacroStore::PathFor("alpha")));
        files.erase("alpha");
    } else if (meanwhile == "changed") {
        WriteFile(MacroStore::PathFor("alpha"), kAlphaEdited);
        files["alpha"] = kAlphaEdited;
    } else {
        kvtest::AnswerNextActive([](SmallDialog& dialog) {
            QTest::keyClicks(dialog.findChild<QLineEdit*>(QStringLiteral("lineEdit")), QStringLiteral("delta"));
            kvtest::ClickIn(&dialog, "NewHong");
        });
        MenuAction("alpha", 1)->trigger();
        QVERIFY(kvtest::Settle());
        files.erase("alpha");
        files["delta"] = kAlpha;
    }
    QCOMPARE(MacroFolderFiles(), files);
    // Home, and the program started again, its list holding the files there are; the tile
    // is clicked.
    PostMsg::Instance()->EmitSigMainPageChange();
    menu_.reset();
    page_ = std::make_unique<Macro>(nullptr);
    QVERIFY(buttons_->Open());

    if (meanwhile == "gone")
        files["alpha"] = kAlpha;
    QCOMPARE(MacroFolderFiles(), files);
    QStringList listed;
    for (int row = 0; row < List("listWidgetHong")->count(); ++row)
        listed << List("listWidgetHong")->item(row)->text();
    listed.sort();
    QStringList names;
    for (const auto& [name, bytes] : files)
        names << name;
    QCOMPARE(listed, names);
    // The button page lists the macro its key shows.
    PostMsg::Instance()->EmitSigAddMacroButton();
    QCOMPARE(MacroChooserButton(buttons_->page.get(), QStringLiteral("alpha")) != nullptr, meanwhile != "renamed");
}

QTEST_MAIN(TstMacroTargets)
#include "tst_macro_targets.moc"
