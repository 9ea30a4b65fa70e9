#pragma once

// The button assignment page: the mouse picture with its row markers, the sixteen key rows,
// the two-level function chooser, the profile slot and the debounce options. It creates the
// session's worker and ends it when it goes.

#include "pages/macro/MacroFolderListing.h"
#include "widgets/Building.h"

#include "FlashDataMap.h"

#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>
#include <QVector>
#include <QWidget>

#include <array>
#include <memory>

class QButtonGroup;
class QFont;
class QScrollArea;
class QToolButton;
class QVBoxLayout;
struct MacroFileContent;
namespace AssignmentCodes {
struct Assignment;
}
namespace Ui {
class Buttoninterface;
}

class Buttoninterface : public QWidget {
    Q_OBJECT
public:
    // Built in steps, the page lists the macro folder and makes the macro list at FinishBuilding.
    explicit Buttoninterface(QWidget* parent, Building building = Building::AtOnce);
    ~Buttoninterface() override;
    void FinishBuilding();

    // Gives key `key` a multimedia function or a key combination (used by the macro binding);
    // the combination's result tells whether the key took it.
    void AssignMediaKey(int key, int usage);
    bool AssignKeyCombination(int key, QString text);
    // The macros saved during the wait before their send go at once to the keys that hold
    // them now. When the device is being left (`leaving`) and the mouse does not answer,
    // nothing is sent: the macro page's mark sends them at the next device open.
    void SendSavedMacros(bool leaving);

