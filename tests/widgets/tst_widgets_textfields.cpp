// The fields of the small dialogs that the user types in: what was typed can be read
// over the dialog's dark frame, on whichever platform style polishes the field.

#include "ActiveWindow.h"

#include "pages/buttons/FireKey.h"
#include "pages/buttons/GroupKey.h"
#include "pages/macro/AddDelayTime.h"
#include "pages/macro/QuestionDialog.h"
#include "pages/macro/addKey.h"
#include "widgets/AddDpiValue.h"

#include <QLineEdit>
#include <QSpinBox>
#include <QtTest>

#include <functional>
#include <memory>

using DialogMaker = std::function<std::unique_ptr<QDialog>()>;
Q_DECLARE_METATYPE(DialogMaker)

namespace {

template <typename Dialog>
DialogMaker Make()
{
    return [] { return std::unique_ptr<QDialog>(std::make_unique<Dialog>()); };
}

// The line edit that shows a field's text: the field itself, or the one inside a spin box.
QLineEdit* Editor(QWidget* field)
{
    if (auto* edit = qobject_cast<QLineEdit*>(field))
        return edit;
    return field->findChild<QLineEdit*>();
}

// The field as the user sees it: the dialog's picture of the field's rectangle.
QImage Grab(QDialog& dialog, QWidget* field)
{
    QCoreApplication::processEvents();
    return dialog.grab(QRect(field->mapTo(&dialog, QPoint()), field->size())).toImage();
}

// Pixels near the light text colour (every channel 200 or more) in `after` that are not so in
// `before`. Two digits give some sixty; a light field's edge and cursor under twenty.
int NewLightPixels(const QImage& before, const QImage& after)
{
    const auto light = [](QRgb p) { return qRed(p) >= 200 && qGreen(p) >= 200 && qBlue(p) >= 200; };
    int count = 0;
    for (int y = 0; y < after.height(); ++y)
        for (int x = 0; x < after.width(); ++x)
            count += light(after.pixel(x, y)) && !light(before.pixel(x, y));
    return count;
}

} // namespace

class TstWidgetsTextFields : public QObject {
    Q_OBJECT
private slots:
    void typedTextStandsOutOfTheField_data();
    void typedTextStandsOutOfTheField();
};

void TstWidgetsTextFields::typedTextStandsOutOfTheField_data()
{
    QTest::addColumn<DialogMaker>("make");
    QTest::addColumn<QString>("field");
    QTest::addColumn<bool>("byKeys");
    QTest::addColumn<QString>("typed");
    // The key dialogs capture keys themselves and write the names with setText.
    QTest::newRow("key combination") << Make<GroupKey>() << "lineEdit" << false << "CTRL+ALT+DEL";
    QTest::newRow("macro name") << Make<QuestionDialog>() << "lineEdit" << true << "MYMACRO";
    QTest::newRow("delay") << Make<AddDelayTime>() << "spinBox" << true << "8888";
    QTest::newRow("key capture") << Make<addKey>() << "lineEdit" << false << "BackSpace";
    QTest::newRow("fire key interval") << Make<FireKey>() << "Time" << true << "88";
    QTest::newRow("dpi value") << Make<AddDpiValue>() << "spinBox" << true << "8800";
}

void TstWidgetsTextFields::typedTextStandsOutOfTheField()
{
    QFETCH(DialogMaker, make);
    QFETCH(QString, field);
    QFETCH(bool, byKeys);
    QFETCH(QString, typed);
    const std::unique_ptr<QDialog> dialog = make();
    KVTEST_SHOW_ACTIVE(dialog.get());
    auto* box = dialog->findChild<QWidget*>(field);
    QVERIFY(box);
    QLineEdit* editor = Editor(box);
    QVERIFY(editor);
    // No blinking cursor in either picture: only the text differs.
    if (QWidget* focus = dialog->focusWidget())
        focus->clearFocus();
    editor->clear();
    const QImage empty = Grab(*dialog, box);

    if (byKeys) {
        QTest::keyClicks(editor, typed);
        box->clearFocus();
    } else {
        editor->setText(typed);
    }
    QCOMPARE(editor->text(), typed);
    const int textPixels = NewLightPixels(empty, Grab(*dialog, box));
    QVERIFY2(textPixels >= 40, qPrintable(QStringLiteral("%1 light pixels of the text").arg(textPixels)));
}

QTEST_MAIN(TstWidgetsTextFields)
#include "tst_widgets_textfields.moc"
