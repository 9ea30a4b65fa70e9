#pragma once

#include <QComboBox>

class QListView;

// A combo box that remembers its index from before the latest mouse press (so a
// page can put it back when a change fails) and, when not editable, shows its
// current item centred.
//
// Its pop-up (a window with its list and scroll bars) is built when it is first needed:
// opened, pressed, or asked for through PopupList(). Built with the box, it took part in
// every font and style change of the page, for a list most boxes never show.
class MyConmboBox : public QComboBox {
public:
    explicit MyConmboBox(QWidget* parent = nullptr);

    // The property, true on every box of this class, by which a style sheet tells them apart
    // from Qt's own combo boxes.
    static constexpr const char* ListPopupProperty = "listPopup";

    int PressIndex = 0; // current index at the start of the latest mouse press

    // The pop-up becomes a list view of its own that takes `sheet`.
    void SetPopupSheet(const QString& sheet);
    // The pop-up's list, built now if it was not yet.
    QListView* PopupList();

    void showPopup() override;

protected:
    void changeEvent(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void BuildPopup();
    bool HasPopup() const;

    QString popupSheet_;
    bool popupBuilt_ = false;
    // Font and style changes the box kept from its pop-up until the pop-up is built.
    bool heldFontChange_ = false;
    bool heldStyleChange_ = false;
};
