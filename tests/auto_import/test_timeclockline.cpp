// The time clock's lines: fields, statuses, the record-kind filter, dates and
// times, and the check a whole file passes before any line is imported.
#include <QtTest>

#include "TimeClockLine.h"

// Tests the reading of a time clock file from the inside out: single fields first, then one line,
// then the splitting of a text into lines, and last the check of a whole file. Faults come back as
// values, an empty text for a bad date or time and a LineProblem for a bad line, and the file
// check turns the first one into a message with its line number. The filter setting is passed as
// text through recordKindFilterOf, as in the settings. These declarations let QtTest hold the
// enums in table columns.
Q_DECLARE_METATYPE(LineStatus)
Q_DECLARE_METATYPE(ParsedLine::Kind)
Q_DECLARE_METATYPE(LineProblem)

class TestTimeClockLine : public QObject
{
    Q_OBJECT

private slots:
    void status_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<LineStatus>("status");
        QTest::newRow("Check-In") << "Check-In" << LineStatus::CheckIn;
        QTest::newRow("Overtime: In") << "Overtime: In" << LineStatus::OvertimeIn;
        QTest::newRow("Check-Out") << "Check-Out" << LineStatus::CheckOut;
        QTest::newRow("Overtime: Out") << "Overtime: Out" << LineStatus::OvertimeOut;
        // The four status texts match exactly. Another letter case or a missing blank gives
        // Unknown, with no attempt at a near match.
        QTest::newRow("letter case") << "check-in" << LineStatus::Unknown;
        QTest::newRow("no blank after the colon") << "Overtime:Out" << LineStatus::Unknown;
        QTest::newRow("empty") << "" << LineStatus::Unknown;
    }

    void status()
    {
        QFETCH(QString, field);
        QTEST(lineStatusOf(field), "status");
    }

    void filter_data()
    {
        QTest::addColumn<QString>("status");
        QTest::addColumn<QString>("filter");
        QTest::addColumn<bool>("passes");
        QTest::newRow("1 keeps Check-In") << "Check-In"
                                          << "1" << true;
        QTest::newRow("1 keeps Check-Out") << "Check-Out"
                                           << "1" << true;
        QTest::newRow("1 drops Overtime: In") << "Overtime: In"
                                              << "1" << false;
        QTest::newRow("2 keeps Overtime: Out") << "Overtime: Out"
                                               << "2" << true;
        QTest::newRow("2 drops Check-In") << "Check-In"
                                          << "2" << false;
        // "Checkin" is none of the four known statuses, yet filter 1 keeps it. The filter
        // therefore goes by the status text and not by LineStatus, and a misspelt status can still
        // come through to be listed.
        QTest::newRow("1 keeps an unknown C status") << "Checkin"
                                                     << "1" << true;
        // Neither "0" nor an empty setting narrows anything, so overtime and ordinary records both
        // pass.
        QTest::newRow("other keeps all") << "Overtime: In"
                                         << "0" << true;
        QTest::newRow("empty keeps all") << "Check-In"
                                         << "" << true;
    }

    void filter()
    {
        QFETCH(QString, status);
        QFETCH(QString, filter);
        // The filter takes the raw status text, so it can decide before anything else on the line
        // has been understood.
        QTEST(passesRecordKindFilter(status, recordKindFilterOf(filter)), "passes");
    }

    void date_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("roc");
        // The ROC year is the Gregorian year less 1911: 2024 gives 113, and month and day follow
        // unchanged.
        QTest::newRow("2024") << "20240315"
                              << "1130315";
        // 2010 gives 99, written 099. With seven digits throughout, dates compare as text in the
        // order of the calendar.
        QTest::newRow("three digits padded") << "20100101"
                                             << "0990101";
        QTest::newRow("leap day") << "20240229"
                                  << "1130229";
        // The date must exist, not just have eight digits: 2023 has no 29 February, whereas the
        // row above accepts that day in 2024.
        QTest::newRow("no leap day") << "20230229"
                                     << "";
        QTest::newRow("month 13") << "20241301"
                                  << "";
        QTest::newRow("seven digits") << "2024031"
                                      << "";
        QTest::newRow("slashes") << "2024/3/15"
                                 << "";
        // 1911 would come out as year 0, so it is refused; 1912 is the first year accepted and
        // gives 001.
        QTest::newRow("before ROC year 1") << "19111231"
                                           << "";
        QTest::newRow("ROC year 1") << "19120101"
                                    << "0010101";
    }

    void date()
    {
        QFETCH(QString, field);
        QTEST(clockDateToRoc(field), "roc");
    }

    void time_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("normalised");
        QTest::newRow("as written") << "08:45:10"
                                    << "08:45:10";
        // Only the hour may have one digit, and it is padded. A one-digit minute is refused below,
        // since "08:5:10" does not have the clock's form.
        QTest::newRow("one-digit hour") << "8:45:10"
                                        << "08:45:10";
        QTest::newRow("last second") << "23:59:59"
                                     << "23:59:59";
        // Midnight is 00:00:00; 24:00:00 is refused and not carried over to the next day.
        QTest::newRow("hour 24") << "24:00:00"
                                 << "";
        QTest::newRow("minute 60") << "08:60:00"
                                   << "";
        QTest::newRow("no seconds") << "08:45"
                                    << "";
        QTest::newRow("one-digit minute") << "08:5:10"
                                          << "";
        QTest::newRow("letters") << "ab:cd:ef"
                                 << "";
        QTest::newRow("empty") << ""
                               << "";
    }

    void time()
    {
        QFETCH(QString, field);
        QTEST(normaliseClockTime(field), "normalised");
    }

    void parse_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("filter");
        QTest::addColumn<ParsedLine::Kind>("kind");
        QTest::addColumn<LineProblem>("problem");
        // Six values joined by bars, so "|||||" means that no field was filled in.
        QTest::addColumn<QString>("fields"); // date|time|card|code|name|status

        QTest::newRow("clock-in") << "20240315,08:45:10,0001234567,A001,王小明,Check-In"
                                  << "" << ParsedLine::Import << LineProblem::None
                                  << "1130315|08:45:10|0001234567|A001|王小明|Check-In";
        // Blanks are trimmed from every field. The card field is then empty, which is no fault,
        // and the other fields keep their places.
        QTest::newRow("blanks around fields")
            << " 20240315 , 8:45:10 ,  , A001 , 王小明 , Overtime: Out "
            << "" << ParsedLine::Import << LineProblem::None << "1130315|08:45:10||A001|王小明|Overtime: Out";
        QTest::newRow("seventh field ignored")
            << "20240315,08:45:10,1,A001,N,Check-Out,extra"
            << "" << ParsedLine::Import << LineProblem::None << "1130315|08:45:10|1|A001|N|Check-Out";
        QTest::newRow("empty") << ""
                               << "" << ParsedLine::Blank << LineProblem::None << "|||||";
        // A tab counts as blank too, so such a line is Blank and not a line with too few fields.
        QTest::newRow("blanks only") << "   \t"
                                     << "" << ParsedLine::Blank << LineProblem::None << "|||||";
        QTest::newRow("five fields") << "20240315,08:45:10,1,A001,N"
                                     << "" << ParsedLine::Import << LineProblem::TooFewFields << "|||||";
        // The status is the sixth field, so with five there is nothing to filter by. The line is
        // reported even under filter 2 instead of being dropped silently.
        QTest::newRow("five fields, whatever the filter")
            << "20240315,08:45:10,1,A001,N"
            << "2" << ParsedLine::Import << LineProblem::TooFewFields << "|||||";
        // The filter comes before the date check: "2024xx15" is no date, but the line is dropped
        // as filtered with no problem noted. Of its fields only the status is filled in.
        QTest::newRow("filtered out") << "2024xx15,08:45:10,1,A001,N,Check-In"
                                      << "2" << ParsedLine::Filtered << LineProblem::None << "|||||Check-In";
        // The time is empty as well, although 08:45:10 is sound, because parsing stops at the
        // first bad value. In the next row the date has been converted by the time the fault is
        // met.
        QTest::newRow("bad date") << "2024031,08:45:10,1,A001,N,Check-In"
                                  << "" << ParsedLine::Import << LineProblem::BadDate << "||1|A001|N|Check-In";
        QTest::newRow("bad time") << "20240315,8:45,1,A001,N,Check-In"
                                  << "" << ParsedLine::Import << LineProblem::BadTime << "1130315||1|A001|N|Check-In";
        // U+FFFD is what a decoder puts in place of bytes it cannot turn into a character. One of
        // them makes the whole line unreadable, even when only the name is affected, and no field
        // is passed on.
        QTest::newRow("no character for some bytes") << QStringLiteral("20240315,08:45:10,1,A001,王\uFFFD,Check-In")
                                                     << "" << ParsedLine::Import << LineProblem::Unreadable << "|||||";
        // The status is legible here and filter 2 would drop it, so the check for unreadable text
        // must come before the filter.
        QTest::newRow("unreadable, whatever the filter")
            << QStringLiteral("20240315,08:45:10,1,A001,\uFFFD,Check-In") << "2" << ParsedLine::Import
            << LineProblem::Unreadable << "|||||";
        // Added as a QChar because a string literal passed as a char pointer would end at the NUL
        // and leave a line with too few fields, testing something else.
        QTest::newRow("a NUL") << QString(QStringLiteral("20240315,08:45:10,1,A001,N") + QChar::Null + ",Check-In")
                               << "" << ParsedLine::Import << LineProblem::Unreadable << "|||||";
        // An unknown status is listed, not imported: its date and time do not matter.
        QTest::newRow("unknown status") << "junk,junk,1,A001,N,Checkin"
                                        << "" << ParsedLine::Import << LineProblem::None << "||1|A001|N|Checkin";
    }

    void parse()
    {
        QFETCH(QString, text);
        QFETCH(QString, filter);
        const ParsedLine parsed = parseTimeClockLine(text, recordKindFilterOf(filter));
        QTEST(parsed.kind, "kind");
        QTEST(parsed.problem, "problem");
        const TimeClockLine &l = parsed.line;
        // Comparing all six at once also shows which fields a refused line leaves empty.
        QTEST(
            QStringList({l.date, l.time, l.card, l.employeeCode, l.employeeName, l.statusText}).join(QLatin1Char('|')),
            "fields");
    }

    void splitLines_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("lines");
        // CR LF is one line end, not two, and the end after the last line does not open another,
        // empty line.
        QTest::newRow("CR LF") << "a\r\nb\r\n" << QStringList{"a", "b"};
        QTest::newRow("LF, no last end") << "a\nb" << QStringList{"a", "b"};
        QTest::newRow("CR") << "a\rb\r" << QStringList{"a", "b"};
        // Empty lines must stay in the list, because messages count lines by position and would
        // otherwise name the wrong one.
        QTest::newRow("empty line kept") << "a\r\n\r\nb\r\n" << QStringList{"a", "", "b"};
        QTest::newRow("nothing") << "" << QStringList{};
    }

    void splitLines()
    {
        QFETCH(QString, text);
        // The leading :: reaches the function under test; without it the name would find this
        // slot, which takes no arguments.
        QTEST(::splitLines(text), "lines");
    }

    void fileCheck_data()
    {
        QTest::addColumn<QStringList>("lines");
        QTest::addColumn<QString>("filter");
        QTest::addColumn<QString>("described");

        const QString good = QStringLiteral("20240315,08:45:10,1,A001,N,Check-In");
        // Blank lines pass wherever they stand, so only lines with content can fail a file.
        QTest::newRow("sound, blank lines between") << QStringList{good, "", "  ", good} << ""
                                                    << "";
        QTest::newRow("short line after good ones") << QStringList{good, good, "20240315,08:45:10"} << ""
                                                    << "a.txt 第3行欄位不足六個";
        // The message quotes the field as it stands in the file, not a converted date, so it can
        // be searched for there.
        QTest::newRow("bad date") << QStringList{good, "20240332,08:45:10,1,A001,N,Check-Out"} << ""
                                  << "a.txt 第2行日期錯誤：20240332";
        QTest::newRow("bad time") << QStringList{"20240315,25:00:00,1,A001,N,Overtime: Out"} << ""
                                  << "a.txt 第1行時間錯誤：25:00:00";
        // A line the filter drops cannot hold up the file, whatever its date and time look like.
        QTest::newRow("bad date on a filtered line") << QStringList{good, "2024,x,1,A001,N,Overtime: In"} << "1"
                                                     << "";
        // An unknown status is no fault of the file either, so the nonsense in its date and time
        // goes unreported.
        QTest::newRow("bad date on an unknown status") << QStringList{"2024,x,1,A001,N,Checkin"} << ""
                                                       << "";
        QTest::newRow("unreadable line") << QStringList{good, "20240315,08:45:10,1,A001,\uFFFD,Check-In", "x"} << ""
                                         << "a.txt 第2行文字無法辨識";
        QTest::newRow("first fault wins") << QStringList{"x,y", "2024,x,1,A001,N,Check-In"} << ""
                                          << "a.txt 第1行欄位不足六個";
    }

    void fileCheck()
    {
        QFETCH(QStringList, lines);
        QFETCH(QString, filter);
        const FileCheck check = checkTimeClockFile(lines, recordKindFilterOf(filter));
        QTEST(check.describe(QStringLiteral("a.txt")), "described");
        // ok() and describe() must agree, since a caller may ask one and show the other.
        QCOMPARE(check.ok(), check.describe(QStringLiteral("a.txt")).isEmpty());
    }
};

QTEST_GUILESS_MAIN(TestTimeClockLine)
#include "test_timeclockline.moc"
