// The program's own INI text (Macro.ini, registry.ini) as read from any bytes: every value
// reads, and a text made of what was read reads back as the same keys and texts.

#include "FuzzSupport.h"

#include "device/IniSyntax.h"

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzz::Setup();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    IniEntries entries = ParseIni(fuzz::Bytes(data, size));
    entries.insert(QStringLiteral("Language/Language"), IniValueText(QStringLiteral("2")));
    const QByteArray made = IniText(entries);
    bool wellFormed = false;
    const IniEntries read = ParseIni(made, &wellFormed);
    fuzz::Check(wellFormed, "a made text is well formed");
    fuzz::Check(read.keys() == entries.keys(), "a made text keeps every key");
    for (auto it = entries.cbegin(); it != entries.cend(); ++it) {
        // Texts and lists of them; a typed value the file's end cut off is not kept.
        const QVariant before = IniValue(it.value());
        if (before.type() != QVariant::String && before.type() != QVariant::StringList)
            continue;
        fuzz::Check(IniValue(read.value(it.key())) == before, "a made text keeps every value");
    }
    return 0;
}
