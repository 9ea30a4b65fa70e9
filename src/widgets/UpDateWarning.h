#pragma once

#include "widgets/NoticeDialog.h"

#include <memory>

namespace Ui {
class UpDateWarning;
}

// Notice with a text given by its opener, about the mouse's firmware; Return closes it.
class UpDateWarning : public NoticeDialog {
    Q_OBJECT
public:
    explicit UpDateWarning(QWidget* parent = nullptr);
    ~UpDateWarning() override;

    void SetLabelText(const QString& text);

protected:
    enum class ReturnKey { Closes, DoesNothing };
    UpDateWarning(QWidget* parent, ReturnKey returnKey);

private slots:
    void SlotAllLanguage(int index) override;

private:
    std::unique_ptr<Ui::UpDateWarning> ui;
};
