#include "RecordWindowFixture.h"

#include <QApplication>
#include <QWidget>

#include "Clock.h"
#include "EmployeeRecord.h"
#include "MessageBox.h"

namespace record_window_test {

void resetProcess(const QDateTime &now)
{
    MessageBox::setScripted(true);
    MessageBox::clear();
    Clock::setFixed(now);
    EraseEmployeeRecord();
    PickerSearchText.clear();
    SettingsAttemptCount = 0;
}

void press(QWidget &window, int key, Qt::KeyboardModifiers modifiers)
{
    QWidget *focus = QApplication::focusWidget();
    QTest::keyClick(focus && focus->window() == &window ? focus : &window, Qt::Key(key), modifiers);
}

QStringList shownTexts()
{
    QStringList texts;
    for (const MessageBox::Shown &box : MessageBox::shown())
        texts << box.text;
    return texts;
}

} // namespace record_window_test
