/*
 * Sends a key click to the focused widget if it lies in the given window, otherwise to the window
 * itself.
 */
#include "RecordWindowFixture.h"

#include <QApplication>
#include <QWidget>

namespace record_window_test {

void press(QWidget &window, int key, Qt::KeyboardModifiers modifiers)
{
    QWidget *focus = QApplication::focusWidget();
    QTest::keyClick(focus && focus->window() == &window ? focus : &window, Qt::Key(key), modifiers);
}

} // namespace record_window_test
