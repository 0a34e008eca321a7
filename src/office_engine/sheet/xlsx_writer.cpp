/*
 * Builds an xlsx package in memory by joining XML strings, one string per part, and zipping the
 * result. writeXlsx derives the parts from one list of sheets, and they point at one another
 * through names and ids computed from a sheet's 1-based position, so the helpers have to number
 * sheets alike. Cell styles are likewise bare indexes into the table that styles() writes. Text
 * from the caller passes through escaped() on its way into the XML, so an unsupported character
 * fails the call before zipping starts.
 */
#include "office_engine/sheet/xlsx_writer.h"

#include "foundation/failure.h"
#include "office_engine/opc/zip/zip_writer.h"

#include <charconv>
#include <cmath>

namespace quorvine::office_engine {

using foundation::ArgumentFailure;

namespace {

const QString declaration = QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>");
const QString mainNamespace = QStringLiteral("http://schemas.openxmlformats.org/spreadsheetml/2006/main");
// Serves both as the r: prefix in workbook and worksheet XML and as the stem of relationship
// types, to which the rels builders append "/officeDocument", "/worksheet" or "/styles".
const QString relationshipsNamespace = QStringLiteral("http://schemas.openxmlformats.org/officeDocument/2006/relationships");
const QString packageRelationships = QStringLiteral("http://schemas.openxmlformats.org/package/2006/relationships");

// The Char production of XML 1.0. Surrogates, U+FFFE, U+FFFF and most characters below U+0020 have
// no legal form there, not even as a character reference, so escaping can't rescue them.
bool isXmlChar(char32_t c)
{
    return c == 0x9 || c == 0xA || c == 0xD || (c >= 0x20 && c <= 0xD7FF) || (c >= 0xE000 && c <= 0xFFFD)
           || (c >= 0x10000 && c <= 0x10FFFF);
}

// Fits element content and double-quoted attribute values alike; apostrophes pass unchanged
// because the builders quote with double quotes.
QString escaped(const QString &text)
{
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        char32_t code = c.unicode();
        // A pair is joined first so that the check sees the real code point: D83D DE00 is tested
        // as U+1F600. The bounds test keeps a high surrogate at the end of the text from reading
        // past it; like any lone half it becomes 0xFFFF, which isXmlChar rejects.
        if (c.isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate())
            code = QChar::surrogateToUcs4(c, text[i + 1]);
        else if (c.isSurrogate())
            code = 0xFFFF; // unpaired
        if (!isXmlChar(code))
            throw ArgumentFailure(QStringLiteral("文本含有表格无法保存的字符 U+%1").arg(quint32(code), 4, 16, QChar(u'0')));
        switch (c.unicode()) {
        case u'&':
            out += QStringLiteral("&amp;");
            break;
        case u'<':
            out += QStringLiteral("&lt;");
            break;
        case u'>':
            out += QStringLiteral("&gt;");
            break;
        case u'"':
            out += QStringLiteral("&quot;");
            break;
        default:
            // For a pair this writes the high half; the low half follows with ++i, or the next
            // round would take it for an unpaired surrogate.
            out += c;
            if (code > 0xFFFF)
                out += text[++i];
        }
    }
    return out;
}

// The shortest form that reads back as the same number, with a fractional
// part when it has neither a point nor an exponent (20 becomes "20.0").
QString decimal(double value)
{
    // Without this, to_chars would yield "inf" or "nan" and the width attribute would no longer be
    // a number.
    if (!std::isfinite(value))
        throw ArgumentFailure(QStringLiteral("列宽必须为有限数"));
    char buffer[64];
    // This overload ignores the locale, so the separator is a point: 8.43 gives "8.43". The buffer
    // is longer than any shortest form of a double.
    const auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, value);
    QString text = QString::fromLatin1(buffer, end - buffer);
    if (!text.contains(u'.') && !text.contains(u'e'))
        text += QStringLiteral(".0");
    return text;
}

// Workbook, styles and sheets each need an Override, since the xml Default gives them just the
// generic type; .rels parts are covered by their own Default.
QString contentTypes(qsizetype sheets)
{
    QString xml = declaration
                  + QStringLiteral("<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">"
                                   "<Default Extension=\"rels\" ContentType=\"application/vnd.openxmlformats-package.relationships+xml\"/>"
                                   "<Default Extension=\"xml\" ContentType=\"application/xml\"/>"
                                   "<Override PartName=\"/xl/workbook.xml\" ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.sheet.main+xml\"/>"
                                   "<Override PartName=\"/xl/styles.xml\" ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.styles+xml\"/>");
    for (qsizetype i = 1; i <= sheets; ++i)
        xml += QStringLiteral("<Override PartName=\"/xl/worksheets/sheet%1.xml\" "
                              "ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.worksheet+xml\"/>")
                   .arg(i);
    return xml + QStringLiteral("</Types>");
}

