#pragma once

#include <QString>
#include <QStringList>
#include <QXmlStreamReader>

// Reads Language/Net.xml: its root element must be "Profile"; every "English"
// element with the children CompanyName, CompanyNameCn, CompanyWebcn and
// CompanyWeben adds one record to g_companyInfo. Other elements are read or
// skipped and their texts dropped. A malformed file stops at the fault; records
// read before it stay.
class LabelsXmlReader {
public:
    void ReadFile(const QString& path);
    void ReadDevice(QIODevice* device);

private:
    void ReadLabelsXml();
    void ReadCompanyInfo();
    void ReadDiscardedLabels(const QStringList& children);
    void SkipUnknownElement();

    QXmlStreamReader labelsReader_;
};
