// Every form of the program, built as the program builds it and shown in each language: each
// widget the form names stands at the form's rectangle (its geometry in its parent; the form's
// own widget at the form's size), or at the rectangle that one row of the table below gives
// it, with what moves it there. A difference the table does not hold fails, and so does a row
// whose widget stands at its form's rectangle again. The forms are read from the source tree.

#include "tst_shell_pages.h"

#include "app/Match.h"
#include "dormant/DebouncetimeB.h"
#include "dormant/DebouncetimeC.h"
#include "dormant/FindNewVer.h"
#include "dormant/ModePoint.h"
#include "dormant/MotionSyncB.h"
#include "dormant/RippeControlB.h"
#include "dormant/SensorDPIB.h"
#include "dormant/SensorEffectB.h"
#include "dormant/SensorLODB.h"
#include "dormant/SensorRateB.h"
#include "dormant/StopCloseTimeB.h"
#include "dormant/StraightLineB.h"
#include "language/LanguageList.h"
#include "pages/buttons/FireKey.h"
#include "pages/buttons/GroupKey.h"
#include "pages/macro/AddDelayTime.h"
#include "pages/macro/QuestionDialog.h"
#include "pages/macro/addKey.h"
#include "pages/settings/Progress.h"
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
#include "widgets/UserFolderNotice.h"

#include <QDirIterator>
#include <QFile>
#include <QMap>
#include <QXmlStreamReader>

#include <array>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

using namespace shelltest;

