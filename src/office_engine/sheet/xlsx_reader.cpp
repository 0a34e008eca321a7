/*
 * Reads the first usable sheet of an xlsx package into rows of cells, streaming the XML parts
 * instead of building trees for them. readXlsx() goes from the workbook part to the sheet's
 * relationship id, from there to the sheet's path, then loads the shared strings and finally runs
 * SheetHandler over the sheet. The handler passes sheet events to SheetAttachments before using
 * them itself, gathers each cell's formula and value, and decides at the cell's end what to store.
 * The first non-empty row is the header and sets up the proof columns. Size limits are checked
 * during reading, so oversized input ends in a failure rather than in unbounded memory.
 */
#include "office_engine/sheet/xlsx_reader.h"

#include "foundation/failure.h"
#include "office_engine/opc/part_uri.h"
#include "office_engine/opc/xml/xml_stream.h"
#include "office_engine/opc/zip/zip_package.h"
#include "office_engine/sheet/strict_integer.h"

#include <QStringDecoder>

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

namespace quorvine::office_engine {

using foundation::FormatFailure;
using foundation::RangeFailure;

namespace {

constexpr qsizetype maximumSharedStrings = 2'000'000;
// Counted in UTF-16 units, 1,048,576 of them. While text is still UTF-8 the checks allow three
// times as many bytes, since a unit takes at most three.
constexpr qsizetype maximumCellText = qsizetype(1) << 20;
constexpr qint64 maximumRow = 1'048'576;
// 0-based, so 16,384 columns are accepted.
constexpr qint64 maximumColumn = 16383; // XFD

const QString workbookPath = QStringLiteral("xl/workbook.xml");

XmlStream::Source entrySource(const std::shared_ptr<ZipPackage::Entry> &entry)
{
    // The lambda holds its own reference to the entry, so the entry lives as long as the stream
    // that reads from it.
    return [entry](QByteArray &chunk) { return entry->read(chunk); };
}

// The result can be null, and callers must test it: readXlsx() treats that as a failure,
// sharedStrings() as a workbook without shared strings.
std::shared_ptr<ZipPackage::Entry> openPart(ZipPackage &archive, const QString &path, qint64 cap = ZipPackage::partCap)
{
    return std::shared_ptr<ZipPackage::Entry>(archive.open(path, cap));
}

// Cell texts are gathered as UTF-8; the stream already bounds one run, and
// this bounds the runs of one cell together before they become a QString.
void appendBounded(std::string &buffer, std::string_view text, const XmlStream &stream)
{
    // This is a first, coarse limit in bytes. Two million ASCII letters pass it and are refused
    // only after decoding, when the UTF-16 length is known.
    if (qsizetype(buffer.size() + text.size()) > 3 * maximumCellText)
        stream.fail(QStringLiteral("cell text too long"));
    buffer.append(text);
}

QString boundedText(const std::string &utf8, const XmlStream &stream)
{
    QString text = xmlText(utf8);
    if (text.size() > maximumCellText)
        stream.fail(QStringLiteral("cell text too long"));
    return text;
}

// Decides how endCell() reads the gathered value: number and text are taken as written, shared is
// an index into the shared strings, and boolean becomes TRUE or FALSE.
enum class CellType { number, shared, boolean, text };

// The stored types compare exactly; any type not named here is a number.
CellType cellType(std::string_view type)
{
    if (type == "s")
        return CellType::shared;
    if (type == "b")
        return CellType::boolean;
    if (type == "inlineStr" || type == "str" || type == "e" || type == "d")
        return CellType::text;
    return CellType::number;
}

// The 0-based column of a cell reference's leading capitals, none without
// any; fails past XFD.
std::optional<qint64> referenceColumn(std::string_view reference, const XmlStream &stream)
{
    // The letters count in base 26 with A as 1 and no zero digit. "AB12" gives 1, then 1 * 26 + 2
    // = 28, and so column 27; "XFD1" reaches 16,384 and gives 16383.
    qint64 value = 0;
    qsizetype letters = 0;
    for (const char c : reference) {
        if (c < 'A' || c > 'Z')
            break;
        value = value * 26 + (c - 'A' + 1);
        ++letters;
        // Checked after every letter, so a long run of capitals is refused long before the value
        // could overflow.
        if (value > maximumColumn + 1)
            stream.fail(QStringLiteral("column past XFD"));
    }
    if (letters == 0)
        return std::nullopt;
    return value - 1;
}


// A row number as written: digits only; a number that does not fit, or one
// below 1, is refused like one past the last row.
std::optional<qint64> rowNumberOf(std::string_view text, const XmlStream &stream)
{
    if (text.empty())
        return std::nullopt;
    // The minus sign is split off so that "-5" is refused as out of range, while text that is no
    // number at all, such as "x5", gives none and lets the caller count on from the previous row.
    const bool negative = text.front() == '-';
    const std::string_view digits = negative ? text.substr(1) : text;
    if (digits.empty() || !std::all_of(digits.cbegin(), digits.cend(), [](char c) { return c >= '0' && c <= '9'; }))
        return std::nullopt;
    // Leading zeros don't count towards the length: "0000000012" is row 12. With at most seven
    // significant digits the value stays below ten million, so the sum below cannot overflow. All
    // zeros leave no significant digit and are refused here, before substr() would be given npos.
    const std::size_t significant = digits.find_first_not_of('0');
    if (negative || significant == std::string_view::npos || digits.size() - significant > 7)
        stream.fail(QStringLiteral("row number out of range"));
    qint64 value = 0;
    for (const char c : digits.substr(significant))
        value = value * 10 + (c - '0');
    if (value > maximumRow)
        stream.fail(QStringLiteral("row past 1048576"));
    return value;
}

// The shared strings as one UTF-8 pool with offsets: no allocation per
// string while the part is read, so a part at the cap is read, or refused,
// quickly. A string becomes text on its first use and is shared after.
class SharedStrings
{
public:
    qsizetype size() const { return qsizetype(_ends.size()); }
    // The index is not checked here; endCell() does that first. All strings must have been added
    // before the first call, because the table of decoded texts gets its size then.
    QString at(qsizetype index) const
    {
        if (_texts.empty())
            _texts.resize(_ends.size());
        QString &text = _texts[std::size_t(index)];
        // A null text marks a string not decoded yet, which is why an empty one is stored as
        // non-null below. Later calls return the same shared string, so cells repeating a long
        // text hold one copy between them.
        if (text.isNull()) {
            const std::size_t begin = index == 0 ? 0 : _ends[std::size_t(index - 1)];
            text = xmlText(std::string_view(_pool).substr(begin, _ends[std::size_t(index)] - begin));
            if (text.isNull())
                text = QLatin1String(""); // empty, but no longer unread
        }
        return text;
    }
    void appendPiece(std::string_view text) { _pool.append(text); }
    void endString() { _ends.push_back(_pool.size()); }
    // The bytes added since the last endString(), that is, the length of the string still being
    // read.
    std::size_t openLength() const { return _pool.size() - (_ends.empty() ? 0 : _ends.back()); }

private:
    std::string _pool;
    // Entry i is the offset just past string i, and the string begins where the one before it
    // ends. "ab", "" and "cde" give 2, 2 and 5.
    std::vector<std::size_t> _ends;
    mutable std::vector<QString> _texts;
};

// Joins the text runs of each `si` element into one string, so a string split over several
// formatted `t` runs comes out whole. Phonetic hints inside `rPh` are left out, as they would
// otherwise mix into the visible text.
class SharedStringsHandler : public XmlHandler
{
public:
    SharedStringsHandler(const XmlStream &stream, SharedStrings &strings)
        : _stream(stream)
        , _strings(strings)
    {
    }

