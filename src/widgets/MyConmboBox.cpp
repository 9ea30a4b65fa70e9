#include "widgets/MyConmboBox.h"

#include <QPainter>
#include <QStyleOptionButton>
#include <QStyleOptionComboBox>
#include <QStylePainter>

MyConmboBox::MyConmboBox(QWidget* parent)
    : QComboBox(parent)
{
}

void MyConmboBox::mousePressEvent(QMouseEvent* event)
{
    PressIndex = currentIndex();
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
