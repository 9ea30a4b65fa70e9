// The settings page's dormant dialogs are built with the page and never shown: each is
// polished, and its pictures decoded, only when it first shows, and then looks as it did
// when it was polished at once.

#include "TestEnvironment.h"

#include "dormant/InputPicA.h"
#include "dormant/InputPicB.h"
#include "dormant/LedInfo.h"
#include "dormant/LightModeSet.h"
#include "platform/AppPaths.h"

#include <QtTest>

#include <functional>
#include <memory>

using namespace kvtest;

namespace {

using MakeDialog = std::function<std::unique_ptr<QDialog>()>;

template <typename Dialog>
MakeDialog Maker()
{
    return [] { return std::make_unique<Dialog>(); };
}

// The dialog and the widgets of its form; not the parts that Qt makes inside a combo box
// or text field (the list, the scroll bars), which Qt polishes as it makes them.
QList<QWidget*> FormWidgets(QDialog& dialog)
{
    QList<QWidget*> widgets{&dialog};
    for (QWidget* widget : dialog.findChildren<QWidget*>())
        if (!widget->objectName().isEmpty() && !widget->objectName().startsWith(QLatin1String("qt_")))
            widgets << widget;
    return widgets;
}

QStringList Polished(QDialog& dialog)
{
    QStringList names;
    for (const QWidget* widget : FormWidgets(dialog))
        if (widget->testAttribute(Qt::WA_WState_Polished))
            names << widget->objectName();
    return names;
}

QImage ShownLook(QDialog& dialog)
{
    dialog.show();
    return dialog.grab().toImage();
}

} // namespace

Q_DECLARE_METATYPE(MakeDialog)

class DormantFirstShowTest : public QObject {
    Q_OBJECT
private slots:
    void polishedWhenFirstShown_data();
    void polishedWhenFirstShown();
};

void DormantFirstShowTest::polishedWhenFirstShown_data()
{
    QTest::addColumn<MakeDialog>("make");
    QTest::addColumn<QString>("frame");
    QTest::addColumn<QString>("picture");
    QTest::newRow("LightModeSet") << Maker<LightModeSet>() << "LightModeSetframe"
                                  << "ScreeInfo/Back.png";
    QTest::newRow("LedInfo") << Maker<LedInfo>() << "LedInfoFrame"
                             << "FormSetting/Back.png";
    QTest::newRow("InputPicA") << Maker<InputPicA>() << "InputPicAFrame"
                               << "ScreeInfo/Back.png";
    QTest::newRow("InputPicB") << Maker<InputPicB>() << "InputPicAFrame"
                               << "ScreeInfo/Back.png";
}

void DormantFirstShowTest::polishedWhenFirstShown()
{
    QFETCH(MakeDialog, make);
    QFETCH(QString, frame);
    QFETCH(QString, picture);
    TestEnvironment env;
    const std::unique_ptr<QDialog> dialog = make();
    // The event passes after the settings page is built.
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
    QCOMPARE(Polished(*dialog), QStringList());
    // Nor has its frame the sheet that names its picture: setting a sheet polishes the
    // widget at once and decodes the picture, shown or not.
    QVERIFY(!dialog->findChild<QWidget*>(frame)->styleSheet().contains(picture));

    const QImage shown = ShownLook(*dialog);
    QVERIFY(dialog->findChild<QWidget*>(frame)->styleSheet().contains(picture));
    QCOMPARE(Polished(*dialog).size(), FormWidgets(*dialog).size());

    // As it looked when the page's event pass polished it.
    const std::unique_ptr<QDialog> early = make();
    early->ensurePolished();
    QCOMPARE(ShownLook(*early), shown);

    // Its frame shows the background picture, centred.
    const QWidget* back = dialog->findChild<QWidget*>(frame);
    const QImage image(platform::AppPaths::appDir() + QStringLiteral("/Picture/") + picture);
    QVERIFY(!image.isNull());
    QCOMPARE(back->size(), image.size());
    const QPoint corner(2, back->height() - 3);
    QCOMPARE(QColor(shown.pixel(back->mapTo(dialog.get(), corner))), QColor(image.pixel(corner)));
}

QTEST_MAIN(DormantFirstShowTest)
#include "tst_dormant_firstshow.moc"
