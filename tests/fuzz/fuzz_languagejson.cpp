// A language file of the Language folder, read into the language tables the way
// program start reads each enabled language.

#include "FuzzSupport.h"

#include "language/LanguageLoader.h"
#include "language/LanguageTables.h"

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzz::Setup();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QString path = fuzz::Scratch(QStringLiteral("en.json"));
    fuzz::WriteFile(path, fuzz::Bytes(data, size));
    LanguageLoader().LoadLanguageFiles({path});
    fuzz::Check(g_langMouseHome.size() == 1 && g_langMouseKeyOptions.size() == 1
                    && g_langMouseReceiverStatusList.size() == 1,
                "one element per file in every table, whatever the file holds");
    ClearLanguageTables();
    return 0;
}