    // Named after controls the form does not have, so no widget reaches them; plain
    // functions, not slots, so that the form's connect-by-name does not look for them.
    void on_checkBox_clicked();
    void on_Back_clicked();
    void on_LeftKey_clicked();
    void on_RightKey_2_clicked();
    void on_DPI_clicked();
    void on_MultiMedia_clicked();
    void on_Advance_clicked();
    void on_pushButton_clicked();
    // The page's own factory reset; the device's reset is offered by the settings page.
    void on_Reset_clicked();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void changeEvent(QEvent* event) override;

public slots:
    // Device data and language (hub).
    void SlotMouseIndex(int index);
    void SlotUpDataButtonUIButton(FlashDataMap DataMap);
    void SlotUpDataConfigUI(int ToTalItem, int SelectIndex, bool ItemEnable);
    void SlotUpDataButtonUIB(FlashDataMap DataMap);
    void SlotFormResetButton();
    void SlotUpDataDebunce(int index);
    void SlotAllLanguage(int index);
    // Macro buttons and macro changes (hub).
    void SlotAddMacroButton();
    void SlotDeleteMacroButton(QString MacroName);
    void SlotUpDataMacro(QString MacroName, int index);
    void SlotMacroRename(QString MacroName, QString NewName);

private slots:
    void slotButtonClicked(bool checked);
    // Key rows: open the chooser on the row.
    void on_FireKey_clicked();
    void on_RightKey_clicked();
    void on_BackKey_clicked();
    void on_StartPause_clicked();
    void on_TopMusic_clicked();
    void on_BackMusic_clicked();
    void on_Button7_clicked();
    void on_Button8_clicked();
    void on_Button9_clicked();
    void on_Button10_clicked();
    void on_Button11_clicked();
    void on_Button12_clicked();
    void on_Button13_clicked();
    void on_Button14_clicked();
    void on_Button15_clicked();
    void on_Button16_clicked();
    // Row markers on the mouse picture: select and scroll to the row.
    void on_Number1_clicked();
    void on_Number2_clicked();
    void on_Number3_clicked();
    void on_Number4_clicked();
    void on_Number5_clicked();
    void on_Number6_clicked();
    void on_Number7_clicked();
    void on_Number8_clicked();
    void on_Number9_clicked();
    void on_Number10_clicked();
    void on_Number11_clicked();
    void on_Number12_clicked();
    void on_Number13_clicked();
    void on_Number14_clicked();
    void on_Number15_clicked();
    void on_Number16_clicked();
    // Chooser navigation.
    void on_stackedWidget_currentChanged(int index);
    void on_stackedWidget_2_currentChanged(int index);
    void on_DPI_4_clicked(); // declared before the overload with a flag: runs first
    void on_DPI_4_clicked(bool checked);
    void on_DPI_7_clicked();
    void on_DPI_9_clicked();
    void on_DPI_11_clicked();
    void on_DPI_12_clicked();
    void on_DPI_13_clicked();
    // Fixed-code writers.
    void on_LeftKey_3_clicked(bool checked);
    void on_RightKey_3_clicked(bool checked);
    void on_MidKey_clicked(bool checked);
    void on_BackKey_2_clicked(bool checked);
    void on_ForWardKey_clicked(bool checked);
    void on_DPI_2_clicked(bool checked);
    void on_DPI_3_clicked(bool checked);
    void on_DPI_5_clicked(bool checked);
    void on_VolumeUp_8_clicked(bool checked);
    void on_VolumeUp_9_clicked(bool checked);
    void on_VolumeUp_10_clicked(bool checked);
    void on_VolumeUp_2_clicked(bool checked);
    void on_VolumeDown_2_clicked(bool checked);
    void on_VolumeUp_14_clicked(bool checked);
    void on_VolumeDown_14_clicked(bool checked);
    void on_VolumeUp_4_clicked(bool checked);
    void on_VolumeUp_5_clicked(bool checked);
    void on_VolumeUp_6_clicked(bool checked);
    void on_VolumeUp_7_clicked(bool checked);
    // Multimedia writers, in the order of the multimedia list.
    void on_Player_clicked(bool checked);
    void on_StartPause_2_clicked(bool checked);
    void on_BackMusic_2_clicked(bool checked);
    void on_TopMusic_2_clicked(bool checked);
    void on_Mute_clicked(bool checked);
    void on_VolumeUp_clicked(bool checked);
    void on_VolumeDown_clicked(bool checked);
    void on_VolumeDown_4_clicked(bool checked);
    void on_VolumeDown_5_clicked(bool checked);
    void on_VolumeDown_6_clicked(bool checked);
    void on_VolumeDown_3_clicked(bool checked);
    void on_VolumeDown_8_clicked(bool checked);
    void on_VolumeDown_9_clicked(bool checked);
    void on_VolumeDown_7_clicked(bool checked);
    void on_VolumeDown_10_clicked(bool checked);
    void on_VolumeDown_12_clicked(bool checked);
    void on_VolumeDown_13_clicked(bool checked);
    void on_VolumeDown_11_clicked(bool checked);
    // DPI lock writers, 100 to 1200 DPI in list order.
    void on_VolumeUp_11_clicked(bool checked);
    void on_VolumeUp_12_clicked(bool checked);
    void on_VolumeUp_13_clicked(bool checked);
    void on_VolumeUp_16_clicked(bool checked);
    void on_VolumeUp_15_clicked(bool checked);
    void on_VolumeUp_19_clicked(bool checked);
    void on_VolumeUp_20_clicked(bool checked);
    void on_VolumeUp_22_clicked(bool checked);
    void on_VolumeUp_18_clicked(bool checked);
    void on_VolumeUp_24_clicked(bool checked);
    void on_VolumeUp_23_clicked(bool checked);
    void on_VolumeUp_21_clicked(bool checked);
    // Key combination, fire key, macro category.
    void on_DPI_8_clicked();
    void on_DPI_6_clicked(bool checked); // declared before the overload without a flag: runs first
    void on_DPI_6_clicked();
    void on_DPI_10_clicked();
    // Profile slot, profile file, factory reset.
    void on_ProjectChoose_activated(int index);
    void on_ProjectChoose_currentIndexChanged(int index);
    void on_OutputData_clicked();
    void on_ImportData_clicked();
    // Debounce options.
    void on_KeyDebunce_clicked(bool checked);
    void on_DebunceRelease_currentIndexChanged(int index);
    void on_WheelDebunce_2_clicked(bool checked);
    void on_WheelDebunce_currentIndexChanged(int index);

private:
    // The page's copy of the sixteen key assignments, by device key index.
    struct KeyAssignmentMirror {
        QVector<int> Types, Value1, Value2;
    };

