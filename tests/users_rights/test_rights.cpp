// The level a detail string stands for and the mark the users list shows.
#include <QtTest>

#include "RightsAreas.h"

// Checks the rules that turn a detail string into a level and a level into a mark, then the layout
// of the areas. The first three tests take their cases from the _data function beside them, where
// each row names an input and the expected text. No window or database is involved.
class TestRights : public QObject
{
    Q_OBJECT

private slots:
    // "1" means everything granted, "2" a mixture and "0" nothing granted. A blank counts neither
    // as a grant nor as a refusal, so "1 " gives "1" and not "2".
    void rightLevel_data()
    {
        QTest::addColumn<QString>("detail");
        QTest::addColumn<QString>("level");
        QTest::newRow("empty") << ""
                               << "0";
        QTest::newRow("one refused") << "0"
                                     << "0";
        QTest::newRow("one granted") << "1"
                                     << "1";
        QTest::newRow("all eight granted") << "11111111"
                                           << "1";
        QTest::newRow("first of eight") << "10000000"
                                        << "2";
        QTest::newRow("last of eight") << "00000001"
                                       << "2";
        QTest::newRow("none of eight") << "00000000"
                                       << "0";
        QTest::newRow("neither digit") << "2"
                                       << "0";
        QTest::newRow("a blank beside a grant") << "1 "
                                                << "1";
        QTest::newRow("a blank beside a refusal") << " 0"
                                                  << "0";
    }

    void rightLevel()
    {
        QFETCH(QString, detail);
        QTEST(RightLevel(detail), "level");
    }

    // Blanks around the level are ignored, so " 1 " gives "Y". A level outside the known ones
    // gives no mark, and a null string must behave like an empty one.
    void levelMark_data()
    {
        QTest::addColumn<QString>("level");
        QTest::addColumn<QString>("mark");
        QTest::newRow("all") << "1"
                             << "Y";
        QTest::newRow("some") << "2"
                              << "*";
        QTest::newRow("none") << "0"
                              << "";
        QTest::newRow("empty") << ""
                               << "";
        QTest::newRow("null") << QString() << "";
        QTest::newRow("blanks around") << " 1 "
                                       << "Y";
        QTest::newRow("anything else") << "3"
                                       << "";
    }

    void levelMark()
    {
        QFETCH(QString, level);
        QTEST(RightLevelMark(level), "mark");
    }

    // The positions other programs test must hold the rights they stand for.
    void testedPositions_data()
    {
        QTest::addColumn<int>("area");
        QTest::addColumn<int>("position");
        QTest::addColumn<QString>("caption");
        QTest::newRow("personnel program") << int(RightArea::BasicData) << 1 << "Tambrec";
        QTest::newRow("clock-in records") << int(RightArea::Swipe) << 3 << "Brastin";
        QTest::newRow("clock-out records") << int(RightArea::Swipe) << 6 << "Velmora";
    }

    void testedPositions()
    {
        QFETCH(int, area);
        QFETCH(int, position);
        // Positions count from 1 and the caption list from 0: position 3 of Swipe is index 2.
        // Reordering the captions would silently change what a stored digit grants.
        QTEST(RightAreaLayoutOf(RightArea(area)).detailCaptions.at(position - 1), "caption");
    }

    void areasOnScreenCoverEveryAreaOnce()
    {
        // The set alone would hide an area listed twice. Its boxes would be counted again, though,
        // and push the total past 44, so the two checks together prove that each area appears
        // once.
        QSet<int> seen;
        int boxes = 0;
        for (const RightAreaLayout &layout : RightAreasOnScreen()) {
            seen.insert(int(layout.area));
            boxes += int(layout.detailCaptions.size());
        }
        QCOMPARE(seen.size(), RightAreaCount);
        QCOMPARE(boxes, 44);
        QCOMPARE(RightDetailCount(RightArea::Payroll), 1);
        QCOMPARE(RightDetailCount(RightArea::SystemMaintenance), 8);
    }
};

// The functions under test need no application object, so none is created.
QTEST_APPLESS_MAIN(TestRights)
#include "test_rights.moc"
