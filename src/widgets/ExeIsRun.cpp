/*
 * Fills a small dialog with texts read directly from a language JSON file. Construction and the
 * language-change signal both go through SlotChangeLanguage, which picks a file for LoadTexts; the
 * nested scanner then writes each matching string into a widget or a text field. The Show methods
 * copy those fields to the label, so they show what the latest load left there.
 */
#include "widgets/ExeIsRun.h"
#include "ui_ExeIsRun.h"

#include "device/MacroIni.h"
#include "device/PostMsg.h"
#include "language/LanguageJsonWalker.h"
#include "language/LanguageList.h"
#include "platform/AppPaths.h"

#include <QJsonObject>

// Takes the dialog's texts from a language document: mouse strings only, by
// the section and key they stand under.
class ExeIsRun::TextScan : public LanguageJsonWalker {
public:
    // Only keeps the reference, so it can be built in the initialiser list, before setupUi creates
    // the widgets it later writes to.
    explicit TextScan(ExeIsRun& dialog)
        : dialog_(dialog)
    {
    }

protected:
    void TakeText(const QString& key, const QString& text) override
    {
        // Strings of other device kinds must not overwrite the mouse text of the same section and
        // key.
        if (CurrentKind() != DeviceKind::Mouse)
            return;
        const QString& section = CurrentSection();
        if (section == QLatin1String("macro")) {
            if (key == QLatin1String("DialogSelectMacroFirst"))
                dialog_.SelectMacroFirstText = text;
            else if (key == QLatin1String("DialogStopRecordFirst"))
                dialog_.StopRecordFirstText = text;
        } else if (section == QLatin1String("common")) {
            if (key == QLatin1String("OK"))
                dialog_.ui->NewHong->setText(text);
            else if (key == QLatin1String("Cancel"))
                dialog_.ui->NewHong_2->setText(text);
        } else if (section == QLatin1String("home")) {
            // This text has no field of its own: it goes straight to the label, and a Show method
            // must run after the load to replace it.
            if (key == QLatin1String("OnRun"))
                dialog_.ui->label->setText(text);
            else if (key == QLatin1String("CheckUpdate"))
                dialog_.CheckUpdateText = text;
            else if (key == QLatin1String("Cancel"))
                dialog_.ui->NewHong_2->setText(text);
        }
    }

private:
    ExeIsRun& dialog_;
};

ExeIsRun::ExeIsRun(QWidget* parent)
    : ConfirmDialog(parent)
    , ui(std::make_unique<Ui::ExeIsRun>())
    , scan_(std::make_unique<TextScan>(*this))
{
    // Also connects the on_..._clicked slots by object name, so a button and its slot must be
    // renamed together.
    ui->setupUi(this);
    PostMsg::Connect(&PostMsg::SigChangeLanguage, this, &ExeIsRun::SlotChangeLanguage);
    SetUpSheets({ui->DeleteConfirmA, ui->label, {ui->NewHong, ui->NewHong_2}, ui->CloseButton});
    ui->NewHong_2->hide();
    // Shown before the language tables exist: the stored index picks the file.
    SlotChangeLanguage(MacroIni::Instance()->Value(QStringLiteral("Language"), QStringLiteral("Language")).toInt());
    ScaleFontsForScreen();
}

// Defined here because the unique_ptrs need the complete types to delete them.
ExeIsRun::~ExeIsRun() = default;

void ExeIsRun::ShowUpdatePrompt()
{
    ui->label->setText(CheckUpdateText);
    ui->NewHong_2->show();
    ui->NewHong->move(50, 110);
    ui->NewHong_2->move(160, 110);
}

void ExeIsRun::ShowSelectMacroFirst()
{
    ui->label->setText(SelectMacroFirstText);
}

void ExeIsRun::ShowStopRecordFirst()
{
    ui->label->setText(StopRecordFirstText);
}

void ExeIsRun::LoadTexts(const QString& path)
{
    const std::optional<QJsonDocument> document = ReadLanguageDocument(path);
    // The root object stands under no key, so the walk starts with an empty one.
    if (document && document->isObject())
        scan_->ReadLanguageValue(document->object(), QString());
}

void ExeIsRun::on_NewHong_clicked()
{
    Confirm();
}

void ExeIsRun::SlotChangeLanguage(int index)
{
    // The enabled languages in index order, as the language tables have them;
    // an index out of range (a stored value from another configuration) reads
    // the first language.
    const QStringList files = EnabledLanguageFiles();
    if (files.isEmpty())
        return;
    // With three files, 5 and -1 both become 0; the empty list has already returned, so at(0)
    // exists.
    if (index < 0 || index >= files.size())
        index = 0;
    LoadTexts(platform::AppPaths::appDir() + QStringLiteral("/Language/") + files.at(index));
}

void ExeIsRun::on_NewHong_2_clicked()
{
    Refuse();
}
