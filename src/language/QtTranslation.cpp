#include "language/QtTranslation.h"

#include "language/LanguageList.h"

#include <QCoreApplication>
#include <QEvent>
#include <QLibraryInfo>
#include <QTranslator>

namespace {

// Holds back the language change that Qt announces while a translation comes or goes: the
// program's forms would take back the built-in texts of their designer files over those the
// language tables gave them, and Qt's own dialogs and menus are made anew each time they open.
class QuietLanguageChange : public QObject {
public:
    QuietLanguageChange() { QCoreApplication::instance()->installEventFilter(this); }
    ~QuietLanguageChange() override { QCoreApplication::instance()->removeEventFilter(this); }
    QuietLanguageChange(const QuietLanguageChange&) = delete;
    QuietLanguageChange& operator=(const QuietLanguageChange&) = delete;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        return watched == QCoreApplication::instance() && event->type() == QEvent::LanguageChange;
    }
};

} // namespace

QtTranslation::QtTranslation() = default;

QtTranslation::~QtTranslation()
{
    if (translator_ && QCoreApplication::instance()) {
        const QuietLanguageChange quiet;
        QCoreApplication::removeTranslator(translator_.get());
    }
}

bool QtTranslation::Follow(int index)
{
    const QuietLanguageChange quiet;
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
