#pragma once
// The pictures of the suite's toolbars and buttons, built into the program:
// each is drawn once per size with QPainter and shared by every window of the
// process, so a start never asks the style or the desktop's icon theme for
// them (that cost a sixth of a start, over a quarter with an icon theme).
// Each stands for the style's standard picture of the same name.
#include <QIcon>
#include <QStyle>

// The built-in picture for `which`; a null icon for one the suite does not use.
QIcon builtInPicture(QStyle::StandardPixmap which);
