// Opens the fixed-festival editor on the SQLite database named on the
// command line, as the holiday window would, for a look by hand.
#include <QApplication>
#include <QFileInfo>
#include <cstdio>

#include "FixedHolidayDialog.h"
#include "Globals.h"

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    if (argc < 2 || !QFileInfo(QString::fromLocal8Bit(argv[1])).isFile()) {
        std::fprintf(stderr, "usage: show_fixedholidays <database file>\n");
        return 2;
    }
    ConnectionString =
        QStringLiteral("Provider=SQLite;Data Source=") + QFileInfo(QString::fromLocal8Bit(argv[1])).absoluteFilePath();
    frm固定節日設定::showModal(nullptr);
    return 0;
}
