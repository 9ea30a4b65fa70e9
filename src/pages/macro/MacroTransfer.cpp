// Export of the shown macro to a file of the user's choice and import of such a file.
#include "pages/macro/Macro.h"
#include "ui_Macro.h"

#include "device/GlobalState.h"
#include "device/SaveWhole.h"
#include "pages/macro/MacroExport.h"
#include "pages/macro/MacroStore.h"
#include "platform/AppPaths.h"
#include "widgets/FileChooser.h"

#include <QBuffer>
#include <QDataStream>
#include <QFile>
#include <QFileInfo>
#include <QPixmap>

namespace {

const QString kFilter = QStringLiteral("File(*.ini)");
// The import's duplicate notice is placed as if it were 110 pixels high.
constexpr int kImportNoticeDy = -50 + (140 - 110) / 2;

QByteArray IconRecordOf(const QIcon& icon)
{
    QByteArray record;
    QBuffer buffer(&record);
    buffer.open(QIODevice::WriteOnly);
    QDataStream out(&buffer);
    out.setVersion(QDataStream::Qt_5_6);
    out << icon;
    return record;
}

// The export at `path`, read up to its last item whatever follows it; a file that does not open
// or no regular file (a FIFO is never waited on) is damaged.
ExportProblem ReadExportFile(const QString& path, MacroExport* data)
{
    QFile file(path);
    if (platform::OpenRegularFileForReading(&file) != platform::UserFileOpen::Opened)
        return ExportProblem::Short;
    return ReadMacroExport(&file, data);
}

} // namespace

// The shown macro goes out as shown, unsaved edits included; another row of the list (the
// context menu's) as its file holds it, never with the shown events.
void Macro::ExPortMacro()
{
    if (RefusedWithoutMacro())
        return;
    const QListWidgetItem* target = TargetMacro();
    MacroExport data{target->text(), RepeatCode(), {}};
    if (target == ChosenMacro()) {
        for (int row = 0; row < ui->listWidgetKey->count(); ++row) {
            const QListWidgetItem* item = ui->listWidgetKey->item(row);
            data.items.append({item->text(), item->type() != 0, IconRecordOf(item->icon()), QByteArray()});
        }
    } else {
        const MacroFileContent saved = MacroStore::Open(data.name, g_mouseButtonName);
        const QString refusal = RefusalNotice(saved);
        if (!refusal.isEmpty()) {
            ShowNotice(refusal, MacroFileName(data.name));
            return;
        }
        // The repeat mode the page would show on opening the file.
        data.repeatCode = ShownRepeatCode(saved.repeatCode);
        for (const MacroFileItem& item : saved.items)
            data.items.append({item.text, item.release, IconRecordOf(ItemIcon(item.text, item.release)), QByteArray()});
    }
    const QString path = FileChooser::ChooseSaveFile(this, QStringLiteral("FileSave"), kFilter);
    if (path.isEmpty())
        return;
    if (!SaveChosenFile(path, WriteMacroExport(data)))
        ShowNotice(QStringLiteral("DialogMacroFileFail"));
}

void Macro::InPortMacro()
{
    const QString path = FileChooser::ChooseOpenFile(this, QStringLiteral("SelectFile"), kFilter);
    if (path.isEmpty())
        return;
    MacroExport data;
    const ExportProblem problem = ReadExportFile(path, &data);
    if (problem != ExportProblem::None) {
        ShowNotice(problem == ExportProblem::TooManyItems ? QStringLiteral("DialogMacroTooLong")
                                                          : QStringLiteral("DialogMacroImportFail"),
                   QFileInfo(path).fileName());
        return;
    }
    if (!ui->listWidgetHong->findItems(data.name, Qt::MatchExactly | Qt::MatchCaseSensitive).isEmpty()) {
        ShowSameName(kImportNoticeDy);
        return;
    }
    QVector<MacroFileItem> items;
    for (const MacroExportItem& item : data.items)
        items.append({item.text, item.release});
    const QByteArray bytes = SerializeMacroFile(data.repeatCode, items, g_mouseButtonName);
    // A text takes more bytes in the macro file than in the export when it is not ASCII: no
    // file is made that the page would refuse to open.
    const QString refusal = RefusalNotice(ParseMacroFile(bytes, g_mouseButtonName));
    if (!refusal.isEmpty()) {
        ShowNotice(refusal, QFileInfo(path).fileName());
        return;
    }
    const MacroStore::Result created = MacroStore::CreateWith(data.name, bytes);
    switch (created) {
    case MacroStore::Result::Ok: break;
    case MacroStore::Result::Exists: ShowSameName(kImportNoticeDy); return;
    default: ShowFileFailure(created == MacroStore::Result::Refused, {MacroStore::PathFor(data.name)}); return;
    }
    NameTakenAgain(data.name);
    CurrentMacroPath = MacroStore::PathFor(data.name);
    ui->listWidgetHong->addItem(data.name);
    ListedFollows(data.name, true);
    StartShowing(ui->listWidgetHong->item(ui->listWidgetHong->count() - 1));
    for (const MacroExportItem& item : data.items) {
        // Only a small PNG of the file is decoded; otherwise the page's own icon of the kind.
        QPixmap stored;
        const bool decoded = !item.png.isEmpty() && stored.loadFromData(item.png, "PNG");
        AddItem(item.text, item.release, decoded ? QIcon(stored) : ItemIcon(item.text, item.release));
    }
}
