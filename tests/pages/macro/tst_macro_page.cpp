#include "ActiveWindow.h"
#include "BytesRead.h"
#include "ClickCheckBox.h"
#include "DialogAnswers.h"
#include "ExportBytes.h"
#include "FailingWrites.h"
#include "MacroBlocks.h"
#include "MacroTestFiles.h"
#include "NativeNames.h"
#include "PickedOddFile.h"
#include "TestEnvironment.h"
#include "device/GlobalState.h"
#include "device/PostMsg.h"
#include "language/LanguageTables.h"
#include "pages/macro/Macro.h"
#include "pages/macro/MacroExport.h"
#include "pages/macro/MacroStore.h"
#include "platform/AppPaths.h"
#include "widgets/FileChooser.h"
#include "widgets/PagePictures.h"
#include "widgets/SameMacro.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QFrame>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTextEdit>
#include <QTextLayout>
#include <QtMath>
#include <QtTest>

#include <cstring>
#include <functional>

#include <sys/stat.h>
#include <unistd.h>

using namespace macrotest;

namespace {

using Events = QList<QPair<QString, bool>>; // (text, release)
// Builds an export's layout in a folder: the export goes to "shared/export.ini", the user's
// notes lie in "docs".
using ExportLayout = std::function<bool(const QDir&)>;

// The page's text of `key`, naming `name` where the text does; with its "%1" when no name is given.
QString Text(const char* key, const QString& name = QString())
{
    const QString text = LanguageText(g_langMouseMacro, g_languageIndex, QString::fromLatin1(key));
    return !name.isEmpty() && text.contains(QLatin1String("%1")) ? text.arg(name) : text;
}

// Answers the next name dialog: types `typed`, pastes `pasted`, then OK.
void AnswerName(const QString& typed, const QString& pasted = QString())
{
    kvtest::AnswerNextActive([typed, pasted](SmallDialog& dialog) {
        auto* edit = dialog.findChild<QLineEdit*>(QStringLiteral("lineEdit"));
        QVERIFY(edit);
        QTest::keyClicks(edit, typed);
        if (!pasted.isEmpty()) {
            QGuiApplication::clipboard()->setText(pasted);
            QTest::keyClick(edit, Qt::Key_V, Qt::ControlModifier);
        }
        kvtest::ClickIn(&dialog, "NewHong");
    });
}

// Answers the next notice with OK, keeping its text.
void AnswerNotice(QString* text)
{
    kvtest::AnswerNextWith([text](SmallDialog& dialog) {
        *text = dialog.findChild<QLabel*>(QStringLiteral("label"))->text();
        kvtest::ClickIn(&dialog, "NewHong");
    });
}

// A macro file of `items` events after the repeat line: key, delay, key, ...
QByteArray AlternatingFile(int items, const QByteArray& repeat = "1")
{
    QByteArray file = repeat + "\n";
    for (int i = 0; i < items; ++i)
        file += i % 2 ? "10ms\n" : "0x04 1 0\n";
    return file;
}

// The lines of a label's plain text as the label lays it out: their texts and drawn widths.
struct LabelLines {
    QStringList texts;
    QList<int> widths;
};

LabelLines LaidOut(const QLabel& label)
{
    LabelLines lines;
    QTextLayout layout(QString(label.text()).replace(QLatin1Char('\n'), QChar::LineSeparator), label.font());
    QTextOption option(label.alignment());
    option.setWrapMode(QTextOption::WordWrap);
    layout.setTextOption(option);
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(label.contentsRect().width());
        lines.texts << layout.text().mid(line.textStart(), line.textLength());
        lines.widths << qCeil(line.naturalTextWidth());
    }
    layout.endLayout();
    return lines;
}

// What an import clicked as a user does showed and cost.
struct ImportSeen {
    QString notice;   // the notice's text; empty when none showed
    qint64 ms = -1;   // from the click to the end of the import
    qint64 read = -1; // the bytes read from files meanwhile
};

} // namespace

Q_DECLARE_METATYPE(ExportLayout)

class TestMacroPage : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void standsInEveryLanguage_data();
    void standsInEveryLanguage();
    void listsTheMacroFolder();
    void showsEventsAndRepeatMode_data();
    void showsEventsAndRepeatMode();
    void repeatClickMarksChange();

    void newMacro();
    void hostileNames_data();
    void hostileNames();
    void renameMacro();
    void nameDialogKeys_data();
    void nameDialogKeys();
    void deleteMacro();
    void saveSendsSignalsInOrder();
    void failedSaveKeepsOldFile();
    void changeInARefusedFolderSaysSo();
    void aRefusedFileIsToldAsWhatItIs();
    void refusedWhileRecording();
    void contextMenus();
    void questionsNameTheirMacro_data();
    void questionsNameTheirMacro();
    void nothingActsOnAnUnselectedMacro_data();
    void nothingActsOnAnUnselectedMacro();
    void aClickedMacroStillActs();

    void roundTrip_data();
    void roundTrip();
    void importRefused_data();
    void importRefused();
    void importTakesFieldsOfAnyLengthAndMoreBytes_data();
    void importTakesFieldsOfAnyLengthAndMoreBytes();
    void importReadsTheFileOnce_data();
    void importReadsTheFileOnce();
    void longMacroFilesStayClosed_data();
    void longMacroFilesStayClosed();
    void fullLengthExportImports();
    void exportLeavesWhatIsNoFile_data();
    void exportLeavesWhatIsNoFile();
    void exportUnderALongName_data();
    void exportUnderALongName();
    void latin1NamesOpenTheirFileOrAreRefused_data();
    void latin1NamesOpenTheirFileOrAreRefused();
    void exportRefusesAWayOthersMayChange_data();
    void exportRefusesAWayOthersMayChange();
    void insertsStopAtTheLimit_data();
    void insertsStopAtTheLimit();
    void listAtTheLimitSavesAndReopens();
    void chooserShowsOnlyWhatWentIn_data();
    void chooserShowsOnlyWhatWentIn();
    void noticeTextsStayInsideTheNotice_data();
    void noticeTextsStayInsideTheNotice();

private:
    Macro& Page();
    QListWidget* List(const char* name) { return Page().findChild<QListWidget*>(QString::fromLatin1(name)); }
    template <typename T>
    T* Child(const char* name)
    {
        return Page().findChild<T*>(QString::fromLatin1(name));
    }
    void Click(const char* button) { Child<QAbstractButton>(button)->click(); }
    void Select(const QString& name);
    Events ShownEvents();
    void ClickEvent(int row);
    void Choose(int entry);
    void FocusAwayAndBack();
    QStringList MacroNames();
    ImportSeen ImportAsClicked(const QString& path);
    QStringList FolderFiles() { return QDir(MacroStore::Folder()).entryList(QDir::Files | QDir::Hidden); }

    std::unique_ptr<kvtest::TestEnvironment> env_;
    std::unique_ptr<Macro> page_;
    QStringList signals_;
    QVector<QMetaObject::Connection> connections_;
};

void TestMacroPage::init()
{
    env_ = std::make_unique<kvtest::TestEnvironment>(kvtest::TestEnvironment::ForHome());
    QVERIFY(QDir().mkpath(MacroStore::Folder()));
    kvtest::ClearAnswers();
    signals_.clear();
    PostMsg* hub = PostMsg::Instance();
    connections_ = {
        connect(hub, &PostMsg::SigDeleteMacroButton, this,
                [this](const QString& label) {
                    signals_ << "del:" + label + (page_ && List("listWidgetHong")->count() ? ":listed" : "");
                }),
        connect(hub, &PostMsg::SigMacroRename, this,
                [this](const QString& old, const QString& now) { signals_ << "ren:" + old + ">" + now; }),
        connect(hub, &PostMsg::SigUpDataMacro, this,
                [this](const QString& name, int index) { signals_ << "upd:" + name + ":" + QString::number(index); }),
    };
}

void TestMacroPage::cleanup()
{
    for (const auto& c : connections_)
        disconnect(c);
    page_.reset();
    QCOMPARE(kvtest::PendingAnswers(), 0);
    kvtest::ClearAnswers();
    env_.reset();
}

Macro& TestMacroPage::Page()
{
    if (!page_) {
        page_ = std::make_unique<Macro>(nullptr);
        kvtest::ShowActive(page_.get());
    }
    return *page_;
}

void TestMacroPage::Select(const QString& name)
{
    QListWidget* list = List("listWidgetHong");
    const auto found = list->findItems(name, Qt::MatchExactly);
    QCOMPARE(found.size(), 1);
    list->setCurrentItem(found.first());
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(found.first()).center());
}

Events TestMacroPage::ShownEvents()
{
    Events events;
    QListWidget* list = List("listWidgetKey");
    for (int row = 0; row < list->count(); ++row)
        events << qMakePair(list->item(row)->text(), list->item(row)->type() != 0);
    return events;
}

void TestMacroPage::ClickEvent(int row)
{
    QListWidget* list = List("listWidgetKey");
    list->scrollToItem(list->item(row));
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(row)).center());
    QCOMPARE(list->currentRow(), row);
}

// Picks entry `entry` of the insert chooser from its popup.
void TestMacroPage::Choose(int entry)
{
    auto* chooser = Child<QComboBox>("ChooseEvent");
    KVTEST_SHOW_ACTIVE(chooser);
    chooser->showPopup();
    QAbstractItemView* view = chooser->view();
    KVTEST_WAIT_ACTIVE(view);
    const QRect rect = view->visualRect(view->model()->index(entry, 0));
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, rect.center());
}

