// The DPI panel's colour dialog as a user opens it from the sensor page, in each language:
// under the dialog's dark sheet, the step buttons of its six number fields (hue, saturation,
// value, red, green, blue) show an up arrow over a down arrow, bright while the field can
// step that way and dimmed at the end of its range.

#include "tst_shell_pages.h"

#include "language/LanguageList.h"

#include <QColorDialog>
#include <QSpinBox>
#include <QStyleOptionSpinBox>

#include <algorithm>

using namespace shelltest;

namespace {

// The mark a step button of a number field shows: the width of each of its rows, top to
// bottom, and whether it is bright (the field steps that way) rather than dimmed.
struct Arrow {
    QVector<int> rows;
    bool bright = false;
    int buttonHeight = 0;

    // An arrow a user reads at 96 dpi: at least 7 px wide and 4 px tall, standing in its
    // button with room above and below, its rows narrowing towards its point.
    bool Points(bool upwards) const
    {
        if (rows.size() < 4 || buttonHeight < rows.size() + 2)
            return false;
        const int widest = *std::max_element(rows.begin(), rows.end());
        const int point = upwards ? rows.first() : rows.last();
        const int base = upwards ? rows.last() : rows.first();
        return widest >= 7 && base == widest && point <= widest - 4;
    }
    bool PointsUp() const { return Points(true); }
    bool PointsDown() const { return Points(false); }
    QString Describe() const
    {
        QStringList widths;
        for (const int width : rows)
            widths << QString::number(width);
        return QStringLiteral("%1 rows [%2] in %3 px, %4")
            .arg(rows.size())
            .arg(widths.join(QLatin1Char(' ')))
            .arg(buttonHeight)
            .arg(bright ? "bright" : "dimmed");
    }
};

// The arrow of the step button `button` of `field` as the field draws it: the pixels clearly
// lighter than the button's own colour at its inner corner.
Arrow ArrowOf(QSpinBox* field, QStyle::SubControl button)
{
    QStyleOptionSpinBox option;
    option.initFrom(field);
    option.subControls = QStyle::SC_All;
    option.buttonSymbols = field->buttonSymbols();
    option.frame = field->hasFrame();
    const QRect area = field->style()->subControlRect(QStyle::CC_SpinBox, &option, button, field);
    const QImage drawn = field->grab().toImage();
    Arrow arrow;
    arrow.buttonHeight = area.height();
    const int ground = qGray(
        drawn.pixel(area.left() + 2, button == QStyle::SC_SpinBoxUp ? area.top() + 2 : area.bottom() - 2));
    int lightest = 0;
    for (int y = area.top() + 1; y < area.bottom(); ++y) {
        int width = 0;
        for (int x = area.left() + 1; x < area.right(); ++x) {
            const int grey = qGray(drawn.pixel(x, y));
            if (grey - ground > 50) {
                ++width;
                lightest = qMax(lightest, grey);
            }
        }
        if (width > 0)
            arrow.rows << width;
    }
    arrow.bright = lightest > 200;
    return arrow;
}

} // namespace

class TstShellColourDialog : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void numberFieldsShowStepArrows_data();
    void numberFieldsShowStepArrows();

private:
    StartedProgram program_;
};

void TstShellColourDialog::initTestCase()
{
    QVERIFY(program_.Start());
}

void TstShellColourDialog::numberFieldsShowStepArrows_data()
{
    QTest::addColumn<int>("language");
    QTest::newRow("English") << 0;
    QTest::newRow("Simplified Chinese") << 1;
    QTest::newRow("Traditional Chinese") << 2;
}

void TstShellColourDialog::numberFieldsShowStepArrows()
{
    QFETCH(int, language);
    QVERIFY(program_.ShowPage(QStringLiteral("PreButton/PreVier")));
    ChooseLanguage(language, EnabledLanguageItems().at(language));
    QWidget* page = program_.ShowPage(QStringLiteral("SensorButton/Sensor"));
    QVERIFY(page);
    auto* bar = page->findChild<QToolButton*>(QStringLiteral("BlueButtonA"));
    QVERIFY(bar);
    QTest::mouseClick(bar, Qt::LeftButton);
    auto* dialog = page->findChild<QColorDialog*>();
    QVERIFY(dialog);
    QVERIFY(QTest::qWaitForWindowExposed(dialog));
    QList<QSpinBox*> fields = dialog->findChildren<QSpinBox*>();
    fields.erase(std::remove_if(fields.begin(), fields.end(), [](const QSpinBox* box) { return !box->isVisible(); }),
                 fields.end()); // the alpha channel's, which the dialog hides
    QCOMPARE(fields.size(), 6);
    // A colour whose hue stays when one of its numbers goes to an end.
    dialog->setCurrentColor(QColor(200, 100, 50));
    for (QSpinBox* field : fields) {
        const int middle = (field->minimum() + field->maximum()) / 2;
        for (const int value : {middle, field->minimum(), field->maximum()}) {
            field->setValue(value);
            QCOMPARE(field->value(), value);
            const Arrow up = ArrowOf(field, QStyle::SC_SpinBoxUp);
            const Arrow down = ArrowOf(field, QStyle::SC_SpinBoxDown);
            const QString seen = QStringLiteral("value %1 of %2..%3: up %4, down %5")
                                     .arg(value)
                                     .arg(field->minimum())
                                     .arg(field->maximum())
                                     .arg(up.Describe(), down.Describe());
            QVERIFY2(up.PointsUp() && down.PointsDown(), qPrintable(seen));
            // The hue goes round: its field steps on past either end.
            QVERIFY2(up.bright == (field->wrapping() || value < field->maximum()), qPrintable(seen));
            QVERIFY2(down.bright == (field->wrapping() || value > field->minimum()), qPrintable(seen));
        }
        field->setValue(middle);
    }
    dialog->hide();
}

QTEST_MAIN(TstShellColourDialog)
#include "tst_shell_colourdialog.moc"
