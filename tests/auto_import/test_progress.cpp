// The progress mark that lets a run resume: its entries as written and read
// back, a torn or foreign entry passed over, and the line a run resumes at.
#include <QtTest>

#include <optional>

#include "ImportProgress.h"
#include "LineChain.h"

// Puts the progress mark through its life without running an import or touching a file. Byte
// strings go to lastProgressMark, marks go through formatProgressMark and back, and hand-made
// marks go to resumeLine with the commit state given. QtTest calls a slot once for each row that
// its _data slot lists, and no state is kept in the class, so rows do not depend on one another.
// The expected texts hold a mark's kind as its enum number (in 0, out 1, end 2), so renumbering
// ProgressMark::Kind breaks them.
class TestProgress : public QObject
{
    Q_OBJECT

private slots:
    void progressMarks_data()
    {
        QTest::addColumn<QByteArray>("contents");
        QTest::addColumn<QString>("last"); // line/kind/number, "" for none
        // An entry needs its full chain of forty characters: the same entry with "abc" in its
        // place is refused further down.
        const QByteArray c(40, 'a');
        QTest::newRow("empty") << QByteArray() << "";
        QTest::newRow("one entry") << QByteArray("3 ") + c + " in 1130315003\n"
                                   << "3/0/1130315003";
        QTest::newRow("last of several") << QByteArray("3 ") + c + " in 1130315003\n4 " + c + " out 1130315001\n"
                                         << "4/1/1130315001";
        QTest::newRow("end mark") << QByteArray("4 ") + c + " out 1130315001\n7 " + c + " end\n"
                                  << "7/2/";
        QTest::newRow("torn last entry") << QByteArray("3 ") + c + " in 1130315003\n4 " + c.left(12)
                                         << "3/0/1130315003";
        QTest::newRow("garbage line passed over") << QByteArray("3 ") + c + " in 1130315003\nxyz\n"
                                                  << "3/0/1130315003";
        QTest::newRow("short chain") << QByteArray("3 abc in 1130315003\n") << "";
        QTest::newRow("row mark without number") << QByteArray("3 ") + c + " in\n"
                                                 << "";
        QTest::newRow("row mark on line 0") << QByteArray("0 ") + c + " in 1130315003\n"
                                            << "";
        QTest::newRow("line feed first") << QByteArray("\n3 ") + c + " end\n"
                                         << "3/2/";
        QTest::newRow("a batch's mark") << QByteArray("5 ") + c + " out 1130315004 3\n"
                                        << "5/1/1130315004/3";
        // The first line must lie before the marked one; 5 is not below 5, so the whole entry is
        // refused.
        QTest::newRow("a batch beginning at its marked line") << QByteArray("5 ") + c + " in 1130315004 5\n"
                                                              << "";
        // In a mark batchFirst 0 means no batch, so a written 0 is refused rather than read as
        // that.
        QTest::newRow("a batch beginning at line 0") << QByteArray("5 ") + c + " in 1130315004 0\n"
                                                     << "";
        QTest::newRow("an end mark with a batch") << QByteArray("5 ") + c + " end 3\n"
                                                  << "";
        QTest::newRow("a field too many") << QByteArray("5 ") + c + " in 1130315004 3 4\n"
                                          << "";
    }

    void progressMarks()
    {
        QFETCH(QByteArray, contents);
        const std::optional<ProgressMark> mark = lastProgressMark(contents);
        // Without a mark this stays a null QString, which compares equal to the "" in the table.
        QString last =
            mark ? QStringLiteral("%1/%2/%3").arg(mark->line).arg(int(mark->kind)).arg(mark->number) : QString();
        if (mark && mark->batchFirst > 0)
            last += QStringLiteral("/%1").arg(mark->batchFirst);
        QTEST(last, "last");
    }

    void progressMarkRoundTrip()
    {
        const QStringList lines{QStringLiteral("20240315,08:45:10,1,A001,王,Check-In"), QString(),
                                QStringLiteral("20240315,18:45:10,1,A001,王,Check-Out")};
        for (const ProgressMark &mark :
             {ProgressMark{1, chainOfLines(lines, 1), ProgressMark::ClockIn, "1130315001"},
              ProgressMark{3, chainOfLines(lines, 3), ProgressMark::ClockOut, "1130315001", 1},
              ProgressMark{3, chainOfLines(lines, 3), ProgressMark::End, QString()}}) {
            const QByteArray text = formatProgressMark(mark);
            // The closing line feed lets the next entry start on a line of its own.
            QVERIFY(text.endsWith('\n'));
            QCOMPARE(lastProgressMark(text), std::optional<ProgressMark>(mark));
        }
    }

    void resume_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<int>("batchFirst");
        QTest::addColumn<bool>("committed");
        QTest::addColumn<int>("first");
        QTest::newRow("row committed: after it") << int(ProgressMark::ClockIn) << 0 << true << 6;
        QTest::newRow("row not committed: the line again") << int(ProgressMark::ClockOut) << 0 << false << 5;
        QTest::newRow("end mark: after it") << int(ProgressMark::End) << 0 << false << 6;
        QTest::newRow("batch committed: after its marked line") << int(ProgressMark::ClockIn) << 2 << true << 6;
        QTest::newRow("batch not committed: its first line again") << int(ProgressMark::ClockIn) << 2 << false << 2;
    }

    void resume()
    {
        QFETCH(int, kind);
        QFETCH(int, batchFirst);
        QFETCH(bool, committed);
        // The marked line is fixed at 5, so 6 means going on after it, 5 repeating it, and 2 going
        // back to the batch's start.
        const ProgressMark mark{5, QByteArray(40, '0'), ProgressMark::Kind(kind), "1130315001", batchFirst};
        QTEST(resumeLine(mark, committed), "first");
    }
};

// No window is needed, so a QCoreApplication will do. The .moc include after it is required
// because the Q_OBJECT class is defined in a .cpp file.
QTEST_GUILESS_MAIN(TestProgress)
#include "test_progress.moc"