    void startElement(const XmlStart &start) override
    {
        const std::string_view name = start.name();
        if (name == "si") {
            _inside = true;
        } else if (name == "rPh") {
            _phonetic = true;
        } else if (name == "t") {
            _text = !_phonetic;
        }
    }

    void endElement(std::string_view name) override
    {
        if (name == "si") {
            // Tested before the string is added, so exactly 2,000,000 strings are still accepted.
            if (_strings.size() >= maximumSharedStrings)
                _stream.fail(QStringLiteral("too many shared strings"));
            // Even an `si` without text ends a string. Cells refer to strings by position, so
            // leaving out an empty one would shift all those after it.
            _strings.endString();
            _inside = false;
        } else if (name == "rPh") {
            _phonetic = false;
        } else if (name == "t") {
            _text = false;
        }
    }

    void text(std::string_view text) override
    {
        // Text outside an `si` must be dropped, or it would become the start of the next string in
        // the pool.
        if (!_text || !_inside)
            return;
        // UTF-8 takes at most three bytes per UTF-16 unit.
        if (qsizetype(_strings.openLength() + text.size()) > 3 * maximumCellText)
            _stream.fail(QStringLiteral("cell text too long"));
        _strings.appendPiece(text);
    }

private:
    const XmlStream &_stream;
    SharedStrings &_strings;
    bool _inside = false;
    bool _phonetic = false;
    bool _text = false;
};

SharedStrings sharedStrings(ZipPackage &archive, const QString &path)
{
    SharedStrings strings;
    const std::shared_ptr<ZipPackage::Entry> entry = openPart(archive, path);
    // With no such part the list stays empty, and a cell that refers to a shared string then fails
    // the range check in endCell().
    if (!entry)
        return strings;
    XmlStream stream(path, entrySource(entry));
    SharedStringsHandler handler(stream, strings);
    stream.read(handler);
    return strings;
}

// Takes the date system and the relationship id of the first `sheet` element that has one; later
// sheets are ignored.
class WorkbookHandler : public XmlHandler
{
public:
    void startElement(const XmlStart &start) override
    {
        if (start.name() == "workbookPr") {
            const std::optional<std::string_view> flag = start.attribute("date1904");
            // A missing attribute compares unequal to both texts, so the flag is then false.
            date1904 = flag == "1" || flag == "true";
        } else if (start.name() == "sheet" && !sheetId) {
            if (const std::optional<std::string_view> id = start.attribute("id"))
                sheetId = xmlText(*id);
        }
    }
    void endElement(std::string_view) override {}
    void text(std::string_view) override {}

