/*
 * Builds the finance import template in memory and checks it from two sides. One test reads the
 * workbook back through the office engine's own reader and compares the header row, while the
 * helpers unzip the same bytes and look at the raw XML for what that reader does not report, such
 * as the drop-down lists. The list test is data-driven: each row gives category codes and the
 * exact joined text of the expected drop-downs.
 */
#include "finance/import_sheets.h"
#include "finance/models/import/finance_import_template.h"
#include "office_engine/sheet/xlsx_reader.h"

#include <QTest>
#include <QXmlStreamReader>

#include <zip.h>

using namespace quorvine::finance;
using namespace quorvine::testing;

namespace {

// Returns empty bytes both when the archive does not open and when it has no such entry, so a
// missing part shows up as a failed comparison in the caller.
QByteArray entryOf(const QByteArray &archiveBytes, const char *name)
{
    zip_error_t error;
    zip_error_init(&error);
    zip_source_t *source = zip_source_buffer_create(archiveBytes.constData(), zip_uint64_t(archiveBytes.size()), 0, &error);
    zip_t *archive = zip_open_from_source(source, ZIP_RDONLY, &error);
    if (!archive) {
        // A successful open takes over the source, so it is freed by hand only on this path.
        zip_source_free(source);
        return {};
    }
    QByteArray bytes;
    zip_stat_t stat;
    if (zip_stat(archive, name, 0, &stat) == 0) {
        bytes.resize(qsizetype(stat.size));
        zip_file_t *file = zip_fopen(archive, name, 0);
        zip_fread(file, bytes.data(), stat.size);
        zip_fclose(file);
    }
    // Discarding closes the read-only archive without writing; the entry has been copied into
    // bytes by then.
    zip_discard(archive);
    return bytes;
}

//! "<sqref> <allowBlank> <list>" of every drop-down of the sheet.
QStringList dropDowns(const QByteArray &workbook)
{
    QStringList found;
    QXmlStreamReader xml(entryOf(workbook, "xl/worksheets/sheet1.xml"));
    // Carries the range and blank flag from a dataValidation element to the formula1 nested in it,
    // which holds the list text.
    QString current;
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement() && xml.name() == QLatin1String("dataValidation"))
            current = xml.attributes().value("sqref").toString() + QLatin1Char(' ')
                + xml.attributes().value("allowBlank").toString();
        else if (xml.isStartElement() && xml.name() == QLatin1String("formula1"))
            found.append(current + QLatin1Char(' ') + xml.readElementText());
    }
    return found;
}

const QString kType = QStringLiteral("B2:B10001 false \"INCOME,OUTCOME\"");
const QString kChannel = QStringLiteral("D2:D10001 false \"ALIPAY,WXPAY,BANK\"");
const QString kStatuses = QStringLiteral("Q2:Q10001 true \"不需要,已完成,未完成\"|R2:R10001 true \"不需要,已完成,未完成\"|"
                                         "S2:S10001 true \"不需要,已完成,未完成\"");

} // namespace

class ImportTemplateTest : public QObject
{
    Q_OBJECT

private slots:
    void headerRowReadsBackInTemplateOrder()
    {
        const QByteArray workbook = financeImportTemplate({"RENT"});
        const auto content = quorvine::office_engine::readXlsx(workbook, isFinanceProofHeader, 10);
        // Only the header row may be there: a template with sample rows would fail here.
        QCOMPARE(content.rows.size(), 1);
        QStringList headers;
        for (const auto &[column, cell] : content.rows.first().cells.entries()) {
            QVERIFY(!cell.numeric);
            headers.append(cell.text);
        }
        QCOMPARE(headers, templateHeaders());
        QVERIFY(entryOf(workbook, "xl/workbook.xml").contains("name=\"收支导入\""));
        QVERIFY(entryOf(workbook, "xl/worksheets/sheet1.xml").contains("width=\"20.0\""));
    }

    void offersChoiceLists_data()
    {
        QTest::addColumn<QStringList>("codes");
        QTest::addColumn<QString>("expected");
        // The expected text when column C gets no drop-down; the other lists must stay.
        const QString withoutCategory = kType + '|' + kChannel + '|' + kStatuses;
        QTest::newRow("codes") << QStringList{"RENT", "OFFICE"}
                               << kType + "|C2:C10001 true \"RENT,OFFICE\"|" + kChannel + '|' + kStatuses;
        QTest::newRow("no codes") << QStringList{} << withoutCategory;
        // The list is one comma-separated text, so "A,B" would read as two choices. One such code
        // drops the whole category list, "C" included.
        QTest::newRow("a code with a comma") << QStringList{"A,B", "C"} << withoutCategory;
        QTest::newRow("a code with a quote") << QStringList{"A\"B"} << withoutCategory;
        QTest::newRow("a code outside XML's characters") << QStringList{QString("A") + QChar(0x1)} << withoutCategory;
        // Separators count: 127 + 1 + 127 = 255 still fits, and the next row's 128 + 1 + 127 = 256
        // does not.
        QTest::newRow("255 characters") << QStringList{QString(127, 'a'), QString(127, 'b')}
                                        << kType + "|C2:C10001 true \"" + QString(127, 'a') + ',' + QString(127, 'b')
                                               + "\"|" + kChannel + '|' + kStatuses;
        QTest::newRow("256 characters") << QStringList{QString(128, 'a'), QString(127, 'b')} << withoutCategory;
    }

    void offersChoiceLists()
    {
        QFETCH(QStringList, codes);
        QFETCH(QString, expected);
        QCOMPARE(dropDowns(financeImportTemplate(codes)).join('|'), expected);
    }
};

QTEST_GUILESS_MAIN(ImportTemplateTest)
#include "tst_import_template.moc"
