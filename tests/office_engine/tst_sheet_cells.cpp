/*
 * Exercises SheetCells, a sparse row of cells kept by column, and SheetRowBuilder, which turns
 * appended cells into such rows. The first tests fill a row through set() and compare it with a
 * text rendering, with its size and with its dense list. The later ones take several rows from one
 * builder and check that each holds its own cells, whether its texts were copied or are stretches
 * of a common source string.
 */
#include "office_engine/sheet/sheet_cells.h"

#include <QTest>

using namespace quorvine::office_engine;

namespace {

// The present cells as "column:text" joined by "|", a numeric text marked "#".
QString describe(const SheetCells &cells)
{
    QStringList described;
    for (const auto &[column, cell] : cells.entries())
        described.append(QString::number(column) + u':' + (cell.numeric ? QStringLiteral("#") : QString()) + cell.text);
    return described.join(u'|');
}

// "column=text" sets, "column=#text" sets a numeric cell, and a text written
// "column=*text" is a long text held by others too.
SheetCells cellsOf(const QStringList &steps, QList<QString> &sharedTexts)
{
    SheetCells cells;
    for (const QString &step : steps) {
        const qsizetype equals = step.indexOf(u'=');
        const qsizetype column = step.left(equals).toLongLong();
        QString text = step.mid(equals + 1);
        const bool numeric = text.startsWith(u'#');
        if (text.startsWith(u'*')) {
            // Eight repeats make "xy" a text of 16 characters. The list takes a second reference
            // to the same string data, so the text is already shared when set() receives it; the
            // caller keeps the list alive through its checks.
            text = text.mid(1).repeated(8);
            sharedTexts.append(text);
        }
        cells.set(column, SheetCell{numeric, numeric ? text.mid(1) : text});
    }
    return cells;
}

// Has to repeat as often as cellsOf() does for a starred text, or the expected strings stop
// matching.
QString longText(const QString &text)
{
    return text.repeated(8);
}

} // namespace

class SheetCellsTest : public QObject
{
    Q_OBJECT

private slots:
    void setKeepsColumnOrderAndTheLaterCell_data()
    {
        QTest::addColumn<QStringList>("steps");
        QTest::addColumn<QString>("cells");
        QTest::addColumn<qsizetype>("size");

        // The size is the last column plus one, not the number of present cells: columns 0, 2 and
        // 5 give 6.
        QTest::newRow("in order") << QStringList{"0=a", "2=#1.5", "5=c"} << QStringLiteral("0:a|2:#1.5|5:c") << qsizetype(6);
        QTest::newRow("out of order") << QStringList{"5=c", "0=a", "2=b"} << QStringLiteral("0:a|2:b|5:c") << qsizetype(6);
        QTest::newRow("replaced") << QStringList{"0=a", "1=b", "0=longer", "1=#2"} << QStringLiteral("0:longer|1:#2")
                                  << qsizetype(2);
        QTest::newRow("shared beside copied")
            << QStringList{"0=a", "1=*共享文本", "2=c"}
            << QStringLiteral("0:a|1:%1|2:c").arg(longText(QStringLiteral("共享文本"))) << qsizetype(3);
        // Column 3 goes from shared to copied to shared again while column 1 goes from shared to
        // copied, so a replacement is tried in both directions with another cell in between.
        QTest::newRow("shared replaced by copied and back")
            << QStringList{"3=*xy", "3=z", "1=*uv", "1=w", "3=*st"}
            << QStringLiteral("1:w|3:%1").arg(longText(QStringLiteral("st"))) << qsizetype(4);
        QTest::newRow("far right") << QStringList{"16383=x"} << QStringLiteral("16383:x") << qsizetype(16384);
        QTest::newRow("none") << QStringList{} << QString() << qsizetype(0);
    }
    void setKeepsColumnOrderAndTheLaterCell()
    {
        QFETCH(QStringList, steps);
        QFETCH(QString, cells);
        QFETCH(qsizetype, size);

        QList<QString> sharedTexts;
        const SheetCells built = cellsOf(steps, sharedTexts);
        QCOMPARE(describe(built), cells);
        QCOMPARE(built.size(), size);
        QCOMPARE(built.isEmpty(), size == 0);
        // Every column reads back alone as it does in the list.
        const QList<std::optional<SheetCell>> list = built.toList();
        QCOMPARE(list.size(), size);
        // The list has a slot for each column below the size, with an empty optional in the gaps,
        // so at() and contains() are checked on absent cells too.
        for (qsizetype column = 0; column < size; ++column) {
            QCOMPARE(built.at(column), list.at(column));
            QCOMPARE(built.contains(column), list.at(column).has_value());
        }
        // One past the last column answers with an empty optional.
        QVERIFY(!built.at(size));
    }

