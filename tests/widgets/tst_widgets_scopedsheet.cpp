// A page sheet of rules tied to widget names looks exactly like the same rules set on each
// widget: every state of every widget they reach, inside widgets too.

#include "widgets/StyleSheets.h"

#include <QComboBox>
#include <QLabel>
#include <QToolButton>
#include <QtTest>

#include <memory>

namespace {

// One row of the comparison. `name` is the object name, used both to find the widget and to scope
// its rules. `text` goes unchanged on the widget of one page and through Scoped() into the sheet
// of the other, and `reach` says whether the scoped rules also cover the widgets inside.
struct Sheet {
    const char* name;
    QString text;
    StyleSheets::Reach reach;
};

// A page: a list holding two buttons and a label, a lone button, a combo box and a box
// holding a label.
std::unique_ptr<QWidget> NewPage()
{
    // The children are owned by the page through their parents, and fixed geometry gives two pages
    // built here the same layout, so any pixel that differs comes from the sheets.
    auto page = std::make_unique<QWidget>();
    page->resize(300, 200);
    auto* list = new QWidget(page.get());
    list->setObjectName(QStringLiteral("list"));
    list->setGeometry(0, 0, 150, 200);
    // row0 at y 10 stays unchecked and row1 at y 50 is checked, so one picture shows both the
    // plain and the :checked rules.
    for (int i = 0; i < 2; ++i) {
        auto* button = new QToolButton(list);
        button->setObjectName(QStringLiteral("row%1").arg(i));
        button->setText(QStringLiteral("Row"));
        button->setCheckable(true);
        button->setChecked(i == 1);
        button->setGeometry(10, 10 + 40 * i, 120, 30);
    }
    auto* label = new QLabel(QStringLiteral("Label"), list);
    label->setGeometry(10, 100, 120, 30);
    auto* lone = new QToolButton(page.get());
    lone->setObjectName(QStringLiteral("lone"));
    lone->setText(QStringLiteral("Lone"));
    lone->setCheckable(true);
    lone->setChecked(true);
    lone->setGeometry(160, 10, 120, 30);
    auto* combo = new QComboBox(page.get());
    combo->setObjectName(QStringLiteral("combo"));
    combo->addItems({QStringLiteral("One"), QStringLiteral("Two")});
    combo->setGeometry(160, 60, 120, 30);
    auto* box = new QWidget(page.get());
    box->setObjectName(QStringLiteral("box"));
    box->setGeometry(160, 100, 120, 90);
    new QLabel(QStringLiteral("Inside"), box);
    return page;
}

} // namespace

class TstWidgetsScopedSheet : public QObject {
    Q_OBJECT
private slots:
    void looksAsOwnSheets();
};

void TstWidgetsScopedSheet::looksAsOwnSheets()
{
    using StyleSheets::Reach;
    // Order counts: row1 sits inside list and must follow it. On its own page the nearer sheet
    // wins, but in the joined sheet "#list QToolButton:checked" and "QToolButton#row1:checked"
    // weigh the same, so the later one decides the text colour.
    const QList<Sheet> sheets = {
        {"list",
         QStringLiteral("QToolButton{color: rgb(255,0,0);border-image: none;}"
                        "QToolButton:checked{color: rgb(0,0,255);}QLabel{color: rgb(0,128,0);}"
                        "*{background-color:rgb(20,20,20);border:none;}"),
         Reach::Inside},
        {"box", QStringLiteral("background-color:rgb(20,20,90);color: rgb(200,0,200);"), Reach::Inside},
        {"row1",
         QStringLiteral("QToolButton{background-color: rgb(200,200,0);border:0px;}"
                        "QToolButton:checked{color: rgb(0,255,255);}"),
         Reach::Widget},
        {"lone",
         QStringLiteral("QToolButton{border:0px;background-color: rgb(0,90,0);color: rgb(255,255,255);}"
                        "QToolButton:checked{background-color: rgb(90,0,0);}"),
         Reach::Widget},
        {"combo",
         StyleSheets::Combo(QStringLiteral("/none/"), QStringLiteral("1,2,3"), QStringLiteral("4,5,6"),
                            QStringLiteral("7,8,9")),
         Reach::Widget},
    };
    auto own = NewPage();
    auto scoped = NewPage();
    QString pageSheet;
    for (const Sheet& sheet : sheets) {
        auto* widget = own->findChild<QWidget*>(QLatin1String(sheet.name));
        QVERIFY(widget);
        widget->setStyleSheet(sheet.text);
        // The scoped rules are gathered in list order and set in one go after the loop, since
        // setStyleSheet replaces the sheet a widget had.
        pageSheet += StyleSheets::Scoped(QLatin1String(sheet.name), sheet.text, sheet.reach);
    }
    scoped->setStyleSheet(pageSheet);
    // grab() draws the page without showing it, and the images are compared pixel for pixel.
    const QImage expected = own->grab().toImage();
    QCOMPARE(scoped->grab().toImage(), expected);
    // And the look differs from the page without the sheets.
    QVERIFY(NewPage()->grab().toImage() != expected);
}

QTEST_MAIN(TstWidgetsScopedSheet)
#include "tst_widgets_scopedsheet.moc"
