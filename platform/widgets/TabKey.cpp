#include "TabKey.h"

#include <QApplication>
#include <QKeyEvent>
#include <QWidget>

void Host::postTabKey(QWidget *window)
{
    QWidget *target = window ? window->focusWidget() : QApplication::focusWidget();
    if (!target)
        target = window;
    if (!target)
        return;
    QCoreApplication::postEvent(target, new QKeyEvent(QEvent::KeyPress, Qt::Key_Tab, Qt::NoModifier));
    QCoreApplication::postEvent(target, new QKeyEvent(QEvent::KeyRelease, Qt::Key_Tab, Qt::NoModifier));
}