namespace {

// The languages the program ships, by their index, as bits of a row's languages.
constexpr std::array<const char*, 3> Languages = {"English", "Simplified Chinese", "Traditional Chinese"};
constexpr int English = 1, Chinese = 2, TraditionalChinese = 4;
constexpr int BothChinese = Chinese | TraditionalChinese;
constexpr int Every = English | BothChinese;

// A widget that stands elsewhere than its form has it, in the languages of `languages`.
struct Moved {
    const char* form;   // the form's class, and the view it was built in where it has several
    const char* widget; // the widget's name in the form
    int languages;
    QRect rect;
    const char* why;
};

// Why a widget stands elsewhere.
constexpr const char* AdvancedTips = "the advanced page moves its tips icons by language";
constexpr const char* SensorTips = "the sensor page's tips icons stand at their language's places";
constexpr const char* PastCaption =
    "kept mend: a tips icon stands a gap past its caption's text where the text would reach under its place";
constexpr const char* VersionRows = "the settings page places the version rows by language";
constexpr const char* OthersSection = "the settings page's constructor places the others section";
constexpr const char* OneAxis =
    "the DPI editor lays its stages out for one DPI per stage (its X and Y switch is hidden): slider and stages move";
constexpr const char* CurrentStage = "the DPI editor draws the current stage's button and colour larger";
constexpr const char* GrownNotice =
    "kept mend: the per-user folder notice grows to hold its 20 paths, widened for the list's scroll bar";

// Every widget of the program's forms that does not stand where its form puts it.
const Moved Table[] = {
    {"Advanced", "Error", English, QRect(225, 53, 16, 16), AdvancedTips},
    {"Advanced", "Error", BothChinese, QRect(165, 53, 16, 16), AdvancedTips},
    {"Advanced", "Error_4", English, QRect(280, 54, 16, 16), AdvancedTips},
    {"Advanced", "Error_4", BothChinese, QRect(230, 54, 16, 16), AdvancedTips},
    {"AngleMove", "Error_3", English, QRect(250, 6, 16, 16), AdvancedTips},
    {"AngleMove", "Error_3", BothChinese, QRect(170, 6, 16, 16), AdvancedTips},
    {"KFPS20", "Error_2", English, QRect(300, 6, 16, 16), AdvancedTips},
    {"VirtualPoint", "label", Every, QRect(44, 77, 21, 21),
     "the virtual centre point's marker stands at the mouse's value"},
    {"Buttoninterface", "scrollAreaWidgetContents_7", Every, QRect(),
     "the button page's macro buttons' panel replaces the macro list's contents at run time"},
    {"ExeIsRun (update prompt)", "NewHong", Every, QRect(50, 110, 90, 24),
     "the self-update's question moves its OK button left of the second button it shows"},
    {"FormSetting", "label_5", English, QRect(220, 155, 51, 21), VersionRows},
    {"FormSetting", "label_5", BothChinese, QRect(150, 155, 51, 21), VersionRows},
    {"FormSetting", "label_7", English, QRect(220, 185, 51, 21), VersionRows},
    {"FormSetting", "label_7", BothChinese, QRect(150, 185, 51, 21), VersionRows},
    {"FormSetting", "Receive_2", Every, QRect(280, 170, 128, 26), VersionRows},
    {"FormSetting", "TitleButton_5", Every, QRect(40, 430, 16, 10), OthersSection},
    {"FormSetting", "label_9", Every, QRect(70, 423, 301, 21), OthersSection},
    {"FormSetting", "checkBox", Every, QRect(40, 460, 21, 17), OthersSection},
    {"FormSetting", "label_10", Every, QRect(70, 460, 351, 16), OthersSection},
    {"FormSetting", "toolButton", Every, QRect(40, 500, 14, 20), OthersSection},
    {"FormSetting", "pushButton", Every, QRect(60, 500, 291, 21), OthersSection},
    {"LampLight", "tabWidget", Every, QRect(0, 0, 875, 600),
     "kept mend: the lighting page's panels scroll in the part of the page the window shows, the bar beside them"},
    {"LampLight", "LightPage", Every, QRect(0, 0, 860, 825),
     "kept mend: the lighting panels placed apart, their sheet as tall as they reach"},
    {"LampLight", "FrameMouseLight", Every, QRect(40, 432, 755, 442),
     "kept mend: the lighting panels placed apart, the mouse light below the receiver LEDs' controls"},
    {"Sensor", "label", English, QRect(203, 412, 16, 16), SensorTips},
    {"Sensor", "label", BothChinese, QRect(160, 412, 16, 16), SensorTips},
    {"Sensor", "label_2", English, QRect(630, 412, 16, 16), SensorTips},
    {"Sensor", "label_2", BothChinese, QRect(530, 412, 16, 16), SensorTips},
    {"RippeControl", "label_2", English, QRect(175, 3, 16, 16), SensorTips},
    {"RippeControl", "label_2", BothChinese, QRect(120, 3, 16, 16), SensorTips},
    {"StraightLine", "label_2", English, QRect(170, 3, 16, 16), SensorTips},
    {"StraightLine", "label_2", BothChinese, QRect(120, 3, 16, 16), SensorTips},
    {"MotionSync", "label_2", English, QRect(160, 3, 16, 16), SensorTips},
    {"MotionSync", "label_2", BothChinese, QRect(150, 3, 16, 16), SensorTips},
    {"Sensor", "frameLOD", Every, QRect(255, 411, 150, 61),
     "kept mend: the lift-off panel is wider than its form, so that its icon past the English caption shows whole"},
    {"SensorLOD", "label_2", English, QRect(125, 1, 16, 16), PastCaption},
    {"SensorLOD", "label_2", BothChinese, QRect(68, 1, 16, 16), PastCaption},
    {"SensorDPI", "horizontalSliderC", Every, QRect(18, 56, 561, 25), OneAxis},
    {"SensorDPI", "label_8", Every, QRect(118, 154, 30, 30), "the DPI editor's marker stands over the current stage"},
    {"SensorDPI", "BlueButton", Every, QRect(15, 99, 54, 56), OneAxis},
    {"SensorDPI", "BlueButtonA", Every, QRect(17, 141, 50, 12), OneAxis},
    {"SensorDPI", "BrightRedButton", Every, QRect(99, 92, 68, 70), CurrentStage},
    {"SensorDPI", "BrightRedButtonA", Every, QRect(100, 147, 66, 14), CurrentStage},
    {"SensorDPI", "RedButton", Every, QRect(197, 99, 54, 56), OneAxis},
    {"SensorDPI", "RedButtonA", Every, QRect(199, 141, 50, 12), OneAxis},
    {"SensorDPI", "YellowButton", Every, QRect(288, 99, 54, 56), OneAxis},
    {"SensorDPI", "YellowButtonA", Every, QRect(290, 141, 50, 12), OneAxis},
    {"SensorDPI", "GreenButton", Every, QRect(379, 99, 54, 56), OneAxis},
    {"SensorDPI", "GreenButtonA", Every, QRect(381, 141, 50, 12), OneAxis},
    {"SensorDPI", "PurpleButton", Every, QRect(470, 99, 54, 56), OneAxis},
    {"SensorDPI", "PurpleButtonA", Every, QRect(472, 141, 50, 12), OneAxis},
    {"SensorDPI", "LightBlueButton", Every, QRect(561, 99, 54, 56), OneAxis},
    {"SensorDPI", "LightBlueButtonA", Every, QRect(563, 141, 50, 12), OneAxis},
    {"SensorDPI", "LightYellowButton", Every, QRect(652, 99, 54, 56), OneAxis},
    {"SensorDPI", "LightYellowButtonA", Every, QRect(654, 141, 50, 12), OneAxis},
    {"UserFolderNotice", "UserFolderNotice", English, QRect(0, 0, 549, 422), GrownNotice},
    {"UserFolderNotice", "UserFolderNotice", BothChinese, QRect(0, 0, 549, 409), GrownNotice},
    {"UserFolderNotice", "WarningFrame", English, QRect(0, 0, 549, 422), GrownNotice},
    {"UserFolderNotice", "WarningFrame", BothChinese, QRect(0, 0, 549, 409), GrownNotice},
    {"UserFolderNotice", "label", English, QRect(8, 22, 533, 86), GrownNotice},
    {"UserFolderNotice", "label", BothChinese, QRect(8, 22, 533, 73), GrownNotice},
    {"UserFolderNotice", "PathList", English, QRect(8, 108, 533, 280), GrownNotice},
    {"UserFolderNotice", "PathList", BothChinese, QRect(8, 95, 533, 280), GrownNotice},
    {"UserFolderNotice", "NewHong", English, QRect(224, 392, 90, 24), GrownNotice},
    {"UserFolderNotice", "NewHong", BothChinese, QRect(224, 379, 90, 24), GrownNotice},
    {"UserFolderNotice", "CloseButton", Every, QRect(524, 5, 20, 20), GrownNotice},
};

// A widget the form names and the rectangle the form gives it.
struct FormWidget {
    QString name;
    QString className;
    QRect rect;
    bool root = false;
};

struct Form {
    QString className;
    QList<FormWidget> widgets;
};

QRect ReadRect(QXmlStreamReader& xml)
{
    QRect rect;
    while (xml.readNextStartElement()) {
        const int value = xml.readElementText().toInt();
        if (xml.name() == QLatin1String("x"))
            rect.moveLeft(value);
        else if (xml.name() == QLatin1String("y"))
            rect.moveTop(value);
        else if (xml.name() == QLatin1String("width"))
            rect.setWidth(value);
        else if (xml.name() == QLatin1String("height"))
            rect.setHeight(value);
    }
    return rect;
}

// The form of a .ui file: its class and every widget with a geometry of its own (a widget
// that a layout places has none).
Form ReadForm(const QString& path)
{
    Form form;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        qFatal("cannot read %s", qPrintable(path));
    QXmlStreamReader xml(&file);
    QStringList open;    // the names of the widgets the reader is in
    QStringList classes; // and their classes
    int depth = 0;
    QList<int> widgetDepths;
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement()) {
            ++depth;
            if (xml.name() == QLatin1String("class") && depth == 2) {
                form.className = xml.readElementText();
                --depth;
            } else if (xml.name() == QLatin1String("widget")) {
                open << xml.attributes().value(QLatin1String("name")).toString();
                classes << xml.attributes().value(QLatin1String("class")).toString();
                widgetDepths << depth;
            } else if (xml.name() == QLatin1String("property") && !widgetDepths.isEmpty()
                       && widgetDepths.last() == depth - 1
                       && xml.attributes().value(QLatin1String("name")) == QLatin1String("geometry")) {
                xml.readNextStartElement(); // <rect>
                const QRect rect = ReadRect(xml);
                xml.skipCurrentElement(); // </property>
                --depth;
                form.widgets.append({open.last(), classes.last(), rect, widgetDepths.size() == 1});
            }
        } else if (xml.isEndElement()) {
            if (xml.name() == QLatin1String("widget")) {
                open.removeLast();
                classes.removeLast();
                widgetDepths.removeLast();
            }
            --depth;
        }
    }
    if (xml.hasError() || form.className.isEmpty())
        qFatal("cannot parse %s: %s", qPrintable(path), qPrintable(xml.errorString()));
    return form;
}

