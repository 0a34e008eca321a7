/*
 * Stores and finds the cells of one row through small slots sorted by column, each pointing either
 * into the row's single text or into a list of separately held strings. Both set() overloads first
 * put the text somewhere and then call place(), which keeps the slots sorted and handles a
 * repeated column. Replaced texts stay behind until compact() rebuilds both stores and renumbers
 * the slots.
 */
#include "office_engine/sheet/sheet_cells.h"

#include <algorithm>

namespace quorvine::office_engine {

namespace {

// A text this short is copied into the row even when it is shared: its
// characters take no more room than holding the shared string would.
constexpr qsizetype copiedSharedLength = 16;

} // namespace

const SheetCells::Slot *SheetCells::slotAt(qsizetype column) const
{
    const auto found = std::lower_bound(_slots.cbegin(), _slots.cend(), column,
                                        [](const Slot &slot, qsizetype wanted) { return slot.column < wanted; });
    return found != _slots.cend() && found->column == column ? &*found : nullptr;
}

QStringView SheetCells::viewOf(const Slot &slot) const
{
    if (slot.shared)
        return _shared.at(slot.start);
    return QStringView(_text).sliced(slot.start, slot.length);
}

SheetCell SheetCells::cellOf(qsizetype index) const
{
    // Takes a position in _slots, not a column. A shared text is returned without copying its
    // characters, while a stretch of the row's text becomes a new string.
    const Slot &slot = _slots.at(index);
    return SheetCell{slot.numeric, slot.shared ? _shared.at(slot.start) : viewOf(slot).toString()};
}

std::optional<SheetCell> SheetCells::at(qsizetype column) const
{
    const Slot *slot = slotAt(column);
    if (!slot)
        return std::nullopt;
    return cellOf(slot - _slots.constData());
}

void SheetCells::reserve(qsizetype cells, qsizetype characters)
{
    _slots.reserve(cells);
    _text.reserve(characters);
}

SheetCells::Slot SheetCells::store(qsizetype column, bool numeric, QStringView text)
{
    // The offset must be read before the append, because the new text begins where the old one
    // ended.
    const auto start = qint32(_text.size());
    _text.append(text);
    return Slot{start, qint32(text.size()), quint16(column), numeric, false};
}

SheetCells SheetRowBuilder::take()
{
    SheetCells cells;
    if (_source.isNull()) {
        cells._text = QString(reinterpret_cast<const QChar *>(_text.data()), _used);
    } else {
        cells._text = _source;
        cells._shared = std::move(_owned);
        // A moved-from list has no promised content, and slots of the next row count their shared
        // index from 0, so it is emptied explicitly.
        _owned = {};
    }
    // Copying the range gives the row a list of its own, while clear() leaves the builder's
    // capacity for the next row.
    cells._slots = QList<SheetCells::Slot>(_slots.cbegin(), _slots.cend());
    _used = 0;
    _slots.clear();
    return cells;
}

void SheetCells::set(qsizetype column, SheetCell cell)
{
    Q_ASSERT(column >= 0 && column <= 0xffff);
    Slot slot;
    // A row whose text is shared (with the file it was read from, or with
    // a copy of the row) takes a new text apart rather than copy the whole.
    const bool textShared = !_text.isEmpty() && !_text.isDetached();
    // A string of 17 or more characters that someone else also holds is kept as it is; one of 16
    // or fewer, or one held only here, is copied into the row's text.
    if (textShared || (cell.text.size() > copiedSharedLength && !cell.text.isDetached())) {
        slot = Slot{qint32(_shared.size()), qint32(cell.text.size()), quint16(column), cell.numeric, true};
        _shared.append(std::move(cell.text));
    } else {
        slot = store(column, cell.numeric, cell.text);
    }
    place(column, slot);
}

void SheetCells::set(qsizetype column, bool numeric, QStringView text)
{
    Q_ASSERT(column >= 0 && column <= 0xffff);
    if (!_text.isEmpty() && !_text.isDetached()) {
        set(column, SheetCell{numeric, text.toString()});
        return;
    }
    place(column, store(column, numeric, text));
}

void SheetCells::place(qsizetype column, Slot slot)
{
    // Cells nearly always arrive in column order.
    if (_slots.isEmpty() || _slots.last().column < column) {
        _slots.append(slot);
        return;
    }
    const auto found = std::lower_bound(_slots.begin(), _slots.end(), column,
                                        [](const Slot &present, qsizetype wanted) { return present.column < wanted; });
    // The lookup cannot end past the last slot here: the last column is at least the wanted one,
    // or the append above would have returned.
    if (found->column != column) {
        _slots.insert(found, slot);
        return;
    }
    // A column given twice keeps the later cell. What the earlier one held
    // is dropped once it outweighs the rest, so repeats cannot pile up.
    if (found->shared)
        _shared[found->start] = QString();
    else
        _unused += found->length;
    *found = slot;
    // For example, a lone "abcd" replaced by "xy" leaves six characters with four unused; 4 > 3,
    // so compact() cuts the text to "xy".
    if (_unused > _text.size() / 2 || _shared.size() > 2 * _slots.size())
        compact();
}

void SheetCells::compact()
{
    QString text;
    text.reserve(_text.size() - _unused);
    QList<QString> shared;
    for (Slot &slot : _slots) {
        if (slot.shared) {
            // Only strings that a slot still points to move over, so the blanks left by replaced
            // cells vanish and the indexes follow column order.
            shared.append(std::move(_shared[slot.start]));
            slot.start = qint32(shared.size() - 1);
        } else {
            const auto start = qint32(text.size());
            text.append(QStringView(_text).sliced(slot.start, slot.length));
            slot.start = start;
        }
    }
    _text = std::move(text);
    _shared = std::move(shared);
    _unused = 0;
}

QList<std::optional<SheetCell>> SheetCells::toList() const
{
    // Columns 0 and 3 give four entries, with none at 1 and 2.
    QList<std::optional<SheetCell>> list(size());
    for (qsizetype index = 0; index < _slots.size(); ++index)
        list[_slots.at(index).column] = cellOf(index);
    return list;
}

bool operator==(const SheetCells &left, const SheetCells &right)
{
    // Both slot lists are sorted by column without repeats, so comparing them pair by pair is
    // enough.
    if (left._slots.size() != right._slots.size())
        return false;
    for (qsizetype index = 0; index < left._slots.size(); ++index) {
        const SheetCells::Slot &a = left._slots.at(index);
        const SheetCells::Slot &b = right._slots.at(index);
        if (a.column != b.column || a.numeric != b.numeric || left.viewOf(a) != right.viewOf(b))
            return false;
    }
    return true;
}

} // namespace quorvine::office_engine