    bool date1904 = false;
    std::optional<QString> sheetId;
};

// Finds the target of the relationship with the sheet's id. Without an id it matches nothing, and
// readXlsx() reports that there is no sheet. If an id occurs twice, the later target wins.
class RelationshipsHandler : public XmlHandler
{
public:
    explicit RelationshipsHandler(std::optional<QString> sheetId)
        : _sheetId(sheetId ? std::optional<std::string>(sheetId->toStdString()) : std::nullopt)
    {
    }

    void startElement(const XmlStart &start) override
    {
        if (!_sheetId || start.name() != "Relationship")
            return;
        const std::optional<std::string_view> id = start.qualifiedAttribute("Id");
        const std::optional<std::string_view> relationshipTarget = start.qualifiedAttribute("Target");
        if (id == *_sheetId && relationshipTarget)
            target = xmlText(*relationshipTarget);
    }
    void endElement(std::string_view) override {}
    void text(std::string_view) override {}

    std::optional<QString> target;

private:
    // Held as UTF-8 so that it compares directly with the attribute values, with no conversion per
    // relationship.
    std::optional<std::string> _sheetId;
};

// Expat reports a self-closing element as a start and an end, so every
// decision about a cell or its parts is taken at its end element.
class SheetHandler : public XmlHandler
{
public:
    SheetHandler(const XmlStream &stream, SheetAttachments &attachments, const SharedStrings &strings,
                 const XlsxReading &reading, XlsxContent &content)
        : _stream(stream)
        , _attachments(attachments)
        , _strings(strings)
        , _reading(reading)
        , _content(content)
    {
    }

    void startElement(const XmlStart &start) override
    {
        // The attachments must see every event, including those of elements this handler ignores.
        _attachments.sheetStart(start, _stream);
        const std::string_view name = start.name();
        if (name == "c") {
            // One pass over the attributes: this runs for every cell.
            std::optional<std::string_view> reference;
            std::optional<std::string_view> typeName;
            // Reset for each cell, or the metadata of one cell would carry over to the next and
            // could make it look like a picture.
            _valueMetadata.reset();
            for (qsizetype i = 0, count = start.attributeCount(); i < count; ++i) {
                const XmlAttributeView attribute = start.attributeAt(i);
                if (attribute.name == "r" && !reference)
                    reference = attribute.value;
                else if (attribute.name == "t" && !typeName)
                    typeName = attribute.value;
                else if (attribute.name == "vm" && !_valueMetadata)
                    _valueMetadata = xmlText(attribute.value);
            }
            // A cell without a reference, or with one that has no leading capitals, keeps the
            // column that endCell() counted on to. After a cell at C5, such a cell lands in column
            // 3, which is D.
            if (reference) {
                if (const std::optional<qint64> referenced = referenceColumn(*reference, _stream))
                    _column = *referenced;
            }
            _type = typeName ? cellType(*typeName) : CellType::number;
            // Keeps the buffers' capacity for the next cell.
            _formula.clear();
            _value.clear();
            _insideCell = true;
        } else if (name == "row") {
            const std::optional<std::string_view> r = start.attribute("r");
            const std::optional<qint64> number = r ? rowNumberOf(*r, _stream) : std::nullopt;
            // A row without a usable number follows the one before it: after row 5 comes row 6.
            // This count can run past the last row, so the limit is tested again below.
            _rowNumber = number ? *number : _rowNumber + 1;
            if (_rowNumber > maximumRow)
                _stream.fail(QStringLiteral("row past 1048576"));
            // Cells met between rows must not slip into this one.
            if (!_cells.isEmpty()) // cells outside any row
                _cells = {};
            _column = 0;
        } else if (name == "f") {
            // Formula elements also occur outside cells, and their text must not be gathered.
            _insideFormula = _insideCell;
        } else if (name == "v" || name == "t") {
            // `v` holds a stored value and `t` the runs of an inline string. Both go to the same
            // buffer, and phonetic runs are skipped.
            _insideValue = _insideCell && !_insidePhonetic;
        } else if (name == "rPh") {
            _insidePhonetic = true;
        }
    }

