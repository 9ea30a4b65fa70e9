#pragma once

// Whether a notice's text fits its label: every line inside, in the label's width.

#include "widgets/UpDateWarning.h"

#include <QLabel>
#include <QString>
#include <QtTest>

namespace kvtest {

// Shows `text` in a notice; "" when it fits its label, else how many pixels it takes in how
// many it has.
inline QString NoticeOverflow(const QString& text)
{
    UpDateWarning notice;
    notice.SetLabelText(text);
    notice.show();
    if (!QTest::qWaitForWindowExposed(&notice))
        return QStringLiteral("the notice was not shown");
    const auto* label = notice.findChild<QLabel*>(QStringLiteral("label"));
    if (!label || label->text() != text)
        return QStringLiteral("the label does not hold the text");
    const int needed = label->heightForWidth(label->contentsRect().width());
    const int given = label->contentsRect().height();
    return needed <= given ? QString() : QStringLiteral("%1 px of text in %2 px").arg(needed).arg(given);
}

} // namespace kvtest
