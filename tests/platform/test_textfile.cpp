/*
 * Exercises how text files are decoded, read in pieces, rewritten and refused, how file names are
 * made printable, and how twips and colour numbers convert. Most cases are pairs of slots: a _data
 * slot fills a table and Qt Test runs its partner once a row. Reading cases put raw bytes on disk
 * through SafeFile, so the writer's own encoding cannot hide a decoding error, and writing cases
 * compare the file's raw bytes. Files go into one temporary folder shared by the slots, under
 * names of their own for each slot. One slot swaps the code page for the process and must put it
 * back before the next runs.
 */
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <sys/stat.h>

#include "SafeFile.h"
#include "Screen.h"
#include "TextFile.h"

class TestTextFile : public QObject
{
    Q_OBJECT
    QTemporaryDir m_dir;

    // Opened without QIODevice::Text, so CR LF arrives as two bytes and can be compared. A file
    // that cannot be opened gives an empty array, the same as an empty file; callers therefore
    // compare with bytes that are not empty.
    static QByteArray bytesOf(const QString &path)
    {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

private slots:
    void writesCodePage950WithCrLf()
    {
        const QString path = m_dir.filePath(QStringLiteral("a.txt"));
        // Each entry is given without its line end; the expected bytes show a CR LF after each,
        // the last included.
        QVERIFY(TextFile::writeLines(path, {QStringLiteral("[ODBC]"), QStringLiteral("中文")}));
        // 中 = A4 A4, 文 = A4 E5 in code page 950.
        QCOMPARE(bytesOf(path), QByteArray("[ODBC]\r\n\xA4\xA4\xA4\xE5\r\n"));
    }

    void microsoftTableNotIcuCp950()
    {
        // The two tables differ on a few characters; 碁 is F9 D6 in Microsoft's table.
        QCOMPARE(TextFile::encodeAnsi(QStringLiteral("碁")), QByteArray("\xF9\xD6"));
    }

    // Each row pairs the bytes of a whole file with the text they must give. Bytes without a
    // character become U+FFFD, so a row shows both that the damage is marked and that its
    // neighbours survive.
    void readsEachFileInOneEncoding_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("text");
        QTest::newRow("cp950") << QByteArray("\xA4\xA4\xA4\xE5\r\n") << QStringLiteral("中文\r\n");
        QTest::newRow("utf8") << QByteArray("\xE4\xB8\xAD\xE6\x96\x87\r\n") << QStringLiteral("中文\r\n");
        // The literal is in two parts because a hex escape takes every hex digit after it: joined,
        // the A of "A=1" would become part of \xBF.
        QTest::newRow("utf8 with bom") << QByteArray("\xEF\xBB\xBF"
                                                     "A=1")
                                       << QStringLiteral("A=1");
        QTest::newRow("ascii") << QByteArray("SITE=C") << QStringLiteral("SITE=C");
        // An empty file is read with success and gives an empty text, unlike a missing one, for
        // which read returns false.
        QTest::newRow("empty") << QByteArray() << QString();
        // 羅瑋 in code page 950 (C3B9 DEB3) is also well-formed UTF-8 ("ù޳"):
        // a time clock writes code page 950.
        QTest::newRow("cp950 that is also utf8")
            << QByteArray("0315,A001,\xC3\xB9\xDE\xB3,Check-In\r\n") << QStringLiteral("0315,A001,羅瑋,Check-In\r\n");
        // Marked, the same bytes are UTF-8.
        QTest::newRow("utf8 with bom, also cp950")
            << QByteArray("\xEF\xBB\xBF\xC3\xB9\xDE\xB3\r\n") << QStringLiteral("ù޳\r\n");
        // One damaged line does not turn a UTF-8 file into code page 950:
        // only that line has bytes without a character.
        QTest::newRow("utf8, a stray byte on line 4")
            << QByteArray("A001,\xE5\xBC\xB5\xE5\xAE\xB6\xE8\xB1\xAA\r\n"
                          "A002,\xE7\x8E\x8B\xE5\xA4\xA7\xE6\x98\x8E\r\n"
                          "A003,\xE6\x9E\x97\xE6\xB7\x91\xE8\x8A\xAC\r\n"
                          "A004,\xE9\x99\xB3\xB1\xE7\xBE\x8E\r\n")
            << QStringLiteral("A001,張家豪\r\nA002,王大明\r\nA003,林淑芬\r\nA004,陳\uFFFD美\r\n");
        // And one damaged line does not turn a code page 950 file into UTF-8.
        QTest::newRow("cp950, a stray byte on line 2")
            << QByteArray("A001,\xB1\x69\xAE\x61\xBB\xA8\r\nA002,\xA4,\r\nA003,\xAA\x4C\xB2\x51\xAA\xE2\r\n")
            << QStringLiteral("A001,張家豪\r\nA002,\uFFFD,\r\nA003,林淑芬\r\n");
        // The third A4 would need a second byte, but CR follows. It alone becomes U+FFFD and the
        // CR is kept: were it swallowed as the second byte, the line end would be damaged too.
        QTest::newRow("cp950, a lead byte before the line end")
            << QByteArray("A001,\xA4\xA4\xA4\r\nA002,\xA4\xE5\r\n") << QStringLiteral("A001,中\uFFFD\r\nA002,文\r\n");
        // Here the text ends where the second byte should be, so the leftover A4 must still be
        // given as U+FFFD and not dropped.
        QTest::newRow("cp950, a lead byte at the end") << QByteArray("\xA4\xA4\xA4") << QStringLiteral("中\uFFFD");
        // 0x80 and 0xFF alone are no characters of code page 950.
        QTest::newRow("cp950, 0x80 alone") << QByteArray("\xA4\xA4\x80\r\n") << QStringLiteral("中\uFFFD\r\n");
        QTest::newRow("cp950, 0xFF alone") << QByteArray("\xA4\xA4\xFF\r\n") << QStringLiteral("中\uFFFD\r\n");
        // The company's own characters (the user-defined area) stay readable.
        QTest::newRow("cp950, user-defined characters")
            << QByteArray("\xA4\xA4\xFA\x40\xFE\xFE\x81\x40\r\n") << QStringLiteral("中\uE000\uE310\uEEB8\r\n");
        // Windows' "Unicode": lines as they were written, not split at NULs.
        QTest::newRow("utf16le with bom") << QByteArray::fromHex("fffe2d4e0d000a00") << QStringLiteral("中\r\n");
        // After the mark FE FF the high byte comes first: 0041 003D 0031 is "A=1". The row above
        // has the bytes of each unit the other way round.
        QTest::newRow("utf16be with bom") << QByteArray::fromHex("feff0041003d0031") << QStringLiteral("A=1");
        // With no mark, the zero bytes have to tell: 41 00 3D 00 31 00 has them in second place,
        // so the low byte comes first.
        QTest::newRow("utf16le without bom") << QByteArray::fromHex("41003d003100") << QStringLiteral("A=1");
        // After the mark, 41 00 is "A" and 3D is half a unit; the half is shown as U+FFFD.
        QTest::newRow("utf16 odd byte") << QByteArray::fromHex("fffe41003d") << QStringLiteral("A\uFFFD");
    }
    void readsEachFileInOneEncoding()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, text);
        // The rows share this file name, and each overwrites what the row before it left.
        const QString path = m_dir.filePath(QStringLiteral("r.txt"));
        QVERIFY(SafeFile::writeBytes(path, bytes));
        QString read;
        QVERIFY(TextFile::read(path, &read));
        QCOMPARE(read, text);
    }

    // A name as the file system holds it, shown whatever its bytes: a share
    // mounted with another character set gives code page 950 names.
    void readableFileName_data()
    {
        QTest::addColumn<QByteArray>("name");
        QTest::addColumn<QString>("shown");
        QTest::newRow("utf8") << QByteArray("\xE4\xB8\xAD\xE6\x96\x87.txt") << QStringLiteral("中文.txt");
        // Split for the same reason as the marked UTF-8 text above: 0, 3, 1 and 8 are hex digits
        // and would run into \x64.
        QTest::newRow("cp950") << QByteArray("\xA5\xB4\xA5\x64"
                                             "0318.txt")
                               << QStringLiteral("打卡0318.txt");
        // B3 5C is one character, so its 5C must not be taken for a backslash of its own, neither
        // as a separator nor as the start of an escape.
        QTest::newRow("cp950 whose second byte is a backslash")
            << QByteArray("\xB3\x5C.txt") << QStringLiteral("許.txt");
        // A byte without a character is shown as a backslash, x and two capital hex digits, so the
        // name stays readable and the byte can still be told.
        QTest::newRow("0xFF") << QByteArray("\xFF"
                                            "0318.txt")
                              << QStringLiteral("\\xFF0318.txt");
        // Only the 80 is escaped; the character before it is still decoded as code page 950.
        QTest::newRow("cp950 and 0x80") << QByteArray("\xA5\xB4\x80.txt") << QStringLiteral("打\\x80.txt");
        QTest::newRow("a lead byte at the end") << QByteArray("a.txt\xA5") << QStringLiteral("a.txt\\xA5");
        // A line feed is a valid character in either encoding, yet it is escaped like a damaged
        // byte, since it would break the line the name is printed on.
        QTest::newRow("a line feed, utf8") << QByteArray("a\nb.txt") << QStringLiteral("a\\x0Ab.txt");
        QTest::newRow("a line feed, cp950") << QByteArray("\xA5\xB4\r.txt") << QStringLiteral("打\\x0D.txt");
        // Whatever breaks or reorders a line is shown by its bytes, so a name
        // can neither fake an entry of its own nor read as another name.
        QTest::newRow("a line separator faking an entry")
            << QStringLiteral("x\u2028[2026-12-18 12.00.00.000] 薪資.txt-匯入完畢\u2028.txt").toUtf8()
            << QStringLiteral("x\\xE2\\x80\\xA8[2026-12-18 12.00.00.000] 薪資.txt-匯入完畢\\xE2\\x80\\xA8.txt");
        // The escapes show the bytes of the name, not the character's number: U+2029 is E2 80 A9
        // in UTF-8, so it gives three escapes.
        QTest::newRow("a paragraph separator")
            << QStringLiteral("a\u2029b.txt").toUtf8() << QStringLiteral("a\\xE2\\x80\\xA9b.txt");
        // U+202E would show "txt.exe" reversed, and U+202C ends its effect; both are escaped, so
        // the letters stand in their real order.
        QTest::newRow("a right-to-left override") << QStringLiteral("inv\u202Etxt.exe\u202C.txt").toUtf8()
                                                  << QStringLiteral("inv\\xE2\\x80\\xAEtxt.exe\\xE2\\x80\\xAC.txt");
        QTest::newRow("an isolate and a mark") << QStringLiteral("a\u2067b\u2069\u200F.txt").toUtf8()
                                               << QStringLiteral("a\\xE2\\x81\\xA7b\\xE2\\x81\\xA9\\xE2\\x80\\x8F.txt");
        // U+E0001 takes two UTF-16 units in a QString but four bytes in UTF-8, F3 A0 80 81. A
        // check of single units would see only surrogates, not a format character.
        QTest::newRow("a format character beyond the first plane")
            << QStringLiteral("a\U000E0001.txt").toUtf8() << QStringLiteral("a\\xF3\\xA0\\x80\\x81.txt");
        QTest::newRow("a next line (C1 control)")
            << QStringLiteral("a\u0085b.txt").toUtf8() << QStringLiteral("a\\xC2\\x85b.txt");
    }
    void readableFileName()
    {
        QFETCH(QByteArray, name);
        QTEST(TextFile::readableFileName(name), "shown");
    }

    // A file read line by line in pieces of any size reads as the whole
    // text does: a character, a CR LF or a UTF-16 unit cut by a piece's end
    // is whole again.
    void linesAreReadInPieces_data()
    {
        // Each text must be what the bytes decode to as a whole; linesAreReadInPieces checks that
        // first and then derives the expected lines from it, so a row needs no list of lines.
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("text");
        // Five lines: "a", "b", "c", an empty one and "d". A lone CR and a lone LF each end a
        // line, while CR LF ends just one.
        QTest::newRow("CR LF, CR, LF and an empty line")
            << QByteArray("a\r\nb\rc\n\r\nd\r\n") << QStringLiteral("a\r\nb\rc\n\r\nd\r\n");
        QTest::newRow("last line without its end") << QByteArray("a\r\nbc") << QStringLiteral("a\r\nbc");
        // With no byte after it, the CR must end the line by itself; a reader waiting to see
        // whether LF follows has to settle that at the end of the file.
        QTest::newRow("last line ended by CR") << QByteArray("a\r\nb\r") << QStringLiteral("a\r\nb\r");
        QTest::newRow("cp950 characters")
            << QByteArray("\xA4\xA4\xA4\xE5\r\nA\xA4\xA4\r\n") << QStringLiteral("中文\r\nA中\r\n");
        QTest::newRow("cp950, a lead byte before CR LF")
            << QByteArray("\xA4\xA4\xA4\r\n\xA4\xE5") << QStringLiteral("中\uFFFD\r\n文");
        // The length is given because the text holds a NUL: without it QByteArray would stop
        // there. Counted out, it is 3 bytes, CR LF, "AB", the NUL, "C" and CR LF, 11 in all.
        QTest::newRow("cp950, 0x80 alone and a NUL")
            << QByteArray("\xA4\xA4\x80\r\nAB\0C\r\n", 11)
            << QStringLiteral("中\uFFFD\r\nAB") + QChar(0) + QStringLiteral("C\r\n");
        QTest::newRow("utf8 characters") << QByteArray("\xE4\xB8\xAD\xE6\x96\x87\r\n\xE4\xB8\xAD")
                                         << QStringLiteral("中文\r\n中");
        // Only a mark at the very start is dropped. The same three bytes on the second line are
        // text and give U+FEFF.
        QTest::newRow("utf8 with its mark, a mark later is text") << QByteArray("\xEF\xBB\xBF"
                                                                                "A\r\n\xEF\xBB\xBF"
                                                                                "B")
                                                                  << QStringLiteral("A\r\n\uFEFFB");
        // The expected text comes from decode itself, so this row does not fix how the cut
        // character looks; it demands that reading in pieces agrees with decoding the whole.
        QTest::newRow("utf8, a character cut by the line end")
            << QByteArray("\xE4\xB8\xAD\r\n\xE6\x96\r\n\xE6\x96\x87\r\n\xE4\xB8\xAD")
            << TextFile::decode(QByteArray("\xE4\xB8\xAD\r\n\xE6\x96\r\n\xE6\x96\x87\r\n\xE4\xB8\xAD"));
        QTest::newRow("utf16le with its mark")
            << QByteArray::fromHex("fffe2d4e0d000a0041000d004200") << QStringLiteral("中\r\nA\rB");
        QTest::newRow("utf16be without a mark") << QByteArray::fromHex("0041000d000a0042") << QStringLiteral("A\r\nB");
        // U+0D0A holds the bytes of CR and LF, and is no line end.
        QTest::newRow("utf16le, a character of line-end bytes")
            << QByteArray::fromHex("fffe41000a0d42000a00") << QStringLiteral("A\u0D0AB\n");
        // D83D and DE00 together are U+1F600. Pieces of 1, 2, 3 and 5 bytes cut the pair at
        // different places, within a unit as well as between the two.
        QTest::newRow("utf16le, a pair of surrogates")
            << QByteArray::fromHex("fffe3dd800de0d000a00") << QStringLiteral("\U0001F600\r\n");
        QTest::newRow("utf16 of odd length")
            << QByteArray::fromHex("fffe41000d000a0042") << QStringLiteral("A\r\n\uFFFD");
    }
    void linesAreReadInPieces()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, text);
        QCOMPARE(TextFile::decode(bytes), text);
        QStringList lines;
        // Splits the text by a plain rule to compare the reader with. The index runs one past the
        // last character so that a last line without its end is collected too.
        for (qsizetype start = 0, i = 0; i <= text.size(); ++i) {
            if (i == text.size()) {
                // When the text ends with a line end, start equals i, and no empty line is added
                // after it.
                if (start < i)
                    lines << text.mid(start);
                break;
            }
            if (text.at(i) != QLatin1Char('\r') && text.at(i) != QLatin1Char('\n'))
                continue;
            lines << text.mid(start, i - start);
            // Skips the LF of a CR LF; otherwise it would count as the end of another, empty line.
            if (text.at(i) == QLatin1Char('\r') && i + 1 < text.size() && text.at(i + 1) == QLatin1Char('\n'))
                ++i;
            start = i + 1;
        }
        const QString path = m_dir.filePath(QStringLiteral("pieces.txt"));
        QVERIFY(SafeFile::writeBytes(path, bytes));
        TextFile::EncodingGuess whole;
        whole.add(bytes);
        for (const qsizetype piece : {1, 2, 3, 5, 4096}) {
            TextFile::EncodingGuess guess;
            // The last piece is cut to what is left, as sliced must not reach past the end: 11
            // bytes in pieces of 5 are 5, 5 and 1.
            for (qsizetype i = 0; i < bytes.size(); i += piece)
                guess.add(QByteArrayView(bytes).sliced(i, qMin(piece, bytes.size() - i)));
            QCOMPARE(guess.encoding(), whole.encoding());
            QFile file(path);
            QVERIFY(file.open(QIODevice::ReadOnly));
            // The reader gets the encoding, where to stop, the longest line it may hold and the
            // size of a piece. 1024 is well above the lines here, so none is given as too long.
            TextFile::LineReader reader(file, guess.encoding(), bytes.size(), 1024, piece);
            // Read again from the start, as each pass over a file does.
            for (int pass = 0; pass < 2; ++pass) {
                // Seek takes a position and the number of lines before it. The zero count matters
                // in the second pass: lineNumber must again equal the number of lines read.
                reader.seek(0, 0);
                QStringList read;
                QString line;
                // Any step but Line ends the loop, a failure too; the comparison below then finds
                // the lines that are missing.
                while (reader.next(&line) == TextFile::LineReader::Step::Line)
                    read << line;
                QVERIFY2(
                    read == lines,
                    qPrintable(QStringLiteral("pieces of %1 bytes: %2").arg(piece).arg(read.join(QLatin1Char('|')))));
                QCOMPARE(reader.lineNumber(), lines.size());
            }
        }
    }

    // A line past the limit is not held: it is given as too long, and the
    // lines after it are read on; a line's position reads it again; nothing
    // past the end given is read (a time clock may be adding to the file).
    void lineReaderStepsAndSeeks_data()
    {
        QTest::addColumn<int>("piece");
        QTest::newRow("a byte") << 1;
        QTest::newRow("7 bytes") << 7;
        QTest::newRow("64 KiB") << 64 * 1024;
    }
    void lineReaderStepsAndSeeks()
    {
        QFETCH(int, piece);
        using Step = TextFile::LineReader::Step;
        // The line of x is one character over the limit of 100 and the line of y exactly at it, so
        // both sides of the limit are tested. "added" stands for what is appended after the end
        // was taken.
        const QByteArray bytes = "A\r\n" + QByteArray(101, 'x') + "\r\nB\r\n" + QByteArray(100, 'y') + "\r\nC\r\nadded";
        const QString path = m_dir.filePath(QStringLiteral("steps.txt"));
        QVERIFY(SafeFile::writeBytes(path, bytes));
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        // The end given is 5 bytes short of the file's, the length of "added", so reading must
        // stop after "C".
        TextFile::LineReader reader(file, TextFile::Encoding::Ansi, bytes.size() - 5, 100, piece);
        QList<Step> steps;
        QStringList lines;
        qint64 atB = -1;
        for (Step step = Step::Line; step != Step::End && step != Step::Failed;) {
            // Two lines are behind the reader here, "A" and the one too long, so its position is
            // the start of "B": 3 + 103 = 106 bytes, whatever the piece size and however far the
            // file has been read ahead.
            if (reader.lineNumber() == 2)
                atB = reader.position();
            QString line;
            step = reader.next(&line);
            steps << step;
            if (step == Step::Line)
                lines << line;
        }
        // The long line gives a single TooLong however many pieces it spans, and it counts in
        // lineNumber, hence 5 lines for 4 texts.
        QCOMPARE(steps, (QList<Step>{Step::Line, Step::TooLong, Step::Line, Step::Line, Step::Line, Step::End}));
        QCOMPARE(lines, (QStringList{"A", "B", QString(100, QLatin1Char('y')), "C"}));
        QCOMPARE(reader.lineNumber(), 5);
        reader.seek(atB, 2);
        QString line;
        QCOMPARE(reader.next(&line), Step::Line);
        QCOMPARE(line, QStringLiteral("B"));
        QCOMPARE(reader.lineNumber(), 3);
    }

    void missingFileIsReported()
    {
        // A value set beforehand shows that a failed read leaves the caller's text alone rather
        // than emptying it.
        QString text = QStringLiteral("unchanged");
        QVERIFY(!TextFile::read(m_dir.filePath(QStringLiteral("none.txt")), &text));
        QCOMPARE(text, QStringLiteral("unchanged"));
    }

    void rewriteReplacesALinkInsteadOfFollowingIt()
    {
        const QString target = m_dir.filePath(QStringLiteral("elsewhere.txt"));
        const QString link = m_dir.filePath(QStringLiteral("link.txt"));
        QVERIFY(TextFile::writeLines(target, {QStringLiteral("keep")}));
        QVERIFY(QFile::link(target, link));
        // Writing through the link would change "elsewhere.txt". The link's name must become a
        // regular file of its own, with the target left as it was.
        QVERIFY(TextFile::writeLines(link, {QStringLiteral("new")}));
        QCOMPARE(bytesOf(target), QByteArray("keep\r\n"));
        QCOMPARE(bytesOf(link), QByteArray("new\r\n"));
        QVERIFY(!QFileInfo(link).isSymLink());
    }

    // A rewrite goes through a temporary copy of the suite's own name, short
    // whatever the file's name: a name of up to the file system's 255 bytes
    // is written, and nothing but the file remains beside it.
    void rewriteFitsAnyName_data()
    {
        QTest::addColumn<int>("bytes");
        QTest::newRow("248 bytes") << 248;
        QTest::newRow("249 bytes") << 249;
        QTest::newRow("255 bytes") << 255;
    }

    void rewriteFitsAnyName()
    {
        QFETCH(int, bytes);
        // A folder of its own for each row, so the listing at the end can demand exactly one
        // entry.
        QTemporaryDir dir;
        // The name is ASCII, so characters and bytes are the same number: 255 is 251 times "n" and
        // the 4 of ".txt".
        const QString name = QString(bytes - 4, QLatin1Char('n')) + QStringLiteral(".txt");
        QVERIFY(TextFile::writeLines(dir.filePath(name), {QStringLiteral("old")}));
        QString error;
        QVERIFY2(TextFile::writeLines(dir.filePath(name), {QStringLiteral("new")}, &error), qPrintable(error));
        QCOMPARE(bytesOf(dir.filePath(name)), QByteArray("new\r\n"));
        // Hidden and system entries are listed too; a temporary copy left behind under a dot name
        // would otherwise go unseen.
        QCOMPARE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot),
                 QStringList{name});
    }

    void failedRewriteKeepsTheOldFile()
    {
        const QString path = m_dir.filePath(QStringLiteral("ro/k.txt"));
        QVERIFY(QDir(m_dir.path()).mkpath(QStringLiteral("ro")));
        QVERIFY(TextFile::writeLines(path, {QStringLiteral("old")}));
        // Without write permission on the folder no new entry can be made in it, so the temporary
        // copy fails although the old file itself could be written.
        QFile::setPermissions(m_dir.filePath(QStringLiteral("ro")), QFileDevice::ReadOwner | QFileDevice::ExeOwner);
        QString error;
        const bool written = TextFile::writeLines(path, {QStringLiteral("new")}, &error);
        // Given back before any check, since a failing check or the skip leaves the function at
        // once and the temporary folder could then not be emptied.
        QFile::setPermissions(m_dir.filePath(QStringLiteral("ro")),
                              QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        // Root may write in the folder regardless, and then there is no failure to test.
        if (written)
            QSKIP("running with rights that ignore folder permissions");
        QVERIFY(!error.isEmpty());
        QCOMPARE(bytesOf(path), QByteArray("old\r\n"));
    }

    // A pipe would block the read and a device never end it: only regular
    // files of a sane size are read, anything else is like a missing file.
    void onlyRegularFilesOfSaneSizeAreRead_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::newRow("pipe") << "fifo";
        QTest::newRow("link to an endless device") << "zero";
        QTest::newRow("folder") << "folder";
        QTest::newRow("larger than the limit") << "large";
    }
    void onlyRegularFilesOfSaneSizeAreRead()
    {
        QFETCH(QString, kind);
        // For the folder row this gives "odd-folder", the name made by mkdir below.
        const QString path = m_dir.filePath(QStringLiteral("odd-") + kind);
        if (kind == QLatin1String("fifo"))
            QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
        else if (kind == QLatin1String("zero"))
            QVERIFY(QFile::link(QStringLiteral("/dev/zero"), path));
        else if (kind == QLatin1String("folder"))
            QVERIFY(QDir(m_dir.path()).mkdir(QStringLiteral("odd-folder")));
        else
            QVERIFY(SafeFile::writeBytes(path, QByteArray(TextFile::ConfigMaxBytes + 1, 'A')));
        QString text = QStringLiteral("unchanged");
        QVERIFY(!TextFile::read(path, &text, TextFile::ConfigMaxBytes));
        QCOMPARE(text, QStringLiteral("unchanged"));
    }

    // The limit itself is allowed; the "large" row above is one byte more and is refused.
    void fileOfExactlyTheLimitIsRead()
    {
        const QString path = m_dir.filePath(QStringLiteral("limit.txt"));
        QVERIFY(SafeFile::writeBytes(path, QByteArray(TextFile::ConfigMaxBytes, 'A')));
        QString text;
        QVERIFY(TextFile::read(path, &text, TextFile::ConfigMaxBytes));
        QCOMPARE(text.size(), TextFile::ConfigMaxBytes);
    }

    // A "?" in place of a character would be read back as another value.
    void textOutsideCodePage950IsNotWritten_data()
    {
        QTest::addColumn<QString>("line");
        // The characters the error must end with: just those the code page lacks, together,
        // without the ones around them that it has.
        QTest::addColumn<QString>("missing");
        QTest::newRow("emoji") << QStringLiteral("Database=薪資😀") << QStringLiteral("😀");
        QTest::newRow("hangul") << QStringLiteral("SERVER=한국") << QStringLiteral("한국");
    }
    void textOutsideCodePage950IsNotWritten()
    {
        QFETCH(QString, line);
        QFETCH(QString, missing);
        const QString path = m_dir.filePath(QStringLiteral("keep.txt"));
        QVERIFY(TextFile::writeLines(path, {QStringLiteral("old")}));
        QString error;
        // The first line could be encoded, the second not. The old content must stay whole, so
        // nothing may be replaced before every line is encoded.
        QVERIFY(!TextFile::writeLines(path, {QStringLiteral("[ODBC]"), line}, &error));
        QVERIFY2(error.endsWith(missing), qPrintable(error));
        QCOMPARE(bytesOf(path), QByteArray("old\r\n"));
        // Starts as true, so the check proves that encodeAnsi clears it.
        bool ok = true;
        TextFile::encodeAnsi(line, &ok);
        QVERIFY(!ok);
    }

    void missingCodePageIsAnError()
    {
        const QString path = m_dir.filePath(QStringLiteral("codec.txt"));
        QVERIFY(SafeFile::writeBytes(path, QByteArray("\xA4\xA4\xA4\xE5\r\n")));
        const char *codec = TextFile::ansiCodecName();
        // The name holds for the whole process. The results below are kept in variables and
        // checked after the real name is back, as a failing check would leave the function at
        // once.
        TextFile::setAnsiCodecName("no-such-code-page");
        QString error;
        // Even plain ASCII is refused: without the code page nothing is written, and the old bytes
        // stay.
        const bool written = TextFile::writeLines(path, {QStringLiteral("ascii only")}, &error);
        QString text;
        const bool readAnsi = TextFile::read(path, &text);
        bool encoded = true;
        TextFile::encodeAnsi(QStringLiteral("A"), &encoded);
        const QString utf8 = m_dir.filePath(QStringLiteral("utf8.txt"));
        QVERIFY(SafeFile::writeBytes(utf8, QByteArray("\xE4\xB8\xAD")));
        QString utf8Text;
        // UTF-8 does not need the code page, so such a file can still be read while it is missing.
        const bool readUtf8 = TextFile::read(utf8, &utf8Text);
        TextFile::setAnsiCodecName(codec);

        QVERIFY(!written);
        QVERIFY(error.contains(QLatin1String("no-such-code-page")));
        QCOMPARE(bytesOf(path), QByteArray("\xA4\xA4\xA4\xE5\r\n"));
        QVERIFY(!readAnsi);
        QVERIFY(!encoded);
        QVERIFY(readUtf8);
        QCOMPARE(utf8Text, QStringLiteral("中"));
    }

    // A twip is 1/1440 inch; at 96 pixels an inch a pixel is 15 twips, so 12000 / 15 = 800. 7.5
    // twips are half a pixel and round to 1.
    void twips_data()
    {
        QTest::addColumn<double>("twips");
        QTest::addColumn<int>("pixels");
        QTest::newRow("zero") << 0.0 << 0;
        QTest::newRow("one pixel") << 15.0 << 1;
        QTest::newRow("inch") << 1440.0 << 96;
        QTest::newRow("rounds half up") << 7.5 << 1;
        QTest::newRow("form width") << 12000.0 << 800;
    }
    void twips()
    {
        QFETCH(double, twips);
        QFETCH(int, pixels);
        QCOMPARE(twipsToPixels(twips), pixels);
    }

    // The number holds blue, green and red from the high byte to the low, the reverse of the usual
    // RRGGBB. 0xC0E0FF is red FF, green E0 and blue C0: 255, 224, 192.
    void colours_data()
    {
        QTest::addColumn<quint32>("number");
        QTest::addColumn<QColor>("colour");
        QTest::newRow("red is the low byte") << quint32(0x0000FF) << QColor(255, 0, 0);
        QTest::newRow("light yellow") << quint32(0xC0FFFF) << QColor(255, 255, 192);
        QTest::newRow("light orange") << quint32(0xC0E0FF) << QColor(255, 224, 192);
        QTest::newRow("blue") << quint32(0xFF0000) << QColor(0, 0, 255);
    }
    // Checked both ways, so a colour read from a number gives the same number when written back.
    void colours()
    {
        QFETCH(quint32, number);
        QFETCH(QColor, colour);
        QCOMPARE(vbColor(number), colour);
        QCOMPARE(vbColorNumber(colour), number);
    }

    // With the top bit set the number names a system colour instead of holding one. The expected
    // colours are asked of the palette, as they depend on the style in use.
    void paletteRoles()
    {
        QCOMPARE(vbColor(0x80000005u), QApplication::palette().color(QPalette::Base));
        QCOMPARE(vbColor(0x8000000Fu), QApplication::palette().color(QPalette::Button));
    }
};

// Not the guiless main: paletteRoles needs the application's palette.
QTEST_MAIN(TestTextFile)
#include "test_textfile.moc"
