// The floor of a start: an empty Qt Widgets main window shown, nothing else.
// bench_first_window times it beside the suite's programs.
#include <QApplication>
#include <QMainWindow>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QMainWindow window;
    window.show();
    return app.exec();
}