QList<Form> ReadForms()
{
    QList<Form> forms;
    QDirIterator files(QStringLiteral(KV_SOURCE_DIR), {QStringLiteral("*.ui")}, QDir::Files,
                       QDirIterator::Subdirectories);
    while (files.hasNext())
        forms.append(ReadForm(files.next()));
    std::sort(forms.begin(), forms.end(), [](const Form& a, const Form& b) { return a.className < b.className; });
    return forms;
}

// Builds a form's class as the program builds it, where the program has none standing: a
// dialog without a parent, a window of its own.
using Maker = std::function<QWidget*(QWidget* parent)>;

template <typename T>
Maker Make()
{
    return [](QWidget* parent) -> QWidget* { return new T(parent); };
}

// The per-user folder notice with more entries than its list shows, as the start tells them.
QWidget* MakeUserFolderNotice(QWidget* parent)
{
    auto* notice = new UserFolderNotice(parent);
    QList<platform::UserFolderEntry> entries;
    for (int i = 0; i < 20; ++i) {
        const QString path = QStringLiteral("/home/user/.local/share/KV390X/usersetting/MacroPage/macro%1.ini").arg(i);
        entries.append({path, path, platform::UserRootRefusal::WritableByOthers});
    }
    notice->SetEntries(entries);
    return notice;
}

