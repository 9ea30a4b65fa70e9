// Qt's own widgets in the program: the stock buttons and the file dialogs speak the chosen
// language (from the translations the system ships for Qt) and switch with it, and the menus,
// the file dialogs with their questions and the colour dialog are drawn as Qt draws them,
// with no sheet of the program's.

#include "QtDrawn.h"
#include "tst_shell_support.h"

#include "app/ApplicationTheme.h"
#include "app/Dialog.h"
#include "app/DialogChange.h"
#include "app/DialogMain.h"
#include "device/GlobalState.h"
#include "device/MacroIni.h"
#include "device/PostMsg.h"
#include "language/LanguageList.h"
#include "language/QtTranslation.h"
#include "pages/macro/Macro.h"
#include "platform/TrayAvailability.h"
#include "widgets/FileChooser.h"

#include <QApplication>
#include <QColorDialog>
#include <QComboBox>
#include <QDateTime>
#include <QDialogButtonBox>
#include <QFile>
#include <QFileDialog>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QRegularExpression>
#include <QSettings>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolButton>
#include <QTreeView>

#include <utility>

#include <functional>

using namespace shelltest;

namespace {

// The stock Cancel button's text as Qt shows it now.
QString StockCancelText()
{
    QDialogButtonBox box(QDialogButtonBox::Cancel);
    return box.button(QDialogButtonBox::Cancel)->text();
}

enum class Chooser { Open, Save };

// Runs `look` on the program's open-file (as the macro import opens it) or save-file dialog
// while it shows, then closes it.
void WithFileDialog(QWidget* parent, Chooser chooser, const std::function<void(QFileDialog*)>& look)
{
    QTimer::singleShot(0, [look] {
        auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        QVERIFY(dialog);
        QVERIFY(QTest::qWaitForWindowExposed(dialog));
        look(dialog);
        dialog->reject();
    });
    if (chooser == Chooser::Open)
        FileChooser::ChooseOpenFile(parent, QStringLiteral("SelectFile"), QStringLiteral("File(*.ini)"));
    else
        FileChooser::ChooseSaveFile(parent, QStringLiteral("SaveFile"), QStringLiteral("File(*.ini)"));
}

void WithOpenFileDialog(QWidget* parent, const std::function<void(QFileDialog*)>& look)
{
    WithFileDialog(parent, Chooser::Open, look);
}

// Qt's texts of the colour dialog, as it shows them and as the installed translation has them:
// its title, its caption over the basic colours and its Cancel button.
QStringList ColourDialogTexts(const QColorDialog* dialog)
{
    QString basic;
    for (const QLabel* label : dialog->findChildren<QLabel*>())
        if (label->text() == QColorDialog::tr("&Basic colors"))
            basic = label->text();
    const auto* buttons = dialog->findChild<QDialogButtonBox*>();
    return {dialog->windowTitle(), basic, buttons ? buttons->button(QDialogButtonBox::Cancel)->text() : QString()};
}

QStringList ExpectedColourDialogTexts()
{
    return {QColorDialog::tr("Select Color"), QColorDialog::tr("&Basic colors"), StockCancelText()};
}

// The colours Qt gives a widget of this kind by itself, with no sheet of the program's.
QPalette QtPalette(const QWidget* widget)
{
    return QApplication::palette(widget);
}

// `window` takes no sheet and shows Qt's window colour at its left edge, and `label` writes on it
// in Qt's text colour.
void VerifyQtsLook(QWidget* window, const QLabel* label)
{
    QVERIFY(window->styleSheet().isEmpty());
    const QColor edge = window->grab().toImage().pixelColor(2, window->height() / 2);
    QCOMPARE(edge, QtPalette(window).color(QPalette::Window));
    QVERIFY(label);
    QCOMPARE(label->palette().color(label->foregroundRole()), QtPalette(label).color(QPalette::WindowText));
}

// The menu as it shows, beside a menu of Qt's with the same entries in the same fonts.
void VerifyMenuIsQts(QMenu* menu)
{
    menu->resize(menu->sizeHint());
    const QImage shown = menu->grab().toImage();
    QImage plain;
    kvtest::WithoutProgramSheets([menu, &plain] {
        QMenu qts;
        qts.setFont(menu->font());
        for (const QAction* action : menu->actions()) {
            if (action->isSeparator()) {
                qts.addSeparator();
                continue;
            }
            qts.addAction(action->text())->setFont(action->font());
        }
        qts.resize(qts.sizeHint());
        plain = qts.grab().toImage();
    });
    const QRect differ = kvtest::Difference(shown, plain);
    QVERIFY2(differ.isNull(), qPrintable(QStringLiteral("the menu differs from Qt's at ") + kvtest::Describe(differ)));
}

} // namespace

