#pragma once

#include "widgets/NoticeDialog.h"

#include <memory>

namespace Ui {
class SameMacro;
}

// Notice: a macro of that name exists already, or another text of the macro page's table.
class SameMacro : public NoticeDialog {
    Q_OBJECT
public:
    explicit SameMacro(QWidget* parent = nullptr);
    ~SameMacro() override;

    void SetLabelText(const QString& text);
    // The macro page's text `languageKey` ("" for the duplicate name) in place of the duplicate
    // name's, with the macro `name` in its "%1" (TextWithName); it follows a language change.
    void SetText(const QString& languageKey, const QString& name);

private slots:
    void SlotAllLanguage(int index) override;

private:
    std::unique_ptr<Ui::SameMacro> ui;
    QString languageKey_;
    QString name_;
};
