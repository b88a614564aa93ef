/*
 * Adds date-entry behaviour to an existing line edit through event filters, so forms keep a plain
 * QLineEdit.
 */
#include "DateBox.h"

#include <QEvent>
#include <QLineEdit>

#include "FormHelpers.h"
#include "KeyInput.h"
#include "RocDate.h"

namespace {
class DateBoxFocus : public QObject
{
public:
    explicit DateBoxFocus(QLineEdit *box) : QObject(box), m_box(box) { box->installEventFilter(this); }

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::FocusIn)
            SelectAllText(m_box);
        else if (isLostFocus(event))
            PadDate(m_box);
        return false;
    }

private:
    QLineEdit *m_box;
};
} // namespace

void PadDate(QLineEdit *box, int width)
{
    if (!box)
        return;
    const QString padded = PadDateText(box->text(), width);
    // Setting equal text would still drop the selection and undo history.
    if (padded != box->text())
        box->setText(padded);
}

void makeDateBox(QLineEdit *box)
{
    KeyInputRule::installFilter(box, 1);
    // The box is the filter's parent and deletes it.
    new DateBoxFocus(box);
}
