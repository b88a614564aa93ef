// For information beside the floor: the empty window of empty_window with one
// line of Chinese in the forms' font (新細明體, drawn with AR PL UMing TW), so
// a start is also seen against the font system's own start (fontconfig, the
// font file, hinting), which the empty window never does.
#include <QApplication>
#include <QLabel>
#include <QMainWindow>

#include "Screen.h"

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QMainWindow window;
    auto *line = new QLabel(QStringLiteral("下班日期: 員工代號 姓名 部門 卡號 備註"), &window);
    line->setFont(formFont(QStringLiteral("新細明體"), 12));
    window.setCentralWidget(line);
    window.show();
    return app.exec();
}
