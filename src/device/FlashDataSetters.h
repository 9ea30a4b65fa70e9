#pragma once

// One-field setters: each changes one field (or a small group of fields) of the live
// image g_flashData and hands the whole image to the device library, which writes it
// to the mouse. Run on the GUI thread only. Each holds g_flashDataMutex while it
// changes and sends the image; code that changes fields directly does so under the
// mutex and then calls PushFlashData or PushFlashDataIfOnline (which lock it themselves).
//
// Common rule of every setter returning bool:
//  - the mouse at g_devicePath is asked whether it is online;
//  - online: the field(s) change and the whole image goes to the mouse once; true
//    when the library stored it;
//  - offline, the mouse's data not read yet in this session (g_flashDataRead: the image is
//    not the mouse's and is never sent), or the library did not deliver the image (no
//    session, a replaced session, the mouse became unreachable): g_flashData keeps the values it had
//    before the call, SigMouseOffLineo(0) is emitted unless a page is filling itself
//    (g_buttonPageRefreshing, g_lightPageRefreshing, g_sensorPageRefreshing), and the
//    result is false, so the caller puts its control back;
//  - an index outside its range (key 0..15, stage 0..7, curve point 0..4) or a null
//    record changes nothing, sends nothing and returns false.
// A "byte" argument is stored as its low 8 bits. Touch key 0 is the left, 1 the
// right key; any larger value addresses both, left first.

#include "FlashDataMap.h"

#include <QtGlobal>

// Online check alone: steps 1 and 3 of the rule above, no write. True when online and the
// mouse's data is read.
bool CheckDeviceOnline();
// Sends g_flashData at once, without the online check and without the notice, once the
// mouse's data is read (nothing before); true when the library stored it.
bool PushFlashData();
// Sends g_flashData by the common rule after the caller changed it directly.
// Nothing is rolled back on failure: the caller owns its change.
bool PushFlashDataIfOnline();

bool SetReportRate(quint8 code);
bool SetLiftOffDistance(quint8 code);
bool SetKeyDebounce(quint8 index);
bool SetMotionSync(quint8 on);
bool SetSleepTime(quint8 code); // SleepTime and SleepTimeB
bool SetStraightLine(quint8 on);
bool SetRippleControl(quint8 on);
bool SetMovingOffLight(quint8 on);
bool SetPerformanceMode(quint8 on);
bool SetSensorMode(quint8 index);
bool SetAngle(qint8 degrees); // also AngleEnable := 1
bool SetFps20K(quint8 on);
bool SetWheelDebounce(quint8 ms);
bool SetReleaseDebounce(quint8 index);
bool SetCurrentDpiStage(quint8 stage);
bool SetDpiStageCount(quint8 count);

// Stage indexA := *a, stage indexB := *b, CurrentDpiStage := current, DpiStageCount := current + 1.
bool SwapDpiStages(const DpiStageEntry* a, const DpiStageEntry* b, int indexB, int indexA, int current);
bool SetDpiStageColor(int stage, quint8 red, quint8 green, quint8 blue);
// Packed encoding. xOnly: XCode and the low nibble of HighNibbles; otherwise XCode,
// YCode and the whole nibble byte.
bool SetDpiStageX(int stage, int x, int y, int nibbles, bool xOnly);
// Packed encoding, separate Y: YCode and the high nibble of HighNibbles.
bool SetDpiStageY(int stage, int unused, int y, int nibbles);
// 16-bit encoding (sensor "3955"), same rules on XCode16, YCode16 and HighNibbles16.
bool SetDpiStageXWord(int stage, int x, int y, int nibbles, bool xOnly);
bool SetDpiStageYWord(int stage, int unused, int y, int nibbles);
// Y := X for every stage, the X nibble copied into the Y nibble.
bool CopyDpiXToYAllStages();
bool CopyDpiXToYAllStagesWord();
bool CopyDpiStageXToYWord(int stage);

// Effect 0 switches the DPI light off and keeps the effect code.
bool SetDpiLightEffect(int effect);
bool SetDpiLightBrightness(quint8 code);
bool SetDpiLightSpeed(quint8 speed);
// Mode 0 switches the mouse light off and keeps the mode code.
bool SetMouseLightMode(int mode);
bool SetMouseLightColor(quint8 red, quint8 green, quint8 blue);
bool SetMouseLightSpeed(quint8 value);
bool SetMouseLightBrightness(quint8 value);

bool SetKeyAssignment(int key, quint8 type, quint8 value1, quint8 value2);
bool SetKeySequence(int key, const KeyAssignment* assignment, const KeySequenceRecord* sequence);
bool SetKeyMacro(int key, const KeyAssignment* assignment, const MacroBlock* macro);

bool SetTouchKeyTrigger(int key, quint8 index);
bool SetTouchKeyRapidTriggerOn(int key, bool on);  // bit 7 of RapidTrigger
bool SetTouchKeyRapidLevel(int key, quint8 level); // bits 0..6 of RapidTrigger
bool SetTouchKeySoundOn(int key, bool on);         // bit 7 of KeySound
bool SetTouchKeyVibration(int key, quint8 level);  // bits 0..6 of KeySound
bool SetTouchKey(int key, quint8 trigger, quint8 level, quint8 vibration, bool rapidOn, bool soundOn);

bool SetCurveEnable(quint8 on);
// CurveType := type; point `index` gets Speed and Factor100 := factor x 100 (single
// precision, truncated toward zero, low 16 bits).
bool SetCurvePoint(quint8 type, int index, quint8 speed, float factor);
// VirtualPointValue is written only when setValue is true.
bool SetVirtualPoint(quint8 enable, bool setValue, quint8 value);
