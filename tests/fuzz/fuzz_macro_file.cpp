// The macro file reader: any bytes give at most one event per line, none longer than a line
// may be, and every event is a key or a delay. Whatever the page opens it can save and export:
// the saved file opens again with the same events, and the export reads back as the same events
// and makes a file the page opens. A key takes the block of what the page opens, every key event
// shown in its order, and nothing of a file it refuses.

#include "pages/macro/MacroBlockCodec.h"
#include "pages/macro/MacroExport.h"
#include "pages/macro/MacroFile.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

void Check(bool condition, const char* what)
{
    if (!condition) {
        std::fprintf(stderr, "fuzz check failed: %s\n", what);
        std::abort();
    }
}

const MouseButtonNames kMouse = {QStringLiteral("Left button"), QStringLiteral("Right button"),
                                 QStringLiteral("Middle button"), QStringLiteral("Forward button"),
                                 QStringLiteral("Back button")};

bool Opens(const MacroFileContent& content)
{
    return RefusalNotice(content).isEmpty();
}

// What a key takes of the file: the block of the opened events, or nothing at all.
void CheckBlock(const MacroFileContent& content)
{
    MacroBlock untouched;
    std::memset(&untouched, 0x5A, sizeof untouched);
    MacroBlock block = untouched;
    const MacroBlockProblem problem = MacroFileToBlock(QStringLiteral("m"), content, kMouse, &block);
    if (!Opens(content)) {
        Check(problem == MacroBlockProblem::FileRefused, "a refused file gives no block");
        Check(std::memcmp(&block, &untouched, sizeof block) == 0, "a refused file writes no block");
        return;
    }
    MacroBlock shown;
    Check(problem == MacroBlockProblem::None, "an opened file gives a block");
    Check(ItemsToMacroBlock(QStringLiteral("m"), content.items, kMouse, &shown) == MacroBlockProblem::None,
          "the opened events fit a block");
    Check(std::memcmp(&block, &shown, sizeof block) == 0, "a key takes the events the page shows");
    Check(block.EventCount <= MaxMacroEvents, "no more events than a key holds");
    int event = 0;
    for (const MacroFileItem& item : content.items) {
        if (item.IsDelay())
            continue;
        Check(event < block.EventCount, "no key event dropped");
        Check(block.Events[event++].Action == (item.release ? 1 : 0), "every key event in its order");
    }
    Check(event == block.EventCount, "no key event made up");
}

// The export of the opened events, read back by the import, and the file the import makes.
void CheckExport(int repeatCode, const QVector<MacroFileItem>& items)
{
    MacroExport out{QStringLiteral("m"), repeatCode, {}};
    for (const MacroFileItem& item : items)
        out.items.append({item.text, item.release, QByteArray(), QByteArray()});
    MacroExport in;
    Check(ReadMacroExport(WriteMacroExport(out), &in) == ExportProblem::None, "the export reads back");
    QVector<MacroFileItem> imported;
    for (const MacroExportItem& item : in.items)
        imported.append({item.text, item.release});
    Check(imported == items, "the export reads back as the same events");
    Check(Opens(ParseMacroFile(SerializeMacroFile(in.repeatCode, imported, kMouse), kMouse)),
          "the imported file opens");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), int(size));
    const MacroFileContent content = ParseMacroFile(bytes, kMouse);
    Check(content.items.size() <= bytes.count('\n') + 1, "no more events than lines");
    Check(content.hasRepeatLine || content.items.isEmpty(), "events only after a repeat line");
    Check(Opens(content) || content.items.isEmpty(), "a refused file shows no event");
    CheckBlock(content);
    if (!Opens(content))
        return 0;
    for (const MacroFileItem& item : content.items) {
        Check(item.text.toUtf8().size() <= MaxMacroLineBytes, "an event's text fits a line");
        Check(IsMacroText(item.text), "no control character but the tab in an event");
        if (item.IsDelay())
            Check(!item.text.contains(QLatin1Char(' ')), "a delay is one token");
        else
            Check(item.text.isEmpty() || !KeyNameToMacroTokens(item.text, kMouse).isEmpty(),
                  "a key event names a key or none");
    }
    // The repeat mode the page shows for the file.
    const int repeatCode = ShownRepeatCode(content.repeatCode);
    const MacroFileContent saved = ParseMacroFile(SerializeMacroFile(repeatCode, content.items, kMouse), kMouse);
    Check(Opens(saved), "the saved file opens");
    Check(saved.items == content.items, "written events read back the same");
    CheckExport(repeatCode, content.items);
    return 0;
}
