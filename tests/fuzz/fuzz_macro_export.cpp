// The macro export reader: any bytes are refused without touching the result,
// or give a macro with a valid name and repeat code that is written back and
// read again to the same macro; bytes after the last item change neither.

#include "pages/macro/MacroExport.h"
#include "pages/macro/MacroFile.h"
#include "pages/macro/MacroName.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace {

void Check(bool condition, const char* what)
{
    if (!condition) {
        std::fprintf(stderr, "fuzz check failed: %s\n", what);
        std::abort();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), int(size));
    MacroExport read{QStringLiteral("untouched"), 7, {}};
    const ExportProblem problem = ReadMacroExport(bytes, &read);
    // A file read to its last item is judged the same whatever follows that item.
    MacroExport followed;
    if (problem == ExportProblem::None || problem == ExportProblem::TooManyItems)
        Check(ReadMacroExport(bytes + bytes, &followed) == problem, "bytes after the last item change nothing");
    if (problem != ExportProblem::None) {
        Check(read.name == QLatin1String("untouched") && read.repeatCode == 7 && read.items.isEmpty(),
              "a refused file leaves the result alone");
        return 0;
    }
    Check(followed.name == read.name && followed.repeatCode == read.repeatCode && followed.items == read.items,
          "bytes after the last item leave the macro");
    Check(CheckMacroName(read.name) == MacroNameProblem::None, "the name is a valid macro name");
    Check(IsValidRepeatCode(read.repeatCode), "the repeat code is valid");
    Check(read.items.size() <= MaxExportItems, "at most the item limit");
    for (const MacroExportItem& item : read.items) {
        Check(IsMacroText(item.text), "no control character but the tab in a text");
        Check(item.png.size() <= MaxExportPngBytes, "a bounded picture");
    }
    MacroExport again;
    Check(ReadMacroExport(WriteMacroExport(read), &again) == ExportProblem::None, "what is read can be written");
    Check(again.name == read.name && again.repeatCode == read.repeatCode && again.items == read.items,
          "written back, it reads the same");
    return 0;
}
