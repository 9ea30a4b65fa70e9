// The macro list of the chooser: one button per saved macro. Binding a macro to a key and
// following macro changes come with the macro binding.

#include "pages/buttons/Buttoninterface.h"
#include "ui_Buttoninterface.h"

#include "platform/AppPaths.h"

#include <QButtonGroup>
#include <QDir>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// Short lists are padded with hidden fillers up to this many buttons, so they sit at the top.
constexpr int kMacroListRows = 7;

} // namespace

void Buttoninterface::BuildMacroButtons()
{
    MacroButtonLayout = new QVBoxLayout;
    MacroButtonLayout->setSizeConstraint(QLayout::SetFixedSize);
    MacroButtonPanel = new QWidget(this);
    MacroButtonPanel->setFixedSize(205, 220);
    MacroButtonPanel->setStyleSheet(QStringLiteral("background-color:transparent;border:none;"));
    MacroButtonPanel->setLayout(MacroButtonLayout);
    Form->scrollArea_7->setWidget(MacroButtonPanel);

    QStringList files = QDir(platform::AppPaths::userPath(QStringLiteral("usersetting/MacroPage")))
                            .entryList(QDir::Files | QDir::NoSymLinks);
    const auto index = std::find_if(files.cbegin(), files.cend(),
                                    [](const QString& name) { return name.contains(QLatin1String("xml")); });
    if (index != files.cend())
        files.removeAt(int(index - files.cbegin()));

    const QString sheet = QStringLiteral("QToolButton{color: rgb(") + ButtonColor
                          + QStringLiteral(";);border-image: url(") + PictureDir
                          + QStringLiteral(
                              "CMenuTitle.png);}QToolButton:hover{background-image: none;}"
                              "QToolButton:checked{border-image: url(")
                          + PictureDir + QStringLiteral("CMenuTitleChecked.png);}");
    const QFont font(QStringLiteral("微软雅黑"), 9);
    auto addButton = [&](const QString& text, int height) {
        auto* button = new QToolButton(MacroButtonPanel);
        button->setText(text);
        button->setFont(font);
        button->setCheckable(true);
        button->setMinimumSize(174, height);
        button->setStyleSheet(sheet);
        MacroButtonLayout->addWidget(button);
        MacroButtons.append(button);
        return button;
    };
    for (const QString& file : files) {
        QToolButton* button = addButton(QString(file).remove(QStringLiteral(".ini")), 22);
        FunctionGroup->addButton(button);
        connect(button, &QToolButton::clicked, this, &Buttoninterface::slotButtonClicked);
    }
    if (!files.isEmpty() && files.size() < kMacroListRows) {
        for (int i = files.size(); i < kMacroListRows; ++i) {
            QToolButton* filler = addButton(QString(), 23);
            filler->setEnabled(false);
            filler->hide();
        }
    }
}

void Buttoninterface::SlotAddMacroButton()
{
}

void Buttoninterface::SlotDeleteMacroButton(QString)
{
}

void Buttoninterface::SlotUpDataMacro(QString, int)
{
}

void Buttoninterface::SlotMacroRename(QString, QString)
{
}

void Buttoninterface::slotButtonClicked(bool)
{
}