class TstShellStockWidgets : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void qtTextsFollowTheChosenLanguage_data();
    void qtTextsFollowTheChosenLanguage();
    void contextMenuIsQts();
    void trayMenuIsQts();
    void fileDialogIsQts_data();
    void fileDialogIsQts();
    void fileDialogQuestionIsQts();
    void fileDialogDatesFollowTheLanguage_data();
    void fileDialogDatesFollowTheLanguage();
    void fileDialogColumnsAreQts_data();
    void fileDialogColumnsAreQts();
    void colourDialogFollowsTheLanguage_data();
    void colourDialogFollowsTheLanguage();

private:
    std::unique_ptr<TestEnvironment> env_;
};

void TstShellStockWidgets::init()
{
    env_ = std::make_unique<TestEnvironment>(TestEnvironment::ForHome());
    QVERIFY(env_->ResetBus(hometest::DefaultRoster()));
    ApplyApplicationTheme();
}

void TstShellStockWidgets::cleanup()
{
    qApp->setStyleSheet(QString());
    env_.reset();
}

void TstShellStockWidgets::qtTextsFollowTheChosenLanguage_data()
{
    QTest::addColumn<int>("index");
    QTest::addColumn<QString>("cancel");
    QTest::addColumn<QString>("fileName");
    QTest::newRow("English") << 0 << "Cancel"
                             << "File &name:";
    QTest::newRow("Simplified Chinese") << 1 << QString::fromUtf8("取消") << QString::fromUtf8("文件名称(&N)：");
    QTest::newRow("Traditional Chinese") << 2 << QString::fromUtf8("取消") << QString::fromUtf8("檔名(&N)：");
}

// Started in a language, the program shows Qt's texts in it; choosing English brings back
// Qt's own, and choosing the language again its translation.
void TstShellStockWidgets::qtTextsFollowTheChosenLanguage()
{
    QFETCH(int, index);
    QFETCH(QString, cancel);
    QFETCH(QString, fileName);
    if (!QFile::exists(QtTranslation::Folder() + QStringLiteral("/qtbase_zh_CN.qm")))
        QSKIP("Qt's translations are not installed (scripts/setup.sh installs them)");
    MacroIni::Instance()->SetValue(QStringLiteral("Language"), QStringLiteral("Language"), QString::number(index));
    DialogMain window;
    auto* languages = window.HomePage()->findChild<QComboBox*>(QStringLiteral("comboBox"));
    QVERIFY(languages);
    const QStringList items = EnabledLanguageItems();
    QCoreApplication::processEvents();
    QCOMPARE(StockCancelText(), cancel);
    // The program's own texts stay those of the language tables.
    QCOMPARE(languages->currentText(), items.at(index));
    WithOpenFileDialog(&window, [&fileName](QFileDialog* dialog) {
        auto* label = dialog->findChild<QLabel*>(QStringLiteral("fileNameLabel"));
        QVERIFY(label);
        QCOMPARE(label->text(), fileName);
    });

    ChooseLanguage(0, items.at(0));
    QCoreApplication::processEvents();
    QCOMPARE(StockCancelText(), QStringLiteral("Cancel"));
    ChooseLanguage(index, items.at(index));
    QCoreApplication::processEvents();
    QCOMPARE(StockCancelText(), cancel);
    QCOMPARE(languages->currentText(), items.at(index));
}

// The macro list's context menu: Qt's menu, with no sheet of the program's.
void TstShellStockWidgets::contextMenuIsQts()
{
    Macro page(nullptr);
    page.show();
    QVERIFY(QTest::qWaitForWindowExposed(&page));
    const auto menu = page.ContextMenuFor(QPoint(5, 400));
    QCOMPARE(menu->actions().size(), 2);
    QVERIFY(menu->styleSheet().isEmpty());
    VerifyMenuIsQts(menu.get());
}

// The tray icon's menu, made as the window hides to the tray: Qt's menu too.
void TstShellStockWidgets::trayMenuIsQts()
{
    platform::SetTrayAvailableForTesting(true);
    DialogMain window;
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    PostMsg::Instance()->EmitSigChangeSize(2);
    QVERIFY(!window.isVisible());
    QMenu* menu = window.TrayMenu();
    QVERIFY(menu);
    QCOMPARE(menu->actions().size(), 3);
    VerifyMenuIsQts(menu);
    platform::SetTrayAvailableForTesting(false);
}

void TstShellStockWidgets::fileDialogIsQts_data()
{
    QTest::addColumn<bool>("save");
    QTest::newRow("open") << false;
    QTest::newRow("save") << true;
}

