#pragma once
// Date entry boxes of the forms.
class QLineEdit;

// Rewrites the box's text as PadDateText (RocDate.h) does.
void PadDate(QLineEdit *box, int width = 0);

// A date box as the forms have it: digits only (KeyFilter mode 1), its text
// selected when it gets the focus, PadDate when the user moves on from it.
void makeDateBox(QLineEdit *box);