    void endElement(std::string_view name) override
    {
        _attachments.sheetEnd();
        if (name == "c") {
            endCell();
        } else if (name == "v" || name == "t") {
            _insideValue = false;
        } else if (name == "f") {
            _insideFormula = false;
        } else if (name == "rPh") {
            _insidePhonetic = false;
        } else if (name == "row") {
            endRow();
        }
    }

    void text(std::string_view text) override
    {
        _attachments.sheetText(text, _stream);
        if (_insideFormula)
            appendBounded(_formula, text, _stream);
        else if (_insideValue)
            appendBounded(_value, text, _stream);
    }

private:
    void endCell()
    {
        _insideCell = false;
        _insideFormula = false;
        _insideValue = false;
        // A column taken from a reference is already limited, but one reached by counting is not:
        // a cell without a reference after XFD would be column 16384.
        if (_column > maximumColumn)
            _stream.fail(QStringLiteral("column past XFD"));
        // Cells with neither metadata nor a formula skip the call, which spares most plain cells
        // its cost. A picture cell stores no value but still moves the column on.
        const bool picture = (_valueMetadata || !_formula.empty())
                             && _attachments.cell(_rowNumber, _column, _valueMetadata, boundedText(_formula, _stream));
        if (!picture && (_type == CellType::number || _type == CellType::text)) {
            // Decoded into a buffer kept from cell to cell and copied into
            // the row: no text of its own per cell.
            decodeValue();
            // Blank cells are not stored, so a row holding only white space counts as empty and
            // endRow() drops it. The trimming serves this test alone; the text is kept as written.
            if (!QStringView(_decoded).trimmed().isEmpty())
                _cells.set(qsizetype(_column), _type == CellType::number, _decoded);
        } else if (!picture) {
            SheetCell cell;
            if (_type == CellType::shared) {
                // The index has to be a plain integer. An empty value or " 3" is a format failure,
                // while "-1" parses and fails the range check instead.
                const std::optional<qint64> index = strictInteger(std::string_view(_value));
                if (!index)
                    throw FormatFailure(invalidWorkbookMessage(), _stream.part() + QStringLiteral(": shared string index ") + xmlText(_value));
                if (*index < 0 || *index >= _strings.size())
                    throw RangeFailure(QStringLiteral("共享字符串索引 %1 超出范围").arg(*index));
                cell.text = _strings.at(qsizetype(*index));
            } else {
                cell.text = _value == "1" ? QStringLiteral("TRUE") : QStringLiteral("FALSE");
            }
            // Passed as a whole string, not as a view, so that a long shared text is held by the
            // row without copying its characters.
            if (!QStringView(cell.text).trimmed().isEmpty())
                _cells.set(qsizetype(_column), std::move(cell));
        }
        // The position for the next cell, used if that one has no reference of its own.
        ++_column;
    }

    // Decodes the value into a buffer that the next cell overwrites, so the result must be copied
    // into the row before then.
    void decodeValue()
    {
        // UTF-8 never takes fewer bytes than UTF-16 units.
        _decoded.resize(qsizetype(_value.size()));
        // The buffer first gets one unit per byte, the most that can be needed. A three-byte
        // Chinese character fills one unit, and truncate() then cuts the two left over.
        const QChar *const end = _decoder.appendToBuffer(_decoded.data(), QByteArrayView(_value.data(), qsizetype(_value.size())));
        _decoded.truncate(end - _decoded.constData());
        if (_decoded.size() > maximumCellText)
            _stream.fail(QStringLiteral("cell text too long"));
    }

