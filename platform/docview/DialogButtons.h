#pragma once
// The OK / Cancel row of a dialog: the buttons carry the control numbers IDOK (1) and IDCANCEL (2)
// as their object names and end the dialog through its accept and reject.

class QDialog;
class QDialogButtonBox;

/// A new OK / Cancel button box for dialog (not yet in any layout; the caller places it).
QDialogButtonBox* OkCancelButtons(QDialog* dialog);
