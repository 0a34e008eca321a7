/*
 * Checks how CSV bytes become text and how that text becomes spreadsheet rows. decodeCsv is tested
 * on its own with raw bytes, csvRows on its own with ready text, and the last case chains the two
 * as an import would. Helpers flatten rows, or the message of a FormatFailure, into one string, so
 * a table row can hold its whole expected result. The limits on field length, field count and row
 * count are probed on both sides of the edge.
 */
#include "foundation/failure.h"
#include "office_engine/csv/csv_reader.h"

#include <QTest>

using namespace quorvine::foundation;
using namespace quorvine::office_engine;

namespace {

// Both messages are compared in full, so a change of wording in the reader has to be made here as
// well.
const QString invalidEncoding = QStringLiteral("CSV 编码无效，请使用 UTF-8、GBK 或 GB18030");
const QString oversized = QStringLiteral("CSV 单元格过长或列数过多，请检查引号是否成对");

// Rows as "number:cell|cell" joined by ";", an empty cell as "~", up to
// the last present cell.
QString describe(const QList<SpreadsheetRow> &rows)
{
    QStringList described;
    for (const SpreadsheetRow &row : rows) {
        QStringList cells;
        // The list runs from column 0 to the last stored cell, so gaps show up as "~" while blanks
        // after the last value leave no trace: "a,,b" gives "1:a|~|b", but "a,b," gives "1:a|b".
        for (const std::optional<SheetCell> &cell : row.cells.toList()) {
            // CSV values are expected to arrive as text. No expected string contains this marker,
            // so a cell that carries a number makes its comparison fail.
            if (cell && cell->numeric)
                cells.append(QStringLiteral("<numeric>"));
            cells.append(cell ? cell->text : QStringLiteral("~"));
        }
        described.append(QString::number(row.number) + u':' + cells.join(u'|'));
    }
    return described.join(u';');
}

// Folds a refusal into the same string as a result. Only FormatFailure is caught; an exception of
// another type still escapes and fails the test.
QString rowsOrFailure(const QString &text, qsizetype maximum)
{
    try {
        return describe(csvRows(text, maximum));
    } catch (const FormatFailure &failure) {
        return QStringLiteral("format: ") + failure.message();
    }
}

} // namespace

// Qt Test runs a slot once for each row built by the slot of the same name with _data appended.
// The names and types in QFETCH must match those given to addColumn, or the fetch aborts the test.
class CsvReaderTest : public QObject
{
    Q_OBJECT

private slots:
    void decoding_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("failure");

