// A 1,000 x 10 sheet filled through ArrayToGrid and read back through
// GridToArray, beside the same work on a bare QStandardItemModel in a
// QTableView. Prints the medians and their ratio.
#include <QApplication>
#include <QElapsedTimer>
#include <QStandardItemModel>
#include <QTableView>
#include <algorithm>
#include <cstdio>
#include <vector>

#include "BenchSupport.h"
#include "GridHelpers.h"

namespace {
constexpr int Rows = 1000;
constexpr int Columns = 10;
constexpr int Runs = 50;

double msSince(const QElapsedTimer &timer) { return timer.nsecsElapsed() / 1e6; }
} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);

    // The records as a query delivers them: field-major, padded with blanks.
    RecordArray records(Columns);
    for (int f = 0; f < Columns; ++f)
        for (int r = 0; r < Rows; ++r)
            records[f].append(QStringLiteral(" r%1c%2 ").arg(r).arg(f));

    SheetGrid grid;
    grid.setLastColumn(Columns);
    grid.setLastRow(Rows);
    grid.resize(800, 600);
    grid.show();

    QStandardItemModel model(Rows, Columns);
    QTableView bare;
    bare.setModel(&model);
    bare.resize(800, 600);
    bare.show();
    app.processEvents();

    std::vector<double> gridFill, gridRead, bareFill, bareRead;
    for (int run = 0; run < Runs; ++run) {
        ClearGrid(&grid);
        model.clear();
        model.setRowCount(Rows);
        model.setColumnCount(Columns);
        app.processEvents();

        QElapsedTimer timer;
        timer.start();
        ArrayToGrid(&grid, records);
        gridFill.push_back(msSince(timer));
        timer.restart();
        SheetArray back;
        GridToArray(&grid, back);
        gridRead.push_back(msSince(timer));

        timer.restart();
        for (int r = 0; r < Rows; ++r)
            for (int f = 0; f < Columns; ++f)
                model.setItem(r, f, new QStandardItem(records.at(f).at(r).toString().trimmed()));
        bareFill.push_back(msSince(timer));
        timer.restart();
        SheetArray bareBack(Rows);
        for (int r = 0; r < Rows; ++r) {
            QStringList &cells = bareBack[r];
            cells.reserve(Columns);
            for (int f = 0; f < Columns; ++f)
                cells.append(model.item(r, f)->text());
        }
        bareRead.push_back(msSince(timer));

        if (back != bareBack) {
            std::fprintf(stderr, "the grid and the bare model read back different texts\n");
            return 1;
        }
        app.processEvents();
    }
    const double gf = median(gridFill), gr = median(gridRead), bf = median(bareFill), br = median(bareRead);
    std::printf("%d x %d sheet, median of %d runs\n", Rows, Columns, Runs);
    std::printf("  ArrayToGrid  %.3f ms   bare QStandardItemModel fill %.3f ms   ratio %.2f\n", gf, bf, gf / bf);
    std::printf("  GridToArray  %.3f ms   bare QStandardItemModel read %.3f ms   ratio %.2f\n", gr, br, gr / br);
    return 0;
}
