#pragma once

// Qt's own texts (the file dialogs, stock buttons, the edit fields' context menus) in the
// program's language, from the translations the system ships for Qt.

#include <QString>

#include <memory>

class QTranslator;

class QtTranslation {
public:
    QtTranslation();
    ~QtTranslation();
    QtTranslation(const QtTranslation&) = delete;
    QtTranslation& operator=(const QtTranslation&) = delete;

    // Installs the translation of Qt's texts for the enabled language at `index` in place of
    // the one before. English, or a language whose translation the system lacks, leaves Qt's
    // English texts. Returns whether a translation is installed.
    bool Follow(int index);

    // The folder the system keeps Qt's translations in.
    static QString Folder();

private:
    std::unique_ptr<QTranslator> translator_;
};
