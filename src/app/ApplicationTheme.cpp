#include "app/ApplicationTheme.h"

#include <QApplication>

QString ApplicationThemeSheet()
{
    // Frames with the styled-panel shape (6), plain ones and the panels of their own
    // classes alike, only group widgets: the platform style's light panel outline
    // would cross the dark pages. A widget's own sheet still draws the border it names.
    // The duplicate-devices notice is 10 px taller than its background frame; the
    // strip below takes the dialogs' panel colour.
    // Qt's own menus and file dialogs take the dialogs' dark panel, light texts and the
    // accent for what is selected, instead of the platform's light look; so do the file
    // dialog's own questions ("already exists"), which take its light texts.
    return QStringLiteral(
        "QFrame[frameShape=\"6\"]{border:none;}"
        "QuestiondialogB{background-color: rgb(26, 30, 35);}"
        "QMenu{background-color: rgb(26, 30, 35);color: rgb(230, 233, 237);border: 1px solid rgb(60, 66, 75);}"
        "QMenu::item{padding: 4px 24px 4px 12px;background-color: transparent;}"
        "QMenu::item:selected{background-color: rgb(0, 145, 213);color: rgb(255, 255, 255);}"
        "QMenu::item:disabled{color: rgb(110, 116, 124);}"
        "QMenu::separator{height: 1px;margin: 4px 6px;background-color: rgb(60, 66, 75);}"
        "QFileDialog,QFileDialog QMessageBox{background-color: rgb(26, 30, 35);}"
        "QFileDialog QLabel,QFileDialog QCheckBox{color: rgb(230, 233, 237);}"
        "QFileDialog QLineEdit,QFileDialog QComboBox,QFileDialog QAbstractItemView{background-color: rgb(17, 20, 24);"
        "color: rgb(230, 233, 237);border: 1px solid rgb(60, 66, 75);"
        "selection-background-color: rgb(0, 145, 213);selection-color: rgb(255, 255, 255);}"
        "QFileDialog QPushButton,QFileDialog QToolButton{background-color: rgb(37, 42, 49);color: rgb(230, 233, 237);"
        "border: 1px solid rgb(60, 66, 75);}"
        "QFileDialog QPushButton{padding: 3px 10px;}"
        "QFileDialog QPushButton:hover,QFileDialog QToolButton:hover{border-color: rgb(0, 145, 213);}"
        "QFileDialog QPushButton:disabled{color: rgb(110, 116, 124);}"
        "QFileDialog QHeaderView::section{background-color: rgb(37, 42, 49);color: rgb(230, 233, 237);"
        "border: none;padding: 2px 6px;}"
        "QFileDialog QScrollBar{background-color: rgb(30, 30, 30);}"
        "QFileDialog QScrollBar:vertical{width: 10px;}QFileDialog QScrollBar:horizontal{height: 10px;}"
        "QFileDialog QScrollBar::handle{background-color: rgb(117, 117, 117);border-radius: 3px;}"
        "QFileDialog QScrollBar::handle:vertical{min-height: 30px;}"
        "QFileDialog QScrollBar::handle:horizontal{min-width: 30px;}"
        "QFileDialog QScrollBar::add-line,QFileDialog QScrollBar::sub-line{width: 0px;height: 0px;}"
        "QFileDialog QScrollBar::add-page,QFileDialog QScrollBar::sub-page{background: none;}"
        "QFileDialog QAbstractScrollArea::corner{background-color: rgb(30, 30, 30);}");
}

void ApplyApplicationTheme()
{
    qApp->setStyleSheet(ApplicationThemeSheet());
}