QString packageRels()
{
    return declaration + QStringLiteral("<Relationships xmlns=\"") + packageRelationships
           + QStringLiteral("\"><Relationship Id=\"rId1\" Type=\"") + relationshipsNamespace
           + QStringLiteral("/officeDocument\" Target=\"xl/workbook.xml\"/></Relationships>");
}

// Both sheetId and r:id come from the position, so the sheet at index 0 gets 1 and rId1.
// workbookRels must resolve that id to the same sheet's part.
QString workbook(const QList<SheetDescription> &sheets)
{
    QString xml = declaration + QStringLiteral("<workbook xmlns=\"") + mainNamespace + QStringLiteral("\" xmlns:r=\"")
                  + relationshipsNamespace + QStringLiteral("\"><bookViews><workbookView/></bookViews><sheets>");
    for (qsizetype i = 0; i < sheets.size(); ++i)
        xml += QStringLiteral("<sheet name=\"%1\" sheetId=\"%2\" r:id=\"rId%2\"/>").arg(escaped(sheets[i].name)).arg(i + 1);
    return xml + QStringLiteral("</sheets></workbook>");
}

QString workbookRels(qsizetype sheets)
{
    QString xml = declaration + QStringLiteral("<Relationships xmlns=\"") + packageRelationships + QStringLiteral("\">");
    for (qsizetype i = 1; i <= sheets; ++i)
        xml += QStringLiteral("<Relationship Id=\"rId%1\" Type=\"%2/worksheet\" Target=\"worksheets/sheet%1.xml\"/>")
                   .arg(i)
                   .arg(relationshipsNamespace);
    // Styles takes the first id after the sheets, rId3 for two sheets, so it can't collide with an
    // id that workbook() refers to.
    xml += QStringLiteral("<Relationship Id=\"rId%1\" Type=\"%2/styles\" Target=\"styles.xml\"/>").arg(sheets + 1).arg(relationshipsNamespace);
    return xml + QStringLiteral("</Relationships>");
}

// Columns and cells refer to cellXfs by position: 0 is the default, 1 is text (built-in number
// format 49), 2 is the same with the bold font 1. Reordering these entries restyles what
// worksheet() writes, and an added entry has to raise the count.
QString styles()
{
    return declaration + QStringLiteral("<styleSheet xmlns=\"") + mainNamespace
           + QStringLiteral("\">"
                            "<fonts count=\"2\">"
                            "<font><sz val=\"11\"/><name val=\"Calibri\"/></font>"
                            "<font><b/><sz val=\"11\"/><name val=\"Calibri\"/></font>"
                            "</fonts>"
                            "<fills count=\"2\">"
                            "<fill><patternFill patternType=\"none\"/></fill>"
                            "<fill><patternFill patternType=\"gray125\"/></fill>"
                            "</fills>"
                            "<borders count=\"1\"><border><left/><right/><top/><bottom/><diagonal/></border></borders>"
                            "<cellStyleXfs count=\"1\"><xf numFmtId=\"0\" fontId=\"0\" fillId=\"0\" borderId=\"0\"/></cellStyleXfs>"
                            "<cellXfs count=\"3\">"
                            "<xf numFmtId=\"0\" fontId=\"0\" fillId=\"0\" borderId=\"0\" xfId=\"0\"/>"
                            "<xf numFmtId=\"49\" fontId=\"0\" fillId=\"0\" borderId=\"0\" xfId=\"0\" applyNumberFormat=\"1\"/>"
                            "<xf numFmtId=\"49\" fontId=\"1\" fillId=\"0\" borderId=\"0\" xfId=\"0\" applyNumberFormat=\"1\" applyFont=\"1\"/>"
                            "</cellXfs>"
                            "</styleSheet>");
}