    void repeatedColumnsDoNotPileUp()
    {
        // A sheet may give one cell thousands of times; only the last counts,
        // and what the earlier ones held is let go.
        SheetCells cells;
        cells.set(0, SheetCell{false, QStringLiteral("first")});
        for (int i = 0; i < 10000; ++i)
            cells.set(1, SheetCell{false, QString::number(i)});
        QCOMPARE(describe(cells), QStringLiteral("0:first|1:9999"));
        // The live texts are "first" and "9999", 9 characters. All the numbers from 0 to 9999
        // together would be 38,890, so the bound leaves room for some slack but not for a pile.
        QVERIFY2(cells.characters() < 64, qPrintable(QString::number(cells.characters())));
    }

    void builtRowsEqualRowsSetCellByCell_data()
    {
        QTest::addColumn<QList<QStringList>>("rows");

        // An empty string stands for an absent cell: the second row holds column 1 alone.
        QTest::newRow("rows of different widths")
            << QList<QStringList>{{"a", "", "c"}, {"", "中文"}, {"", "", "", "", "long text of a wide row"}, {"x"}};
        QTest::newRow("rows longer than the last") << QList<QStringList>{{"a"}, {QString(5000, u'b'), QString(300, u'c')}};
    }
    void builtRowsEqualRowsSetCellByCell()
    {
        QFETCH(QList<QStringList>, rows);

        // The builder's buffers outlive each row: no row may see another's cells.
        SheetRowBuilder builder;
        QList<SheetCells> built;
        for (const QStringList &texts : rows) {
            for (qsizetype column = 0; column < texts.size(); ++column) {
                // Column 0 is numeric and the others are not, so the flag has to survive the
                // builder as well as the text.
                if (!texts.at(column).isEmpty())
                    builder.append(column, column == 0, texts.at(column));
            }
            // take() hands over the finished row and must leave the builder empty, since the next
            // row starts at column 0 again.
            built.append(builder.take());
            QVERIFY(builder.isEmpty());
        }
        for (qsizetype row = 0; row < rows.size(); ++row) {
            SheetCells expected;
            for (qsizetype column = 0; column < rows.at(row).size(); ++column) {
                if (!rows.at(row).at(column).isEmpty())
                    expected.set(column, SheetCell{column == 0, rows.at(row).at(column)});
            }
            // The rendering is compared first because it shows the differing cells on failure; the
            // equality operator is then checked on its own.
            QCOMPARE(describe(built.at(row)), describe(expected));
            QVERIFY(built.at(row) == expected);
            // A row holds its own texts and nothing of the rows before it.
            QCOMPARE(built.at(row).characters(), rows.at(row).join(QString()).size());
        }
        // Guards against an equality that holds for any two rows.
        QVERIFY(!(built.first() == built.last()));
    }

    void rowsFromASourceShareIt()
    {
        // Cells that are stretches of the source are held as such; a text
        // from elsewhere is copied, and a row changed later leaves the
        // source and the other rows as they were.
        const QString source = QString::fromUtf8("alpha,beta,\"gam\"\"ma\"");
        SheetRowBuilder builder(source);
        builder.append(0, false, QStringView(source).sliced(0, 5));
        builder.append(2, true, QStringView(source).sliced(6, 4));
        // The unescaped text, with one quote where the source has two, is no stretch of the source
        // and so comes from a string of its own.
        const QString copied = QStringLiteral("gam\"ma");
        builder.append(3, false, copied);
        SheetCells first = builder.take();
        builder.append(1, false, QStringView(source).sliced(6, 4));
        const SheetCells second = builder.take();

        QCOMPARE(describe(first), QStringLiteral("0:alpha|2:#beta|3:gam\"ma"));
        QCOMPARE(describe(second), QStringLiteral("1:beta"));
        // The expected count is the whole source, 20 characters, not the 9 of "alpha" and "beta"
        // that the row uses.
        QCOMPARE(first.characters(), source.size());
        // Not detached means that something besides this variable still refers to the same string
        // data, so the source was not duplicated.
        QVERIFY(!source.isDetached());

        // Column 2 is replaced and column 5 is new. The second row refers to the same "beta"
        // stretch and must not notice.
        first.set(2, SheetCell{false, QStringLiteral("changed")});
        first.set(5, SheetCell{false, QStringLiteral("added")});
        QCOMPARE(describe(first), QStringLiteral("0:alpha|2:changed|3:gam\"ma|5:added"));
        QCOMPARE(describe(second), QStringLiteral("1:beta"));
        QCOMPARE(source, QStringLiteral("alpha,beta,\"gam\"\"ma\""));
        QCOMPARE(first.characters(), source.size());
    }
};

QTEST_GUILESS_MAIN(SheetCellsTest)
#include "tst_sheet_cells.moc"
