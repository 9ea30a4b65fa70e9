// Texts a user reads on the dark program: every caption of every page stands out of the
// panel the window shows behind it, and every tooltip is Qt's, on the ground Qt gives
// tooltips, with its text readable. Measured on the window's own picture (grab), by relative
// luminance.

#include "tst_shell_pages.h"

#include <QComboBox>
#include <QHelpEvent>
#include <QLabel>
#include <QScrollArea>
#include <QScrollBar>
#include <QTabWidget>
#include <QToolTip>

#include <cmath>
#include <functional>

using namespace shelltest;

namespace {

// The relative luminance of a colour, 0 for black to 1 for white.
double Luminance(QRgb pixel)
{
    const auto channel = [](int value) {
        const double c = value / 255.0;
        return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * channel(qRed(pixel)) + 0.7152 * channel(qGreen(pixel)) + 0.0722 * channel(qBlue(pixel));
}

// Text over its background in `area` of `image`: the background is the area's most common
// colour, the text the pixel that differs most from it in luminance.
struct TextOnBackground {
    QRgb ground = 0;       // the background's colour
    double background = 0; // luminance
    double contrast = 1;   // (lighter + 0.05) / (darker + 0.05), 1 to 21
};

TextOnBackground Measure(const QImage& image, const QRect& area)
{
    QHash<QRgb, int> counts;
    const QRect r = area & image.rect();
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x)
            ++counts[image.pixel(x, y) | 0xff000000u];
    QRgb common = 0;
    int most = -1;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it) {
        if (it.value() > most) {
            most = it.value();
            common = it.key();
        }
    }
    TextOnBackground measured;
    measured.ground = common;
    measured.background = Luminance(common);
    for (auto it = counts.cbegin(); it != counts.cend(); ++it) {
        const double l = Luminance(it.key());
        measured.contrast = std::max(measured.contrast, (std::max(l, measured.background) + 0.05)
                                                            / (std::min(l, measured.background) + 0.05));
    }
    return measured;
}

// Body text asks for a contrast of 4.5, large text and the parts of controls for 3.
constexpr double TextContrast = 4.5;
constexpr double CaptionContrast = 3.0;

// The receiver indicators' legend writes each state in the colour its light shows.
const QStringList LightColouredTexts = {"label_35", "label_37", "label_38", "label_39", "label_40",
                                        "label_41", "label_42", "label_43", "label_44", "label_45",
                                        "label_46", "label_47", "label_48", "label_49", "label_50"};

// Calls `visit` with `page` as it shows, then with each tab of each of its tab widgets in
// turn, and within each, with each view of its scrolled sheets from top to bottom.
void ForEachView(QWidget* page, const std::function<void(const QString&)>& visit)
{
    const auto scrolled = [page, &visit](const QString& where) {
        visit(where);
        for (QScrollArea* area : page->findChildren<QScrollArea*>()) {
            QScrollBar* bar = area->verticalScrollBar();
            if (!area->isVisible() || bar->maximum() == 0)
                continue;
            for (int step = bar->pageStep() / 2; step < bar->maximum() + bar->pageStep() / 2;
                 step += bar->pageStep() / 2) {
                bar->setValue(step);
                visit(QStringLiteral("%1, %2 scrolled to %3").arg(where, area->objectName()).arg(bar->value()));
            }
            bar->setValue(0);
        }
    };
    scrolled(QStringLiteral("page"));
    for (QTabWidget* tabs : page->findChildren<QTabWidget*>()) {
        const int chosen = tabs->currentIndex();
        for (int tab = 0; tab < tabs->count(); ++tab) {
            tabs->setCurrentIndex(tab);
            scrolled(QStringLiteral("%1 tab %2").arg(tabs->objectName()).arg(tab));
        }
        tabs->setCurrentIndex(chosen);
    }
}

// Whether the window shows all of `widget`: no parent cuts it, nothing lies over its centre.
// A widget that lets clicks through is found as the parent it lies on.
bool WhollyShown(const QWidget* window, const QWidget* widget)
{
    if (!widget->isVisible() || widget->visibleRegion() != QRegion(widget->rect()))
        return false;
    const QWidget* hit = window->childAt(widget->mapTo(window, widget->rect().center()));
    return hit && (hit == widget || hit->isAncestorOf(widget));
}

// The tooltip Qt shows now, or null.
QWidget* ShownToolTip()
{
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (w->inherits("QTipLabel") && w->isVisible())
            return w;
    }
    return nullptr;
}

} // namespace

class TstShellReadable : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void captionsStandOutOfTheirPanel_data();
    void captionsStandOutOfTheirPanel();
    void toolTipsAreQtsAndReadable_data();
    void toolTipsAreQtsAndReadable();

private:
    StartedProgram program_;
};

void TstShellReadable::initTestCase()
{
    QVERIFY(program_.Start());
}