        QTest::newRow("utf-8") << QByteArray("\xe4\xb8\xad\xe6\x96\x87,a") << QStringLiteral("中文,a") << QString();
        // Decoding leaves the byte order mark in the text; dropping it is left to csvRows, as the
        // "mark dropped" record shows.
        QTest::newRow("utf-8 keeps its mark") << QByteArray("\xef\xbb\xbf" "a") << QStringLiteral("\uFEFFa") << QString();
        QTest::newRow("utf-8 keeps both marks") << QByteArray("\xef\xbb\xbf\xef\xbb\xbf" "a") << QStringLiteral("\uFEFF\uFEFFa")
                                                << QString();
        QTest::newRow("utf-8 mark alone") << QByteArray("\xef\xbb\xbf") << QStringLiteral("\uFEFF") << QString();
        QTest::newRow("gbk") << QByteArray("\xd6\xd0\xce\xc4") << QStringLiteral("中文") << QString();
        QTest::newRow("gb18030 four bytes") << QByteArray("\x95\x32\x82\x36") << QString::fromUcs4(U"\U00020000")
                                            << QString();
        // Cut-off UTF-8 that GB18030 reads as a pair.
        QTest::newRow("utf-8 tail that is gbk") << QByteArray("a,\xe4\xb8") << QStringLiteral("a,涓") << QString();
        // An overlong "/" in UTF-8 is a character in GB18030.
        QTest::newRow("overlong utf-8 that is gbk") << QByteArray("\xc0\xaf") << QStringLiteral("蜡") << QString();
        // Neither reading fits these five bytes: UTF-8 lacks the last byte of its second
        // character, and GB18030 pairs E4 B8 and AD E4, then is left with a lone B8.
        QTest::newRow("truncated in both") << QByteArray("\xe4\xb8\xad\xe4\xb8") << QString() << invalidEncoding;
        // As UTF-8 this would be U+110000, one past the last code point. As GB18030, F4 90 is a
        // pair, but 80 cannot start the next character.
        QTest::newRow("past U+10FFFF") << QByteArray("\xf4\x90\x80\x80") << QString() << invalidEncoding;
        QTest::newRow("80 FF") << QByteArray("\x80\xff") << QString() << invalidEncoding;
        QTest::newRow("encoded surrogate") << QByteArray("\xed\xa0\x80\xff") << QString() << invalidEncoding;
        QTest::newRow("replacement character kept") << QByteArray("\xef\xbf\xbd,a") << QStringLiteral("\uFFFD,a") << QString();
        // A genuine U+FFFD in the input is legal, so errors cannot be found by searching the
        // decoded text for that character. Here C0 spoils the UTF-8 reading and the odd fifth byte
        // spoils the GB18030 one.
        QTest::newRow("replacement character beside an error") << QByteArray("\xef\xbf\xbd\xc0\xaf") << QString()
                                                                << invalidEncoding;
        QTest::newRow("empty") << QByteArray() << QString() << QString();
    }

    void decodingAcrossPieces()
    {
        // Long files are decoded piece by piece: marks, sequences of every
        // length and errors read the same wherever a piece would end.
        const QList<std::pair<QByteArray, QString>> insertions{
            {"\xef\xbb\xbf", QStringLiteral("\uFEFF")},
            {"\xef\xbb\xbf\xef\xbb\xbf", QStringLiteral("\uFEFF\uFEFF")},
            {"\xe4\xb8\xad", QStringLiteral("中")},
            {"\xf0\xa0\x80\x80", QString::fromUcs4(U"\U00020000")},
            {"\xc3\xa9", QStringLiteral("\u00e9")},
            {"\xef\xbf\xbd", QStringLiteral("\uFFFD")},
        };
        for (const auto &[insertion, inserted] : insertions) {
            // Offsets 16380 to 16385 place the inserted bytes before, across and just after the 16
            // KiB mark. The 40 KiB that follow, with a three-byte character at the very end, make
            // sure decoding carries on correctly through later pieces.
            for (qsizetype at = 16 * 1024 - 4; at <= 16 * 1024 + 1; ++at) {
                const QByteArray bytes = QByteArray(at, 'a') + insertion + QByteArray(40 * 1024, 'b') + "\xe4\xb8\xad";
                const QString expected = QString(at, u'a') + inserted + QString(40 * 1024, u'b') + QStringLiteral("中");
                QCOMPARE(decodeCsv(bytes), expected);
            }
        }
        // An error in the second piece still rejects the UTF-8 reading.
        QVERIFY_THROWS_EXCEPTION(FormatFailure, decodeCsv(QByteArray(20 * 1024, 'a') + "\xe4\xb8" + QByteArray(1, '\xff')));
    }

    void decoding()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, text);
        QFETCH(QString, failure);
        try {
            const QString decoded = decodeCsv(bytes);
            // Reached only when nothing was thrown, so a row that expects a failure stops here and
            // prints the text that was wrongly accepted.
            QVERIFY2(failure.isEmpty(), qPrintable(decoded));
            QCOMPARE(decoded, text);
        } catch (const FormatFailure &caught) {
            // Also covers an unexpected refusal: the expected message is then empty and the
            // comparison fails, showing the actual one.
            QCOMPARE(caught.message(), failure);
        }
    }

    void refusesTwoGibibytesBeforeDecoding()
    {
        // The length alone is refused; no byte of the view is read.
        static const char byte = 'a';
        // fromRawData neither copies nor owns the data, so the array claims 2147483648 bytes, one
        // more than a signed 32-bit int can hold, while only one byte exists behind it. The static
        // keeps that byte alive.
        const QByteArray huge = QByteArray::fromRawData(&byte, qsizetype(2) * 1024 * 1024 * 1024);
        try {
            decodeCsv(huge);
            QFAIL("a 2 GiB input was decoded");
        } catch (const FormatFailure &failure) {
            QCOMPARE(failure.message(), QStringLiteral("文件过大，请拆分后再导入"));
        }
    }

    void records_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("rows");

        QTest::newRow("LF") << "a,b\nc" << "1:a|b;2:c";
        QTest::newRow("CRLF") << "a,b\r\nc\r\n" << "1:a|b;2:c";
        QTest::newRow("lone CR") << "a\rb\r" << "1:a;2:b";
        QTest::newRow("CR LF CR") << "a\r\n\rb" << "1:a;3:b";
        QTest::newRow("blank lines count") << "a\n\n\nb" << "1:a;4:b";
        QTest::newRow("mark dropped") << "\uFEFFa,b" << "1:a|b";
        QTest::newRow("quoted comma") << "a,\"b,c\",d" << "1:a|b,c|d";
        QTest::newRow("doubled quote") << "\"a\"\"b\",c" << "1:a\"b|c";
        // A quote need not open the field to start quoting: ab, then c,d taken literally, then e
        // join into abc,de.
        QTest::newRow("quote inside a field") << "ab\"c,d\"e,f" << "1:abc,de|f";
        QTest::newRow("quoted LF from line 2") << "h\n\"x\ny\",z\nq" << "1:h;2:x\ny|z;4:q";
        QTest::newRow("quoted CR is no line") << "\"x\ry\"\nb" << "1:x\ry;2:b";
        QTest::newRow("quoted CRLF counts once") << "\"x\r\ny\"\nb" << "1:x\r\ny;3:b";
        // A record without any text yields no row, yet its line still counts, which is why a keeps
        // number 2.
        QTest::newRow("commas only") << ",,,\na" << "2:a";
        QTest::newRow("empty middle") << "a,,b" << "1:a|~|b";
        QTest::newRow("empty last") << "a,b," << "1:a|b";
        QTest::newRow("blank is empty, text untrimmed") << " ,\t, x " << "1:~|~| x ";
        QTest::newRow("quoted blank is empty") << "\"  \",a" << "1:~|a";
        // Fields of 1 to 20 characters end at every place of a block of eight.
        QString runs;
        // Each pass writes one line, so the row number equals the length. Length 3 writes
        // ddd,ddd"q" with CRLF and expects 3:ddd|dddq. Comma, quote and line end thus fall at
        // shifting offsets, and the two kinds of line end alternate.
        QStringList runRows;
        for (int length = 1; length <= 20; ++length) {
            const QString field(length, QChar(u'a' + length % 26));
            runs += field + u',' + field + u'"' + u'q' + u'"' + (length % 2 ? QStringLiteral("\r\n") : QStringLiteral("\n"));
            runRows.append(QString::number(length) + u':' + field + u'|' + field + u'q');
        }
        QTest::newRow("runs of every length") << runs << runRows.join(u';');
        // The ideographic space, no-break space and em space count as blank; U+3001 is
        // punctuation, so it is kept as text and does not split fields.
        QTest::newRow("wide blanks are empty") << QStringLiteral("\u3000\u00a0,\u2003,\u3001") << QStringLiteral("1:~|~|\u3001");
        QTest::newRow("unterminated quote") << "a,\"b\nc" << "1:a|b\nc";
        QTest::newRow("quote at the very end") << "\"abc\"" << "1:abc";
        QTest::newRow("no line end") << "a" << "1:a";
        QTest::newRow("only line ends") << "\n\r\n\r" << "";
        QTest::newRow("empty") << "" << "";
    }

    void records()
    {
        QFETCH(QString, text);
        QFETCH(QString, rows);
        QCOMPARE(rowsOrFailure(text, 10001), rows);
    }

    void limits_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("maximum");
        QTest::addColumn<QString>("outcome");

        // Builds a header line plus count records, each followed by the separator. The header
        // counts toward the maximum, so 10000 records exactly fill 10001.
        auto records = [](int count, const QString &separator) {
            QString text = QStringLiteral("header\n");
            for (int i = 0; i < count; ++i)
                text += QStringLiteral("r") + separator;
            return text;
        };
        QTest::newRow("header and 10,000 records") << records(10000, QStringLiteral("\n")) << 10001 << "10001 rows";
        QTest::newRow("header and 10,001 records") << records(10001, QStringLiteral("\n")) << 10001
                                                   << "format: 表格超过 10001 行，请拆分后再导入";
        // Each r is followed by a line holding only a comma and by an empty line. The text has
        // about 30000 lines, but only those with a value use up the maximum.
        QTest::newRow("blank records are not counted") << records(10000, QStringLiteral("\n,\n\n")) << 10001 << "10001 rows";
        QTest::newRow("longest field") << QString(32767, u'x') << 10 << "1 rows";
        QTest::newRow("field one unit longer") << QString(32768, u'x') << 10 << "format: " + oversized;
        // An unclosed quote swallows the rest of the text into one field, so it surfaces as the
        // length limit. A short one, as in the "unterminated quote" record, is accepted.
        QTest::newRow("quote never closed") << "a,\"" + QString(40000, u'x') << 10 << "format: " + oversized;
        // 16383 commas separate 16384 fields, the widest record allowed. One comma more is refused
        // even though every field is blank.
        QTest::newRow("widest record") << QString(16383, u',') << 10 << "";
        QTest::newRow("widest record with text") << "a" + QString(16383, u',') << 10 << "1 rows";
        QTest::newRow("record one field wider") << QString(16384, u',') << 10 << "format: " + oversized;
    }

    void limits()
    {
        QFETCH(QString, text);
        QFETCH(int, maximum);
        QFETCH(QString, outcome);
        QString actual;
        try {
            const QList<SpreadsheetRow> rows = csvRows(text, maximum);
            // An empty outcome stands for no rows at all, which keeps it apart from a count and
            // from a failure.
            actual = rows.isEmpty() ? QString() : QStringLiteral("%1 rows").arg(rows.size());
        } catch (const FormatFailure &failure) {
            actual = QStringLiteral("format: ") + failure.message();
        }
        QCOMPARE(actual, outcome);
    }

    void wideRecordsStoreOnlyTheirCells()
    {
        // 1,000 records of one value and 16,383 commas (16 MB): blank fields
        // take no storage, wherever they stand.
        const QString line = QStringLiteral("a") + QString(8000, u',') + QStringLiteral("b") + QString(8383, u',') + u'\n';
        QString text;
        text.reserve(line.size() * 1000);
        for (int i = 0; i < 1000; ++i)
            text += line;
        const QList<SpreadsheetRow> rows = csvRows(text, 10001);
        QCOMPARE(rows.size(), 1000);
        for (const SpreadsheetRow &row : rows) {
            // Counting stored entries rather than the expanded list is what proves that blanks
            // cost nothing; a list up to column 8000 would hold 8001 items.
            QCOMPARE(row.cells.entries().size(), 2);
            QCOMPARE(row.cells.at(8000)->text, QStringLiteral("b"));
        }
    }

    void decodedGbkFileReadsIntoRows()
    {
        // "日期,金额\r\n2024-01-02,中文" as saved in GBK by a spreadsheet program.
        const QByteArray gbk("\xc8\xd5\xc6\xda,\xbd\xf0\xb6\xee\r\n2024-01-02,\xd6\xd0\xce\xc4\r\n");
        QCOMPARE(describe(csvRows(decodeCsv(gbk), 10001)), QStringLiteral("1:日期|金额;2:2024-01-02|中文"));
        const QByteArray utf8WithMark = "\xef\xbb\xbf" + QStringLiteral("日期,金额\n2024-01-02,中文").toUtf8();
        // The same table with a mark, bare LF and no final line end must give the same rows as the
        // GBK file.
        QCOMPARE(describe(csvRows(decodeCsv(utf8WithMark), 10001)), QStringLiteral("1:日期|金额;2:2024-01-02|中文"));
    }
};

QTEST_GUILESS_MAIN(CsvReaderTest)
#include "tst_csv_reader.moc"
