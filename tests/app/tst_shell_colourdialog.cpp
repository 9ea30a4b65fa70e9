// The DPI panel's colour dialog as a user opens it from the sensor page, in each language:
// Qt's own dialog with no sheet of the program's, in Qt's window colour, its number fields drawn
// as Qt draws a number field alone, the platform's step arrows included.

#include "QtDrawn.h"
#include "tst_shell_pages.h"

#include "language/LanguageList.h"

#include <QColorDialog>
#include <QSpinBox>

#include <algorithm>

using namespace shelltest;

class TstShellColourDialog : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void drawnAsQtDrawsIt_data();
    void drawnAsQtDrawsIt();

private:
    StartedProgram program_;
};

void TstShellColourDialog::initTestCase()
{
    QVERIFY(program_.Start());
}

void TstShellColourDialog::drawnAsQtDrawsIt_data()
{
    QTest::addColumn<int>("language");
    QTest::newRow("English") << 0;
    QTest::newRow("Simplified Chinese") << 1;
    QTest::newRow("Traditional Chinese") << 2;
}

void TstShellColourDialog::drawnAsQtDrawsIt()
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
    // The dialog takes a new language's texts once the window has installed them.
    QTRY_COMPARE(dialog->windowTitle(), QColorDialog::tr("Select Color"));
    QList<QSpinBox*> fields = dialog->findChildren<QSpinBox*>();
    fields.erase(std::remove_if(fields.begin(), fields.end(), [](const QSpinBox* box) { return !box->isVisible(); }),
                 fields.end()); // the alpha channel's, which the dialog hides
    QCOMPARE(fields.size(), 6);
    for (const QWidget* part : dialog->findChildren<QWidget*>())
        QVERIFY2(part->styleSheet().isEmpty(), qPrintable(part->objectName()));
    QVERIFY(dialog->styleSheet().isEmpty());
    // A colour whose numbers stand inside their ranges, hue, saturation and value alike.
    dialog->setCurrentColor(QColor(200, 100, 50));
    // Taken hidden, as the plain ones are: no field shows the keyboard focus.
    dialog->hide();
    const QImage body = dialog->grab().toImage();
    QCOMPARE(body.pixelColor(2, body.height() / 2), QApplication::palette(dialog).color(QPalette::Window));
    // Each number field, in the middle and at both ends of its range, beside a field of Qt's of
    // the same size, font, range and value: the same frame, number and step arrows.
    struct Seen {
        QSpinBox* field;
        int value;
        QImage shown;
    };
    QList<Seen> seen;
    for (QSpinBox* field : fields) {
        const int middle = (field->minimum() + field->maximum()) / 2;
        for (const int value : {middle, field->minimum(), field->maximum()}) {
            field->setValue(value);
            QCOMPARE(field->value(), value);
            seen.append({field, value, field->grab().toImage()});
        }
        field->setValue(middle);
    }
    QStringList differ;
    kvtest::WithoutProgramSheets([&seen, &differ] {
        for (const Seen& one : seen) {
            QSpinBox qts;
            qts.setFont(one.field->font());
            qts.setRange(one.field->minimum(), one.field->maximum());
            qts.setWrapping(one.field->wrapping());
            qts.setValue(one.value);
            qts.resize(one.field->size());
            const QRect where = kvtest::Difference(one.shown, qts.grab().toImage());
            if (!where.isNull())
                differ << QStringLiteral("%1 at %2 differs at %3")
                              .arg(one.field->objectName())
                              .arg(one.value)
                              .arg(kvtest::Describe(where));
        }
    });
    QVERIFY2(differ.isEmpty(), qPrintable(differ.join(QStringLiteral("; "))));
}

QTEST_MAIN(TstShellColourDialog)
#include "tst_shell_colourdialog.moc"
