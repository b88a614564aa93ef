#include "DateBox.h"

#include <QLineEdit>

#include "RocDate.h"

void PadDate(QLineEdit *box, int width)
{
    if (!box)
        return;
    const QString padded = PadDateText(box->text(), width);
    if (padded != box->text())
        box->setText(padded);
}
