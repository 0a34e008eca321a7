#include "office_engine/csv/csv_reader.h"

#include "foundation/failure.h"

#include <QStringDecoder>

#include <unicode/ucnv.h>
#include <unicode/utypes.h>

#include <algorithm>
#include <memory>
#include <optional>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace quorvine::office_engine {

using foundation::FormatFailure;

namespace {

constexpr qint64 largestInput = qint64(2) * 1024 * 1024 * 1024; // ICU counts in int32_t
constexpr qsizetype longestField = 32767;
constexpr qsizetype widestRecord = 16384;

struct ConverterCloser
{
    void operator()(UConverter *converter) const { ucnv_close(converter); }
};

bool isEncodingError(UErrorCode status)
{
    return status == U_INVALID_CHAR_FOUND || status == U_ILLEGAL_CHAR_FOUND || status == U_TRUNCATED_CHAR_FOUND;
}

[[noreturn]] void failIcu(const char *step, UErrorCode status)
{
    throw foundation::Failure(QStringLiteral("ICU %1 failed: %2").arg(QLatin1String(step), QLatin1String(u_errorName(status))));
}

constexpr char byteOrderMark[] = "\xef\xbb\xbf";

bool isContinuationByte(char byte)
{
    return (uchar(byte) & 0xc0) == 0x80;
}

// The text of strict UTF-8, or none for ill-formed input (a truncated tail,
// an encoded surrogate, an overlong form, a code point past U+10FFFF). Qt's
// fast decoder puts U+FFFD for every such sequence, so a text without one
// came from well-formed bytes, and one with U+FFFD from ill-formed bytes
// unless the file holds U+FFFD itself: only then is it decoded again, by
// the stateless decoder, which counts the errors. The bytes are decoded in
// pieces that stay in cache while they are checked, and the first piece
// with an error ends the attempt. A byte-order mark stays in the text.
std::optional<QString> decodeUtf8(const QByteArray &bytes)
{
    constexpr qsizetype piece = 16 * 1024;
    const QByteArrayView all(bytes);
    QString text;
    text.reserve(all.size());
    // The fast decoder drops a mark that opens what it is given.
    if (all.startsWith(byteOrderMark))
        text.append(QChar::ByteOrderMark);
    for (qsizetype from = 0; from < all.size();) {
        qsizetype to = std::min(all.size(), from + piece);
        if (to < all.size()) {
            // A piece never ends inside a sequence, nor does one open with
            // a mark, which would be dropped.
            for (int back = 0; back < 3 && isContinuationByte(all[to]); ++back)
                --to;
            while (all.sliced(to).startsWith(byteOrderMark))
                to += 3;
        }
        const QString decoded = QString::fromUtf8(all.sliced(from, to - from));
        if (decoded.contains(QChar::ReplacementCharacter)) {
            if (!all.contains("\xef\xbf\xbd"))
                return std::nullopt;
            QStringDecoder decoder(QStringDecoder::Utf8,
                                   QStringDecoder::Flag::Stateless | QStringDecoder::Flag::ConvertInitialBom);
            text = decoder.decode(bytes);
            if (decoder.hasError())
                return std::nullopt;
            return text;
        }
        text.append(decoded);
        from = to;
    }
    return text;
}

// The text in `encoding`, or none when the bytes are not valid in it. One
// pass into room for one unit per byte, which GB18030 never exceeds (every
// unit takes at least one byte, a surrogate pair four); a preflight would
// cost a second full conversion.
std::optional<QString> decodeStrictly(const char *encoding, const QByteArray &bytes)
{
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<UConverter, ConverterCloser> converter(ucnv_open(encoding, &status));
    if (U_FAILURE(status))
        failIcu("ucnv_open", status);
    ucnv_setToUCallBack(converter.get(), UCNV_TO_U_CALLBACK_STOP, nullptr, nullptr, nullptr, &status);
    if (U_FAILURE(status))
        failIcu("ucnv_setToUCallBack", status);
    if (bytes.isEmpty())
        return QString();

    const auto length = int32_t(bytes.size());
    QString text(length, Qt::Uninitialized);
    const int32_t units = ucnv_toUChars(converter.get(), reinterpret_cast<UChar *>(text.data()), length,
                                        bytes.constData(), length, &status);
    if (isEncodingError(status))
        return std::nullopt;
    // A text that fills the room exactly has no terminator, which is no failure.
    if (U_FAILURE(status))
        failIcu("ucnv_toUChars", status);
    text.truncate(units);
    return text;
}

bool endsUnquotedRun(char16_t character)
{
    return character == u'"' || character == u',' || character == u'\n' || character == u'\r';
}

// The first quote, comma or line break from `position` on, else `end`.
// Eight characters are tested at a time where the processor allows.
const QChar *unquotedRunEnd(const QChar *position, const QChar *const end)
{
#if defined(__SSE2__)
    const __m128i quote = _mm_set1_epi16('"');
    const __m128i comma = _mm_set1_epi16(',');
    const __m128i feed = _mm_set1_epi16('\n');
    const __m128i carriage = _mm_set1_epi16('\r');
    while (end - position >= 8) {
        const __m128i units = _mm_loadu_si128(reinterpret_cast<const __m128i *>(position));
        const __m128i found = _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi16(units, quote), _mm_cmpeq_epi16(units, comma)),
                                           _mm_or_si128(_mm_cmpeq_epi16(units, feed), _mm_cmpeq_epi16(units, carriage)));
        if (const int mask = _mm_movemask_epi8(found))
            return position + __builtin_ctz(unsigned(mask)) / 2;
        position += 8;
    }
