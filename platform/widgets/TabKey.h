#pragma once
// The keys a form sends itself.
class QWidget;

namespace Host {
// Posts a Tab key press and release to the focused widget of `window`, as
// if the user had pressed Tab.
void postTabKey(QWidget *window);
} // namespace Host
