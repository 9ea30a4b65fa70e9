// Building the device page polishes each control of the advanced and lighting panels once,
// with its final sheet: a widget polished before it is moved, or before it or a widget
// around it takes a sheet, is polished again.

#include "TestEnvironment.h"

#include "app/ApplicationTheme.h"
#include "app/Dialog.h"

#include <QHash>
#include <QPointer>
#include <QProxyStyle>
#include <QtTest>

using namespace kvtest;

namespace {

// The application's style with a count of its polishes of each widget; a style sheet's
// polish of a widget passes through it.
class CountingStyle : public QProxyStyle {
public:
    using QProxyStyle::polish;
    void polish(QWidget* widget) override
    {
        if (counting) {
            Count& count = counts[widget];
            // A widget built where a deleted one was starts its own count.
            if (count.widget != widget) {
                count.widget = widget;
                count.polishes = 0;
            }
            ++count.polishes;
        }
        QProxyStyle::polish(widget);
    }
    int Polishes(QWidget* widget) const
    {
        const auto it = counts.constFind(widget);
        return it == counts.cend() || it->widget != widget ? 0 : it->polishes;
    }

    struct Count {
        QPointer<QWidget> widget;
        int polishes = 0;
    };
    QHash<QWidget*, Count> counts;
    bool counting = false;
};

// The widget at `path` ("outer/inner/…") of `page`: each name the first widget so named
// inside the one before (names repeat across panels).
QWidget* At(QWidget* page, const QString& path)
{
    QWidget* widget = page;
    for (const QString& name : path.split(QLatin1Char('/'))) {
        if (widget)
            widget = widget->findChild<QWidget*>(name);
    }
    return widget;
}

// A row: the page's class and the panel whose controls are counted.
void AddRow(const char* name, const char* page, const char* panel)
{
    QTest::newRow(name) << QString::fromLatin1(page) << QString::fromLatin1(panel);
}

} // namespace

class TstShellPolish : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void panelControlsArePolishedOnce_data();
    void panelControlsArePolishedOnce();

private:
    CountingStyle* style_ = nullptr;
};

void TstShellPolish::initTestCase()
{
    style_ = new CountingStyle;
    QApplication::setStyle(style_);
    ApplyApplicationTheme();
}

void TstShellPolish::panelControlsArePolishedOnce_data()
{
    QTest::addColumn<QString>("page");
    QTest::addColumn<QString>("panel");
    AddRow("advanced: sleep time caption", "Advanced", "tab/label");
    AddRow("advanced: sleep time tips", "Advanced", "tab/Error");
    AddRow("advanced: sleep time marker", "Advanced", "tab/TitleButton");
    AddRow("advanced: sleep time box", "Advanced", "frameClose");
    AddRow("advanced: 20K scanning", "Advanced", "FrameFPS");
    AddRow("advanced: long range", "Advanced", "FrameLongMode");
    AddRow("advanced: touch keys", "Advanced", "TouchKeySetTab");
    AddRow("lighting: DPI indicator", "LampLight", "frameEffect");
    AddRow("lighting: indicator LEDs", "LampLight", "FrameThreeLed");
    AddRow("lighting: mouse light separators", "LampLight", "FrameMouseLight/line");
    AddRow("lighting: receiver separators", "LampLight", "FrameReceiveLight/line_3");
}

void TstShellPolish::panelControlsArePolishedOnce()
{
    QFETCH(QString, page);
    QFETCH(QString, panel);
    TestEnvironment env;
    Dialog dialog(nullptr, Dialog::Building::InSteps);
    // Counted while the page is built and then readied, as the device page readies it: each
    // step in a pass of the event loop, the polish Qt queues for the widgets it made in the
    // next. A page takes at most two steps (the lighting page shows its panels in the
    // second): the step after the one that makes it is counted too.
    QWidget* built = nullptr;
    while (!built) {
        style_->counting = true;
        QVERIFY(dialog.BuildStep());
        QCoreApplication::sendPostedEvents();
        style_->counting = false;
        for (QWidget* widget : dialog.findChildren<QWidget*>()) {
            if (QLatin1String(widget->metaObject()->className()) == page)
                built = widget;
        }
    }
    style_->counting = true;
    QVERIFY(dialog.BuildStep());
    QCoreApplication::sendPostedEvents();
    built->ensurePolished();
    style_->counting = false;

    QWidget* root = At(built, panel);
    QVERIFY2(root, qPrintable(panel));
    QList<QWidget*> widgets = root->findChildren<QWidget*>();
    widgets.prepend(root);
    QStringList polishedAgain;
    for (QWidget* widget : widgets) {
        // A combo box's pop-up is a window of its own, built and polished by the box.
        if (widget->window() != built->window())
            continue;
        QCOMPARE(widget->testAttribute(Qt::WA_WState_Polished), true);
        const int polishes = style_->Polishes(widget);
        if (polishes != 1)
            polishedAgain << QStringLiteral("%1 %2×").arg(widget->objectName()).arg(polishes);
    }
    QVERIFY2(polishedAgain.isEmpty(), qPrintable(polishedAgain.join(QStringLiteral(", "))));
    style_->counts.clear();
}

QTEST_MAIN(TstShellPolish)
#include "tst_shell_polish.moc"