#endif
    while (position != end && !endsUnquotedRun(position->unicode()))
        ++position;
    return position;
}

bool isBlank(QStringView text)
{
    for (const QChar character : text) {
        // Nothing past the ideographic space is white space; most cells
        // start with such a character or with a printable ASCII one.
        if (character.unicode() > 0x3000 || !character.isSpace())
            return false;
    }
    return true;
}

[[noreturn]] void failOversized()
{
    throw FormatFailure(QStringLiteral("CSV 单元格过长或列数过多，请检查引号是否成对"));
}

class RecordSplitter
{
public:
    RecordSplitter(const QString &text, qsizetype maximumRows)
        : _maximumRows(maximumRows)
        , _cells(text)
    {
    }

    //! Adds characters of the text to the field. A field of one stretch of
    //! the text (nearly every quoted one) stays that stretch; only a field of
    //! several pieces (around a doubled quote) is copied together.
    void appendToField(const QChar *characters, qsizetype count)
    {
        if (count == 0)
            return;
        if (count > longestField - fieldSize())
            failOversized();
        if (fieldSize() == 0) {
            _stretch = QStringView(characters, count);
            return;
        }
        if (!_stretch.isEmpty()) {
            _field.append(_stretch);
            _stretch = {};
        }
        _field.append(characters, count);
    }

    //! Ends a field that is exactly these characters, unquoted.
    void endPlainField(const QChar *characters, qsizetype count)
    {
        if (fieldSize() > 0 || count == 0) {
            appendToField(characters, count);
            endField();
            return;
        }
        if (count > longestField)
            failOversized();
        _appendCell(QStringView(characters, count));
    }

    //! Ends `count` empty unquoted fields in a row (a run of commas).
    void endBlankFields(qsizetype count)
    {
        if (fieldSize() > 0) {
            endField();
            --count;
        }
        if (count > widestRecord - _column)
            failOversized();
        _column += count;
    }

    void endField()
    {
        _appendCell(_stretch.isEmpty() ? QStringView(_field) : _stretch);
        _stretch = {};
        _field.resize(0); // keeps the capacity for the next field
    }

    void endRecord(qint64 startLine)
    {
        endField();
        if (_anyCell) {
            if (_rows.size() >= _maximumRows)
                throw FormatFailure(QStringLiteral("表格超过 %1 行，请拆分后再导入").arg(_maximumRows));
            _rows.append(SpreadsheetRow{_cells.take(), startLine});
        }
        _column = 0;
        _anyCell = false;
    }

