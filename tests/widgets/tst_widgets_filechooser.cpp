// The save dialog of export: a name typed without a suffix gets the suffix of the dialog's
// filter, so that the open dialog of import, which lists only that suffix, finds the file.

#include "DialogAnswers.h"

#include "widgets/FileChooser.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>

#include <functional>
#include <memory>

namespace {

// What a user does in the save dialog: types `typed` in `folder` and presses Save.
std::function<void(QWidget*)> TypeAndSave(const QString& folder, const QString& typed)
{
    // Runs later, inside the modal loop of the dialog, so both texts are captured by value and do
    // not depend on the caller's arguments still existing.
    return [folder, typed](QWidget* modal) {
        auto* dialog = qobject_cast<QFileDialog*>(modal);
        dialog->setDirectory(folder);
        // fileNameEdit is the name of the line edit in Qt's own file dialog. A native system
        // dialog has no such child, so these tests need the Qt one.
        dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))->setText(typed);
        // accept() is protected in QFileDialog; calling it by name through the meta-object reaches
        // it as pressing Save would.
        QMetaObject::invokeMethod(dialog, "accept");
    };
}

} // namespace

// The suffix rule is tested at three depths: through the real save dialog, directly on
// WithFilterSuffix with a queued answer beside it, and with a file that already has the completed
// name. The tests that open a dialog set up a ModalWatch first, because ChooseSaveFile blocks
// until someone ends the dialog.
class TstWidgetsFileChooser : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void typedNameGetsTheFilterSuffix_data();
    void typedNameGetsTheFilterSuffix();
    void suffixFollowsTheFileNameOnly_data();
    void suffixFollowsTheFileNameOnly();
    void fileThatTookItsSuffixIsReplacedOnlyWhenAsked_data();
    void fileThatTookItsSuffixIsReplacedOnlyWhenAsked();

private:
    // A member and not a local variable, because the folder is deleted with its object and must
    // last for all the tests.
    QTemporaryDir home_;
};

// The dialog opens in the documents or home folder: a private one.
void TstWidgetsFileChooser::initTestCase()
{
    QVERIFY(home_.isValid());
    // Set before the first dialog opens, so that no test looks into the real home folder of
    // whoever runs it.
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
    // Only a name without any suffix is completed. One that differs from the filter is kept, so
    // the result here is macro.txt and not macro.txt.ini.
    QTest::newRow("another suffix is the user's choice") << "File(*.ini)"
                                                         << "macro.txt"
                                                         << "macro.txt";
    // The dot belongs to the folder j.doe and not to the file name; searching the whole path for a
    // dot would wrongly leave this name without its suffix.
    QTest::newRow("profile in a folder with a dot") << "File(*.bin)"
                                                    << "j.doe/profile"
                                                    << "j.doe/profile.bin";
    QTest::newRow("macro in a folder with a dot") << "File(*.ini)"
                                                  << "a.b/x"
                                                  << "a.b/x.ini";
    QTest::newRow("suffix in a folder with a dot") << "File(*.ini)"
                                                   << "a.b/x.ini"
                                                   << "a.b/x.ini";
}

void TstWidgetsFileChooser::typedNameGetsTheFilterSuffix()
{
    QFETCH(QString, filter);
    QFETCH(QString, typed);
    QFETCH(QString, saved);
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    // Makes the subfolder that some rows type as part of the name, so that the dialog finds it.
    // For a plain name this is the temporary folder itself, and mkpath() also succeeds when the
    // folder exists.
    QVERIFY(QDir().mkpath(QFileInfo(folder.filePath(saved)).path()));
    kvtest::ModalWatch watch(TypeAndSave(folder.path(), typed), "QFileDialog");
    const QString path = FileChooser::ChooseSaveFile(nullptr, QStringLiteral("FileSave"), filter);
    // Checked first, so that a dialog that never appeared fails here and not as a puzzling
    // difference between paths.
    QVERIFY(watch.Done());
    QCOMPARE(path, folder.filePath(saved));
}