// The schema fixes the order of the children: sheetViews, cols, sheetData, dataValidations. A new
// element has to go in at its own place.
QString worksheet(const SheetDescription &sheet)
{
    // Starts at 1 so that a sheet with no rows, or only empty ones, still gets the valid column
    // range 1 to 1.
    qsizetype widest = 1;
    for (const QList<QString> &row : sheet.rows)
        widest = std::max(widest, row.size());
    QString xml = declaration + QStringLiteral("<worksheet xmlns=\"") + mainNamespace + QStringLiteral("\" xmlns:r=\"")
                  + relationshipsNamespace
                  + QStringLiteral("\"><sheetViews><sheetView workbookViewId=\"0\">"
                                   "<pane ySplit=\"1\" topLeftCell=\"A2\" activePane=\"bottomLeft\" state=\"frozen\"/>"
                                   "</sheetView></sheetViews>");
    // The column style also reaches cells that are not written, so a later entry such as 007 is
    // kept as text.
    xml += QStringLiteral("<cols><col min=\"1\" max=\"%1\" width=\"%2\" style=\"1\" customWidth=\"1\"/></cols><sheetData>")
               .arg(widest)
               .arg(decimal(sheet.columnWidth));
    for (qsizetype k = 0; k < sheet.rows.size(); ++k) {
        const QString number = QString::number(k + 1);
        xml += QStringLiteral("<row r=\"") + number + QStringLiteral("\">");
        const QString style = k == 0 ? QStringLiteral("2") : QStringLiteral("1");
        const QList<QString> &row = sheet.rows[k];
        for (qsizetype j = 0; j < row.size(); ++j) {
            // Leaving out an empty cell shifts nothing, because each written cell states its own
            // address: k = 1 and j = 2 give C2.
            if (row[j].isEmpty())
                continue;
            // The text sits inline in the cell, so the package needs no shared-strings part. The
            // xml:space attribute keeps leading and trailing blanks.
            xml += QStringLiteral("<c r=\"") + columnLetters(j + 1) + number + QStringLiteral("\" s=\"") + style
                   + QStringLiteral("\" t=\"inlineStr\"><is><t xml:space=\"preserve\">") + escaped(row[j])
                   + QStringLiteral("</t></is></c>");
        }
        xml += QStringLiteral("</row>");
    }
    xml += QStringLiteral("</sheetData>");
    // The schema wants at least one entry inside dataValidations, so the wrapper is left out when
    // there are no lists.
    if (!sheet.choices.isEmpty()) {
        xml += QStringLiteral("<dataValidations count=\"%1\">").arg(sheet.choices.size());
        for (auto choice = sheet.choices.cbegin(); choice != sheet.choices.cend(); ++choice) {
            const QString letters = columnLetters(qint64(choice.key()) + 1);
            const QString error = QStringLiteral("请从下拉列表选择") + choice->labels.join(QStringLiteral("、")) + QStringLiteral("。");
            // The range covers the 10,000 rows under the header, such as B2:B10001. Labels Yes and
            // No form the quoted literal "Yes,No"; escaping comes after joining, so the outer
            // quotes are written as &quot; too.
            xml += QStringLiteral("<dataValidation type=\"list\" errorStyle=\"stop\" showErrorMessage=\"1\" allowBlank=\"")
                   + (choice->allowBlank ? QStringLiteral("true") : QStringLiteral("false")) + QStringLiteral("\" error=\"")
                   + escaped(error) + QStringLiteral("\" sqref=\"") + letters + QStringLiteral("2:") + letters
                   + QStringLiteral("10001\"><formula1>")
                   + escaped(u'"' + choice->labels.join(u',') + u'"') + QStringLiteral("</formula1></dataValidation>");
        }
        xml += QStringLiteral("</dataValidations>");
    }
    return xml + QStringLiteral("</worksheet>");
}

} // namespace

// Taking 1 off before both the remainder and the division makes up for the missing zero digit: 28
// gives digit 1 (B) and leaves 1, which gives digit 0 (A), so prepending yields AB. Zero and
// negative columns skip the loop and return an empty string.
QString columnLetters(qint64 column)
{
    QString letters;
    while (column > 0) {
        const qint64 digit = (column - 1) % 26;
        letters.prepend(QChar(u'A' + char16_t(digit)));
        column = (column - 1) / 26;
    }
    return letters;
}

QByteArray writeXlsx(const QList<SheetDescription> &sheets)
{
    QList<ZipEntry> entries;
    entries.append({QStringLiteral("[Content_Types].xml"), contentTypes(sheets.size()).toUtf8()});
    entries.append({QStringLiteral("_rels/.rels"), packageRels().toUtf8()});
    entries.append({QStringLiteral("xl/workbook.xml"), workbook(sheets).toUtf8()});
    entries.append({QStringLiteral("xl/_rels/workbook.xml.rels"), workbookRels(sheets.size()).toUtf8()});
    entries.append({QStringLiteral("xl/styles.xml"), styles().toUtf8()});
    // These names must match the Override entries and the relationship targets: index 0 is
    // sheet1.xml in all three.
    for (qsizetype i = 0; i < sheets.size(); ++i)
        entries.append({QStringLiteral("xl/worksheets/sheet%1.xml").arg(i + 1), worksheet(sheets[i]).toUtf8()});
    return zipEntries(std::move(entries));
}

} // namespace quorvine::office_engine
