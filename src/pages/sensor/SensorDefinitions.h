#pragma once

// The sensor definitions file driver_sensor.h, shipped next to the executable: DPI code
// tables ("SENSOR_<model>_DPI_<dpi>" = code) and the lists of models that have each
// page feature ("SUPPORT_<feature>" = list). Read once when the sensor page is built.

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QVector>

#include <array>
#include <optional>

enum class SensorFeature { SensorModeSel, LodCal, Ripple, FixLine, MotionSync, MousepadCal };

// The feature keys, in the order in which a line is tested against them.
inline constexpr std::array<const char*, 6> kSensorFeatureKeys = {"SUPPORT_SENSOR_MODE_SEL", "SUPPORT_LOD_CAL",
                                                                  "SUPPORT_RIPPLE",          "SUPPORT_FIXLINE",
                                                                  "SUPPORT_MOTION_SYNC",     "SUPPORT_MOUSEPAD_CAL"};

// Per feature the list text as written (not split); a model has the feature when the
// list contains its name (case-sensitive substring test). Empty lists: no model has it.
struct SensorFeatureModels {
    std::array<QString, kSensorFeatureKeys.size()> Lists;
    bool Has(SensorFeature feature, const QString& model) const
    {
        return Lists[static_cast<size_t>(feature)].contains(model);
    }
};

// A read-only look at a define table: names and values of equal length, in file order.
struct DefineTableView {
    const QVector<QString>& Names;
    const QVector<int>& Values;
};

struct SensorDefinitions {
    QVector<QString> Names;
    QVector<int> Values;
    SensorFeatureModels Features;
    QStringList Problems; // what was skipped or read as 0, one text per line; empty for a clean file
    DefineTableView View() const { return {Names, Values}; }
};

// The file's bytes, line by line by the define grammar. Never fails: a line that fits
// no accepted shape is skipped (and listed in Problems), a bad number reads 0.
SensorDefinitions ParseSensorDefinitions(const QByteArray& bytes);
// The file at `path`; a missing, unreadable or empty file gives empty tables and one problem.
SensorDefinitions ReadSensorDefinitions(const QString& path);
// Reads application directory + "/driver_sensor.h", appends its defines to the global
// table (g_sensorDefineNames, g_sensorDefineValues) and returns its feature lists. A file
// with problems gives one warning naming them; what could be read is kept, so a model
// without table entries is encoded by its formula and a missing list means "no feature".
SensorFeatureModels LoadSensorDefinitions();

// The global table filled by LoadSensorDefinitions.
DefineTableView GlobalDefineTable();

// True when a name of the table contains "SENSOR_" + model + "_DPI".
bool ModelHasDpiEntries(const DefineTableView& table, const QString& model);
// The value of the first entry named exactly "SENSOR_" + model + "_DPI_" + dpi.
std::optional<int> LookupDpiCode(const DefineTableView& table, const QString& model, int dpi);
struct DpiOfCode {
    int Position;
    int Dpi;
};
// The first entry at `start` or later of the model's DPI entries whose value is `code`,
// with the DPI read from its name (0 when the name holds no number).
std::optional<DpiOfCode> LookupDpiOfCode(const DefineTableView& table, const QString& model, int code, int start);
