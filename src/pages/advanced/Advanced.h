#pragma once

#include <QWidget>

// The advanced functions page, in its first form: an empty page in its place
// in the device page's stack.
class Advanced : public QWidget {
    Q_OBJECT
public:
    explicit Advanced(QWidget* parent);
};