    bool recordStarted() const { return fieldSize() > 0 || _column > 0; }

    QList<SpreadsheetRow> takeRows() { return std::move(_rows); }

private:
    qsizetype fieldSize() const { return _stretch.size() + _field.size(); }

    void _appendCell(QStringView text)
    {
        // Only present cells are stored: a record of thousands of commas
        // costs its one filled cell, not a slot for every blank one.
        const qsizetype column = _column++;
        if (column >= widestRecord)
            failOversized();
        if (isBlank(text))
            return;
        _cells.append(column, false, text);
        _anyCell = true;
    }

    qsizetype _maximumRows;
    QStringView _stretch; // the field while it is one stretch of the text
    QString _field;       // else the field's pieces copied together
    SheetRowBuilder _cells;
    qsizetype _column = 0; // of the next field
    bool _anyCell = false;
    QList<SpreadsheetRow> _rows;
};

} // namespace

QString decodeCsv(const QByteArray &bytes)
{
    if (bytes.size() >= largestInput)
        throw FormatFailure(QStringLiteral("文件过大，请拆分后再导入"));
    if (std::optional<QString> text = decodeUtf8(bytes))
        return *std::move(text);
    if (std::optional<QString> text = decodeStrictly("GB18030", bytes))
        return *std::move(text);
    throw FormatFailure(QStringLiteral("CSV 编码无效，请使用 UTF-8、GBK 或 GB18030"));
}

QList<SpreadsheetRow> csvRows(const QString &text, qsizetype maximumRows)
{
    const QChar *position = text.constData();
    const QChar *const end = position + text.size();
    if (position != end && *position == QChar(0xFEFF))
        ++position;

    RecordSplitter splitter(text, maximumRows);
    qint64 line = 1;
    qint64 recordLine = 1;
    bool quoted = false;
    while (position != end) {
        if (quoted) {
            // Everything up to the next quote is the field's text, line
            // breaks included; only a line feed counts as a new line.
            const QChar *run = position;
            while (run != end && *run != u'"') {
                if (*run == u'\n')
                    ++line;
                ++run;
            }
            splitter.appendToField(position, run - position);
            position = run;
            if (position == end)
                break;
            if (position + 1 != end && position[1] == u'"') {
                splitter.appendToField(position, 1);
                position += 2;
            } else {
                quoted = false;
                ++position;
            }
            continue;
        }
        if (!splitter.recordStarted()) {
            // Blank lines close records of one empty cell, which are dropped:
            // only the numbering moves, so floods of them stay cheap.
            while (position != end && (*position == u'\n' || *position == u'\r')) {
                if (*position == u'\r' && position + 1 != end && position[1] == u'\n')
                    ++position;
                ++position;
                recordLine = ++line;
            }
            if (position == end)
                break;
        }
        const QChar *run = unquotedRunEnd(position, end);
        if (run == position && run != end && *run == u',') {
            // Wide exports end records with thousands of empty fields: the
            // run is counted, not split field by field.
            while (run != end && *run == u',')
                ++run;
            splitter.endBlankFields(run - position);
            position = run;
            continue;
        }
        if (run != end && *run == u',') {
            // The common case: a whole unquoted field, copied once.
            splitter.endPlainField(position, run - position);
            position = run + 1;
            continue;
        }
        splitter.appendToField(position, run - position);
        position = run;
        if (position == end)
            break;
        const QChar character = *position++;
        if (character == u'"') {
            quoted = true;
        } else {
            if (character == u'\r' && position != end && *position == u'\n')
                ++position;
            splitter.endRecord(recordLine);
            ++line;
            recordLine = line;
        }
    }
    if (splitter.recordStarted())
        splitter.endRecord(recordLine);
    return splitter.takeRows();
}

} // namespace quorvine::office_engine
