#include "TabKey.h"

#include <QApplication>
#include <QKeyEvent>
#include <QPointer>
#include <QWidget>

void Host::postTabKey(QWidget *window)
{
    postKey(window, Qt::Key_Tab);
}

void Host::postKey(QWidget *window, int key, const QString &text)
{
    // The target is looked up when the key is delivered, so keys posted one
    // after another each reach the widget the one before left the focus in.
    const QPointer<QWidget> owner = window;
    const bool anyWindow = !window;
    QMetaObject::invokeMethod(
        qApp,
        [owner, anyWindow, key, text] {
            if (!owner && !anyWindow)
                return;
            QWidget *target = owner ? owner->focusWidget() : QApplication::focusWidget();
            if (!target)
                target = owner;
            if (!target)
                return;
            QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
            QCoreApplication::sendEvent(target, &press);
            if (QWidget *now = owner ? owner->focusWidget() : QApplication::focusWidget())
                target = now;
            QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, text);
            QCoreApplication::sendEvent(target, &release);
        },
        Qt::QueuedConnection);
}