// The self-update's question, the running-instance notice's form with two buttons.
QWidget* MakeUpdatePrompt(QWidget* parent)
{
    auto* prompt = new ExeIsRun(parent);
    prompt->ShowUpdatePrompt();
    return prompt;
}

// One way the program builds a form: in its own view (no name), or in another it shows.
struct Build {
    const char* view;
    Maker make;
};

QList<Build> BuildsOf(const QString& form)
{
    static const QMap<QString, QList<Build>> builds = {
        {QStringLiteral("AddDelayTime"), {{"", Make<AddDelayTime>()}}},
        {QStringLiteral("AddDpiValue"), {{"", Make<AddDpiValue>()}}},
        {QStringLiteral("ContainReset"), {{"", Make<ContainReset>()}}},
        {QStringLiteral("DebouncetimeB"), {{"", Make<DebouncetimeB>()}}},
        {QStringLiteral("DebouncetimeC"), {{"", Make<DebouncetimeC>()}}},
        {QStringLiteral("DeleteConfirm"), {{"", Make<DeleteConfirm>()}}},
        {QStringLiteral("ExeIsRun"), {{"", Make<ExeIsRun>()}, {"update prompt", MakeUpdatePrompt}}},
        {QStringLiteral("FindNewVer"), {{"", Make<FindNewVer>()}}},
        {QStringLiteral("FireKey"), {{"", Make<FireKey>()}}},
        {QStringLiteral("GroupKey"), {{"", Make<GroupKey>()}}},
        {QStringLiteral("GroupMaxThree"), {{"", Make<GroupMaxThree>()}}},
        {QStringLiteral("InportFail"), {{"", Make<InportFail>()}}},
        {QStringLiteral("KeyNumberLimit"), {{"", Make<KeyNumberLimit>()}}},
        {QStringLiteral("LeftButtonOnly"), {{"", Make<LeftButtonOnly>()}}},
        {QStringLiteral("LessThree"), {{"", Make<LessThree>()}}},
        {QStringLiteral("MakeMacro"), {{"", Make<MakeMacro>()}}},
        {QStringLiteral("Match"), {{"", Make<Match>()}}},
        {QStringLiteral("ModePoint"), {{"", Make<ModePoint>()}}},
        {QStringLiteral("MouseOffLine"), {{"", Make<MouseOffLine>()}}},
        {QStringLiteral("MotionSyncB"), {{"", Make<MotionSyncB>()}}},
        {QStringLiteral("Progress"), {{"", Make<Progress>()}}},
        {QStringLiteral("QuestionDialog"), {{"", Make<QuestionDialog>()}}},
        {QStringLiteral("QuestiondialogB"), {{"", Make<QuestiondialogB>()}}},
        {QStringLiteral("RePair"), {{"", Make<RePair>()}}},
        {QStringLiteral("RippeControlB"), {{"", Make<RippeControlB>()}}},
        {QStringLiteral("SameMacro"), {{"", Make<SameMacro>()}}},
        {QStringLiteral("SensorDPIB"), {{"", Make<SensorDPIB>()}}},
        {QStringLiteral("SensorEffectB"), {{"", Make<SensorEffectB>()}}},
        {QStringLiteral("SensorLODB"), {{"", Make<SensorLODB>()}}},
        {QStringLiteral("SensorRateB"), {{"", Make<SensorRateB>()}}},
        {QStringLiteral("StopCloseTimeB"), {{"", Make<StopCloseTimeB>()}}},
        {QStringLiteral("StraightLineB"), {{"", Make<StraightLineB>()}}},
        {QStringLiteral("UserFolderNotice"), {{"", MakeUserFolderNotice}}},
        {QStringLiteral("addKey"), {{"", Make<addKey>()}}},
    };
    return builds.value(form);
}