QStringList TestMacroPage::MacroNames()
{
    QStringList names;
    QListWidget* list = List("listWidgetHong");
    for (int row = 0; row < list->count(); ++row)
        names << list->item(row)->text();
    return names;
}

ImportSeen TestMacroPage::ImportAsClicked(const QString& path)
{
    Page();
    ImportSeen seen;
    FileChooser::QueueAnswerForTesting(path);
    AnswerNotice(&seen.notice);
    QElapsedTimer clock;
    clock.start();
    const qint64 readBefore = BytesReadSoFar();
    QMetaObject::invokeMethod(&Page(), "InPortMacro");
    seen.read = BytesReadSoFar() - readBefore;
    seen.ms = clock.elapsed();
    kvtest::ClearAnswers(); // the notice's answer, when none showed
    return seen;
}

void TestMacroPage::standsInEveryLanguage_data()
{
    QTest::addColumn<int>("language");
    QTest::newRow("en") << 0;
    QTest::newRow("zh-CN") << 1;
    QTest::newRow("zh-TW") << 2;
}

void TestMacroPage::standsInEveryLanguage()
{
    QFETCH(int, language);
    g_languageIndex = language;
    Macro& page = Page();
    QCOMPARE(page.size(), QSize(883, 630));
    for (const char* name : {"label", "label_2", "label_3", "AutoInsertDelayLabel", "ReUntilLabel", "ReUntilClickLabel",
                             "ReUntilLooseLabel"})
        QVERIFY2(!Child<QLabel>(name)->text().isEmpty(), name);
    for (const char* name :
         {"NewHong", "DeleteHong", "Amend", "DeleteKey", "Save", "StartRecord", "ReNumber", "DefaultDelay"})
        QVERIFY2(!Child<QAbstractButton>(name)->text().isEmpty(), name);
    QCOMPARE(Child<QAbstractButton>("NewHong")->text(), Text("NewMacro"));
    QVERIFY(!g_mouseButtonName[4].isEmpty());
    QVERIFY(Child<QCheckBox>("ReNumber")->isChecked());
    QCOMPARE(Child<QSpinBox>("NumberEdit")->value(), 1);
    QVERIFY(!Child<QAbstractButton>("Save")->isEnabled());
    QVERIFY(Child<QAbstractButton>("StopRecord")->isHidden());
    QVERIFY(!Child<QAbstractButton>("StartRecord")->isHidden());
    QVERIFY(Child<QWidget>("listWidgetHong")
                ->styleSheet()
                .contains(PagePictures::Dir(QStringLiteral("Macro")) + QStringLiteral("Up.png")));
}

void TestMacroPage::listsTheMacroFolder()
{
    // A save cut short leaves "<file>.XXXXXX" behind; it and files other than "*.ini" are no macros.
    // Nor is a file whose name the page could not open, save, rename or delete it under.
    for (const QString& name : QStringList{"A.ini", "b.ini", "C.ini", "notes.txt", "myxml.ini", "A.ini.x1Y2z3", "D.INI",
                                           "a\tb.ini", "x.ini.ini", "B:.ini", QString(40, 'L') + ".ini"})
        WriteFile(MacroStore::Folder() + "/" + name, "1\n");
    QCOMPARE(MacroNames(), (QStringList{"A", "b", "C"}));
    QCOMPARE(List("listWidgetHong")->currentRow(), -1);
}

void TestMacroPage::showsEventsAndRepeatMode_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<Events>("events");
    QTest::addColumn<QString>("checked");
    QTest::addColumn<int>("count");
    const Events example = {{"A", false}, {"50ms", false}, {"A", true}};
    QTest::newRow("count 1") << Fixture("press-delay-release.ini") << example << "ReNumber" << 1;
    QTest::newRow("until any") << Fixture("until-any-pressed.ini") << example << "ReUntilClick" << 1;
    QTest::newRow("until again") << QByteArray("253\n") << Events() << "ReUntil" << 1;
    QTest::newRow("until released") << QByteArray("254\n0x02 0 0\n") << Events{{"LShift", false}} << "ReUntilLoose"
                                    << 1;
    QTest::newRow("count 7") << QByteArray("7\n0x01 4 1\n") << Events{{"Left button", true}} << "ReNumber" << 7;
    QTest::newRow("count 251") << QByteArray("251\n") << Events() << "ReNumber" << 1;
    QTest::newRow("empty file keeps the controls") << QByteArray() << Events() << "ReNumber" << 1;
}

void TestMacroPage::showsEventsAndRepeatMode()
{
    QFETCH(QByteArray, bytes);
    QFETCH(Events, events);
    QFETCH(QString, checked);
    QFETCH(int, count);
    WriteFile(MacroStore::Folder() + "/m.ini", bytes);
    Select("m");
    QCOMPARE(ShownEvents(), events);
    QVERIFY(Child<QCheckBox>(checked.toLatin1().constData())->isChecked());
    QCOMPARE(Child<QSpinBox>("NumberEdit")->value(), count);
    // Showing a macro is no change of it.
    QVERIFY(!Child<QAbstractButton>("Save")->isEnabled());
    Click("Save");
    QVERIFY(signals_.isEmpty());
}

void TestMacroPage::repeatClickMarksChange()
{
    WriteFile(MacroStore::Folder() + "/m.ini", QByteArray());
    Select("m");
    QVERIFY(!Child<QAbstractButton>("Save")->isEnabled());
    kvtest::ClickCheckBox(Child<QCheckBox>("ReUntil"));
    QVERIFY(Child<QAbstractButton>("Save")->isEnabled());
    Click("Save");
    QCOMPARE(signals_, QStringList{"upd:m:1"});
    QCOMPARE(ReadFile(MacroStore::Folder() + "/m.ini"), QByteArray("253\n"));
}

void TestMacroPage::newMacro()
{
    Page();
    AnswerName("m1");
    Click("NewHong");
    QCOMPARE(MacroNames(), QStringList{"m1"});
    QCOMPARE(List("listWidgetHong")->currentItem()->text(), QString("m1"));
    QCOMPARE(ReadFile(MacroStore::Folder() + "/m1.ini"), QByteArray());
    // Cancel: nothing.
    kvtest::AnswerNext("NewHong_2");
    Click("NewHong");
    QCOMPARE(MacroNames(), QStringList{"m1"});
    // The same name again, or the name of a file the list does not show: the notice, no file touched.
    WriteFile(MacroStore::Folder() + "/m2.ini", "254\n");
    for (const char* name : {"m1", "m2"}) {
        QString notice;
        AnswerName(name);
        AnswerNotice(&notice);
        Click("NewHong");
        QCOMPARE(notice, Text("DialogSameMacroName"));
    }
    QCOMPARE(MacroNames(), QStringList{"m1"});
    QCOMPARE(ReadFile(MacroStore::Folder() + "/m2.ini"), QByteArray("254\n"));
    QVERIFY(signals_.isEmpty());
}

void TestMacroPage::hostileNames_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("pasted");
    QTest::addColumn<QString>("created"); // "" when refused with the notice
    QTest::newRow("typed slash is dropped") << "a/b"
                                            << ""
                                            << "ab";
    QTest::newRow("typed dot is dropped") << "a.b"
                                          << ""
                                          << "ab";
    QTest::newRow("typed backslash is dropped") << "a\\b"
                                                << ""
                                                << "ab";
    QTest::newRow("pasted slash") << ""
                                  << "a/b"
                                  << "";
    QTest::newRow("pasted parent") << ""
                                   << "../x"
                                   << "";
    QTest::newRow("pasted backslash") << ""
                                      << "..\\x"
                                      << "";
    QTest::newRow("pasted absolute") << ""
                                     << "/tmp/x"
                                     << "";
    QTest::newRow("pasted tab") << ""
                                << "a\tb"
                                << "";
    QTest::newRow("pasted line feed") << ""
                                      << "a\nb"
                                      << "";
    QTest::newRow("pasted hidden") << ""
                                   << ".h"
                                   << "";
    QTest::newRow("pasted ini") << ""
                                << "x.ini"
                                << "";
    QTest::newRow("pasted xml") << ""
                                << "myxml"
                                << "";
    QTest::newRow("pasted colon") << ""
                                  << "a:b"
                                  << "";
    QTest::newRow("pasted blanks only") << ""
                                        << "   "
                                        << "";
    QTest::newRow("pasted 40 letters are cut to 30") << "" << QString(40, 'a') << QString(30, 'a');
}

void TestMacroPage::hostileNames()
{
    QFETCH(QString, typed);
    QFETCH(QString, pasted);
    QFETCH(QString, created);
    Page();
    const QStringList before = QDir(MacroStore::Folder() + "/..").entryList(QDir::AllEntries | QDir::NoDotAndDotDot);
    QString notice;
    AnswerName(typed, pasted);
    const bool blank = pasted.trimmed().isEmpty() && typed.isEmpty();
    if (created.isEmpty() && !blank)
        AnswerNotice(&notice);
    Click("NewHong");
    if (created.isEmpty()) {
        QCOMPARE(notice, blank ? QString() : Text("DialogMacroNameInvalid"));
        QVERIFY(MacroNames().isEmpty());
        QVERIFY(FolderFiles().isEmpty());
    } else {
        QCOMPARE(MacroNames(), QStringList{created});
        QCOMPARE(FolderFiles(), QStringList{created + ".ini"});
    }
    QCOMPARE(QDir(MacroStore::Folder() + "/..").entryList(QDir::AllEntries | QDir::NoDotAndDotDot), before);
}