void TstWidgetsFileChooser::suffixFollowsTheFileNameOnly_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("filter");
    QTest::addColumn<QString>("result");
    QTest::newRow("dot in the home folder") << "/home/j.doe/profile"
                                            << "File(*.bin)"
                                            << "/home/j.doe/profile.bin";
    QTest::newRow("dot in a folder, suffix given") << "/tmp/a.b/x.ini"
                                                   << "File(*.ini)"
                                                   << "/tmp/a.b/x.ini";
    QTest::newRow("dot in a folder, no suffix") << "/tmp/a.b/x"
                                                << "File(*.ini)"
                                                << "/tmp/a.b/x.ini";
    QTest::newRow("no dot at all") << "/tmp/x"
                                   << "File(*.bin)"
                                   << "/tmp/x.bin";
    QTest::newRow("another suffix") << "/tmp/x.txt"
                                    << "File(*.bin)"
                                    << "/tmp/x.txt";
    // One suffix of any kind is enough, so a double one is left alone as well.
    QTest::newRow("two suffixes") << "/tmp/x.tar.gz"
                                  << "File(*.bin)"
                                  << "/tmp/x.tar.gz";
    // A dot at the end does not count as a suffix, and it is not doubled either: "x." becomes
    // "x.bin", not "x..bin".
    QTest::newRow("name ending in a dot") << "/tmp/x."
                                          << "File(*.bin)"
                                          << "/tmp/x.bin";
    // The filter names no suffix, so there is nothing to add and the path comes back as it was.
    QTest::newRow("filter without a suffix") << "/home/j.doe/profile"
                                             << "File(*)"
                                             << "/home/j.doe/profile";
    QTest::newRow("cancelled") << ""
                               << "File(*.bin)"
                               << "";
}

void TstWidgetsFileChooser::suffixFollowsTheFileNameOnly()
{
    QFETCH(QString, path);
    QFETCH(QString, filter);
    QFETCH(QString, result);
    QCOMPARE(FileChooser::WithFilterSuffix(path, filter), result);
    // The answer of the save dialog gets the same treatment.
    FileChooser::QueueAnswerForTesting(path);
    // The queued path stands in for the dialog, so the same rows also check that ChooseSaveFile
    // applies the rule to its answer, without a window being opened.
    QCOMPARE(FileChooser::ChooseSaveFile(nullptr, QStringLiteral("FileSave"), filter), result);
}

void TstWidgetsFileChooser::fileThatTookItsSuffixIsReplacedOnlyWhenAsked_data()
{
    QTest::addColumn<bool>("replace");
    QTest::newRow("Yes replaces it") << true;
    QTest::newRow("No brings the dialog back") << false;
}

// "profile" typed in a folder with a dot names "profile.bin", which the user already has: the
// dialog never saw that name, so the question is asked after it, and the old file stays unless
// the answer is Yes.
void TstWidgetsFileChooser::fileThatTookItsSuffixIsReplacedOnlyWhenAsked()
{
    QFETCH(bool, replace);
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    QVERIFY(QDir().mkpath(folder.filePath(QStringLiteral("j.doe"))));
    const QString existing = folder.filePath(QStringLiteral("j.doe/profile.bin"));
    QFile old(existing);
    QVERIFY(old.open(QIODevice::WriteOnly));
    // Known contents, so that the end of the test can tell whether the file was touched.
    old.write("kept");
    old.close();

    // Declared outside the handler that fills it, because this watch has to outlive the handler
    // and wait for the dialog that comes back.
    std::unique_ptr<kvtest::ModalWatch> again;
    QString asked;
    kvtest::ModalWatch question(
        [&](QWidget* modal) {
            auto* box = qobject_cast<QMessageBox*>(modal);
            asked = box->text();
            // After No the save dialog opens a second time and would wait for ever, so this watch
            // cancels it. It has to exist before the button is clicked. It is made only now
            // because it looks for a QFileDialog, just as the watch for the first dialog does.
            if (!replace)
                again = std::make_unique<kvtest::ModalWatch>(
                    [](QWidget* dialog) { QMetaObject::invokeMethod(dialog, "reject"); }, "QFileDialog");
            box->button(replace ? QMessageBox::Yes : QMessageBox::No)->click();
        },
        "QMessageBox");
    kvtest::ModalWatch save(TypeAndSave(folder.path(), QStringLiteral("j.doe/profile")), "QFileDialog");
    const QString path = FileChooser::ChooseSaveFile(nullptr, QStringLiteral("FileSave"),
                                                     QStringLiteral("File(*.bin)"));
    QVERIFY(save.Done());
    QVERIFY(question.Done());
    // The question must name the completed file, since the user typed only "profile" and would not
    // know which file is meant.
    QVERIFY2(asked.contains(QStringLiteral("profile.bin")), qPrintable(asked));
    if (replace) {
        QCOMPARE(path, existing);
    } else {
        QVERIFY(again && again->Done());
        // No followed by cancelling the second dialog gives an empty path, so the caller has
        // nothing to write to.
        QCOMPARE(path, QString());
    }
    // Holds for both answers: the chooser only returns a path and leaves the old contents alone,
    // even after Yes. Replacing them is left to the caller.
    QVERIFY(old.open(QIODevice::ReadOnly));
    QCOMPARE(old.readAll(), QByteArray("kept"));
}

QTEST_MAIN(TstWidgetsFileChooser)
#include "tst_widgets_filechooser.moc"
