#include "language/QtTranslation.h"

#include "language/LanguageList.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QTranslator>

QtTranslation::QtTranslation() = default;

QtTranslation::~QtTranslation()
{
    if (translator_)
        QCoreApplication::removeTranslator(translator_.get());
}

bool QtTranslation::Follow(int index)
{
    if (translator_) {
        QCoreApplication::removeTranslator(translator_.get());
        translator_.reset();
    }
    const QString locale = QtLocaleOfLanguage(index);
    if (locale.isEmpty())
        return false;
    auto translator = std::make_unique<QTranslator>();
    if (!translator->load(QStringLiteral("qtbase_") + locale, Folder()))
        return false;
    QCoreApplication::installTranslator(translator.get());
    translator_ = std::move(translator);
    return true;
}

QString QtTranslation::Folder()
{
    return QLibraryInfo::location(QLibraryInfo::TranslationsPath);
}
