#pragma once

// A notice of the program's own with a text given by its opener (a save that failed, a
// desktop action refused): the firmware warning's look, but like every other notice Return
// leaves it open; OK, the close button and Escape close it.

#include "widgets/UpDateWarning.h"

class TextNotice : public UpDateWarning {
    Q_OBJECT
public:
    explicit TextNotice(QWidget* parent = nullptr);
};
