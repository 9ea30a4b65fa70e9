#pragma once

#include "language/LanguageJsonWalker.h"
#include "language/LanguageTables.h"

#include <QJsonArray>
#include <QString>
#include <QStringList>

#include <array>

// Fills the language tables. The top window runs LoadLanguages() once while it
// is built, before it reads the stored language index or creates any page.
class LanguageLoader : public LanguageJsonWalker {
public:
    // Every enabled language of Config.ini from <appdir>/Language/<file>, then
    // the company records of <appdir>/Language/Net.xml.
    void LoadLanguages();

    // One element per file for every table, in the given order; a file that is
    // missing or no valid JSON gives empty elements, so later indexes stay in step.
    void LoadLanguageFiles(const QStringList& paths);

    // Reads one language file into the load buffers.
    void LoadLanguageJson(const QString& path);

    // The option-list walker.
    void ReadLanguageArray(const QJsonArray& array, const QString& listName);

protected:
    void TakeText(const QString& key, const QString& text) override;
    void TakeArray(const QJsonArray& array, const QString& listName) override;

private:
    void ClearBuffers();
    void AppendBuffers();

    std::array<LanguageMap, kSectionTableCount> sectionBuffers_;
    std::array<LanguageMap, kListTableCount> listBuffers_;
    LanguagePairList pairBuffer_;
};
