#pragma once

#include "widgets/ConfirmDialog.h"

#include <memory>

namespace Ui {
class ExeIsRun;
}

// The small dialog that can be shown before the language tables exist: the
// running-instance notice (its default form), the update question and two
// macro-editor notices. It takes its few texts straight from the language file
// of the index stored in Macro.ini.
class ExeIsRun : public ConfirmDialog {
    Q_OBJECT
public:
    explicit ExeIsRun(QWidget* parent = nullptr);
    ~ExeIsRun() override;

    // A newer installer exists: asks whether to download it (two buttons).
    void ShowUpdatePrompt();
    void ShowSelectMacroFirst();
    void ShowStopRecordFirst();
    // Takes the texts from one language file; a missing or invalid file changes nothing.
    void LoadTexts(const QString& path);

    QString SelectMacroFirstText; // "macro" / "DialogSelectMacroFirst"
    QString CheckUpdateText;      // "home" / "CheckUpdate"
    QString StopRecordFirstText;  // "macro" / "DialogStopRecordFirst"

private slots:
    void on_NewHong_clicked();
    void SlotChangeLanguage(int index);
    void on_NewHong_2_clicked();

private:
    class TextScan;

    std::unique_ptr<Ui::ExeIsRun> ui;
    std::unique_ptr<TextScan> scan_;
};
