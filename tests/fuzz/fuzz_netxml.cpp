// Language/Net.xml: the company records, whatever the file holds.

#include "FuzzSupport.h"

#include "language/LabelsXmlReader.h"
#include "language/LanguageTables.h"

#include <QBuffer>

// Feeds arbitrary bytes to the label reader through an in-memory buffer and checks that no company
// record it leaves is empty. The records land in the global g_companyInfo, so a run clears it
// before and after.
extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzz::Setup();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    QByteArray xml = fuzz::Bytes(data, size);
    QBuffer buffer(&xml);
    buffer.open(QIODevice::ReadOnly | QIODevice::Text);
    g_companyInfo.clear();
    LabelsXmlReader().ReadDevice(&buffer);
    for (const QStringList& record : g_companyInfo)
        fuzz::Check(!record.isEmpty(), "a record ends with the text that completed it");
    g_companyInfo.clear();
    return 0;
}