void TestMacroPage::renameMacro()
{
    WriteFile(MacroStore::Folder() + "/m1.ini", "1\n");
    WriteFile(MacroStore::Folder() + "/hidden.txt.ini", "2\n");
    Select("m1");
    AnswerName("m3");
    QMetaObject::invokeMethod(&Page(), "RenameMacro");
    QCOMPARE(MacroNames(), (QStringList{"hidden.txt", "m3"}));
    QCOMPARE(ReadFile(MacroStore::Folder() + "/m3.ini"), QByteArray("1\n"));
    QVERIFY(!QFile::exists(MacroStore::Folder() + "/m1.ini"));
    QCOMPARE(signals_, QStringList{"ren:m1>m3"});
    // The same name, another macro's name, a hostile name: refused, both files kept.
    for (const char* name : {"m3", "hidden.txt"}) {
        QString notice;
        AnswerName(QString(), name);
        AnswerNotice(&notice);
        QMetaObject::invokeMethod(&Page(), "RenameMacro");
        QCOMPARE(notice, Text("DialogSameMacroName"));
    }
    QString notice;
    AnswerName(QString(), "../m4");
    AnswerNotice(&notice);
    QMetaObject::invokeMethod(&Page(), "RenameMacro");
    QCOMPARE(notice, Text("DialogMacroNameInvalid"));
    QCOMPARE(FolderFiles(), (QStringList{"hidden.txt.ini", "m3.ini"}));
    QCOMPARE(signals_, QStringList{"ren:m1>m3"});
}

void TestMacroPage::nameDialogKeys_data()
{
    QTest::addColumn<bool>("rename");
    QTest::addColumn<int>("key");
    QTest::newRow("new, Return") << false << int(Qt::Key_Return);
    QTest::newRow("new, keypad Enter") << false << int(Qt::Key_Enter);
    QTest::newRow("new, Escape") << false << int(Qt::Key_Escape);
    QTest::newRow("rename, Return") << true << int(Qt::Key_Return);
    QTest::newRow("rename, keypad Enter") << true << int(Qt::Key_Enter);
    QTest::newRow("rename, Escape") << true << int(Qt::Key_Escape);
}

// The name dialogs end only by their buttons: Return, Enter and Escape typed into the shown
// dialog after a name take nothing and close nothing. Closed by the window system then, the
// dialog makes and renames nothing.
void TestMacroPage::nameDialogKeys()
{
    QFETCH(bool, rename);
    QFETCH(int, key);
    WriteFile(MacroStore::Folder() + "/m1.ini", "1\n");
    Select("m1");
    bool open = false;
    kvtest::AnswerNextActive([key, &open](SmallDialog& dialog) {
        auto* edit = dialog.findChild<QLineEdit*>(QStringLiteral("lineEdit"));
        QCOMPARE(dialog.focusWidget(), edit);
        QTest::keyClicks(edit, QStringLiteral("typed"));
        QTest::keyClick(edit, Qt::Key(key), key == Qt::Key_Enter ? Qt::KeypadModifier : Qt::NoModifier);
        QCoreApplication::processEvents();
        open = dialog.isVisible();
        QCOMPARE(edit->text(), QStringLiteral("typed"));
        dialog.close();
    });
    if (rename)
        QMetaObject::invokeMethod(&Page(), "RenameMacro");
    else
        Click("NewHong");
    QVERIFY(open);
    QCOMPARE(MacroNames(), QStringList{"m1"});
    QCOMPARE(FolderFiles(), QStringList{"m1.ini"});
}

void TestMacroPage::deleteMacro()
{
    WriteFile(MacroStore::Folder() + "/abc.ini", "1\n0x04 1 0\n");
    Select("abc");
    Page().AddKeyEventItem("B", true); // an unsaved change makes Save active
    QVERIFY(Child<QAbstractButton>("Save")->isEnabled());
    kvtest::AnswerNext("CloseButton"); // refused
    Click("DeleteHong");
    QCOMPARE(MacroNames(), QStringList{"abc"});
    kvtest::AnswerNext("NewHong");
    Click("DeleteHong");
    QCOMPARE(signals_, QStringList{"del:" + Text("MacroSeond") + "abc:listed"});
    QVERIFY(MacroNames().isEmpty());
    QCOMPARE(List("listWidgetHong")->currentRow(), -1);
    QVERIFY(ShownEvents().isEmpty());
    QVERIFY(FolderFiles().isEmpty());
    QVERIFY(!Child<QAbstractButton>("Save")->isEnabled()); // nothing left to save
}

void TestMacroPage::saveSendsSignalsInOrder()
{
    WriteFile(MacroStore::Folder() + "/n.ini", "1\n");
    Select("n");
    Page().AddKeyEventItem("A", true);
    Page().AddDelayItem(50);
    Page().AddKeyEventItem("A", false);
    Child<QSpinBox>("NumberEdit")->setValue(250);
    Click("Save");
    QCOMPARE(signals_, (QStringList{"upd:n:0", "upd:n:1"}));
    QCOMPARE(ReadFile(MacroStore::Folder() + "/n.ini"), QByteArray("250\n0x04 1 0\n50ms\n0x04 1 1\n"));
    QVERIFY(!Child<QAbstractButton>("Save")->isEnabled());
    // Nothing changed: written again, no signal.
    signals_.clear();
    Click("Save");
    QVERIFY(signals_.isEmpty());
}

void TestMacroPage::failedSaveKeepsOldFile()
{
    const QByteArray old = "254\n0x04 1 0\n";
    WriteFile(MacroStore::Folder() + "/m.ini", old);
    Select("m");
    Page().AddKeyEventItem("B", true);
    Page().AddKeyEventItem("B", false);
    QString notice;
    {
        FailingWrites failing(MacroStore::Folder());
        AnswerNotice(&notice);
        Click("Save");
    }
    QCOMPARE(notice, Text("DialogMacroFileFail"));
    QCOMPARE(ReadFile(MacroStore::Folder() + "/m.ini"), old);
    QCOMPARE(FolderFiles(), QStringList{"m.ini"});
    QVERIFY(signals_.isEmpty());
    QVERIFY(Child<QAbstractButton>("Save")->isEnabled());
    // The change is still there to be saved.
    Click("Save");
    QCOMPARE(signals_, QStringList{"upd:m:0"});
}

void TestMacroPage::refusedWhileRecording()
{
    WriteFile(MacroStore::Folder() + "/m.ini", "1\n");
    Select("m");
    Page().AddKeyEventItem("A", true);
    g_macroRecording = true;
    for (const char* button : {"NewHong", "DeleteHong", "Save"}) {
        kvtest::AnswerNext("NewHong");
        Click(button);
    }
    g_macroRecording = false;
    QCOMPARE(MacroNames(), QStringList{"m"});
    QCOMPARE(ReadFile(MacroStore::Folder() + "/m.ini"), QByteArray("1\n"));
    QVERIFY(Child<QAbstractButton>("Save")->isEnabled());
    QVERIFY(signals_.isEmpty());
}

// The focus leaves the macro list and comes back to it, as after a page switch.
void TestMacroPage::FocusAwayAndBack()
{
    KVTEST_SHOW_ACTIVE(&Page());
    Child<QWidget>("DelayTime")->setFocus(Qt::OtherFocusReason);
    List("listWidgetHong")->setFocus(Qt::OtherFocusReason);
    QVERIFY(List("listWidgetHong")->hasFocus());
}

void TestMacroPage::nothingActsOnAnUnselectedMacro_data()
{
    QTest::addColumn<QString>("road");
    QTest::addColumn<QString>("action");
    for (const char* road : {"empty part clicked", "rebuilt from the mouse"}) {
        for (const char* action : {"StartRecord", "Save", "DeleteHong", "rename"})
            QTest::addRow("%s, %s", road, action) << road << action;
    }
}

