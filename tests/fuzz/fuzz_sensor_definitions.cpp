// The sensor definitions file driver_sensor.h: any bytes give a table of equal-length
// names and values, and every lookup and DPI conversion over it stays in bounds.

#include "FuzzSupport.h"

#include "pages/sensor/DpiCodec.h"
#include "pages/sensor/SensorDefinitions.h"

#include <algorithm>

using fuzz::Check;

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzz::Setup();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const SensorDefinitions read = ParseSensorDefinitions(fuzz::Bytes(data, size));
    Check(read.Names.size() == read.Values.size(), "names and values pair up");
    Check(size > 0 || !read.Problems.isEmpty(), "an empty file is reported");

    const DefineTableView table = read.View();
    const DpiRanges ranges = ParseDpiRanges(QStringList{"50", "12800", "50", "12900", "25600", "100", "0x22"});
    for (const QString model : {"3955", "3315", "3950", "S312", "OM76", ""}) {
        const bool listed = ModelHasDpiEntries(table, model);
        for (int dpi : {50, 800, 12900, 25600}) {
            // The result is dropped: the lookup runs for its table accesses alone, with DPI values
            // the table may not list.
            LookupDpiCode(table, model, dpi);
            for (int nibbles : {0x00, 0x22, 0x33}) {
                const StageCode code = EncodeDpi(model, dpi, nibbles, ranges, table);
                // A model with entries in the table may get negative Nibbles here; one without
                // entries must not.
                Check(listed || code.Nibbles >= 0, "a formula gives range bits");
                // Decodes what was just encoded, but does not compare it with dpi, so no exact
                // round trip is promised.
                DecodeDpi(code.Code, code.Nibbles, model, table);
            }
        }
        // Starts below the table, at its first entries and one past its end. From Names.size() no
        // position can satisfy both bounds, so the lookup must find nothing; the same holds for
        // every start when the table is empty.
        for (int start : {-1, 0, 1, read.Names.size()}) {
            for (int code : {0, 1, 15, 0x31F}) {
                const auto found = LookupDpiOfCode(table, model, code, start);
                Check(!found || (found->Position >= std::max(start, 0) && found->Position < read.Names.size()),
                      "a found entry lies in the table");
            }
        }
    }
    return 0;
}
