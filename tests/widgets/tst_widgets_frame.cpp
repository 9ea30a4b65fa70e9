// Every dialog on the shared small-dialog frame is built without a warning: the
// frame wires a close button only where the form has one, so a form without one
// (the apply-wait notice) leaves no unmatched slot behind.

#include "DialogTestSupport.h"

#include "device/UpDataParam.h"
#include "widgets/AddDpiValue.h"
#include "widgets/ContainReset.h"
#include "widgets/DeleteConfirm.h"
#include "widgets/ExeIsRun.h"
#include "widgets/GroupMaxThree.h"
#include "widgets/InportFail.h"
#include "widgets/KeyNumberLimit.h"
#include "widgets/LeftButtonOnly.h"
#include "widgets/LessThree.h"
#include "widgets/MakeMacro.h"
#include "widgets/MouseOffLine.h"
#include "widgets/QuestiondialogB.h"
#include "widgets/RePair.h"
#include "widgets/SameMacro.h"
#include "widgets/UpDateWarning.h"

#include <memory>

namespace {

// A data-driven test passes class names to this factory, builds the matching dialog and gathers
// what Qt logs meanwhile. The names in the rows and in these comparisons must agree: a name
// unknown here gives null, which fails its row at the first check. Warnings reach the test through
// a static list, filled by a message handler that is installed only while a WarningSink lives, so
// the dialog has to be built inside the sink's lifetime.
std::unique_ptr<QDialog> MakeDialog(const QString& name)
{
    if (name == "UpDataParam")
        return std::make_unique<UpDataParam>();
    if (name == "AddDpiValue")
        return std::make_unique<AddDpiValue>();
    if (name == "ContainReset")
        return std::make_unique<ContainReset>();
    if (name == "DeleteConfirm")
        return std::make_unique<DeleteConfirm>();
    if (name == "ExeIsRun")
        return std::make_unique<ExeIsRun>();
    if (name == "RePair")
        return std::make_unique<RePair>();
    if (name == "GroupMaxThree")
        return std::make_unique<GroupMaxThree>();
    if (name == "InportFail")
        return std::make_unique<InportFail>();
    if (name == "KeyNumberLimit")
        return std::make_unique<KeyNumberLimit>();
    if (name == "LeftButtonOnly")
        return std::make_unique<LeftButtonOnly>();
    if (name == "LessThree")
        return std::make_unique<LessThree>();
    if (name == "MakeMacro")
        return std::make_unique<MakeMacro>();
    if (name == "MouseOffLine")
        return std::make_unique<MouseOffLine>();
    if (name == "QuestiondialogB")
        return std::make_unique<QuestiondialogB>();
    if (name == "SameMacro")
        return std::make_unique<SameMacro>();
    if (name == "UpDateWarning")
        return std::make_unique<UpDateWarning>();
    return nullptr;
}

// Collects the warnings logged while it lives.
class WarningSink {
public:
    WarningSink()
        : previous_(qInstallMessageHandler(&WarningSink::Handle))
    {
        // The list is static and outlives the sink, so without this a row would start with the
        // warnings of the row before it.
        s_warnings.clear();
    }
    ~WarningSink() { qInstallMessageHandler(previous_); }
    // A copy would put the earlier handler back a second time, possibly while another sink is
    // still collecting.
    WarningSink(const WarningSink&) = delete;
    WarningSink& operator=(const WarningSink&) = delete;

    const QStringList& Warnings() const { return s_warnings; }

private:
    // Static because Qt takes a plain function pointer, which is also why the list is static.
    // Nothing is passed on to the previous handler, so messages stay out of the log while a sink
    // lives.
    static void Handle(QtMsgType type, const QMessageLogContext&, const QString& message)
    {
        // The two harmless types are named one by one because QtInfoMsg has a higher value than
        // QtWarningMsg; a test for "at least a warning" would let it in.
        if (type != QtDebugMsg && type != QtInfoMsg)
            s_warnings.append(message);
    }

    static QStringList s_warnings;
    QtMessageHandler previous_;
};

QStringList WarningSink::s_warnings;

} // namespace

class WidgetsFrameTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { LoadDialogTexts(); }

    void building_logs_no_warning_data()
    {
        QTest::addColumn<QString>("dialog");
        QTest::addColumn<bool>("closeButton");
        QTest::newRow("UpDataParam") << "UpDataParam" << false;
        for (const char* name : {"AddDpiValue", "ContainReset", "DeleteConfirm", "ExeIsRun", "RePair", "GroupMaxThree",
                                 "InportFail", "KeyNumberLimit", "LeftButtonOnly", "LessThree", "MakeMacro",
                                 "MouseOffLine", "QuestiondialogB", "SameMacro", "UpDateWarning"})
            QTest::newRow(name) << name << true;
    }

    void building_logs_no_warning()
    {
        QFETCH(QString, dialog);
        QFETCH(bool, closeButton);
        QStringList warnings;
        {
            // Declared before the dialog, so it catches what the constructor logs. It is also
            // destroyed after it, but the copy below is taken first, so messages from the dialog's
            // destruction do not count.
            WarningSink sink;
            auto built = MakeDialog(dialog);
            QVERIFY(built);
            QCOMPARE(Button(*built, "CloseButton") != nullptr, closeButton);
            warnings = sink.Warnings();
        }
        QVERIFY2(warnings.isEmpty(), qPrintable(warnings.join(QLatin1Char('\n'))));
    }
};

QTEST_MAIN(WidgetsFrameTest)
#include "tst_widgets_frame.moc"