// The file dialogs: body, texts and file list in Qt's own colours.
void TstShellStockWidgets::fileDialogIsQts()
{
    QFETCH(bool, save);
    Macro page(nullptr);
    WithFileDialog(&page, save ? Chooser::Save : Chooser::Open, [](QFileDialog* dialog) {
        VerifyQtsLook(dialog, dialog->findChild<QLabel*>(QStringLiteral("fileNameLabel")));
        auto* list = dialog->findChild<QWidget*>(QStringLiteral("listView"));
        QVERIFY(list);
        const QImage drawn = list->grab().toImage();
        QCOMPARE(drawn.pixelColor(drawn.width() - 5, drawn.height() - 5), QtPalette(list).color(QPalette::Base));
    });
}

// The file dialog's own question ("… already exists"), a box over the dialog: Qt's colours too.
void TstShellStockWidgets::fileDialogQuestionIsQts()
{
    Macro page(nullptr);
    WithOpenFileDialog(&page, [](QFileDialog* dialog) {
        QMessageBox question(QMessageBox::Warning, dialog->windowTitle(), QStringLiteral("x.ini already exists."),
                             QMessageBox::Yes | QMessageBox::No, dialog);
        question.show();
        QVERIFY(QTest::qWaitForWindowExposed(&question));
        VerifyQtsLook(&question, question.findChild<QLabel*>(QStringLiteral("qt_msgbox_label")));
        question.close();
    });
}

void TstShellStockWidgets::fileDialogDatesFollowTheLanguage_data()
{
    QTest::addColumn<int>("index");
    QTest::addColumn<bool>("save");
    QTest::newRow("Simplified Chinese, open") << 1 << false;
    QTest::newRow("Simplified Chinese, save") << 1 << true;
    QTest::newRow("Traditional Chinese, open") << 2 << false;
    QTest::newRow("Traditional Chinese, save") << 2 << true;
}

// The file list's date column in a Chinese language writes no English month name, whatever
// the system's locale; the pages' numbers keep the locale they had.
void TstShellStockWidgets::fileDialogDatesFollowTheLanguage()
{
    QFETCH(int, index);
    QFETCH(bool, save);
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    QFile file(folder.filePath(QStringLiteral("macro.ini")));
    QVERIFY(file.open(QIODevice::WriteOnly));
    QVERIFY(file.setFileTime(QDateTime(QDate(2025, 3, 15), QTime(14, 30)), QFileDevice::FileModificationTime));
    file.close();
    g_languageIndex = index;
    const QLocale before;
    Macro page(nullptr);
    QString date;
    WithFileDialog(&page, save ? Chooser::Save : Chooser::Open, [&folder, &date](QFileDialog* dialog) {
        dialog->setViewMode(QFileDialog::Detail);
        dialog->setDirectory(folder.path());
        auto* view = dialog->findChild<QTreeView*>(QStringLiteral("treeView"));
        QVERIFY(view);
        QTRY_COMPARE(view->model()->rowCount(view->rootIndex()), 1);
        const QModelIndex row = view->model()->index(0, 0, view->rootIndex());
        QCOMPARE(row.data().toString(), QStringLiteral("macro.ini"));
        date = row.siblingAtColumn(3).data().toString();
    });
    QVERIFY2(date.contains(QStringLiteral("2025")), qPrintable(date));
    const QRegularExpression english(QStringLiteral("Jan|Feb|Mar|Apr|May|Jun|Jul|Aug|Sep|Oct|Nov|Dec|AM|PM"),
                                     QRegularExpression::CaseInsensitiveOption);
    QVERIFY2(!english.match(date).hasMatch(), qPrintable(date));
    QCOMPARE(QLocale(), before);
}

void TstShellStockWidgets::fileDialogColumnsAreQts_data()
{
    QTest::addColumn<int>("index");
    QTest::addColumn<bool>("save");
    QTest::addColumn<bool>("empty");
    for (const auto& [index, language] :
         {std::pair<int, const char*>{0, "English"}, {1, "Simplified Chinese"}, {2, "Traditional Chinese"}}) {
        QTest::addRow("%s, open", language) << index << false << false;
        QTest::addRow("%s, save", language) << index << true << false;
        QTest::addRow("%s, open, empty folder", language) << index << false << true;
    }
}

