// A 1,000 x 10 sheet filled through ArrayToGrid and read back through
// GridToArray, beside the cheapest correct Qt way to move the same texts: a
// table model of rows of texts, loaded in bulk between one model reset and
// shown in a QTableView of the same size, whose read-back is a copy of its
// own row storage (the rows copied, each row's texts shared, as the sheet's
// own storage shares them). The two take turns; each read-back is checked
// against the texts the cells show. Prints the medians, their ratios and the
// goals; exits non-zero when a goal is missed or a read-back differs.
//
// Goals: the fill within 2 times the bulk load, the read-back within 2 times
// the copy of the rows.
#include <QAbstractTableModel>
#include <QApplication>
#include <QElapsedTimer>
#include <QTableView>
#include <cstdio>
#include <vector>

#include "Application.h"
#include "BenchSupport.h"
#include "GridHelpers.h"

namespace {
constexpr int Rows = 1000;
constexpr int Columns = 10;
constexpr int Runs = 50;
constexpr double FillGoal = 2.0;
constexpr double ReadGoal = 2.0;
// Read-backs timed together, so that one figure is well above the clock's grain.
constexpr int ReadsPerFigure = 100;

double msSince(const QElapsedTimer &timer)
{
    return timer.nsecsElapsed() / 1e6;
}

// Rows of texts, replaced whole.
class BareTable : public QAbstractTableModel
{
public:
    int rowCount(const QModelIndex &parent = {}) const override { return parent.isValid() ? 0 : int(m_rows.size()); }
    int columnCount(const QModelIndex &parent = {}) const override { return parent.isValid() ? 0 : Columns; }
    QVariant data(const QModelIndex &index, int role) const override
    {
        if (role != Qt::DisplayRole && role != Qt::EditRole)
            return {};
        return m_rows.at(index.row()).value(index.column());
    }

    // The records as a query delivers them (field-major), trimmed.
    void load(const RecordArray &records)
    {
        beginResetModel();
        const int count = int(records.value(0).size());
        m_rows.resize(count);
        for (int r = 0; r < count; ++r) {
            QStringList &cells = m_rows[r];
            cells.clear();
            cells.reserve(Columns);
            for (int f = 0; f < Columns; ++f)
                cells.append(records.at(f).at(r).toString().trimmed());
        }
        endResetModel();
    }
    void clear()
    {
        beginResetModel();
        m_rows.clear();
        endResetModel();
    }
    // A copy of the rows as stored: the list of rows made anew, each row's
    // texts shared.
    SheetArray rows() const
    {
        SheetArray copy = m_rows;
        copy.detach();
        return copy;
    }

private:
    QVector<QStringList> m_rows;
};

// What the cells of a view's model show, row by row.
SheetArray shownTexts(const QAbstractItemModel &model, int rows)
{
    SheetArray texts(rows);
    for (int r = 0; r < rows; ++r) {
        QStringList &cells = texts[r];
        cells.reserve(Columns);
        for (int c = 0; c < Columns; ++c)
            cells.append(model.data(model.index(r, c)).toString());
    }
    return texts;
}
} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // The application as the programs start it: their font and style.
    const auto app = startApplication(argc, argv, QStringLiteral("bench_grid_arrays"));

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

    BareTable model;
    QTableView bare;
    bare.setModel(&model);
    bare.resize(800, 600);
    bare.show();
    QCoreApplication::processEvents();

    std::vector<double> gridFill, gridRead, bareFill, bareRead;
    for (int run = 0; run < Runs; ++run) {
        ClearGrid(&grid);
        model.clear();
        QCoreApplication::processEvents();

        QElapsedTimer timer;
        timer.start();
        ArrayToGrid(&grid, records);
        gridFill.push_back(msSince(timer));
        SheetArray back;
        timer.restart();
        for (int i = 0; i < ReadsPerFigure; ++i)
            GridToArray(&grid, back);
        gridRead.push_back(msSince(timer) / ReadsPerFigure);

        timer.restart();
        model.load(records);
        bareFill.push_back(msSince(timer));
        SheetArray bareBack;
        timer.restart();
        for (int i = 0; i < ReadsPerFigure; ++i)
            bareBack = model.rows();
        bareRead.push_back(msSince(timer) / ReadsPerFigure);

        if (back != shownTexts(*grid.view()->model(), Rows) || bareBack != shownTexts(model, Rows)
            || back != bareBack) {
            std::fprintf(stderr, "a read-back differs from the texts the cells show\n");
            return 1;
        }
        QCoreApplication::processEvents();
    }
    const double gf = median(gridFill), gr = median(gridRead), bf = median(bareFill), br = median(bareRead);
    const bool fillMet = gf / bf <= FillGoal, readMet = gr / br <= ReadGoal;
    std::printf("%d x %d sheet, median of %d runs taking turns:\n", Rows, Columns, Runs);
    std::printf(
        "  ArrayToGrid %.3f ms, bulk load between one model reset %.3f ms: ratio %.2f (goal: at most %.0f): %s\n", gf,
        bf, gf / bf, FillGoal, goalVerdict(fillMet));
    std::printf("  GridToArray %.1f us, a copy of the model's rows %.1f us: ratio %.2f (goal: at most %.0f): %s\n",
                gr * 1000, br * 1000, gr / br, ReadGoal, goalVerdict(readMet));
    return fillMet && readMet ? 0 : 1;
}
