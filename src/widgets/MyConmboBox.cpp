#include "widgets/MyConmboBox.h"

#include <QEvent>
#include <QListView>
#include <QPainter>
#include <QStyleOptionButton>
#include <QStyleOptionComboBox>
#include <QStylePainter>
#include <QStyledItemDelegate>

#include <algorithm>
#include <utility>

MyConmboBox::MyConmboBox(QWidget* parent)
    : QComboBox(parent)
{
    // The program's theme opens the lists of the boxes that carry this as lists (see
    // ApplicationThemeSheet); set before the box is first polished.
    setProperty(ListPopupProperty, true);
}

void MyConmboBox::SetPopupSheet(const QString& sheet)
{
    popupSheet_ = sheet;
    if (popupBuilt_) {
        popupBuilt_ = false;
        BuildPopup();
    }
}

QListView* MyConmboBox::PopupList()
{
    BuildPopup();
    return qobject_cast<QListView*>(view());
}

void MyConmboBox::showPopup()
{
    BuildPopup();
    QComboBox::showPopup();
}

void MyConmboBox::BuildPopup()
{
    if (popupBuilt_)
        return;
    popupBuilt_ = true;
    if (!popupSheet_.isEmpty()) {
        // The list takes its sheet before the box takes the list: given it afterwards, a list
        // opened at once would lay its rows out at the size they had without the sheet (rows
        // 25 px tall drawn some 15 px apart, in a window sized for the short rows).
        auto* list = new QListView;
        list->setStyleSheet(popupSheet_);
        setView(list);
    }
    // Qt's own list of a box draws its rows with a delegate that takes no height from the
    // sheet (its rows stand some 17 px apart); the styled delegate honours the sheet's item
    // height, 25 px on every page.
    QAbstractItemView* rows = view();
    if (!qobject_cast<QStyledItemDelegate*>(rows->itemDelegate()))
        rows->setItemDelegate(new QStyledItemDelegate(rows));
    // The pop-up follows what the box kept from it: its font and the style's item delegate.
    for (auto [held, type] :
         {std::pair{&heldFontChange_, QEvent::FontChange}, {&heldStyleChange_, QEvent::StyleChange}}) {
        if (*held) {
            *held = false;
            QEvent change(type);
            QComboBox::changeEvent(&change);
        }
    }
}

bool MyConmboBox::HasPopup() const
{
    const QObjectList& parts = children();
    return std::any_of(parts.begin(), parts.end(),
                       [](const QObject* part) { return part->inherits("QComboBoxPrivateContainer"); });
}

void MyConmboBox::changeEvent(QEvent* event)
{
    // The base class builds the pop-up to hand it a new font or style.
    if (!popupBuilt_ && (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange) && !HasPopup()) {
        (event->type() == QEvent::FontChange ? heldFontChange_ : heldStyleChange_) = true;
        QWidget::changeEvent(event);
        return;
    }
    QComboBox::changeEvent(event);
}

void MyConmboBox::mousePressEvent(QMouseEvent* event)
{
    PressIndex = currentIndex();
    BuildPopup();
    QComboBox::mousePressEvent(event);
}

void MyConmboBox::paintEvent(QPaintEvent*)
{
    QStylePainter painter(this);
    painter.setPen(palette().color(QPalette::Text));

    QStyleOptionComboBox comboOption;
    initStyleOption(&comboOption);
    painter.drawComplexControl(QStyle::CC_ComboBox, comboOption);

    if (isEditable()) {
        painter.drawControl(QStyle::CE_ComboBoxLabel, comboOption);
        return;
    }

    QStyleOptionButton buttonOption;
    buttonOption.initFrom(this);
    buttonOption.rect = style()->subControlRect(QStyle::CC_ComboBox, &comboOption, QStyle::SC_ComboBoxEditField, this);
    buttonOption.text = comboOption.currentText;
    buttonOption.icon = comboOption.currentIcon;
    buttonOption.iconSize = comboOption.iconSize;
    painter.end();

    QPainter labelPainter(this);
    style()->drawControl(QStyle::CE_PushButtonLabel, &buttonOption, &labelPainter, this);
}