// No macro shows as selected: Qt may still have made a row current, which no action takes.
void TestMacroPage::nothingActsOnAnUnselectedMacro()
{
    QFETCH(QString, road);
    QFETCH(QString, action);
    const QByteArray first = "254\n0x04 1 0\n";
    WriteFile(MacroStore::Folder() + "/a.ini", first);
    WriteFile(MacroStore::Folder() + "/b.ini", "1\n");
    QListWidget* list = List("listWidgetHong");
    if (road == "empty part clicked") {
        const QRect last = list->visualItemRect(list->item(list->count() - 1));
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, QPoint(last.center().x(), last.bottom() + 40));
    } else {
        FlashDataMap image{};
        std::memcpy(&image.MacroBlocks[2], CopyMacroBlock("c").constData(), sizeof(MacroBlock));
        image.KeyAssignments[2].Value2 = 1;
        Page().SlotButtonToMacro(image, 2);
    }
    FocusAwayAndBack();
    QVERIFY2(!list->currentItem() || list->currentItem()->isSelected(), "a row is current but not selected");
    QVERIFY(list->selectedItems().isEmpty());
    const QByteArray rebuilt = ReadFile(MacroStore::Folder() + "/c.ini");
    const QStringList names = MacroNames();

    QString notice;
    if (action == "Save") {
        // A change with no macro shown offers no Save: there is nothing it would write.
        kvtest::ClickCheckBox(Child<QCheckBox>("ReUntilClick"));
        QVERIFY(!Child<QAbstractButton>("Save")->isEnabled());
    } else {
        AnswerNotice(&notice);
    }
    if (action == "rename")
        QMetaObject::invokeMethod(&Page(), "RenameMacro");
    else
        QTest::mouseClick(Child<QAbstractButton>(action.toLatin1().constData()), Qt::LeftButton);
    if (g_macroRecording)
        Click("StopRecord");

    QCOMPARE(notice, action == "Save" ? QString() : Text("DialogSelectMacroFirst"));
    QCOMPARE(MacroNames(), names);
    QCOMPARE(ReadFile(MacroStore::Folder() + "/a.ini"), first);
    QCOMPARE(ReadFile(MacroStore::Folder() + "/b.ini"), QByteArray("1\n"));
    QCOMPARE(ReadFile(MacroStore::Folder() + "/c.ini"), rebuilt);
    QVERIFY(signals_.isEmpty());
}

// A macro the user clicks is selected, and every action takes it, whatever the focus did.
void TestMacroPage::aClickedMacroStillActs()
{
    WriteFile(MacroStore::Folder() + "/a.ini", "1\n");
    WriteFile(MacroStore::Folder() + "/b.ini", "254\n0x04 1 0\n");
    QListWidget* list = List("listWidgetHong");
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(1)).center());
    FocusAwayAndBack();
    QCOMPARE(ShownEvents(), (Events{{"A", false}}));
    kvtest::ClickCheckBox(Child<QCheckBox>("ReUntilClick"));
    Click("Save");
    QCOMPARE(ReadFile(MacroStore::Folder() + "/b.ini"), QByteArray("255\n0x04 1 0\n"));
    QCOMPARE(signals_, QStringList{"upd:b:1"});
    Click("StartRecord");
    QVERIFY(g_macroRecording);
    Click("StopRecord");
    kvtest::AnswerNext("NewHong");
    Click("DeleteHong");
    QCOMPARE(MacroNames(), QStringList{"a"});
    QCOMPARE(ReadFile(MacroStore::Folder() + "/a.ini"), QByteArray("1\n"));
    QCOMPARE(ReadFile(MacroStore::Folder() + "/b.ini"), QByteArray("missing"));
    // After the delete no row is current, and the focus coming back makes none.
    FocusAwayAndBack();
    QVERIFY(!list->currentItem());
}

void TestMacroPage::contextMenus()
{
    WriteFile(MacroStore::Folder() + "/m.ini", "1\n");
    QListWidget* list = List("listWidgetHong");
    const auto over = Page().ContextMenuFor(list->visualItemRect(list->item(0)).center());
    QCOMPARE(over->actions().size(), 3);
    QCOMPARE(over->actions()[0]->text(), Text("MacroExport"));
    QCOMPARE(over->actions()[1]->text(), Text("Rename"));
    QCOMPARE(over->actions()[2]->text(), Text("Delete"));
    const auto empty = Page().ContextMenuFor(QPoint(5, 400));
    QCOMPARE(empty->actions().size(), 2);
    QCOMPARE(empty->actions()[0]->text(), Text("NewMacro"));
    QCOMPARE(empty->actions()[1]->text(), Text("MacroImport"));
    for (QAction* action : over->actions() + empty->actions())
        QCOMPARE(action->font(), list->font());
    AnswerName("n");
    empty->actions()[0]->trigger();
    QCOMPARE(MacroNames(), (QStringList{"m", "n"}));
}

void TestMacroPage::questionsNameTheirMacro_data()
{
    QTest::addColumn<int>("language");
    QTest::addColumn<QString>("action");
    QTest::addColumn<QString>("target");
    const char* const languages[] = {"en", "zh-CN", "zh-TW"};
    const QString longName = QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcd"); // 30 bytes, the most a name holds
    for (int language = 0; language < 3; ++language) {
        for (const char* action : {"menu Rename", "menu Delete", "Delete button"}) {
            for (const QString& target : {QStringLiteral("gamma"), longName})
                QTest::addRow("%s, %s, %s", languages[language], action, qPrintable(target.left(5)))
                    << language << QString::fromLatin1(action) << target;
        }
    }
}

// The menu's actions take the row it was opened on while the list highlights the shown
// macro: the question names the macro it acts on, shortened in its middle where the whole
// name would not fit the question's lines.
void TestMacroPage::questionsNameTheirMacro()
{
    QFETCH(int, language);
    QFETCH(QString, action);
    QFETCH(QString, target);
    g_languageIndex = language;
    WriteFile(MacroStore::Folder() + "/alpha.ini", "1\n");
    WriteFile(MacroStore::PathFor(target), "1\n");
    Select(action == "Delete button" ? target : QStringLiteral("alpha"));
    QString question;
    QRect room;
    int lineSpacing = 0;
    LabelLines lines;
    kvtest::AnswerNextWith([&](SmallDialog& dialog) {
        const auto* label = dialog.findChild<QLabel*>(QStringLiteral("label"));
        question = label->text();
        room = label->contentsRect();
        lineSpacing = QFontMetrics(label->font()).lineSpacing();
        lines = LaidOut(*label);
        kvtest::ClickIn(&dialog, action == "menu Rename" ? "NewHong_2" : "CloseButton");
    });
    if (action == "Delete button") {
        Click("DeleteHong");
    } else {
        QListWidget* list = List("listWidgetHong");
        const auto menu = Page().ContextMenuFor(
            list->visualItemRect(list->findItems(target, Qt::MatchExactly).first()).center());
        menu->actions().at(action == "menu Rename" ? 1 : 2)->trigger();
    }
    QCOMPARE(MacroNames().size(), 2);
    QVERIFY(MacroNames().contains(target)); // nothing was deleted or renamed

    const QStringList around = Text(action == "menu Rename" ? "DialogInputMacroName" : "DialogDeleteMacro").split("%1");
    QCOMPARE(around.size(), 2);
    QVERIFY2(question.startsWith(around.first()) && question.endsWith(around.last()), qPrintable(question));
    const QString shown = question
                              .mid(around.first().size(),
                                   question.size() - around.first().size() - around.last().size())
                              .remove(QChar(0x2060)); // the word joiner after "…"
    const int cut = shown.indexOf(QChar(0x2026));
    if (target.size() < 10 || cut < 0) {
        QCOMPARE(shown, target);
    } else {
        QVERIFY2(cut >= 3 && target.startsWith(shown.left(cut)) && target.endsWith(shown.mid(cut + 1))
                     && shown.size() - cut - 1 >= 3,
                 qPrintable(shown));
    }
    for (int width : lines.widths)
        QVERIFY2(width <= room.width(), qPrintable(lines.texts.join('|')));
    if (cut >= 0) { // a shortened name is not broken over two lines
        for (const QString& line : lines.texts)
            QVERIFY2(!line.trimmed().endsWith(QChar(0x2026)), qPrintable(lines.texts.join('|')));
    }
    QVERIFY2(lines.texts.size() * lineSpacing <= room.height(), qPrintable(lines.texts.join('|')));
}

void TestMacroPage::roundTrip_data()
{
    QTest::addColumn<QString>("repeatBox");
    QTest::addColumn<int>("count");
    QTest::addColumn<Events>("events"); // a text with "ms" is a delay
    QTest::addColumn<QString>("fixture");
    QTest::addColumn<QByteArray>("repeatText");
    const Events example = {{"A", false}, {"50ms", false}, {"A", true}};
    QTest::newRow("press-delay-release") << "ReNumber" << 1 << example << "press-delay-release.ini" << QByteArray("1");
    QTest::newRow("until any") << "ReUntilClick" << 1 << example << "until-any-pressed.ini" << QByteArray("255");
    QTest::newRow("until again, empty") << "ReUntil" << 1 << Events() << "empty-list.ini" << QByteArray("253");
    QTest::newRow("modifiers-arrows-mouse")
        << "ReNumber" << 250 << Events{{"LShift", false}, {"10ms", false},       {QStringLiteral("\u2190"), false},
                                       {"10ms", false},   {"Left button", true}, {"10ms", false},
                                       {"\\", false},     {"10ms", false},       {"`", true}}
        << "modifiers-arrows-mouse.ini" << QByteArray("250");
}

