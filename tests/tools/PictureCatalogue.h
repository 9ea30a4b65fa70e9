// The picture catalogue: every file the program loads from Picture/<folder>/, kept here
// as data so that the generator's table is checked against it.
#pragma once

// One file a line: folder, name, and the sizes it may have.
// "free" alone means any size; "free WxH" means the suggested size. Several sizes mean
// a border image stretched over widgets of those sizes: any one of them will do.
inline const char* const kPictureCatalogue = R"(
Dialog Logo.png free 64x64
Dialog BackGround2.png 1020x700
Dialog BackGround.png 1020x700
Dialog Pre.png 30x30
Dialog PreHover.png 30x30
Dialog Home.png 30x30
Dialog HomeHover.png 30x30
Dialog HomeChecked.png 30x30
Dialog Sensor.png 30x30
Dialog SensorHover.png 30x30
Dialog SensorChecked.png 30x30
Dialog Macro.png 30x30
Dialog MacroHover.png 30x30
Dialog MacroChecked.png 30x30
Dialog Setting.png 30x30
Dialog SettingHover.png 30x30
Dialog SettingClick.png 30x30
Dialog Light.png 30x30
Dialog LightHover.png 30x30
Dialog LightChecked.png 30x30
Dialog Advance.png 30x30
Dialog AdvanceHover.png 30x30
Dialog Close.png 20x20
Dialog CloseHover.png 20x20
Dialog CloseClick.png 20x20
Dialog Min.png 20x20
Dialog MinHover.png 20x20
Dialog MinClick.png 20x20
Dialog PageChange.png 34x30
Dialog PageChangeHover.png 34x30
Dialog PageChangeClick.png 34x30
Dialog Battery.png 43x20
Dialog Charg.png 17x7
Dialog OnLineUsb.png 32x32
Dialog OnLineWifi.png 32x32
Dialog DisOnline.png 32x32
DialogChange MainBack.png 1020x700
DialogChange Close.png 20x20
DialogChange CloseHover.png 20x20
DialogChange CloseClick.png 20x20
DialogChange Min.png 20x20
DialogChange MinHover.png 20x20
DialogChange MinClick.png 20x20
DialogChange Repair.png 36x33
DialogChange Left.png 46x46
DialogChange LeftClick.png 46x46
DialogChange Right.png 46x46
DialogChange RightClick.png 46x46
DialogChange ComboboxBack.png 142x26
DialogChange ComboboxTextBack.png free 142x125
DialogChange Menu.png free 12x8
DialogChange MenuClicked.png free 12x8
DialogChange Unknow.png 284x360
DialogChange DisOnlin1.png 284x360
DialogChange OnLine1.png 284x360
DialogChange DisOnline.png 32x32
DialogChange OnLineUsb.png 32x32
DialogChange OnLineWifi.png 32x32
DialogChange 1KHz.png 42x26
DialogChange 2KHz.png 42x26
DialogChange 4KHz.png 42x26
DialogChange 8KHz.png 42x26
WarningDialog BackGround.png 300x140
WarningDialog Confirm.png 90x24
WarningDialog ConfirmClick.png 90x24
WarningDialog ConFirm.png 90x24
WarningDialog ConFirmClick.png 90x24
WarningDialog Close.png 20x20
WarningDialog CloseHover.png 20x20
WarningDialog CloseClick.png 20x20
WarningDialog CheckBox.png free 16x16
WarningDialog CheckBoxCheck.png free 16x16
WarningDialog ok_nr.png 120x24
WarningDialog ok_enter.png 120x24
Setting BackSecondPage.png 458x242
Setting CloseSecondPage.png 14x14
Setting CloseSecondPageHover.png 14x14
Setting CloseSecondPageClick.png 14x14
Setting Pair.png 154x32
Setting PairFail.png 154x32
Setting PairSuccess.png 154x32
Setting Picture.png 14x14
Buttoninterface mouse0.png 432x356
Buttoninterface mouse1.png 432x356
Buttoninterface IsData.png 10x10
Buttoninterface AMenuTitle.png 262x26
Buttoninterface AMenuTitleChecked.png 262x26
Buttoninterface LabelNumber.png 24x24
Buttoninterface NumberOrigin.png 38x38
Buttoninterface NumberHover.png 38x38
Buttoninterface NumberClick.png 38x38
Buttoninterface BMenuTitle.png 164x22
Buttoninterface BMenuTitleChecked.png 164x22
Buttoninterface BMenuTitleB.png 164x22
Buttoninterface BMenuTitleCheckedB.png 164x22
Buttoninterface CMenuTitle.png 174x22
Buttoninterface CMenuTitleChecked.png 174x22
Buttoninterface Reset.png 90x26
Buttoninterface ResetHover.png 90x26
Buttoninterface ResetClick.png 90x26
Buttoninterface Config.png 20x14
Buttoninterface TiltleBack.png 862x216
Buttoninterface ComboboxBack.png 128x24 131x30
Buttoninterface ComboboxTextBack.png free 142x125
Buttoninterface Menu.png free 12x8
Buttoninterface MenuClicked.png free 12x8
Buttoninterface CheckBox.png free 16x16
Buttoninterface CheckBoxChecked.png free 16x16
Macro Button.png 116x30
Macro ButtonHover.png 116x30
Macro ButtonClick.png 116x30
Macro Record.png 190x32
Macro RecordHover.png 190x32
Macro Stop.png 190x32
Macro StopHover.png 190x32
Macro CheckBox.png free 16x16
Macro CheckBoxCheck.png free 16x16
Macro ComboboxBack.png 181x30
Macro ComboboxTextBack.png free
Macro Menu.png free
Macro MenuClicked.png free
Macro Up.png 15x15
Macro Down.png 15x15
Macro MacroDown.png 16x16
Macro MacroUp.png 16x16
Macro MacroTime.png 16x16
Sensor Title.png 16x10
Sensor Tips.png 16x16
Sensor CheckBox.png free 16x16
Sensor CheckBoxChecked.png free 16x16
Sensor Close.png 36x18
Sensor Open.png 36x18
Sensor ReportRate.png 74x26
Sensor ReportRateClick.png 74x26
Sensor Level.png 30x30
Sensor LevelHover.png 30x30
Sensor HuaKuai.png 6x18
Sensor Reduce.png 14x4
Sensor Add.png 14x14
Sensor EqualNormal.png 40x40
Sensor Equal.png 40x40
Sensor MinA.png 54x56
Sensor MaxA.png 68x70
Sensor MinB.png 50x12
Sensor MaxB.png 66x14
Sensor ComboboxBack.png 81x21 130x30 308x30
Sensor ComboboxTextBack.png free
Sensor Menu.png free
Sensor MenuClicked.png free
Sensor LOD.png free 16x16
Sensor LODCheck.png free 16x16
Light Title.png 16x10
Light ComboboxBack.png 308x34 200x34 131x34
Light ComboboxTextBack.png free
Light Menu.png free
Light MenuClicked.png free
Light HuaKuai.png 6x18
Light Close.png 36x18
Light Open.png 36x18
Light ColorBoard.png 308x34
Light PreviewColor.png 60x60
Light Reduce.png 14x4
Light Add.png 14x14
Light ColorA.png 28x28
Light ColorB.png 28x28
Light ColorC.png 28x28
Light ColorD.png 28x28
Light ColorE.png 28x28
Light ColorF.png 28x28
Light ColorG.png 28x28
Light ColorH.png 28x28
Light ColorI.png 28x28
Light ColorJ.png 28x28
Light ColorK.png 28x28
Light ColorL.png 28x28
Light ColorM.png 28x28
Light ColorN.png 28x28
Light Mode1.png free 24x134
Light Mode2.png free 12x96
Light Mode3.png free 12x160
Light CheckBoxCheck.png free 16x16
Light CheckBox2.png free 16x16
Light Up.png 15x15
Light Down.png 15x15
Advanced Title.png 16x10
Advanced Tips.png 16x16
Advanced CheckBox.png 16x16
Advanced CheckBoxChecked.png 16x16
Advanced LOD.png 12x12
Advanced LODCheck.png 12x12
Advanced Close.png 36x18
Advanced Open.png 36x18
Advanced Back.png 180x140
Advanced Component.png 70x108
Advanced Level.png 35x35
Advanced HuaKuai.png 14x14 6x18
Advanced CheckBoxCheck.png free 16x16
Advanced CheckBoxa.png free 16x16
Advanced ComboboxBack.png free
Advanced ComboboxTextBack.png free
Advanced Menu.png free
Advanced MenuClicked.png free
Advanced Down.png free 24x24
Advanced Up.png free 24x24
Advanced Res.png free 48x20
Advanced ResHover.png free 48x20
Advanced StartPair.png 101x31
Advanced StopPair.png 101x31
Advanced Nromal.png 110x170
Advanced Li.png 110x170
Advanced Ri.png 110x170
Advanced Allin.png 110x170
Advanced Lok.png 110x170
Advanced LokRi.png 110x170
Advanced Rok.png 110x170
Advanced RokLi.png 110x170
Advanced Ok.png 110x170
Advanced LF.png 110x170
Advanced RF.png 110x170
Advanced AllFail.png 110x170
Advanced VirtualPoint.png 110x170
Advanced Point.png 21x21
FormSetting Title.png 16x10
FormSetting PariButton.png 112x26
FormSetting Mouse.png 14x20
FormSetting ComboboxBack.png 142x30
FormSetting ComboboxTextBack.png free
FormSetting Menu.png free
FormSetting MenuClicked.png free
FormSetting CheckBox.png free 16x16
FormSetting CheckBoxChecked.png free 16x16
FormSetting Picture.png 14x14
FormSetting WaitUpdate.png 128x26
FormSetting WaitUpdateHover.png 128x26
FormSetting Confirm.png 128x26
FormSetting Back.png 638x318
FormSetting CheckBoxCheck.png free 16x16
FormSetting CheckBox2.png free 16x16
FormSetting Close.png 20x20
FormSetting CloseHover.png 20x20
FormSetting CloseClick.png 20x20
ScreeInfo Back.png 638x318
ScreeInfo Close.png 36x18
ScreeInfo Open.png 36x18
ScreeInfo Pic.png 74x100 88x64
ScreeInfo PicHover.png 74x100 88x64
ScreeInfo Button.png 96x26
ScreeInfo ButtonHover.png 96x26
ScreeInfo Slider.png 6x18
ScreeInfo CloseButton.png 20x20
ScreeInfo CloseHover.png 20x20
ScreeInfo CloseClick.png 20x20
ScreeInfo ColorBoard.png 200x22
ScreeInfo PreviewColor.png 60x60
ScreeInfo Reduce.png 14x4
ScreeInfo Add.png 14x14
ScreeInfo ColorA.png 18x18
ScreeInfo ColorB.png 18x18
ScreeInfo ColorC.png 18x18
ScreeInfo ColorD.png 18x18
ScreeInfo ColorE.png 18x18
ScreeInfo ColorF.png 18x18
ScreeInfo ColorG.png 18x18
ScreeInfo ColorH.png 18x18
ScreeInfo ColorI.png 18x18
ScreeInfo ColorJ.png 18x18
ScreeInfo ColorK.png 18x18
ScreeInfo ColorL.png 18x18
ScreeInfo ColorM.png 18x18
ScreeInfo ColorN.png 18x18
ScreeInfo ComboboxBack.png 281x34
ScreeInfo ComboboxTextBack.png free
ScreeInfo Menu.png free
ScreeInfo MenuClicked.png free
)";
