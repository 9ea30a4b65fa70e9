#pragma once

// DPI values and the stage codes the mouse keeps for them. A stage holds per axis a code
// and a nibble (bits 0-1 range bits, bits 2-3 code bits 8-9 for some models) in the 8-bit
// form (XCode, YCode, HighNibbles), or for model "3955" in the 16-bit form (XCode16,
// YCode16, HighNibbles16). A model with entries in the sensor definitions table is encoded
// by the table, every other model by its formula.

#include "SensorDefinitions.h"

#include <QString>
#include <QStringList>
#include <QVector>

#include <array>

enum class DpiForm { Packed, Word };
DpiForm DpiFormOf(const QString& model);

// The DPI ranges of a model, from its Config.ini "DPIRange" list: minimum, maximum and
// step of each of 1 to 4 ranges, then the range mode in hexadecimal.
struct DpiRanges {
    int Mode = 0;  // 0x11, 0x22, 0x33; anything else: one range
    int Count = 0; // 1..4; 0 when the list cannot be read
    QVector<int> Min, Max;
    std::array<QString, 12> Text; // min, max, step of ranges 1 to 4 as written
    QString MinText, MaxText;     // lowest and highest DPI as written
};
// A list of 3k + 1 items (k = 1..4). Any other length gives one range of mode 0 with
// no bounds (Count 0), so nothing indexes a range that is not there.
DpiRanges ParseDpiRanges(const QStringList& items);
// Reads "DPIRange" of the selected device's model group and stores it in the range
// globals (g_dpiRangeMode, g_dpiRangeCount, g_dpiRangeMin, g_dpiRangeMax, g_dpiRangeText).
DpiRanges LoadDpiRanges();
// Every DPI step of the ranges, range by range, lowest first (none for a step of 0).
QVector<int> DpiGridValues(const DpiRanges& ranges);
// The range globals as one record (MinText, MaxText empty).
DpiRanges GlobalDpiRanges();

struct RangeChoice {
    int Bits;   // 0x00, 0x11, 0x22 or 0x33, for both nibbles
    int Factor; // 1, 2 or 4
};
RangeChoice SelectDpiRange(const QString& model, int dpi, const DpiRanges& ranges);

struct StageCode {
    int Code;
    int Nibbles; // the whole nibble byte (X and Y)
};
// `currentNibbles` is the stage's nibble byte in the model's form (the table path's
// fallback code depends on it).
StageCode EncodeDpi(const QString& model, int dpi, int currentNibbles, const DpiRanges& ranges,
                    const DefineTableView& table);
int DecodeDpi(int code, int nibbles, const QString& model, const DefineTableView& table);

// With the current model (g_sensorModel), ranges and define table: encodes `dpi` for
// `stage` and hands it to the stage setter, which writes it to the mouse (both axes, or
// X only). A stage outside 0..7 is ignored. False when nothing was written: the stage
// is outside, the mouse is offline or the library refused the image.
bool SetStageDpi(int stage, int dpi, bool xOnly);
// The same for the Y axis alone.
bool SetStageDpiY(int stage, int dpi, bool unused);
int DecodeStageDpi(int code, int nibbles, const QString& model);