QString ClassOf(const QObject* object)
{
    return QLatin1String(object->metaObject()->className());
}

// The widgets of `root`'s own form by name: its descendants, but not those inside another
// form's widget (that form names them) or in a window of their own.
void CollectNamed(const QWidget* widget, const QSet<QString>& formClasses, QMultiHash<QString, QWidget*>* named)
{
    for (QObject* object : widget->children()) {
        auto* child = qobject_cast<QWidget*>(object);
        if (!child || child->isWindow())
            continue;
        if (!child->objectName().isEmpty())
            named->insert(child->objectName(), child);
        if (!formClasses.contains(ClassOf(child)))
            CollectNamed(child, formClasses, named);
    }
}

// The widget of `found` that the form names as `wanted`: of two of the name, the one of the
// form's class. Null where the program took it away, and in `ambiguous` when two remain.
QWidget* Pick(QList<QWidget*> found, const FormWidget& wanted, bool* ambiguous)
{
    if (found.size() > 1)
        found.erase(std::remove_if(found.begin(), found.end(),
                                   [&wanted](const QWidget* widget) {
                                       return !widget->inherits(wanted.className.toLatin1().constData());
                                   }),
                    found.end());
    *ambiguous = found.size() > 1;
    return found.size() == 1 ? found.first() : nullptr;
}

// The row of the table for "form/widget" in the language of `bit`, if there is one.
const Moved* RowFor(const QString& key, int bit)
{
    for (const Moved& moved : Table)
        if ((moved.languages & bit)
            && key == QLatin1String(moved.form) + QLatin1Char('/') + QLatin1String(moved.widget))
            return &moved;
    return nullptr;
}

QString Text(const QRect& rect)
{
    return QStringLiteral("%1, %2, %3 x %4").arg(rect.x()).arg(rect.y()).arg(rect.width()).arg(rect.height());
}

// A difference the table lacks, written as the row it would take.
QString MissingRow(const QString& form, const FormWidget& wanted, int bit, const QRect& actual)
{
    return QStringLiteral("not in the table: {\"%1\", \"%2\", %3, QRect(%4, %5, %6, %7), ...} (the form's %8)")
        .arg(form, wanted.name, QString::number(bit))
        .arg(actual.x())
        .arg(actual.y())
        .arg(actual.width())
        .arg(actual.height())
        .arg(Text(wanted.rect));
}

} // namespace

class TstShellFormTable : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void everyWidgetStandsAtItsFormsRectangleOrItsRow_data();
    void everyWidgetStandsAtItsFormsRectangleOrItsRow();

private:
    StartedProgram program_;
    QList<Form> forms_;
};

void TstShellFormTable::initTestCase()
{
    forms_ = ReadForms();
    QCOMPARE(forms_.size(), 71);
    QVERIFY(program_.Start());
}

void TstShellFormTable::everyWidgetStandsAtItsFormsRectangleOrItsRow_data()
{
    QTest::addColumn<int>("language");
    for (int language = 0; language < int(Languages.size()); ++language)
        QTest::newRow(Languages.at(size_t(language))) << language;
}