    void endRow()
    {
        if (_cells.isEmpty())
            return;
        // The header counts towards the limit: with a maximum of 100, the header and 99 further
        // rows fit.
        if (_content.rows.size() >= _reading.maximumRows)
            throw FormatFailure(QStringLiteral("表格超过 %1 行，请拆分后再导入").arg(_reading.maximumRows));
        // The first row with a cell is the header, whatever its number. The header row and proof
        // columns are handed over here, before any later row is read, since they decide which
        // files SheetAttachments takes. The header itself is also added to the rows.
        if (_content.rows.isEmpty()) {
            _attachments.setHeaderRow(_rowNumber);
            for (const auto &[index, cell] : _cells.entries()) {
                if (_reading.isProofHeader && _reading.isProofHeader(cell.text))
                    _attachments.addProofColumn(int(index));
            }
            if (_reading.checkHeader)
                _reading.checkHeader(_cells);
        }
        // Both sizes must be taken before the cells are moved away.
        const qsizetype width = _cells.count();
        const qsizetype characters = _cells.characters();
        _content.rows.append({std::move(_cells), _rowNumber});
        // Gives the moved-from object a known empty state again, so the next row starts without
        // old slots or texts.
        _cells = {};
        // The next row is most likely as full.
        _cells.reserve(width, characters);
    }

    // The handler only refers to these five objects, so they have to outlive it; the strings must
    // be complete before reading starts.
    const XmlStream &_stream;
    SheetAttachments &_attachments;
    const SharedStrings &_strings;
    const XlsxReading &_reading;
    XlsxContent &_content;

    // Starts at 0 so that a first row without a number becomes row 1.
    qint64 _rowNumber = 0;
    SheetCells _cells;
    qint64 _column = 0;
    CellType _type = CellType::number;
    std::optional<QString> _valueMetadata;
    std::string _formula;
    std::string _value;
    // Stateless decoding keeps an unfinished UTF-8 sequence at the end of one cell from affecting
    // the next. The other flag keeps a leading byte order mark as a character instead of dropping
    // it.
    QStringDecoder _decoder{QStringDecoder::Utf8, QStringDecoder::Flag::Stateless | QStringDecoder::Flag::ConvertInitialBom};
    QString _decoded;
    bool _insideCell = false;
    bool _insideFormula = false;
    bool _insideValue = false;
    bool _insidePhonetic = false;
};

} // namespace

XlsxContent readXlsx(const QByteArray &bytes, const XlsxReading &reading)
{
    ZipPackage archive(bytes);
    const QString relationshipsPath = QStringLiteral("xl/_rels/workbook.xml.rels");
    const std::shared_ptr<ZipPackage::Entry> workbookEntry = openPart(archive, workbookPath);
    const std::shared_ptr<ZipPackage::Entry> relationshipsEntry = openPart(archive, relationshipsPath);
    // Both parts are required: one names the sheet's id, the other maps that id to a path.
    if (!workbookEntry || !relationshipsEntry)
        throw FormatFailure(invalidWorkbookMessage(), QStringLiteral("workbook part missing"));

    XlsxContent content;
    WorkbookHandler workbook;
    XmlStream(workbookPath, entrySource(workbookEntry)).read(workbook);
    content.date1904 = workbook.date1904;
    RelationshipsHandler relationships(workbook.sheetId);
    XmlStream(relationshipsPath, entrySource(relationshipsEntry)).read(relationships);
    const QString noSheet = QStringLiteral("表格中没有工作表");
    if (!relationships.target)
        throw FormatFailure(noSheet);
    // The target is resolved against the workbook part, and the leading slash is cut off because
    // package entries are opened without one: "worksheets/sheet1.xml" becomes
    // "xl/worksheets/sheet1.xml".
    const QString sheetPath = resolvePartPath(u"/xl/workbook.xml", *relationships.target).mid(1);
    const std::shared_ptr<ZipPackage::Entry> sheetEntry = openPart(archive, sheetPath, ZipPackage::sheetCap);
    if (!sheetEntry)
        throw FormatFailure(noSheet, sheetPath);

    // Starts without proof columns; they become known when the sheet's header row has been read.
    SheetAttachments attachments(archive, sheetPath, {});
    // Loaded before the sheet, because cells look up their strings as soon as they end.
    const SharedStrings strings = sharedStrings(archive, QStringLiteral("xl/sharedStrings.xml"));

    XmlStream stream(sheetPath, entrySource(sheetEntry));
    SheetHandler sheet(stream, attachments, strings, reading, content);
    stream.read(sheet);
    // Called only after the whole sheet has been read, when the header, the proof columns and the
    // sheet's references are known.
    content.attachments = attachments.finish();
    content.ignoredImageColumns = attachments.ignoredImageColumns();
    return content;
}

// A shorter form for callers that need no header check; the other settings keep their defaults.
XlsxContent readXlsx(const QByteArray &bytes, const std::function<bool(const QString &)> &isProofHeader, qsizetype maximumRows)
{
    XlsxReading reading;
    reading.isProofHeader = isProofHeader;
    reading.maximumRows = maximumRows;
    return readXlsx(bytes, reading);
}

} // namespace quorvine::office_engine
