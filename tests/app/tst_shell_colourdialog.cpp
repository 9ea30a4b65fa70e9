// The DPI panel's colour dialog as a user opens it from the sensor page, in each language:
// under the dialog's dark sheet, the step buttons of its six number fields (hue, saturation,
// value, red, green, blue) show arrows that stand out from the buttons.

#include "tst_shell_pages.h"

#include "language/LanguageList.h"

#include <QColorDialog>
#include <QSpinBox>
#include <QStyleOptionSpinBox>

#include <algorithm>

using namespace shelltest;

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
    for (QSpinBox* field : fields) {
        QStyleOptionSpinBox option;
        option.initFrom(field);
        option.subControls = QStyle::SC_All;
        option.buttonSymbols = field->buttonSymbols();
        option.frame = field->hasFrame();
        const QImage drawn = field->grab().toImage();
        for (const QStyle::SubControl button : {QStyle::SC_SpinBoxUp, QStyle::SC_SpinBoxDown}) {
            const QRect area = field->style()->subControlRect(QStyle::CC_SpinBox, &option, button, field);
            QVERIFY(!area.isEmpty());
            // The button's own colour at its inner corner, against the lightest pixel in it.
            const int ground = qGray(
                drawn.pixel(area.right() - 1, button == QStyle::SC_SpinBoxUp ? area.top() + 1 : area.bottom() - 1));
            int lightest = 0;
            for (int y = area.top(); y <= area.bottom(); ++y)
                for (int x = area.left(); x <= area.right(); ++x)
                    lightest = qMax(lightest, qGray(drawn.pixel(x, y)));
            QVERIFY2(lightest - ground > 60, qPrintable(QStringLiteral("value %1, %2 button: %3 on %4")
                                                            .arg(field->value())
                                                            .arg(button == QStyle::SC_SpinBoxUp ? "up" : "down")
                                                            .arg(lightest)
                                                            .arg(ground)));
        }
    }
    dialog->hide();
}

QTEST_MAIN(TstShellColourDialog)
#include "tst_shell_colourdialog.moc"
