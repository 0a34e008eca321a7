#pragma once

#include <QChar>
#include <QList>
#include <QString>

#include <algorithm>
#include <utility>
#include <vector>

namespace quorvine::tenancy {

//! The sort initial of a module name: the first letter of its trimmed name
//! converted to pinyin and upper-cased when that is an ASCII capital A-Z,
//! otherwise "~" (digits, symbols, emoji, characters without a reading and
//! empty names), which sorts after every letter.
QChar moduleNameInitial(const QString &name);

//! `items` ordered by the pinyin initial of their names, compared by UTF-16
//! code unit; items of one initial keep their input order.
template<typename T, typename NameOf>
QList<T> orderModulesByName(const QList<T> &items, NameOf nameOf)
{
    std::vector<std::pair<char16_t, qsizetype>> keyed;
    keyed.reserve(static_cast<std::size_t>(items.size()));
    for (qsizetype i = 0; i < items.size(); ++i)
        keyed.emplace_back(moduleNameInitial(nameOf(items.at(i))).unicode(), i);
    std::stable_sort(keyed.begin(), keyed.end(),
                     [](const auto &left, const auto &right) { return left.first < right.first; });
    QList<T> ordered;
    ordered.reserve(items.size());
    for (const auto &[initial, index] : keyed)
        ordered.append(items.at(index));
    return ordered;
}

} // namespace quorvine::tenancy