void TstShellFormTable::everyWidgetStandsAtItsFormsRectangleOrItsRow()
{
    QFETCH(int, language);
    if (g_languageIndex != language) {
        QVERIFY(program_.ShowPage(QStringLiteral("PreButton/PreVier")));
        ChooseLanguage(language, EnabledLanguageItems().at(language));
        QCOMPARE(g_languageIndex, language);
    }
    // Every page shown as the user reaches it, the summary last.
    for (const char* page :
         {"ButtonMain/Buttoninterface", "SensorButton/Sensor", "MacroButton/Macro", "LightsButton/LampLight",
          "Advanced/Advanced", "FormSetting/FormSetting", "PreButton/PreVier"})
        QVERIFY2(program_.ShowPage(QLatin1String(page)), page);
    QCoreApplication::processEvents();

    QSet<QString> formClasses;
    for (const Form& form : forms_)
        formClasses.insert(form.className);
    const int bit = 1 << language;
    QStringList faults;
    QSet<QString> met; // "form/widget" of the table's rows met
    for (const Form& form : forms_) {
        // The form's widgets the program holds, or those the test builds as the program would.
        QList<std::pair<QWidget*, QString>> instances; // with the view each shows
        for (QWidget* widget : QApplication::allWidgets())
            if (ClassOf(widget) == form.className)
                instances.append({widget, form.className});
        std::vector<std::unique_ptr<QWidget>> made;
        if (instances.isEmpty()) {
            const QList<Build> builds = BuildsOf(form.className);
            if (builds.isEmpty())
                faults << form.className + QStringLiteral(": no widget of the form");
            for (const Build& build : builds) {
                made.emplace_back(build.make(nullptr));
                made.back()->show();
                const QString view = *build.view
                                         ? QStringLiteral("%1 (%2)").arg(form.className, QLatin1String(build.view))
                                         : form.className;
                if (!QTest::qWaitForWindowExposed(made.back().get()))
                    faults << view + QStringLiteral(": not shown");
                instances.append({made.back().get(), view});
            }
        }
        for (const auto& [instance, view] : instances) {
            QMultiHash<QString, QWidget*> named;
            CollectNamed(instance, formClasses, &named);
            for (const FormWidget& wanted : form.widgets) {
                // A form's own widget in a window is as large as the form; in another
                // widget, the form that holds it places it, or its layout or stack does.
                // A widget the program takes away stands nowhere.
                QRect actual;
                if (wanted.root) {
                    if (!instance->isWindow())
                        continue;
                    actual = QRect(wanted.rect.topLeft(), instance->size());
                } else {
                    bool ambiguous = false;
                    if (const QWidget* widget = Pick(named.values(wanted.name), wanted, &ambiguous))
                        actual = widget->geometry();
                    if (ambiguous) {
                        faults << QStringLiteral("%1/%2: more than one widget of the name").arg(view, wanted.name);
                        continue;
                    }
                }
                const QString key = view + QLatin1Char('/') + wanted.name;
                if (const Moved* row = RowFor(key, bit)) {
                    met.insert(key);
                    if (actual != row->rect)
                        faults << QStringLiteral("%1: at %2, its row says %3").arg(key, Text(actual), Text(row->rect));
                    if (actual == wanted.rect)
                        faults << QStringLiteral("%1: at its form's %2 again").arg(key, Text(actual));
                } else if (actual != wanted.rect) {
                    faults << MissingRow(view, wanted, bit, actual);
                }
            }
        }
    }
    for (const Moved& moved : Table) {
        const QString key = QLatin1String(moved.form) + QLatin1Char('/') + QLatin1String(moved.widget);
        if ((moved.languages & bit) && !met.contains(key))
            faults << key + QStringLiteral(": the row names no widget of a form");
    }
    for (const QString& fault : faults)
        qWarning("%s", qPrintable(fault));
    QVERIFY2(faults.isEmpty(), qPrintable(QStringLiteral("%1 differences, listed above").arg(faults.size())));
}

QTEST_MAIN(TstShellFormTable)
#include "tst_shell_formtable.moc"