void TstShellReadable::captionsStandOutOfTheirPanel_data()
{
    QTest::addColumn<QString>("page");            // the navigation button and the page's class
    QTest::addColumn<QStringList>("choices");     // <combo box>=<index> chosen first
    QTest::addColumn<QStringList>("mustMeasure"); // captions the page must show
    QTest::newRow("summary") << "PreButton/PreVier" << QStringList() << QStringList();
    QTest::newRow("buttons") << "ButtonMain/Buttoninterface" << QStringList() << QStringList();
    QTest::newRow("sensor") << "SensorButton/Sensor" << QStringList() << QStringList();
    QTest::newRow("macros") << "MacroButton/Macro" << QStringList() << QStringList();
    // A light mode with a colour shows the colour group of the mouse and of the receiver.
    QTest::newRow("lighting") << "LightsButton/LampLight" << QStringList{"LightMod=2", "LightMod_2=2"}
                              << QStringList{"R:", "G:", "B:"};
    QTest::newRow("advanced") << "Advanced/Advanced" << QStringList() << QStringList();
    QTest::newRow("settings") << "FormSetting/FormSetting" << QStringList() << QStringList();
}

// Every caption of a page, in each view of it, over the panel the window shows behind it.
void TstShellReadable::captionsStandOutOfTheirPanel()
{
    QFETCH(QString, page);
    QFETCH(QStringList, choices);
    QFETCH(QStringList, mustMeasure);
    QWidget* shown = program_.ShowPage(page);
    QVERIFY(shown);
    for (const QString& choice : choices) {
        auto* combo = shown->findChild<QComboBox*>(choice.section(QLatin1Char('='), 0, 0));
        QVERIFY2(combo, qPrintable(choice));
        combo->setCurrentIndex(choice.section(QLatin1Char('='), 1).toInt());
    }
    QWidget* window = program_.Window();
    QStringList faint;
    QSet<QString> measured;
    ForEachView(shown, [&](const QString& where) {
        const QImage image = window->grab().toImage();
        for (QLabel* label : shown->findChildren<QLabel*>()) {
            const QString text = label->text().trimmed();
            if (text.isEmpty() || LightColouredTexts.contains(label->objectName()) || !WhollyShown(window, label))
                continue;
            measured.insert(text);
            const TextOnBackground m = Measure(image, QRect(label->mapTo(window, QPoint()), label->size()));
            if (m.contrast < CaptionContrast)
                faint << QStringLiteral("%1: %2 \"%3\" contrast %4")
                             .arg(where, label->objectName(), text)
                             .arg(m.contrast, 0, 'f', 1);
        }
    });
    QVERIFY(!measured.isEmpty());
    for (const QString& caption : mustMeasure)
        QVERIFY2(measured.contains(caption), qPrintable(caption));
    QVERIFY2(faint.isEmpty(), qPrintable(faint.join(QLatin1Char('\n'))));
}

void TstShellReadable::toolTipsAreQtsAndReadable_data()
{
    captionsStandOutOfTheirPanel_data();
}

// Every tooltip of a page, shown as a pause of the pointer over its widget shows it: on the
// ground Qt gives tooltips, not one of the program's.
void TstShellReadable::toolTipsAreQtsAndReadable()
{
    QFETCH(QString, page);
    QFETCH(QStringList, choices);
    QWidget* shown = program_.ShowPage(page);
    QVERIFY(shown);
    QStringList faults;
    int tips = 0;
    ForEachView(shown, [&](const QString& where) {
        for (QWidget* widget : shown->findChildren<QWidget*>()) {
            if (widget->toolTip().isEmpty() || !WhollyShown(program_.Window(), widget))
                continue;
            const QPoint centre = widget->rect().center();
            QHelpEvent hover(QEvent::ToolTip, centre, widget->mapToGlobal(centre));
            QApplication::sendEvent(widget, &hover);
            QWidget* tip = ShownToolTip();
            if (!tip) {
                faults << QStringLiteral("%1: %2 shows no tooltip").arg(where, widget->objectName());
                continue;
            }
            ++tips;
            const QImage image = tip->grab().toImage();
            const TextOnBackground m = Measure(image, image.rect().adjusted(1, 1, -1, -1));
            if (m.ground != QToolTip::palette().color(QPalette::ToolTipBase).rgb() || m.contrast < TextContrast)
                faults << QStringLiteral("%1: %2, ground %3, contrast %4")
                              .arg(where, widget->objectName(), QColor(m.ground).name())
                              .arg(m.contrast, 0, 'f', 1);
            QToolTip::hideText();
        }
    });
    if (page.startsWith(QLatin1String("SensorButton")) || page.startsWith(QLatin1String("Advanced")))
        QVERIFY(tips > 0);
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
}

QTEST_MAIN(TstShellReadable)
#include "tst_shell_readable.moc"
