#pragma once

// ClickCheckBox: a left click on a check box's indicator, where a user aims. The middle
// of the box can fall beside its text when the text is drawn narrower, as with a font
// that lacks its script, and then the click would miss.

#include <QCheckBox>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTest>

namespace kvtest {

inline void ClickCheckBox(QCheckBox* box)
{
    QStyleOptionButton option;
    option.initFrom(box);
    option.text = box->text();
    const QRect indicator = box->style()->subElementRect(QStyle::SE_CheckBoxIndicator, &option, box);
    QTest::mouseClick(box, Qt::LeftButton, Qt::NoModifier, indicator.center());
}

} // namespace kvtest
