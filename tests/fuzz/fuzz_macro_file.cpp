// The macro file reader: any bytes give at most one event per line, none longer than a line
// may be, and events of delays and key names are written back and read again the same.

#include "pages/macro/MacroFile.h"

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

const MouseButtonNames kMouse = {QStringLiteral("Left button"), QStringLiteral("Right button"),
                                 QStringLiteral("Middle button"), QStringLiteral("Forward button"),
                                 QStringLiteral("Back button")};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), int(size));
    const MacroFileContent content = ParseMacroFile(bytes, kMouse);
    Check(content.items.size() <= bytes.count('\n') + 1, "no more events than lines");
    Check(content.hasRepeatLine || content.items.isEmpty(), "events only after a repeat line");
    // Events read back the same unless a one-token line held neither a delay nor a key name.
    bool writable = true;
    Check(!content.tooLong || content.items.isEmpty(), "a refused file shows no event");
    for (const MacroFileItem& item : content.items) {
        Check(item.text.toUtf8().size() <= MaxMacroLineBytes, "an event's text fits a line");
        if (item.IsDelay())
            Check(!item.text.contains(QLatin1Char(' ')) && !item.text.contains(QLatin1Char('\n')),
                  "a delay is one token");
        else
            writable = writable && (item.text.isEmpty() || !KeyNameToMacroTokens(item.text, kMouse).isEmpty());
    }
    if (writable) {
        const MacroFileContent again = ParseMacroFile(SerializeMacroFile(1, content.items, kMouse), kMouse);
        Check(again.items == content.items, "written events read back the same");
    }
    return 0;
}
