/* The device parameter image shared by the program and the device library.
 * Plain, byte-packed C records: the size and every offset are part of the
 * library interface. */
#ifndef KV390X_FLASHDATAMAP_H
#define KV390X_FLASHDATAMAP_H

#ifdef __cplusplus
#include <cstddef>
#include <cstdint>
#else
#include <stddef.h>
#include <stdint.h>
#endif

#pragma pack(push, 1)

/* One DPI stage: packed and 16-bit encodings side by side, plus its colour. */
typedef struct DpiStageEntry {
    uint8_t XCode;
    uint8_t YCode;
    uint8_t HighNibbles; /* low nibble X, high nibble Y: bits 0..1 range code, 2..3 code bits 8..9 */
    uint8_t Red;
    uint8_t Green;
    uint8_t Blue;
    uint16_t XCode16;
    uint16_t YCode16;
    uint8_t HighNibbles16;
    uint8_t Spare;
} DpiStageEntry;

typedef struct TouchKeySetting {
    uint8_t Trigger;      /* trigger point 0..9 */
    uint8_t RapidTrigger; /* bit 7 on, bits 0..6 level 1..5 */
    uint8_t KeySound;     /* bit 7 on, bits 0..6 vibration 0..5 */
} TouchKeySetting;

typedef struct CurvePoint {
    uint16_t Factor100; /* factor x 100, truncated */
    uint8_t Speed;      /* 0..70 */
    uint8_t Spare;
} CurvePoint;

typedef struct KeyAssignment {
    uint8_t Type; /* KeyFunctionType */
    uint8_t Value1;
    uint8_t Value2;
} KeyAssignment;

typedef struct KeyEvent {
    uint8_t Action; /* 0 press, 1 release */
    uint8_t Kind;   /* KeyEventKind */
    uint16_t Code;
    uint32_t DelayMs;
} KeyEvent;

typedef struct KeySequenceRecord {
    uint8_t Count;
    uint8_t Zero[3];
    KeyEvent Events[6];
} KeySequenceRecord;

typedef struct MacroBlock {
    uint8_t NameLength; /* at most 30 */
    uint8_t Name[30];   /* local 8-bit code page, zero-filled */
    uint8_t EventCount; /* at most 70 */
    KeyEvent Events[70];
} MacroBlock;

typedef struct FlashDataMap {
    uint8_t ReportRate;                 /* 0x0000 */
    uint8_t DpiStageCount;              /* 0x0001 */
    uint8_t CurrentDpiStage;            /* 0x0002 */
    uint8_t Reserved03;                 /* 0x0003 */
    uint8_t FastClickTriggers;          /* 0x0004 */
    uint8_t LiftOffDistance;            /* 0x0005 */
    uint8_t KeyDebounce;                /* 0x0006 */
    uint8_t MotionSync;                 /* 0x0007 */
    uint8_t SleepTime;                  /* 0x0008 */
    uint8_t StraightLine;               /* 0x0009 */
    uint8_t RippleControl;              /* 0x000A */
    uint8_t MovingOffLight;             /* 0x000B */
    uint8_t PerformanceMode;            /* 0x000C */
    uint8_t SleepTimeB;                 /* 0x000D */
    uint8_t SensorMode;                 /* 0x000E */
    int8_t Angle;                       /* 0x000F, -30..30 */
    uint8_t AngleEnable;                /* 0x0010 */
    uint8_t Reserved11[25];             /* 0x0011..0x0029 */
    uint8_t Fps20K;                     /* 0x002A */
    uint8_t WheelDebounce;              /* 0x002B */
    uint8_t ReleaseDebounce;            /* 0x002C */
    uint8_t Reserved2D[7];              /* 0x002D..0x0033 */
    TouchKeySetting TouchKeys[2];       /* 0x0034 */
    DpiStageEntry DpiStages[8];         /* 0x003A */
    uint8_t DpiLightEffect;             /* 0x009A */
    uint8_t DpiLightBrightness;         /* 0x009B */
    uint8_t DpiLightSpeed;              /* 0x009C */
    uint8_t DpiLightOn;                 /* 0x009D */
    uint8_t MouseLightMode;             /* 0x009E */
    uint8_t MouseLightRed;              /* 0x009F */
    uint8_t MouseLightGreen;            /* 0x00A0 */
    uint8_t MouseLightBlue;             /* 0x00A1 */
    uint8_t MouseLightSpeed;            /* 0x00A2 */
    uint8_t MouseLightBrightness;       /* 0x00A3 */
    uint8_t MouseLightOn;               /* 0x00A4 */
    KeyAssignment KeyAssignments[16];   /* 0x00A5 */
    uint8_t ReservedD5[3];              /* 0x00D5..0x00D7 */
    KeySequenceRecord KeySequences[16]; /* 0x00D8 */
    MacroBlock MacroBlocks[16];         /* 0x0418 */
    uint8_t CurveEnable;                /* 0x2918 */
    uint8_t CurveType;                  /* 0x2919 */
    CurvePoint CurvePoints[5];          /* 0x291A */
    uint8_t VirtualPointEnable;         /* 0x292E */
    uint8_t VirtualPointValue;          /* 0x292F */
} FlashDataMap;