// The file list as the dialog opens: its columns are sized as Qt sizes them (the name as wide
// as the user makes it, the last column taking the rest), and the date column, with the date
// and time in the language, is wide enough for it.
void TstShellStockWidgets::fileDialogColumnsAreQts()
{
    QFETCH(int, index);
    QFETCH(bool, save);
    QFETCH(bool, empty);
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    if (!empty) {
        QFile file(folder.filePath(QStringLiteral("macro.ini")));
        QVERIFY(file.open(QIODevice::WriteOnly));
        QVERIFY(file.setFileTime(QDateTime(QDate(2025, 12, 28), QTime(23, 58, 58)), QFileDevice::FileModificationTime));
        file.close();
    }
    // Qt lays a file list out as the last dialog closed left it; the row starts from Qt's own.
    QSettings(QSettings::UserScope, QStringLiteral("QtProject")).remove(QStringLiteral("FileDialog"));
    QHeaderView::ResizeMode qtsNameMode = QHeaderView::Custom;
    bool qtsLastStretches = true;
    {
        const QFileDialog qts;
        const QHeaderView* header = qts.findChild<QTreeView*>(QStringLiteral("treeView"))->header();
        qtsNameMode = header->sectionResizeMode(0);
        qtsLastStretches = header->stretchLastSection();
    }
    g_languageIndex = index;
    Macro page(nullptr);
    WithFileDialog(&page, save ? Chooser::Save : Chooser::Open, [&](QFileDialog* dialog) {
        dialog->setDirectory(folder.path());
        auto* view = dialog->findChild<QTreeView*>(QStringLiteral("treeView"));
        QVERIFY(view);
        QVERIFY2(view->isVisible(), "the dialog opens on its list with details");
        QTRY_COMPARE(view->model()->rowCount(view->rootIndex()), empty ? 0 : 1);
        QCoreApplication::processEvents();
        const QHeaderView* header = view->header();
        // The header as Qt makes a file dialog's.
        QCOMPARE(header->sectionResizeMode(0), qtsNameMode);
        QCOMPARE(header->stretchLastSection(), qtsLastStretches);
        QVERIFY(!header->isSectionHidden(3));
        if (!empty) {
            const QString date = view->model()->index(0, 3, view->rootIndex()).data().toString();
            // What the column's rows need, as a double click on its edge would make it.
            const int needed = static_cast<const QAbstractItemView*>(view)->sizeHintForColumn(3);
            QVERIFY2(needed <= header->sectionSize(3),
                     qPrintable(
                         QStringLiteral("\"%1\" needs %2 px of %3").arg(date).arg(needed).arg(header->sectionSize(3))));
        }
    });
}

void TstShellStockWidgets::colourDialogFollowsTheLanguage_data()
{
    QTest::addColumn<int>("first");
    QTest::addColumn<int>("then");
    QTest::newRow("English, then Simplified Chinese") << 0 << 1;
    QTest::newRow("Simplified, then Traditional Chinese") << 1 << 2;
    QTest::newRow("Traditional Chinese, then English") << 2 << 0;
}

// The DPI panel's colour dialog, made at the first click on a colour bar, shows Qt's texts in
// the language chosen then and after a switch, in Qt's own colours.
void TstShellStockWidgets::colourDialogFollowsTheLanguage()
{
    QFETCH(int, first);
    QFETCH(int, then);
    if (!QFile::exists(QtTranslation::Folder() + QStringLiteral("/qtbase_zh_CN.qm")))
        QSKIP("Qt's translations are not installed (scripts/setup.sh installs them)");
    MacroIni::Instance()->SetValue(QStringLiteral("Language"), QStringLiteral("Language"), QString::number(first));
    DialogMain window;
    const QStringList items = EnabledLanguageItems();
    auto* bar = window.DevicePage()->findChild<QToolButton*>(QStringLiteral("BlueButtonA"));
    QVERIFY(bar);
    QVERIFY(!window.findChild<QColorDialog*>());
    bar->click();
    auto* dialog = window.findChild<QColorDialog*>();
    QVERIFY(dialog);
    QVERIFY(QTest::qWaitForWindowExposed(dialog));
    const QStringList firstTexts = ColourDialogTexts(dialog);
    QCOMPARE(firstTexts, ExpectedColourDialogTexts());
    QLabel* caption = nullptr;
    for (QLabel* label : dialog->findChildren<QLabel*>())
        if (label->text() == firstTexts.at(1))
            caption = label;
    VerifyQtsLook(dialog, caption);
    // Its OK and Cancel buttons too.
    QPushButton* cancelButton = dialog->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Cancel);
    QVERIFY(cancelButton->styleSheet().isEmpty());
    for (const QPalette::ColorRole role : {QPalette::Button, QPalette::ButtonText})
        QCOMPARE(cancelButton->palette().color(role), QtPalette(cancelButton).color(role));

    ChooseLanguage(then, items.at(then));
    QTRY_COMPARE(ColourDialogTexts(dialog), ExpectedColourDialogTexts());
    QVERIFY(ColourDialogTexts(dialog) != firstTexts);
    dialog->hide();
    bar->click();
    QCOMPARE(window.findChildren<QColorDialog*>().size(), 1);
    QCOMPARE(ColourDialogTexts(dialog), ExpectedColourDialogTexts());
}

QTEST_MAIN(TstShellStockWidgets)
#include "tst_shell_stockwidgets.moc"
