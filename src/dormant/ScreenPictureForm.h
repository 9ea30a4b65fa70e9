#pragma once

// The look both screen-picture dialogs share: frameless, their pictures from
// <appdir>/Picture/ScreeInfo/, the Option colours of Config.ini, and the four picture
// slots toolButtonA .. toolButtonD in one exclusive group.

class QButtonGroup;
class QDialog;

// Styles the dialog's form (found by object name) and returns the slots' group, a
// child of the dialog. The dialog is polished when it first shows: the settings page
// builds both and never shows them.
QButtonGroup* SetUpScreenPictureForm(QDialog* dialog);