#pragma pack(pop)

#ifdef __cplusplus

/* What a key does: the Type byte of a KeyAssignment. */
enum class KeyFunctionType : uint8_t {
    None = 0,
    MouseButton = 1,
    DpiSwitch = 2,
    HorizontalWheel = 3,
    FireKey = 4,
    KeySequence = 5,
    Macro = 6,
    ReportRateSwitch = 7,
    LightSwitch = 8,
    ProfileSwitch = 9,
    DpiLock = 10,
    VerticalWheel = 11,
};

/* Value2 of a macro key: 1..250 cycles, or one of the repeat modes. */
enum MacroRepeatCode : uint8_t {
    MacroRepeatMaxCycles = 250,
    MacroRepeatUntilPressedAgain = 253,
    MacroRepeatWhileHeld = 254,
    MacroRepeatUntilAnyKey = 255,
};

enum class KeyEventKind : uint8_t {
    Modifier = 0,
    KeyboardUsage = 1,
    ConsumerUsage = 2,
    MouseButton = 4,
};

static_assert(sizeof(DpiStageEntry) == 12, "DpiStageEntry size");
static_assert(offsetof(DpiStageEntry, XCode16) == 6, "XCode16 offset");
static_assert(offsetof(DpiStageEntry, YCode16) == 8, "YCode16 offset");
static_assert(offsetof(DpiStageEntry, HighNibbles16) == 10, "HighNibbles16 offset");
static_assert(sizeof(TouchKeySetting) == 3, "TouchKeySetting size");
static_assert(sizeof(CurvePoint) == 4, "CurvePoint size");
static_assert(sizeof(KeyAssignment) == 3, "KeyAssignment size");
static_assert(sizeof(KeyEvent) == 8, "KeyEvent size");
static_assert(offsetof(KeyEvent, Code) == 2 && offsetof(KeyEvent, DelayMs) == 4, "KeyEvent layout");
static_assert(sizeof(KeySequenceRecord) == 52, "KeySequenceRecord size");
static_assert(offsetof(KeySequenceRecord, Events) == 4, "KeySequenceRecord events");
static_assert(sizeof(MacroBlock) == 592, "MacroBlock size");
static_assert(offsetof(MacroBlock, EventCount) == 31 && offsetof(MacroBlock, Events) == 32, "MacroBlock layout");

static_assert(sizeof(FlashDataMap) == 10544, "FlashDataMap size");
static_assert(offsetof(FlashDataMap, CurrentDpiStage) == 0x02, "offset");
static_assert(offsetof(FlashDataMap, FastClickTriggers) == 0x04, "offset");
static_assert(offsetof(FlashDataMap, LiftOffDistance) == 0x05, "offset");
static_assert(offsetof(FlashDataMap, KeyDebounce) == 0x06, "offset");
static_assert(offsetof(FlashDataMap, SleepTime) == 0x08, "offset");
static_assert(offsetof(FlashDataMap, SleepTimeB) == 0x0D, "offset");
static_assert(offsetof(FlashDataMap, Angle) == 0x0F, "offset");
static_assert(offsetof(FlashDataMap, AngleEnable) == 0x10, "offset");
static_assert(offsetof(FlashDataMap, Fps20K) == 0x2A, "offset");
static_assert(offsetof(FlashDataMap, WheelDebounce) == 0x2B, "offset");
static_assert(offsetof(FlashDataMap, ReleaseDebounce) == 0x2C, "offset");
static_assert(offsetof(FlashDataMap, TouchKeys) == 0x34, "offset");
static_assert(offsetof(FlashDataMap, DpiStages) == 0x3A, "offset");
static_assert(offsetof(FlashDataMap, DpiLightEffect) == 0x9A, "offset");
static_assert(offsetof(FlashDataMap, DpiLightOn) == 0x9D, "offset");
static_assert(offsetof(FlashDataMap, MouseLightMode) == 0x9E, "offset");
static_assert(offsetof(FlashDataMap, MouseLightOn) == 0xA4, "offset");
static_assert(offsetof(FlashDataMap, KeyAssignments) == 0xA5, "offset");
static_assert(offsetof(FlashDataMap, KeySequences) == 0xD8, "offset");
static_assert(offsetof(FlashDataMap, MacroBlocks) == 0x418, "offset");
static_assert(offsetof(FlashDataMap, CurveEnable) == 0x2918, "offset");
static_assert(offsetof(FlashDataMap, CurveType) == 0x2919, "offset");
static_assert(offsetof(FlashDataMap, CurvePoints) == 0x291A, "offset");
static_assert(offsetof(FlashDataMap, VirtualPointEnable) == 0x292E, "offset");
static_assert(offsetof(FlashDataMap, VirtualPointValue) == 0x292F, "offset");

#endif /* __cplusplus */

#endif /* KV390X_FLASHDATAMAP_H */
