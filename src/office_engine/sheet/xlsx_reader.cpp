#include "office_engine/sheet/xlsx_reader.h"

#include "foundation/failure.h"
#include "office_engine/opc/part_uri.h"
#include "office_engine/opc/xml/xml_stream.h"
#include "office_engine/opc/zip/zip_package.h"
#include "office_engine/sheet/strict_integer.h"

namespace quorvine::office_engine {

using foundation::FormatFailure;
using foundation::RangeFailure;

namespace {

constexpr qsizetype maximumSharedStrings = 2'000'000;
constexpr qsizetype maximumCellText = qsizetype(1) << 20;
constexpr qint64 maximumRow = 1'048'576;
constexpr qint64 maximumColumn = 16383; // XFD

const QString workbookPath = QStringLiteral("xl/workbook.xml");

XmlStream::Source entrySource(const std::shared_ptr<ZipPackage::Entry> &entry)
{
    return [entry](QByteArray &chunk) { return entry->read(chunk); };
}

std::shared_ptr<ZipPackage::Entry> openPart(ZipPackage &archive, const QString &path, qint64 cap = ZipPackage::partCap)
{
    return std::shared_ptr<ZipPackage::Entry>(archive.open(path, cap));
}

void appendBounded(QString &buffer, QStringView text, const XmlStream &stream)
{
    if (buffer.size() + text.size() > maximumCellText)
        stream.fail(QStringLiteral("cell text too long"));
    buffer += text;
}


enum class CellType { number, shared, boolean, text };

// The stored types compare exactly; any type not named here is a number.
CellType cellType(QStringView type)
{
    if (type == u"s")
        return CellType::shared;
    if (type == u"b")
        return CellType::boolean;
    if (type == u"inlineStr" || type == u"str" || type == u"e" || type == u"d")
        return CellType::text;
    return CellType::number;
}

// The 0-based column of a cell reference's leading capitals, none without
// any; fails past XFD.
std::optional<qint64> referenceColumn(QStringView reference, const XmlStream &stream)
{
    qint64 value = 0;
    qsizetype letters = 0;
    for (const QChar c : reference) {
        if (c < u'A' || c > u'Z')
            break;
        value = value * 26 + (c.unicode() - u'A' + 1);
        ++letters;
        if (value > maximumColumn + 1)
            stream.fail(QStringLiteral("column past XFD"));
    }
    if (letters == 0)
        return std::nullopt;
    return value - 1;
}

} // namespace

QList<QString> _sharedStrings(ZipPackage &archive, const QString &path)
{
    QList<QString> strings;
    const std::shared_ptr<ZipPackage::Entry> entry = openPart(archive, path);
    if (!entry)
        return strings;
    XmlStream stream(path, entrySource(entry));
    QString buffer;
    bool insidePhonetic = false;
    bool insideText = false;
    while (stream.next()) {
        const QXmlStreamReader &reader = stream.reader();
        switch (reader.tokenType()) {
        case QXmlStreamReader::StartElement: {
            const QStringView name = reader.name();
            if (name == u"si")
                buffer.clear();
            else if (name == u"rPh")
                insidePhonetic = true;
            else if (name == u"t")
                insideText = !insidePhonetic;
            break;
        }
        case QXmlStreamReader::EndElement: {
            const QStringView name = reader.name();
            if (name == u"si") {
                if (strings.size() >= maximumSharedStrings)
                    stream.fail(QStringLiteral("too many shared strings"));
                strings.append(buffer);
                buffer.clear();
            } else if (name == u"rPh") {
                insidePhonetic = false;
            } else if (name == u"t") {
                insideText = false;
            }
            break;
        }
        case QXmlStreamReader::Characters:
            if (insideText)
                appendBounded(buffer, reader.text(), stream);
            break;
        default:
            break;
        }
    }
    return strings;
}

XlsxContent readXlsx(const QByteArray &bytes, const std::function<bool(const QString &)> &isProofHeader, qsizetype maximumRows)
{
    ZipPackage archive(bytes);
    const QString relationshipsPath = QStringLiteral("xl/_rels/workbook.xml.rels");
    const std::shared_ptr<ZipPackage::Entry> workbookEntry = openPart(archive, workbookPath);
    const std::shared_ptr<ZipPackage::Entry> relationshipsEntry = openPart(archive, relationshipsPath);
    if (!workbookEntry || !relationshipsEntry)
        throw FormatFailure(invalidWorkbookMessage(), QStringLiteral("workbook part missing"));

    XlsxContent content;
    std::optional<QString> sheetId;
    {
        XmlStream stream(workbookPath, entrySource(workbookEntry));
        while (stream.next()) {
            const QXmlStreamReader &reader = stream.reader();
            if (!reader.isStartElement())
                continue;
            if (reader.name() == u"workbookPr") {
                const std::optional<QString> flag = _attribute(reader, u"date1904");
                content.date1904 = flag == QStringLiteral("1") || flag == QStringLiteral("true");
            } else if (reader.name() == u"sheet" && !sheetId) {
                sheetId = _attribute(reader, u"id");
            }
        }
    }
    std::optional<QString> target;
    {
        XmlStream stream(relationshipsPath, entrySource(relationshipsEntry));
        while (stream.next()) {
            const QXmlStreamReader &reader = stream.reader();
            if (!reader.isStartElement() || reader.name() != u"Relationship" || !sheetId)
                continue;
            const QXmlStreamAttributes attributes = reader.attributes();
            std::optional<QString> id;
            std::optional<QString> relationshipTarget;
            for (const QXmlStreamAttribute &attribute : attributes) {
                if (attribute.qualifiedName() == u"Id")
                    id = attribute.value().toString();
                else if (attribute.qualifiedName() == u"Target")
                    relationshipTarget = attribute.value().toString();
            }
            if (id == sheetId && relationshipTarget)
                target = relationshipTarget;
        }
    }
    const QString noSheet = QStringLiteral("表格中没有工作表");
    if (!target)
        throw FormatFailure(noSheet);
    const QString sheetPath = resolvePartPath(u"/xl/workbook.xml", *target).mid(1);
    const std::shared_ptr<ZipPackage::Entry> sheetEntry = openPart(archive, sheetPath, ZipPackage::sheetCap);
    if (!sheetEntry)
        throw FormatFailure(noSheet, sheetPath);

    SheetAttachments attachments(archive, sheetPath, {});
    const QList<QString> sharedStrings = _sharedStrings(archive, QStringLiteral("xl/sharedStrings.xml"));

    XmlStream stream(sheetPath, entrySource(sheetEntry));
    qint64 rowNumber = 0;
    SheetCells cells;
    qint64 column = 0;
    CellType type = CellType::number;
    std::optional<QString> valueMetadata;
    QString formula;
    QString value;
    bool insideCell = false;
    bool insideFormula = false;
    bool insideValue = false;
    bool insidePhonetic = false;
    // Qt reports a self-closing element as a start and an end, so every
    // decision about a cell or its parts is taken at its end element.
    while (stream.next()) {
        attachments.sheetEvent(stream);
        const QXmlStreamReader &reader = stream.reader();
        switch (reader.tokenType()) {
        case QXmlStreamReader::StartElement: {
            const QStringView name = reader.name();
            if (name == u"row") {
                const std::optional<QString> r = _attribute(reader, u"r");
                const std::optional<qint64> number = r ? strictInteger(*r) : std::nullopt;
                rowNumber = number ? *number : rowNumber + 1;
                if (rowNumber > maximumRow)
                    stream.fail(QStringLiteral("row past 1048576"));
                cells = {};
                column = 0;
            } else if (name == u"c") {
                // One pass over the attributes: this runs for every cell.
                std::optional<QStringView> reference;
                std::optional<QStringView> typeName;
                valueMetadata.reset();
                const QXmlStreamAttributes attributes = reader.attributes();
                for (const QXmlStreamAttribute &attribute : attributes) {
                    const QStringView attributeName = attribute.name();
                    if (attributeName == u"r" && !reference)
                        reference = attribute.value();
                    else if (attributeName == u"t" && !typeName)
                        typeName = attribute.value();
                    else if (attributeName == u"vm" && !valueMetadata)
                        valueMetadata = attribute.value().toString();
                }
                if (reference) {
                    if (const std::optional<qint64> referenced = referenceColumn(*reference, stream))
                        column = *referenced;
                }
                type = typeName ? cellType(*typeName) : CellType::number;
                // Keeps the buffers' capacity for the next cell.
                formula.resize(0);
                value.resize(0);
                insideCell = true;
            } else if (name == u"f") {
                insideFormula = insideCell;
            } else if (name == u"v" || name == u"t") {
                insideValue = insideCell && !insidePhonetic;
            } else if (name == u"rPh") {
                insidePhonetic = true;
            }
            break;
        }
        case QXmlStreamReader::EndElement: {
            const QStringView name = reader.name();
            if (name == u"f") {
                insideFormula = false;
            } else if (name == u"v" || name == u"t") {
                insideValue = false;
            } else if (name == u"rPh") {
                insidePhonetic = false;
            } else if (name == u"c") {
                insideCell = false;
                insideFormula = false;
                insideValue = false;
                if (column > maximumColumn)
                    stream.fail(QStringLiteral("column past XFD"));
                const bool picture = (valueMetadata || !formula.isEmpty())
                                     && attachments.cell(rowNumber, column, valueMetadata, formula);
                if (!picture) {
                    SheetCell cell;
                    if (type == CellType::shared) {
                        const std::optional<qint64> index = strictInteger(value);
                        if (!index)
                            throw FormatFailure(invalidWorkbookMessage(), sheetPath + QStringLiteral(": shared string index ") + value);
                        if (*index < 0 || *index >= sharedStrings.size())
                            throw RangeFailure(QStringLiteral("共享字符串索引 %1 超出范围").arg(*index));
                        cell.text = sharedStrings[qsizetype(*index)];
                    } else if (type == CellType::boolean) {
                        cell.text = value == QStringLiteral("1") ? QStringLiteral("TRUE") : QStringLiteral("FALSE");
                    } else if (type == CellType::text) {
                        cell.text = value;
                    } else {
                        cell.numeric = true;
                        cell.text = value;
                    }
                    if (!QStringView(cell.text).trimmed().isEmpty())
                        cells.set(qsizetype(column), std::move(cell));
                }
                ++column;
            } else if (name == u"row") {
                if (cells.isEmpty())
                    break;
                if (content.rows.size() >= maximumRows)
                    throw FormatFailure(QStringLiteral("表格超过 %1 行，请拆分后再导入").arg(maximumRows));
                if (content.rows.isEmpty()) {
                    attachments.setHeaderRow(rowNumber);
                    for (const auto &[index, cell] : cells.entries()) {
                        if (isProofHeader(cell.text))
                            attachments.addProofColumn(int(index));
                    }
                }
                content.rows.append({std::move(cells), rowNumber});
                cells = {};
            }
            break;
        }
        case QXmlStreamReader::Characters:
            if (insideFormula)
                appendBounded(formula, reader.text(), stream);
            else if (insideValue)
                appendBounded(value, reader.text(), stream);
            break;
        default:
            break;
        }
    }
    content.attachments = attachments.finish();
    content.ignoredImageColumns = attachments.ignoredImageColumns();
    return content;
}

} // namespace quorvine::office_engine