void TestMacroPage::roundTrip()
{
    QFETCH(QString, repeatBox);
    QFETCH(int, count);
    QFETCH(Events, events);
    QFETCH(QString, fixture);
    QFETCH(QByteArray, repeatText);
    const QString folder = MacroStore::Folder();
    WriteFile(folder + "/other.ini", "1\n");
    // Create.
    AnswerName("rt");
    Click("NewHong");
    for (const auto& event : events) {
        if (event.first.contains("ms"))
            Page().AddDelayItem(event.first.chopped(2).toDouble());
        else
            Page().AddKeyEventItem(event.first, !event.second);
    }
    kvtest::ClickCheckBox(Child<QCheckBox>(repeatBox.toLatin1().constData()));
    Child<QSpinBox>("NumberEdit")->setValue(count);
    // Save, compared with the fixture.
    Click("Save");
    QCOMPARE(ReadFile(folder + "/rt.ini"), Fixture(fixture));
    // Reload.
    Select("other");
    Select("rt");
    QCOMPARE(ShownEvents(), events);
    QVERIFY(Child<QCheckBox>(repeatBox.toLatin1().constData())->isChecked());
    QCOMPARE(Child<QSpinBox>("NumberEdit")->value(), count);
    // Export, compared with bytes built from the layout; icons as the page's pictures store them.
    const QString exported = env_->UserDir() + "/rt.export";
    FileChooser::QueueAnswerForTesting(exported);
    QMetaObject::invokeMethod(&Page(), "ExPortMacro");
    const QByteArray bytes = ReadFile(exported);
    QVERIFY(bytes.startsWith(exportbytes::Header("rt", repeatText, events.size())));
    int at = 88;
    for (const auto& event : events) {
        const QByteArray text = exportbytes::Utf16(event.first);
        QCOMPARE(bytes.mid(at, text.size()), text);
        at += text.size();
        // The icon record: a pixmap engine, one PNG picture of 16 x 16.
        QCOMPARE(bytes.mid(at, 38), exportbytes::Utf16("QPixmapIconEngine"));
        const int pngEnd = bytes.indexOf("IEND", at) + 8;
        QVERIFY(pngEnd > at);
        quint32 nameLength = qFromBigEndian<quint32>(bytes.constData() + pngEnd);
        at = pngEnd + 4 + int(nameLength) + 16;
        if (!event.first.contains("ms")) {
            QCOMPARE(bytes.mid(at, 6), exportbytes::U32(2) + QByteArray(event.second ? "1" : "0", 2));
            at += 6;
        }
    }
    QCOMPARE(at, bytes.size());
    // Delete, then import the export: the same macro file and events again.
    kvtest::AnswerNext("NewHong");
    Click("DeleteHong");
    QVERIFY(!QFile::exists(folder + "/rt.ini"));
    FileChooser::QueueAnswerForTesting(exported);
    QMetaObject::invokeMethod(&Page(), "InPortMacro");
    QCOMPARE(MacroNames(), (QStringList{"other", "rt"}));
    QCOMPARE(ReadFile(folder + "/rt.ini"), Fixture(fixture));
    QCOMPARE(ShownEvents(), events);
    // A second import of the same file: the notice, nothing added.
    QString notice;
    FileChooser::QueueAnswerForTesting(exported);
    AnswerNotice(&notice);
    QMetaObject::invokeMethod(&Page(), "InPortMacro");
    QCOMPARE(notice, Text("DialogSameMacroName"));
    QCOMPARE(MacroNames(), (QStringList{"other", "rt"}));
}

void TestMacroPage::importRefused_data()
{
    using namespace exportbytes;
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QByteArray>("notice"); // its language key
    const QByteArray damaged = "DialogMacroImportFail";
    const QByteArray good = Header("imp", "254", 1) + KeyItem("A", U32(0xFFFFFFFF), false);
    QTest::newRow("empty") << QByteArray() << damaged;
    QTest::newRow("short") << good.left(40) << damaged;
    QTest::newRow("cut-off") << good.left(good.size() - 1) << damaged;
    QTest::newRow("foreign") << Field("Other", 12) + good.mid(16) << damaged;
    QTest::newRow("path name") << Header("../imp", "254", 0) << damaged;
    QTest::newRow("line feed in a text") << Header("imp", "1", 1) + DelayItem("5ms\n0x04 1 0", U32(0xFFFFFFFF))
                                         << damaged;
    QTest::newRow("huge count") << Header("imp", "1", 0x7FFFFFFF) << damaged;
    // A sound export of more than the page opens is too long, not damaged.
    QByteArray tooLong = Header("imp", "1", MaxMacroItems + 1);
    for (int i = 0; i <= MaxMacroItems; ++i)
        tooLong += i % 2 ? DelayItem("10ms", U32(0xFFFFFFFF)) : KeyItem("A", U32(0xFFFFFFFF), i % 4 == 2);
    QTest::newRow("one event more than a key holds") << tooLong << QByteArray("DialogMacroTooLong");
    QTest::newRow("one event more, cut off") << tooLong.left(tooLong.size() - 1) << damaged;
    // Stating far more items than a key holds, 8 MiB of sound ones: too long, told without reading
    // the file whole.
    QTest::newRow("8 MiB of events") << Header("imp", "1", 1 << 19)
                                            + KeyItem("A", U32(0xFFFFFFFF), false).repeated(1 << 19)
                                     << QByteArray("DialogMacroTooLong");
    // 102 characters are 204 bytes in the export, 302 in the macro file.
    QTest::newRow("a text longer than a file's line")
        << Header("imp", "1", 1) + DelayItem(QString(100, QChar(0x5b8f)) + "ms", U32(0xFFFFFFFF))
        << QByteArray("DialogMacroTooLong");
    // Picked things that are no file: refused at once, a FIFO never waited on.
    QTest::newRow("a FIFO") << QByteArray("fifo") << damaged;
    QTest::newRow("a folder") << QByteArray("folder") << damaged;
    QTest::newRow("/dev/zero") << QByteArray("/dev/zero") << damaged;
    QTest::newRow("/dev/null") << QByteArray("/dev/null") << damaged;
}

void TestMacroPage::importRefused()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QByteArray, notice);
    WriteFile(MacroStore::Folder() + "/keep.ini", "1\n");
    QString path = env_->UserDir() + "/bad.export";
    PickedOddFile picked(bytes, env_->UserDir() + "/picked-" + QTest::currentDataTag());
    if (PickedOddFile::Names(bytes)) {
        QVERIFY(picked.made());
        path = picked.path();
    } else
        WriteFile(path, bytes);
    const ImportSeen seen = ImportAsClicked(path);
    // At once; the first 4 MiB of one stating too many events are looked through, which takes
    // longer on a sanitizer build.
    const qint64 within = QByteArray(QTest::currentDataTag()) == "8 MiB of events" ? 5000 : 1000;
    QVERIFY2(seen.ms < within, qPrintable(QString::number(seen.ms)));
    // No file is read whole: at most the first 4 MiB of one stating too many events.
    QVERIFY2(seen.read >= 0 && seen.read < (qint64(5) << 20), qPrintable(QString::number(seen.read)));
    QVERIFY(!picked.waitedOn());
    QCOMPARE(seen.notice, Text(notice.constData(), QFileInfo(path).fileName()));
    QCOMPARE(MacroNames(), QStringList{"keep"});
    QCOMPARE(FolderFiles(), QStringList{"keep.ini"});
}

void TestMacroPage::importTakesFieldsOfAnyLengthAndMoreBytes_data()
{
    using namespace exportbytes;
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<qint64>("size"); // the file made this long, sparse; 0 leaves it
    const QByteArray good = Header("imp", "254", 1) + KeyItem("A", U32(0xFFFFFFFF), false);
    QTest::newRow("a byte after the export") << good + "x" << qint64(0);
    QTest::newRow("another export after it") << good + Header("x", "1", 0) << qint64(0);
    QTest::newRow("tag field of 16 bytes") << Field("Tolvu", 16) + good.mid(16) << qint64(0);
    QTest::newRow("bytes after the tag's zero") << Field(QByteArray("Tolvu\0\1\2", 8), 12) + good.mid(16) << qint64(0);
    QTest::newRow("name field of 3 bytes, no zero") << good.left(16) + Field("imp", 3) + good.mid(68) << qint64(0);
    QTest::newRow("name field of 300 bytes") << good.left(16) + Field("imp", 300) + good.mid(68) << qint64(0);
    QTest::newRow("repeat field of 3 bytes, no zero") << good.left(68) + Field("254", 3) + good.mid(84) << qint64(0);
    QTest::newRow("3 GiB, the export first, sparse") << good << (qint64(3) << 30);
}

// A file is taken as its fields say, at whatever length each states, and read no further than
// its last item: whatever follows is neither read nor judged, so a huge file is taken at once.
void TestMacroPage::importTakesFieldsOfAnyLengthAndMoreBytes()
{
    QFETCH(QByteArray, bytes);
    QFETCH(qint64, size);
    const QString path = env_->UserDir() + "/taken.export";
    WriteFile(path, bytes);
    if (size) {
        QFile file(path);
        QVERIFY(file.resize(size));
    }
    QCOMPARE(QFileInfo(path).size(), size ? size : qint64(bytes.size()));
    const ImportSeen seen = ImportAsClicked(path);
    QCOMPARE(seen.notice, QString());
    QVERIFY2(seen.ms < 1000, qPrintable(QString::number(seen.ms)));
    QVERIFY2(seen.read >= 0 && seen.read < (qint64(1) << 20), qPrintable(QString::number(seen.read)));
    QCOMPARE(MacroNames(), QStringList{"imp"});
    QCOMPARE(ShownEvents(), (Events{{"A", false}}));
    QCOMPARE(ReadFile(MacroStore::Folder() + "/imp.ini"), SerializeMacroFile(254, {{"A", false}}, g_mouseButtonName));
}

