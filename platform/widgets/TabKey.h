#pragma once
// The keys a form sends itself.
#include <QString>

class QWidget;

namespace Host {
// Posts a Tab key press and release to the focused widget of `window`, as
// if the user had pressed Tab.
void postTabKey(QWidget *window);
// The same for any key carrying `text` (Enter carries "\r").
void postKey(QWidget *window, int key, const QString &text = QString());
} // namespace Host
