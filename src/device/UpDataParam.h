#pragma once

// The small modal notice "Please wait, we are updating the setting", shown while the
// mouse's settings are (re)loaded or applied. Its work runs 2,500 ms after StartWait,
// inside its own modal loop, and it closes itself:
//  - session start: waits until the three data pages have taken the device image, and
//    caches the image the first time;
//  - factory reset (ResetMode): waits for the pages the same way;
//  - profile import (ImportMode): checks FilePath, then applies it to the mouse and the
//    pages, or shows InportFail centred over itself.

#include "widgets/SmallDialog.h"

#include "FlashDataMap.h"

#include <QString>

#include <memory>

class QFile;
class QTimer;

namespace Ui {
class UpDataParam;
}

class UpDataParam : public SmallDialog {
    Q_OBJECT
public:
    // Results of CheckImportFile.
    enum ImportCheck { ImportAccepted = 0, ImportUnreadable = 1, ImportMismatch = 2 };

    explicit UpDataParam(QWidget* parent = nullptr);
    ~UpDataParam() override;

    // Starts the single-shot 2,500 ms timer; call it before exec().
    void StartWait();

    // Checks a profile export file, its three blocks (tag, model, image) read as a data
    // stream writes byte arrays, and fills *record from it:
    //  1 the file cannot be opened, is no profile (its tag is not "Tolvu") or is cut short;
    //  2 it does not fit the selected device: another sensor model, an image block that
    //    is not exactly one FlashDataMap, or a DPI stage count outside
    //    1 .. min(DPIMaxGrade of the model, 8);
    //  0 accepted.
    // Tag and model are texts up to their first zero byte; nothing after the image block is
    // read. *record is filled only from bytes the file supplied, and is not for use unless 0.
    static int CheckImportFile(const QString& path, FlashDataMap* record);
    // The same for a profile open for reading (unbuffered, so that each byte is read once), read
    // from where it stands: a file another program writes over while it is read is read again, and one
    // that changes at every reading is refused with 1; tag, model and image always come from one
    // and the same content.
    static int CheckImportFile(QFile* file, FlashDataMap* record);

    QString FilePath;
    bool ImportMode = false;
    bool ResetMode = false;

public slots:
    void onTimeupDestroy();

protected slots:
    void SlotAllLanguage(int index) override;

private:
    void ApplyImport();
    void ShowCachedImageOffline();
    void FinishSessionStart();

    std::unique_ptr<Ui::UpDataParam> ui;
    QTimer* WaitTimer = nullptr;
};
