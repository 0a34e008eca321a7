#pragma once

#include "office_engine/sheet/sheet_row.h"

#include <QList>
#include <QString>
#include <QStringView>

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <functional>
#include <iterator>
#include <optional>
#include <utility>
#include <vector>

namespace quorvine::office_engine {

//! The cells of one spreadsheet row by 0-based column, holding only the
//! present ones in column order, so a row with one cell far to the right
//! costs one cell. Beside a small entry per cell, the texts of a row live
//! back to back in one string, or are stretches of the text the row was read
//! from (shared with it), so a row costs at most two allocations however many
//! cells it has; a long text shared with others (a workbook's shared string)
//! is held shared instead of copied. Columns run from 0 to 65535 (a sheet
//! has 16,384).
class SheetCells
{
    friend class SheetRowBuilder;

    struct Slot
    {
        qint32 start; // into the row's text, or into the shared texts
        qint32 length;
        quint16 column;
        bool numeric;
        bool shared;
    };
    static_assert(sizeof(Slot) == 12);

public:
    //! One past the column of the last present cell (0 for no cells).
    qsizetype size() const { return _slots.isEmpty() ? 0 : qsizetype(_slots.last().column) + 1; }
    bool isEmpty() const { return _slots.isEmpty(); }
    //! How many cells are present.
    qsizetype count() const { return _slots.size(); }
    bool contains(qsizetype column) const { return slotAt(column) != nullptr; }
    //! The cell in that column, or none.
    std::optional<SheetCell> at(qsizetype column) const;
    //! Room for `cells` cells holding `characters` characters in all.
    void reserve(qsizetype cells, qsizetype characters);
    //! The characters of the row's text (all of a source it shares), a hint
    //! to reserve the next row.
    qsizetype characters() const { return _text.size(); }
    //! Puts the cell in its column, replacing one there.
    void set(qsizetype column, SheetCell cell);
    //! The same for a cell whose text is copied into the row.
    void set(qsizetype column, bool numeric, QStringView text);

    //! The present cells with their columns, in column order, read as
    //! (column, cell) pairs.
    class Entries
    {
    public:
        class const_iterator
        {
        public:
            using iterator_category = std::input_iterator_tag; // cells are made as they are read
            using value_type = std::pair<qsizetype, SheetCell>;
            using difference_type = std::ptrdiff_t;
            using pointer = void;
            using reference = value_type;

            value_type operator*() const { return {qsizetype(_cells->_slots.at(_index).column), _cells->cellOf(_index)}; }
            const_iterator &operator++()
            {
                ++_index;
                return *this;
            }
            const_iterator operator++(int)
            {
                const const_iterator before = *this;
                ++_index;
                return before;
            }
            friend bool operator==(const const_iterator &, const const_iterator &) = default;

        private:
            friend class Entries;
            const_iterator(const SheetCells *cells, qsizetype index)
                : _cells(cells)
                , _index(index)
            {
            }
            const SheetCells *_cells = nullptr;
            qsizetype _index = 0;
        };

        const_iterator begin() const { return {_cells, 0}; }
        const_iterator end() const { return {_cells, _cells->count()}; }
        qsizetype size() const { return _cells->count(); }

    private:
        friend class SheetCells;
        explicit Entries(const SheetCells *cells)
            : _cells(cells)
        {
        }
        const SheetCells *_cells;
    };
    Entries entries() const { return Entries(this); }

    //! Every column up to the last present cell, an empty one as none.
    QList<std::optional<SheetCell>> toList() const;

    //! Equal when the same columns hold the same cells, however they are held.
    friend bool operator==(const SheetCells &left, const SheetCells &right);

private:
    const Slot *slotAt(qsizetype column) const;
    QStringView viewOf(const Slot &slot) const;
    SheetCell cellOf(qsizetype index) const;
    Slot store(qsizetype column, bool numeric, QStringView text);
    void place(qsizetype column, Slot slot);
    void compact();

    QString _text;
    QList<Slot> _slots;
    QList<QString> _shared;
    qsizetype _unused = 0; // characters of replaced cells still in _text
};

//! Gathers the cells of one row after another in buffers kept from row to
//! row, and hands each row out in exactly the room it needs. Given the text
//! the cells are read from, a cell whose text is a stretch of it is held as
//! that stretch: the rows share the text's storage, and a row costs one
//! allocation. Otherwise the texts are copied, two allocations per row.
class SheetRowBuilder
{
public:
    SheetRowBuilder() = default;
    explicit SheetRowBuilder(const QString &source)
        : _source(source)
    {
    }

    bool isEmpty() const { return _slots.empty(); }
    //! Adds a cell right of every one added since the last take().
    void append(qsizetype column, bool numeric, QStringView text)
    {
        Q_ASSERT(column <= 0xffff && (_slots.empty() || _slots.back().column < column));
        const qsizetype length = text.size();
        if (!_source.isNull()) {
            const std::less<const QChar *> before;
            const QChar *const source = _source.constData();
            if (!before(text.data(), source) && !before(source + _source.size(), text.data() + length)) {
                _slots.push_back(SheetCells::Slot{qint32(text.data() - source), qint32(length), quint16(column), numeric, false});
            } else {
                _slots.push_back(SheetCells::Slot{qint32(_owned.size()), qint32(length), quint16(column), numeric, true});
                _owned.append(text.toString());
            }
            return;
        }
        if (length > qsizetype(_text.size()) - _used)
            _text.resize(std::max(2 * _text.size(), std::size_t(_used + length)));
        std::memcpy(_text.data() + _used, text.data(), std::size_t(length) * sizeof(char16_t));
        _slots.push_back(SheetCells::Slot{qint32(_used), qint32(length), quint16(column), numeric, false});
        _used += length;
    }
    //! The cells added since the last take().
    SheetCells take();

private:
    QString _source;
    QList<QString> _owned; // texts that are not stretches of the source
    std::vector<char16_t> _text;
    qsizetype _used = 0;
    std::vector<SheetCells::Slot> _slots;
};

//! One non-empty row of a spreadsheet and its 1-based sheet row number.
struct SpreadsheetRow
{
    SheetCells cells;
    qint64 number = 0;

    friend bool operator==(const SpreadsheetRow &, const SpreadsheetRow &) = default;
};

} // namespace quorvine::office_engine