void TestMacroPage::importReadsTheFileOnce_data()
{
    using namespace exportbytes;
    QTest::addColumn<int>("items");
    QTest::addColumn<QByteArray>("notice"); // its language key; "" for none
    QTest::newRow("the longest export") << MaxMacroItems << QByteArray();
    QTest::newRow("8,340 events, too long") << 8340 << QByteArray("DialogMacroTooLong");
}

// Each item with a picture, as the page exports them: the file is read once, front to back,
// whatever the reader steps over.
void TestMacroPage::importReadsTheFileOnce()
{
    using namespace exportbytes;
    QFETCH(int, items);
    QFETCH(QByteArray, notice);
    const QByteArray icon = Icon(Png(16, 16));
    QByteArray bytes = Header("imp", "1", items);
    for (int i = 0; i < items; ++i)
        bytes += i % 2 ? DelayItem("10ms", icon) : KeyItem("A", icon, i % 4 == 2);
    const QString path = env_->UserDir() + "/pictures.export";
    WriteFile(path, bytes);
    const ImportSeen seen = ImportAsClicked(path);
    QCOMPARE(seen.notice, notice.isEmpty() ? QString() : Text(notice.constData(), QFileInfo(path).fileName()));
    QVERIFY2(seen.read >= bytes.size() && seen.read < bytes.size() + (64 << 10),
             qPrintable(QStringLiteral("%1 bytes read of %2").arg(seen.read).arg(bytes.size())));
    QCOMPARE(MacroNames(), notice.isEmpty() ? QStringList{"imp"} : QStringList());
    QCOMPARE(ShownEvents().size(), notice.isEmpty() ? items : 0);
}

void TestMacroPage::exportLeavesWhatIsNoFile_data()
{
    QTest::addColumn<QByteArray>("kind");
    QTest::newRow("a FIFO") << QByteArray("fifo");
    QTest::newRow("a folder") << QByteArray("folder");
}

// Picked as the export's file, a FIFO or a folder is neither replaced nor waited on: the
// export says it failed.
void TestMacroPage::exportLeavesWhatIsNoFile()
{
    QFETCH(QByteArray, kind);
    WriteFile(MacroStore::Folder() + "/x.ini", "1\n0x04 1 0\n0x04 1 1\n");
    Select("x");
    PickedOddFile picked(kind, env_->UserDir() + "/export-" + QTest::currentDataTag() + ".ini");
    QVERIFY(picked.made());
    QString notice;
    FileChooser::QueueAnswerForTesting(picked.path());
    AnswerNotice(&notice);
    QMetaObject::invokeMethod(&Page(), "ExPortMacro");
    QCOMPARE(notice, Text("DialogMacroFileFail"));
    QVERIFY(picked.standsAsMade());
    QVERIFY(!picked.waitedOn());
}

void TestMacroPage::latin1NamesOpenTheirFileOrAreRefused_data()
{
    QTest::addColumn<bool>("exported");     // else imported
    QTest::addColumn<bool>("link");         // picked as a link to it, else as the dialog shows its name
    QTest::addColumn<bool>("twin");         // a file of the name the shown text gives back stands beside
    QTest::addColumn<QByteArray>("notice"); // its language key; "" for none
    QTest::newRow("an export to a link to a Latin-1 name") << true << true << false << QByteArray();
    QTest::newRow("an export to a Latin-1 name as the dialog shows it")
        << true << false << false << QByteArray("DialogMacroFileFail");
    QTest::newRow("an export to a Latin-1 name as the dialog shows it, a file of the text's name beside")
        << true << false << true << QByteArray("DialogMacroFileFail");
    QTest::newRow("an import through a link to a Latin-1 name") << false << true << false << QByteArray();
    QTest::newRow("an import of a Latin-1 name as the dialog shows it, a file of the text's name beside")
        << false << false << true << QByteArray("DialogMacroImportFail");
}

// A file whose name is no UTF-8 text ("café.export" in Latin-1), picked through a link to it, is
// the one exported to or imported; picked as a file dialog shows its name, whose text gives other
// bytes back, it is refused with the page's notice, and neither that file nor one of the name
// the text gives is written or read.
void TestMacroPage::latin1NamesOpenTheirFileOrAreRefused()
{
    QFETCH(bool, exported);
    QFETCH(bool, link);
    QFETCH(bool, twin);
    QFETCH(QByteArray, notice);
    using namespace exportbytes;
    WriteFile(MacroStore::Folder() + "/x.ini", "1\n0x04 1 0\n0x04 1 1\n");
    Select("x");
    const QString folder = env_->UserDir() + "/exports";
    QVERIFY(QDir().mkpath(folder));
    const kvtest::RemovedByBytes removed(QFile::encodeName(folder));
    const QByteArray file = QFile::encodeName(folder) + '/' + kvtest::Latin1Cafe() + ".export";
    const QByteArray users = exported ? QByteArray("old")
                                      : Header("cafe", "254", 1) + KeyItem("A", U32(0xFFFFFFFF), false);
    QVERIFY(kvtest::WriteNative(file, users));
    const QString path = link ? folder + QStringLiteral("/picked.export") : QFile::decodeName(file);
    if (link)
        QCOMPARE(::symlink(file.constData(), QFile::encodeName(path).constData()), 0);
    const QByteArray theirs = Header("twin", "254", 1) + KeyItem("B", U32(0xFFFFFFFF), false);
    QVERIFY(!twin || kvtest::WriteNative(QFile::encodeName(path), theirs));
    const QList<QByteArray> before = kvtest::NativeEntriesUnder(QFile::encodeName(folder));

    QString shown;
    FileChooser::QueueAnswerForTesting(path);
    AnswerNotice(&shown);
    QMetaObject::invokeMethod(&Page(), exported ? "ExPortMacro" : "InPortMacro");
    QCOMPARE(shown, notice.isEmpty() ? QString()
                                     : Text(notice.constData(), exported ? QString() : QFileInfo(path).fileName()));
    kvtest::ClearAnswers();
    QCOMPARE(kvtest::NativeEntriesUnder(QFile::encodeName(folder)), before);
    if (twin)
        QCOMPARE(kvtest::ReadNative(QFile::encodeName(path)), theirs);
    if (exported) {
        MacroExport written;
        QCOMPARE(ReadMacroExport(kvtest::ReadNative(file), &written) == ExportProblem::None, link);
        QCOMPARE(written.name, link ? QStringLiteral("x") : QString());
    } else {
        QCOMPARE(kvtest::ReadNative(file), users);
        QCOMPARE(MacroNames(), link ? (QStringList{"x", "cafe"}) : QStringList{"x"}); // an import goes last
    }
}

void TestMacroPage::exportUnderALongName_data()
{
    QTest::addColumn<int>("bytes"); // of the export's name
    QTest::newRow("200 bytes") << 200;
    QTest::newRow("240 bytes") << 240;
    QTest::newRow("255 bytes, the longest a name may be") << 255;
}

// An export under any name the file system allows is written, over a file of that name too,
// and leaves nothing beside it.
void TestMacroPage::exportUnderALongName()
{
    QFETCH(int, bytes);
    WriteFile(MacroStore::Folder() + "/x.ini", "1\n0x04 1 0\n0x04 1 1\n");
    Select("x");
    const QString folder = env_->UserDir() + "/exports";
    QVERIFY(QDir().mkpath(folder));
    const QString path = folder + QLatin1Char('/') + QString(bytes - 7, QLatin1Char('x')) + QStringLiteral(".export");
    for (int time = 0; time < 2; ++time) {
        QString notice;
        FileChooser::QueueAnswerForTesting(path);
        AnswerNotice(&notice);
        QMetaObject::invokeMethod(&Page(), "ExPortMacro");
        QCOMPARE(notice, QString());
        QCOMPARE(kvtest::PendingAnswers(), 1); // no notice took the answer
        kvtest::ClearAnswers();
        MacroExport written;
        QCOMPARE(ReadMacroExport(ReadFile(path), &written), ExportProblem::None);
        QCOMPARE(written.name, QStringLiteral("x"));
        QCOMPARE(QDir(folder).entryList(QDir::Files | QDir::Hidden), QStringList{QFileInfo(path).fileName()});
    }
}

void TestMacroPage::exportRefusesAWayOthersMayChange_data()
{
    QTest::addColumn<ExportLayout>("layout");
    QTest::addColumn<bool>("needsRoot");
    constexpr uid_t OtherUser = 4242;
    const auto folder = [](const QDir& at, mode_t mode) {
        const QByteArray path = QFile::encodeName(at.filePath(QStringLiteral("shared")));
        return ::mkdir(path.constData(), 0700) == 0 && ::chmod(path.constData(), mode) == 0;
    };
    QTest::newRow("another user's link in the file's place, to a file of the user's")
        << ExportLayout([folder](const QDir& at) {
               const QString link = at.filePath(QStringLiteral("shared/export.ini"));
               return folder(at, 0700) && QFile::link(at.filePath(QStringLiteral("docs/notes.txt")), link)
                      && ::lchown(QFile::encodeName(link).constData(), OtherUser, OtherUser) == 0;
           })
        << true;
    QTest::newRow("a folder open to all")
        << ExportLayout([folder](const QDir& at) { return folder(at, 0777); }) << false;
    QTest::newRow("a folder of another user") << ExportLayout([folder](const QDir& at) {
        return folder(at, 0755)
               && ::chown(QFile::encodeName(at.filePath(QStringLiteral("shared"))).constData(), OtherUser, OtherUser)
                      == 0;
    }) << true;
}

