// The save dialog of export: a name typed without a suffix gets the suffix of the dialog's
// filter, so that the open dialog of import, which lists only that suffix, finds the file.

#include "DialogAnswers.h"

#include "widgets/FileChooser.h"

#include <QFileDialog>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QtTest>

class TstWidgetsFileChooser : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void typedNameGetsTheFilterSuffix_data();
    void typedNameGetsTheFilterSuffix();

private:
    QTemporaryDir home_;
};

// The dialog opens in the documents or home folder: a private one.
void TstWidgetsFileChooser::initTestCase()
{
    QVERIFY(home_.isValid());
    qputenv("HOME", home_.path().toUtf8());
}

void TstWidgetsFileChooser::typedNameGetsTheFilterSuffix_data()
{
    QTest::addColumn<QString>("filter");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("saved");
    QTest::newRow("profile without a suffix") << "File(*.bin)"
                                              << "myprofile"
                                              << "myprofile.bin";
    QTest::newRow("profile with its suffix") << "File(*.bin)"
                                             << "myprofile.bin"
                                             << "myprofile.bin";
    QTest::newRow("macro without a suffix") << "File(*.ini)"
                                            << "my macro"
                                            << "my macro.ini";
    QTest::newRow("another suffix is the user's choice") << "File(*.ini)"
                                                         << "macro.txt"
                                                         << "macro.txt";
}

void TstWidgetsFileChooser::typedNameGetsTheFilterSuffix()
{
    QFETCH(QString, filter);
    QFETCH(QString, typed);
    QFETCH(QString, saved);
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    kvtest::ModalWatch watch(
        [&](QWidget* modal) {
            auto* dialog = qobject_cast<QFileDialog*>(modal);
            dialog->setDirectory(folder.path());
            dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))->setText(typed);
            QMetaObject::invokeMethod(dialog, "accept");
        },
        "QFileDialog");
    const QString path = FileChooser::ChooseSaveFile(nullptr, QStringLiteral("FileSave"), filter);
    QVERIFY(watch.Done());
    QCOMPARE(path, folder.filePath(saved));
}

QTEST_MAIN(TstWidgetsFileChooser)
#include "tst_widgets_filechooser.moc"
