#pragma once

#include <QList>
#include <QSet>

#include <initializer_list>

namespace quorvine::tenancy {

//! A set that remembers the order of first insertion: a repeated value keeps
//! its first place. Role ids and permission codes travel in this order, so
//! equality compares the order too.
template<typename T>
class OrderedSet
{
public:
    OrderedSet() = default;
    OrderedSet(std::initializer_list<T> values)
    {
        for (const T &value : values)
            insert(value);
    }
    explicit OrderedSet(const QList<T> &values)
    {
        for (const T &value : values)
            insert(value);
    }

    //! False when the value was already there (its place does not change).
    bool insert(const T &value)
    {
        if (_index.contains(value))
            return false;
        _index.insert(value);
        _values.append(value);
        return true;
    }
    bool contains(const T &value) const { return _index.contains(value); }
    qsizetype size() const { return _values.size(); }
    bool isEmpty() const { return _values.isEmpty(); }
    //! The values in order of first insertion.
    const QList<T> &values() const { return _values; }

    auto begin() const { return _values.cbegin(); }
    auto end() const { return _values.cend(); }

    friend bool operator==(const OrderedSet &left, const OrderedSet &right) { return left._values == right._values; }

private:
    QList<T> _values;
    QSet<T> _index;
};

} // namespace quorvine::tenancy