// Wherever the user exports, the way keeps the one rule for folders: nothing is written
// through another user's link or into a folder others may change, and the export says it failed.
void TestMacroPage::exportRefusesAWayOthersMayChange()
{
    QFETCH(ExportLayout, layout);
    QFETCH(bool, needsRoot);
    if (needsRoot && ::geteuid() != 0)
        QSKIP("only the superuser can give an entry to another user");
    WriteFile(MacroStore::Folder() + "/x.ini", "1\n0x04 1 0\n0x04 1 1\n");
    Select("x");
    QTemporaryDir dir;
    const QDir at(dir.path());
    const QByteArray notes = "the user's notes\n";
    QVERIFY(at.mkpath(QStringLiteral("docs")));
    WriteFile(at.filePath(QStringLiteral("docs/notes.txt")), notes);
    QVERIFY(layout(at));
    const QStringList before = QDir(at.filePath(QStringLiteral("shared")))
                                   .entryList(QDir::AllEntries | QDir::System | QDir::Hidden | QDir::NoDotAndDotDot);
    QString notice;
    FileChooser::QueueAnswerForTesting(at.filePath(QStringLiteral("shared/export.ini")));
    AnswerNotice(&notice);
    QMetaObject::invokeMethod(&Page(), "ExPortMacro");
    QCOMPARE(notice, Text("DialogMacroFileFail"));
    QCOMPARE(ReadFile(at.filePath(QStringLiteral("docs/notes.txt"))), notes);
    QCOMPARE(QDir(at.filePath(QStringLiteral("shared")))
                 .entryList(QDir::AllEntries | QDir::System | QDir::Hidden | QDir::NoDotAndDotDot),
             before);
}

void TestMacroPage::longMacroFilesStayClosed_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QString>("refusal");
    const QString tooLong = QStringLiteral("DialogMacroTooLong");
    const QString damaged = QStringLiteral("DialogMacroDamaged");
    QTest::newRow("one event more than a key holds") << AlternatingFile(MaxMacroItems + 1) << tooLong;
    QByteArray huge = "1\n";
    while (huge.size() < (1 << 20))
        huge += "1ms\n";
    QTest::newRow("1 MiB") << huge << tooLong;
    QTest::newRow("one line of 1 MiB") << "1\n" + QByteArray((1 << 20) - 2, 'x') << tooLong;
    QTest::newRow("a line of 257 bytes") << "1\n0x04 1 0\n" + QByteArray(255, '9') + "ms\n0x04 1 1\n" << tooLong;
    // Opened, these lines would be events the page could neither write back as they were
    // read nor export so that its own import reads them.
    QTest::newRow("a byte that is no UTF-8") << "1\n0x04 1 0\n" + QByteArray(253, '9') + "\xffms\n0x04 1 1\n"
                                             << damaged;
    QTest::newRow("a control character") << QByteArray("1\n0x04 1 0\n50ms\x01\n0x04 1 1\n") << damaged;
}

// A macro file longer than any the page makes, or with a line that is no text, is not shown
// and cannot be saved over, with the notice that says why; the macro that fits next to it
// opens as before.
void TestMacroPage::longMacroFilesStayClosed()
{
    QFETCH(QByteArray, file);
    QFETCH(QString, refusal);
    const QString path = MacroStore::Folder() + "/big.ini";
    WriteFile(path, file);
    WriteFile(MacroStore::Folder() + "/full.ini", AlternatingFile(MaxMacroItems, "254"));
    QString notice;
    AnswerNotice(&notice);
    QListWidget* list = List("listWidgetHong");
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(0)).center());
    QCOMPARE(notice, Text(refusal.toLatin1().constData(), "big.ini"));
    QVERIFY(ShownEvents().isEmpty());
    QVERIFY(list->selectedItems().isEmpty());
    // Nothing is shown that Save could write over the file: a change offers no Save.
    kvtest::ClickCheckBox(Child<QCheckBox>("ReUntilClick"));
    QVERIFY(!Child<QAbstractButton>("Save")->isEnabled());
    QCOMPARE(ReadFile(path), file);
    QVERIFY(signals_.isEmpty());
    // A macro as long as a full recording opens whole.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(1)).center());
    QCOMPARE(ShownEvents().size(), MaxMacroItems);
    QVERIFY(Child<QCheckBox>("ReUntilLoose")->isChecked());
}

// The longest export the limit lets through imports whole; importRefused has the one item more.
void TestMacroPage::fullLengthExportImports()
{
    using namespace exportbytes;
    QByteArray bytes = Header("imp", "1", MaxMacroItems);
    for (int i = 0; i < MaxMacroItems; ++i)
        bytes += i % 2 ? DelayItem("10ms", U32(0xFFFFFFFF)) : KeyItem("A", U32(0xFFFFFFFF), i % 4 == 2);
    const QString path = env_->UserDir() + "/full.export";
    WriteFile(path, bytes);
    Page();
    FileChooser::QueueAnswerForTesting(path);
    QMetaObject::invokeMethod(&Page(), "InPortMacro");
    QCOMPARE(MacroNames(), QStringList{"imp"});
    QCOMPARE(ShownEvents().size(), MaxMacroItems);
    QCOMPARE(ParseMacroFile(ReadFile(MacroStore::Folder() + "/imp.ini"), g_mouseButtonName).items.size(),
             MaxMacroItems);
}

void TestMacroPage::insertsStopAtTheLimit_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<int>("current"); // the event clicked first, -1 for none
    QTest::addColumn<int>("entry");   // of the insert chooser
    const QByteArray full = AlternatingFile(MaxMacroItems);
    // As many keys as a key of the mouse holds, without delays between them.
    const QByteArray keys = "1\n" + QByteArray("0x04 1 0\n").repeated(MaxMacroEvents);
    QTest::newRow("key press at the end") << full << -1 << 1;
    QTest::newRow("key release after the first key") << full << 0 << 2;
    QTest::newRow("key press after a delay") << full << 1 << 1;
    QTest::newRow("key press between two keys") << keys << 5 << 1;
    QTest::newRow("left button at the end") << full << -1 << 4;
    QTest::newRow("left button between two keys") << keys << 5 << 4;
    QTest::newRow("back button after the last key") << full << MaxMacroItems - 1 << 8;
}

// A list as long as the longest macro file the page opens takes no more events: the insert
// is refused, before any dialog asks for its key or delay, with the recorder's limit notice.
void TestMacroPage::insertsStopAtTheLimit()
{
    QFETCH(QByteArray, file);
    QFETCH(int, current);
    QFETCH(int, entry);
    const QString path = MacroStore::Folder() + "/full.ini";
    WriteFile(path, file);
    Select("full");
    QCOMPARE(ShownEvents().size(), ParseMacroFile(file, g_mouseButtonName).items.size());
    QVERIFY(!ShownEvents().isEmpty());
    if (current >= 0)
        ClickEvent(current);
    const Events before = ShownEvents();
    QString seen;
    kvtest::AnswerNext("NewHong", &seen);
    Choose(entry);
    QCOMPARE(seen, QString("KeyNumberLimit"));
    QCOMPARE(ShownEvents(), before);
    QVERIFY(!Child<QAbstractButton>("Save")->isEnabled());        // nothing to save
    QCOMPARE(Child<QComboBox>("ChooseEvent")->currentIndex(), 0); // not the refused event
    QCOMPARE(ReadFile(path), file);
}

// The last key that fits goes in, a delay set on the full list replaces one, and the list
// saved at the limit opens again whole. Save writes no longer list, should one come about.
void TestMacroPage::listAtTheLimitSavesAndReopens()
{
    const QString path = MacroStore::Folder() + "/m.ini";
    WriteFile(path, AlternatingFile(MaxMacroItems - 2));
    WriteFile(MacroStore::Folder() + "/other.ini", "1\n");
    Select("m");
    kvtest::AnswerNextActive([](SmallDialog& dialog) {
        QTest::keyPress(dialog.windowHandle(), Qt::Key_B);
        kvtest::ClickIn(&dialog, "NewHong");
    });
    Choose(1);
    ClickEvent(MaxMacroItems - 1);
    kvtest::AnswerNextActive([](SmallDialog& dialog) {
        auto* spin = dialog.findChild<QSpinBox*>("spinBox");
        spin->selectAll();
        QTest::keyClicks(spin, "300");
        kvtest::ClickIn(&dialog, "NewHong");
    });
    Choose(3);
    const Events full = ShownEvents();
    QCOMPARE(full.size(), MaxMacroItems);
    QCOMPARE(full.mid(MaxMacroItems - 3), (Events{{"A", false}, {"300ms", false}, {"B", false}}));
    Click("Save");
    QCOMPARE(signals_, QStringList{"upd:m:0"});
    QCOMPARE(ParseMacroFile(ReadFile(path), g_mouseButtonName).items.size(), MaxMacroItems);
    Select("other");
    Select("m");
    QCOMPARE(ShownEvents(), full);

    Page().AddDelayItem(10);
    Page().AddKeyEventItem("A", true);
    const QByteArray saved = ReadFile(path);
    QString seen;
    kvtest::AnswerNext("NewHong", &seen);
    Click("Save");
    QCOMPARE(seen, QString("KeyNumberLimit"));
    QCOMPARE(ReadFile(path), saved);
    QCOMPARE(signals_, QStringList{"upd:m:0"});
    QVERIFY(Child<QAbstractButton>("Save")->isEnabled()); // the events are still there to be cut
}

