/*
 * Checks LeftBytes, which cuts a text to a byte limit without splitting a character, and
 * AnsiByteLength, which gives a text's length by the same widths. Tables fix the edge cases by
 * hand, then a sweep over the Basic Multilingual Plane compares both functions with Qt's encoder
 * for the ANSI code page.
 */
#include <QStringEncoder>
#include <QtTest>

#include "TextFile.h"
#include "TextHelpers.h"

class TestLeftBytes : public QObject
{
    Q_OBJECT

private slots:
    void leftBytes_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("limit");
        QTest::addColumn<QString>("expected");
        QTest::newRow("empty text") << "" << 5 << "";
        QTest::newRow("empty text, limit 0") << "" << 0 << "";
        QTest::newRow("limit 0") << "abc" << 0 << "";
        QTest::newRow("limit below 0") << "國" << -3 << "";
        QTest::newRow("fits") << "ab國" << 5 << "ab國";
        QTest::newRow("fits exactly") << "ab國" << 4 << "ab國";
        QTest::newRow("six digits, limit 2") << "123456" << 2 << "12";
        // Two characters take 4 bytes and a third would make 6, so the fifth byte stays unused.
        QTest::newRow("three Chinese, limit 5") << "國定假" << 5 << "國定";
        QTest::newRow("Chinese first, limit 1") << "國ab" << 1 << "";
        QTest::newRow("letter, Chinese, letter, limit 2") << "a國b" << 2 << "a";
        QTest::newRow("six Chinese, limit 10") << "中華民國國慶" << 10 << "中華民國國";
        QTest::newRow("not in code page 950 counts 1") << "가나다" << 2 << "가나";
        QTest::newRow("a character dropped by the encoder counts 1")
            << QString(QChar(0x200B)) + "ab" << 2 << QString(QChar(0x200B)) + "a";
        // The pair is two UTF-16 units counting 1 each, so a and the pair fill the limit of 3;
        // with a limit of 2 the whole pair goes.
        QTest::newRow("surrogate pair counts 2") << "a😀b" << 3 << "a😀";
        QTest::newRow("surrogate pair never split") << "a😀b" << 2 << "a";
        QTest::newRow("lone surrogate counts 1") << QString(QChar(0xD83D)) + "ab" << 2 << QString(QChar(0xD83D)) + "a";
        QTest::newRow("full-width letters") << "ＡＢＣ" << 4 << "ＡＢ";
    }

    void leftBytes()
    {
        QFETCH(QString, text);
        QFETCH(int, limit);
        QTEST(LeftBytes(text, limit), "expected");
    }

    void ansiByteLength_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("bytes");
        QTest::newRow("empty") << "" << 0;
        QTest::newRow("ASCII") << "12" << 2;
        QTest::newRow("Chinese") << "國定假日" << 8;
        QTest::newRow("mixed") << "a國b" << 4;
        QTest::newRow("surrogate pair") << "😀" << 2;
    }

    void ansiByteLength()
    {
        QFETCH(QString, text);
        QTEST(AnsiByteLength(text), "bytes");
    }

    // Every character of the Basic Multilingual Plane, against the encoder:
    // two bytes from code page 950 count 2, anything else (a substitute, or
    // nothing at all) counts 1.
    void agreesWithTheEncoderOverTheBmp()
    {
        int doubles = 0;
        // The counter is wider than 16 bits, so it can pass 0xFFFF and end the loop instead of
        // wrapping to 0.
        for (char32_t code = 1; code <= 0xFFFF; ++code) {
            // Surrogates are not characters on their own; the tables cover them.
            if (code >= 0xD800 && code <= 0xDFFF)
                continue;
            const QString c{QChar(char16_t(code))};
            // A new encoder for each character keeps an earlier error from showing in hasError().
            QStringEncoder ansi(TextFile::AnsiCodec, QStringEncoder::Flag::Stateless);
            const QByteArray bytes = ansi.encode(c);
            const int width = bytes.size() == 2 && !ansi.hasError() ? 2 : 1;
            doubles += width == 2;
            // For a double-byte character, limit 1 leaves nothing, limit 2 on a, c, b leaves only
            // a, and limit 3 on c twice leaves one c. A single-width character is kept whole in
            // all three.
            if (AnsiByteLength(c) != width || LeftBytes(c, 1) != (width == 2 ? QString() : c)
                || LeftBytes(QLatin1Char('a') + c + QLatin1Char('b'), 2)
                       != (width == 2 ? QStringLiteral("a") : QLatin1Char('a') + c)
                || LeftBytes(c + c, 3) != (width == 2 ? c : c + c))
                QFAIL(qPrintable(QStringLiteral("U+%1: %2 bytes from the encoder")
                                     .arg(uint(code), 4, 16, QLatin1Char('0'))
                                     .arg(bytes.size())));
        }
        // Code page 950 holds some 19,000 double-byte characters.
        QVERIFY2(doubles > 19000, qPrintable(QString::number(doubles)));
    }
};

QTEST_MAIN(TestLeftBytes)
#include "test_leftbytes.moc"