    // Construction.
    void GroupFunctionButtons();
    void ReadSensorDefines();
    void ApplyMousePicture(int picture);
    QString PageSheet() const;
    QString ListSheets() const;
    QString DebounceSheets(const QString& text, const QString& select, const QString& back) const;
    QString ButtonSheets() const;
    QString BorderSheets() const;
    void SkinWidgets();
    void BuildMacroButtons();
    void RefillMacroButtons(const QFont& font);
    void FillMacroButtons(const QStringList& files, const QFont& font);
    void UncheckMacroButtons();
    QToolButton* MacroButtonAt(int index);
    void SetUpMacroButton(QToolButton* button, const QString& name) const;
    static QSize MacroButtonHint(const QToolButton* button);
    QSize MacroButtonHint(const QString& name) const;
    void MakeShownMacroButtons();
    // Navigation.
    std::array<QToolButton*, 16> RowButtons() const;
    // After the macro `name` was sent to key `key`: the key's row shows it when the key holds
    // it, also a key whose row showed another name (a macro renamed while the mouse was away).
    void ShowSentMacro(const QString& name, int key);
    void SelectRowFromMarker(int row);
    void OpenChooserOnRow(int row);
    void ShowSubList(QWidget* page);
    // Scrolls a list of the chooser to `position`, or, where the list holds `checked` and
    // `position` leaves it wholly out of sight, as near it as shows `checked` whole.
    void PlaceChooserList(QScrollArea* list, int position, const QWidget* checked = nullptr);
    void CloseChooser();
    void ClearRowSelection();
    // Row labels and macros.
    void ShowKeyAssignment(int key, int type, int value1, FlashDataMap DataMap);
    bool LeftButtonGuard(int row);
    void ShowStoredFunction(int row);
    // The macro file of `name` as a key takes it: false when it is missing or unreadable, or
    // refused, after the notice that says why.
    bool LoadMacroBlock(const QString& name, MacroFileContent* file, MacroBlock* block);
    // False when the key did not take the macro (no file, a file refused, the write refused).
    bool BindMacro(int key, const QString& name);
    // The saved file of `name` goes to every key whose row shows that macro now.
    void SendToKeysHolding(const QString& name);
    QStringList RowTexts(bool withoutPrefix) const;
    // Writers.
    void ClearFunctionChecks();
    // After a way out of a choice that wrote nothing (a dialog cancelled, a write refused): the
    // chooser's checks show the function the checked row's key still holds, and nothing else.
    void ShowCheckedRowFunction();
    void StoreKeyAssignment(int key, int type, int value1, int value2);
    int DpiValueToLockCode(int dpi) const;
    int DpiLockCodeToValue(int code) const;
    struct RowWrite {
        int type, value1, value2;
        QString rowText;
    };
    int CheckedRow() const; // the first checked key row, 1..16; 0 for none
    void WriteCheckedRow(bool mainList, const RowWrite& write, const KeySequenceRecord* sequence = nullptr);
    void WriteFixed(bool checked, bool mainList, const AssignmentCodes::Assignment& fixed, const QToolButton* button);
    void WriteMediaKey(bool checked, int entry);
    void WriteDpiLock(bool checked, int dpi, const QToolButton* button);
    QToolButton* MediaButton(int entry) const;
    static QString KeyCodeToName(int code, int kind);
    static void MacroKeyNameToEvent(QString name, int i, MacroBlock* block);
    void ExportProfile(QString path, FlashDataMap image);
    // Device data and language.
    static QString DriveValue(const QString& key);
    // `shown` is what the page shows of `image` (TakenImage::ToShow); the same image elsewhere.
    void ShowDeviceImage(const FlashDataMap& image, const FlashDataMap& shown);
    void MirrorAndShowKeys(const FlashDataMap& image, const FlashDataMap& shown);
    void ShowDebounceCombos(int release, int wheel);
    void ShowDebounceUnits();
    void RelabelFromDeviceImage();

    std::unique_ptr<Ui::Buttoninterface> Form;
    QVBoxLayout* MacroButtonLayout = nullptr;
    // One entry per macro, then the fillers; a macro's button is made (MacroButtonAt) only
    // once the list scrolls near it, so a long list keeps a null entry for the rest.
    QVector<QToolButton*> MacroButtons;
    QStringList MacroNames; // the texts of MacroButtons, made or not
    QButtonGroup* KeyRowGroup = nullptr;
    QButtonGroup* CategoryGroup = nullptr;
    QButtonGroup* FunctionGroup = nullptr;
    QButtonGroup* RowNumberGroup = nullptr;
    QString MainPageDir;
    KeyAssignmentMirror AssignmentMirror;
    QString SensorModel;
    QVector<QString> SensorDefineNames;
    QVector<int> SensorDefineValues;
    int FireKeyInterval = 10;
    int FireKeyCount = 3;
    QString ButtonColor;
    QWidget* MacroButtonPanel = nullptr;
    QWidget* MacroRowsSpace = nullptr; // holds the place of every macro button in the panel's layout
    int macroFirstId_ = -2;            // the group id of the first macro button
    MacroFolderListing macroListing_;  // the files MacroButtons were built from
    // The macros saved during a wait, by wait: the name follows a rename.
    QMap<int, QString> savedMacros_;
    int nextSavedMacro_ = 0;
    QString PictureDir;
    QString MacroPrefix;
    QString ProfilePrefix;
    int FontsScaled = 0;
    int ReleaseDebounceIndex = 0;
    int WheelDebounceIndex = 0;
};