void TestMacroPage::chooserShowsOnlyWhatWentIn_data()
{
    QTest::addColumn<bool>("selected"); // a macro is selected
    QTest::addColumn<int>("entry");
    QTest::addColumn<QString>("answer"); // the button the entry's dialog is answered with
    QTest::addColumn<int>("shown");      // the chooser's entry afterwards
    QTest::newRow("left button without a macro") << false << 4 << "" << 0;
    QTest::newRow("key press without a macro") << false << 1 << "NewHong" << 0;
    QTest::newRow("key dialog closed") << true << 2 << "CloseButton" << 0;
    QTest::newRow("delay without an event") << true << 3 << "NewHong" << 0;
    QTest::newRow("left button inserted") << true << 4 << "" << 4;
    QTest::newRow("key press inserted") << true << 1 << "NewHong" << 1;
}

// After an insert that did not happen, the chooser goes back to its empty entry; after one
// that did, it shows the event inserted.
void TestMacroPage::chooserShowsOnlyWhatWentIn()
{
    QFETCH(bool, selected);
    QFETCH(int, entry);
    QFETCH(QString, answer);
    QFETCH(int, shown);
    WriteFile(MacroStore::Folder() + "/m.ini", "1\n0x04 1 0\n10ms\n0x04 1 1\n");
    if (selected)
        Select("m");
    const Events before = ShownEvents();
    if (answer == QLatin1String("NewHong") && entry != 3) {
        kvtest::AnswerNextActive([](SmallDialog& dialog) {
            QTest::keyPress(dialog.windowHandle(), Qt::Key_B);
            kvtest::ClickIn(&dialog, "NewHong");
        });
    } else if (!answer.isEmpty()) {
        kvtest::AnswerNext(answer);
    }
    Choose(entry);
    QCOMPARE(Child<QComboBox>("ChooseEvent")->currentIndex(), shown);
    QCOMPARE(ShownEvents() != before, shown != 0);
}

// In a per-user folder refused at start (here: its parent open to every user), Save, New
// and Delete change nothing, and their notice names the refusal, not a full disk.
void TestMacroPage::changeInARefusedFolderSaysSo()
{
    const QByteArray old = "254\n0x04 1 0\n";
    WriteFile(MacroStore::Folder() + "/m.ini", old);
    Select("m");
    Page().AddKeyEventItem("B", true);
    Page().AddKeyEventItem("B", false);
    const QString root = platform::AppPaths::userRoot();
    const QString parent = QFileInfo(root).absolutePath();
    const QFile::Permissions mode = QFile::permissions(parent);
    QVERIFY(QFile::setPermissions(parent, QFileDevice::Permissions(0x7777)));
    const platform::UserRootRefusal refusal = platform::AppPaths::claimUserRoot();
    QFile::setPermissions(parent, mode);
    QCOMPARE(refusal, platform::UserRootRefusal::OpenParent);
    QStringList notices;
    for (const char* button : {"Save", "DeleteHong"}) {
        QString notice;
        if (qstrcmp(button, "DeleteHong") == 0)
            kvtest::AnswerNext(QStringLiteral("NewHong")); // the question first
        AnswerNotice(&notice);
        Click(button);
        notices << notice;
    }
    platform::AppPaths::setUserRootForTesting(root);
    QCOMPARE(notices, QStringList({Text("DialogMacroFolderRefused"), Text("DialogMacroFolderRefused")}));
    QCOMPARE(ReadFile(MacroStore::Folder() + "/m.ini"), old);
    QCOMPARE(FolderFiles(), QStringList{"m.ini"});
    QVERIFY(signals_.isEmpty());
}

// A macro file the one rule refuses is not listed; a new macro of its name, and a save of a
// listed macro whose file others may write since it was listed, change nothing, and the notice
// names the file and says what the program saw there (never a damaged file or a full disk).
void TestMacroPage::aRefusedFileIsToldAsWhatItIs()
{
    QTemporaryDir outside;
    QVERIFY(outside.isValid());
    const QString folder = MacroStore::Folder();
    const QByteArray old = "254\n0x04 1 0\n";
    WriteFile(folder + "/m.ini", old);
    WriteFile(folder + "/h.ini", old);
    QCOMPARE(::link(QFile::encodeName(folder + "/h.ini").constData(),
                    QFile::encodeName(outside.filePath(QStringLiteral("h.ini"))).constData()),
             0);
    QCOMPARE(MacroNames(), QStringList{"m"});
    Select("m");
    Page().AddKeyEventItem("B", true);
    Page().AddKeyEventItem("B", false);
    QCOMPARE(::chmod(QFile::encodeName(folder + "/m.ini").constData(), 0666), 0);
    // What each notice said: its text and the files it names.
    QStringList told;
    const auto answer = [&told] {
        kvtest::AnswerNextWith([&told](SmallDialog& dialog) {
            const auto* paths = dialog.findChild<QTextEdit*>(QStringLiteral("PathList"));
            told << dialog.findChild<QLabel*>(QStringLiteral("label"))->text()
                 << (paths ? paths->toPlainText() : QString());
            kvtest::ClickIn(&dialog, "NewHong");
        });
    };
    answer();
    Click("Save");
    AnswerName("h");
    answer();
    Click("NewHong");
    const auto home = [](const char* key) {
        return LanguageText(g_langMouseHome, g_languageIndex, QLatin1String(key));
    };
    QCOMPARE(told, (QStringList{home("UserFolderWritableByOthers"), folder + "/m.ini", home("UserFolderSecondName"),
                                folder + "/h.ini"}));
    QCOMPARE(ReadFile(folder + "/m.ini"), old);
    QCOMPARE(ReadFile(folder + "/h.ini"), old);
    QCOMPARE(MacroNames(), QStringList{"m"});
    QVERIFY(signals_.isEmpty());
}

void TestMacroPage::noticeTextsStayInsideTheNotice_data()
{
    QTest::addColumn<int>("language");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("name"); // the macro the text names
    const char* const languages[] = {"en", "zh-CN", "zh-TW"};
    // The longest names the name rule lets through (30 wide letters, 10 characters of 3 bytes)
    // with their extension, and a short one.
    const QString names[] = {QString(30, QLatin1Char('W')) + ".ini", QString(10, QChar(0x5b8f)) + ".ini",
                             QStringLiteral("b3")};
    for (int language = 0; language < 3; ++language) {
        for (const char* key :
             {"DialogSameMacroName", "DialogMacroNameInvalid", "DialogMacroImportFail", "DialogMacroFileFail",
              "DialogMacroFolderRefused", "DialogMacroTooLong", "DialogMacroDamaged", "DialogMacroFromMouse",
              "DialogMacroFromMouseRepeat", "DialogMacroFromMouseBoth"}) {
            for (const QString& name : names) {
                QTest::addRow("%s %s %s", languages[language], key, qPrintable(name.left(2)))
                    << language << QString::fromLatin1(key) << name;
            }
        }
    }
}

// The page's notice (SameMacro) shows each of its texts inside its label, on as many lines as
// the label holds, and never leaves one character alone on a line. The label spans the notice
// from border to border (0, 10, 301 x 91, one pixel past the 300 px frame), as its form has it.
void TestMacroPage::noticeTextsStayInsideTheNotice()
{
    QFETCH(int, language);
    QFETCH(QString, key);
    QFETCH(QString, name);
    g_languageIndex = language;
    SameMacro notice;
    notice.SetText(key, name);
    const auto* label = notice.findChild<QLabel*>(QStringLiteral("label"));
    const auto* frame = notice.findChild<QFrame*>(QStringLiteral("SameMacroA"));
    QVERIFY(label && frame);
    QVERIFY(!label->text().isEmpty());
    // A text that names its macro shows at least the name's first and last character.
    const QString text = LanguageText(g_langMouseMacro, language, key);
    if (text.contains(QLatin1String("%1"))) {
        const QStringList around = text.split(QStringLiteral("%1"));
        QVERIFY2(label->text().startsWith(around.first() + name.left(1))
                     && label->text().endsWith(name.right(1) + around.last()),
                 qPrintable(label->text()));
    }
    QCOMPARE(label->geometry(), QRect(0, 10, 301, 91));

    const int width = label->contentsRect().width();
    const LabelLines laidOut = LaidOut(*label);
    QStringList lines;
    for (int i = 0; i < laidOut.texts.size(); ++i) {
        const int drawn = laidOut.widths.at(i);
        const int left = label->x() + (width - drawn) / 2;
        QVERIFY2(
            left >= label->x() && left + drawn <= label->x() + label->width(),
            qPrintable(
                QStringLiteral("%1 px from the left, %2 px wide: %3").arg(left).arg(drawn).arg(laidOut.texts.at(i))));
        lines << laidOut.texts.at(i).trimmed();
    }
    QVERIFY(lines.size() * QFontMetrics(label->font()).lineSpacing() <= label->height());
    for (const QString& line : lines)
        QVERIFY2(lines.size() == 1 || line.size() > 1, qPrintable(lines.join(QLatin1Char('|'))));
}

QTEST_MAIN(TestMacroPage)
#include "tst_macro_page.moc"
