#pragma once
// Date entry boxes of the forms.
class QLineEdit;

// Rewrites the box's text as PadDateText (RocDate.h) does.
void PadDate(QLineEdit *box, int width = 0);
