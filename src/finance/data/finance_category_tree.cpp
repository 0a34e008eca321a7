#include "finance/data/finance_category_tree.h"

#include <algorithm>
#include <unordered_map>
#include <utility>
#include <vector>

namespace quorvine::finance {

using namespace foundation;

//! The categories in display order as a forest of positions: every category
//! has at most one parent and hangs in exactly one list, loops cut.
struct FinanceCategoryTree::Forest
{
    std::vector<const FinanceCategory *> order;
    std::vector<qsizetype> parent;      // -1 at the top level
    std::vector<qsizetype> firstChild;  // -1 without children
    std::vector<qsizetype> nextSibling; // -1 for the last child
    std::vector<qsizetype> childCount;
    qsizetype parents = 0;
    qsizetype tops = 0;
    //! Holds the records `order` points into.
    QHash<QString, FinanceCategory> records;
};

namespace {

using Forest = FinanceCategoryTree::Forest;

// Ids are checked decimal texts of at most 19 digits without a leading
// zero: as numbers they are found far faster than as texts.
quint64 numberOf(const DomainId &id)
{
    quint64 number = 0;
    for (const QChar digit : id.value())
        number = number * 10 + quint64(digit.unicode() - u'0');
    return number;
}

Forest arrange(const QHash<QString, FinanceCategory> &byCode, const QHash<DomainId, qint64> &sortOrders)
{
    struct Placed
    {
        qint64 position;
        const FinanceCategory *category;
    };
    std::vector<Placed> sorted;
    sorted.reserve(size_t(byCode.size()));
    for (auto it = byCode.cbegin(); it != byCode.cend(); ++it) {
        const auto order = sortOrders.isEmpty() ? sortOrders.cend() : sortOrders.constFind(it->id);
        sorted.push_back({order != sortOrders.cend() ? *order : it->sort, &*it});
    }
    // QString's operator< compares UTF-16 code units, the plain order of codes.
    std::sort(sorted.begin(), sorted.end(), [](const Placed &left, const Placed &right) {
        if (left.position != right.position)
            return left.position < right.position;
        return left.category->code < right.category->code;
    });

    const qsizetype count = qsizetype(sorted.size());
    Forest forest;
    forest.records = byCode;
    forest.order.reserve(size_t(count));
    for (const Placed &placed : sorted)
        forest.order.push_back(placed.category);
    forest.parent.assign(size_t(count), -1);
    forest.firstChild.assign(size_t(count), -1);
    forest.nextSibling.assign(size_t(count), -1);
    forest.childCount.assign(size_t(count), 0);

    // Positions by id; where two categories share an id the first in display
    // order takes the children.
    std::vector<std::pair<quint64, qsizetype>> carriers;
    carriers.reserve(size_t(count));
    for (qsizetype i = 0; i < count; ++i)
        carriers.emplace_back(numberOf(forest.order[size_t(i)]->id), i);
    std::sort(carriers.begin(), carriers.end());
    for (qsizetype i = count - 1; i >= 0; --i) {
        const std::optional<DomainId> &parentId = forest.order[size_t(i)]->parentId;
        if (!parentId)
            continue;
        const quint64 wanted = numberOf(*parentId);
        const auto found = std::lower_bound(carriers.cbegin(), carriers.cend(), std::pair<quint64, qsizetype>(wanted, -1));
        if (found == carriers.cend() || found->first != wanted)
            continue;
        const qsizetype above = found->second;
        forest.parent[size_t(i)] = above;
        forest.nextSibling[size_t(i)] = forest.firstChild[size_t(above)];
        forest.firstChild[size_t(above)] = i;
        if (forest.childCount[size_t(above)]++ == 0)
            ++forest.parents;
    }

    // A known parent takes the child for now; what the top level then does
    // not reach hangs in a loop of parents (a self-parent included) or below
    // one. Each such loop is cut at its first category in display order,
    // which goes to the top level. No step recurses, and each category is
    // climbed over once before it is reached.
    std::vector<bool> reached(size_t(count), false);
    std::vector<qsizetype> stack;
    const auto reachFrom = [&](qsizetype start) {
        reached[size_t(start)] = true;
        stack.push_back(start);
        while (!stack.empty()) {
            const qsizetype at = stack.back();
            stack.pop_back();
            for (qsizetype child = forest.firstChild[size_t(at)]; child >= 0;
                 child = forest.nextSibling[size_t(child)]) {
                if (!reached[size_t(child)]) {
                    reached[size_t(child)] = true;
                    stack.push_back(child);
                }
            }
        }
    };
    for (qsizetype i = 0; i < count; ++i) {
        if (forest.parent[size_t(i)] < 0)
            reachFrom(i);
    }
    // An unreached category's parent is unreached too, so the climb stays
    // among unreached ones until it meets itself: that is a loop.
    std::vector<qsizetype> climbed(size_t(count), -1);
    for (qsizetype i = 0; i < count; ++i) {
        if (reached[size_t(i)])
            continue;
        qsizetype at = i;
        while (climbed[size_t(at)] != i) {
            climbed[size_t(at)] = i;
            at = forest.parent[size_t(at)];
        }
        qsizetype cut = at;
        for (qsizetype member = forest.parent[size_t(at)]; member != at; member = forest.parent[size_t(member)])
            cut = std::min(cut, member);
        // Unlinked from its parent's children, it heads a tree of its own.
        const qsizetype above = forest.parent[size_t(cut)];
        qsizetype *link = &forest.firstChild[size_t(above)];
        while (*link != cut)
            link = &forest.nextSibling[size_t(*link)];
        *link = forest.nextSibling[size_t(cut)];
        if (--forest.childCount[size_t(above)] == 0)
            --forest.parents;
        forest.nextSibling[size_t(cut)] = -1;
        forest.parent[size_t(cut)] = -1;
        reachFrom(cut);
    }
    for (qsizetype i = 0; i < count; ++i)
        forest.tops += forest.parent[size_t(i)] < 0 ? 1 : 0;
    return forest;
}

//! A plain FNV-1a over the UTF-16 units, enough for counting repeated labels.
struct LabelHash
{
    size_t operator()(const QString &text) const noexcept
    {
        quint64 hash = 14695981039346656037ull;
        for (const QChar unit : text)
            hash = (hash ^ unit.unicode()) * 1099511628211ull;
        return size_t(hash);
    }
};

} // namespace

QList<FinanceCategory> FinanceCategoryChildren::of(const std::optional<DomainId> &parent) const
{
    return parent ? byParent.value(*parent) : roots;
}

FinanceCategoryTree::FinanceCategoryTree(QList<FinanceCategory> categories)
    : _categories(std::move(categories))
{
    for (const FinanceCategory &category : std::as_const(_categories)) {
        _byCode.insert(category.code, category);
        _byId.insert(category.id, category);
    }
    // The entries point into _byCode, which copies of this tree share.
    _forest = std::make_shared<const Forest>(arrange(_byCode, {}));
}

FinanceCategoryChildren FinanceCategoryTree::childrenByParent(const QHash<DomainId, qint64> &sortOrders) const
{
    FinanceCategoryChildren children;
    if (!_forest)
        return children;
    std::optional<Forest> overridden;
    if (!sortOrders.isEmpty())
        overridden.emplace(arrange(_byCode, sortOrders));
    const Forest &forest = overridden ? *overridden : *_forest;
    const qsizetype count = qsizetype(forest.order.size());
    children.roots.reserve(forest.tops);
    children.byParent.reserve(forest.parents);
    for (qsizetype i = 0; i < count; ++i) {
        if (forest.parent[size_t(i)] < 0)
            children.roots.append(*forest.order[size_t(i)]);
        if (forest.firstChild[size_t(i)] < 0)
            continue;
        QList<FinanceCategory> below;
        below.reserve(forest.childCount[size_t(i)]);
        for (qsizetype child = forest.firstChild[size_t(i)]; child >= 0; child = forest.nextSibling[size_t(child)])
            below.append(*forest.order[size_t(child)]);
        children.byParent.insert(forest.order[size_t(i)]->id, std::move(below));
    }
    return children;
}

QList<FinanceCategoryOption> FinanceCategoryTree::options(const std::optional<DomainId> &excludeBranch,
                                                          const QString &separator) const
{
    return walk(excludeBranch, separator, false);
}

QList<FinanceCategoryOption> FinanceCategoryTree::optionsById(const std::optional<DomainId> &excludeBranch,
                                                              const QString &separator) const
{
    return walk(excludeBranch, separator, true);
}

QList<FinanceCategoryOption> FinanceCategoryTree::walk(const std::optional<DomainId> &excludeBranch,
                                                       const QString &separator, bool keyById) const
{
    if (!_forest)
        return {};
    const Forest &forest = *_forest;
    const qsizetype count = qsizetype(forest.order.size());

    // An explicit stack instead of recursion: a chain of ten thousand parents
    // stays off the call stack. Children are pushed in reverse so that they
    // pop in display order.
    std::vector<qsizetype> stack;
    std::vector<qsizetype> children;
    for (qsizetype i = count - 1; i >= 0; --i) {
        if (forest.parent[size_t(i)] < 0)
            stack.push_back(i);
    }
    std::vector<bool> visited(size_t(count), false);
    std::vector<QString> paths(static_cast<size_t>(count));
    QList<FinanceCategoryOption> options;
    options.reserve(count);
    QList<const FinanceCategory *> walked;
    walked.reserve(count);
    std::unordered_map<QString, int, LabelHash> occurrences;
    occurrences.reserve(size_t(count));
    while (!stack.empty()) {
        const qsizetype at = stack.back();
        stack.pop_back();
        const FinanceCategory &category = *forest.order[size_t(at)];
        if (visited[size_t(at)] || (excludeBranch && category.id == *excludeBranch))
            continue;
        visited[size_t(at)] = true;
        const qsizetype above = forest.parent[size_t(at)];
        QString path = above < 0 ? category.label() : paths[size_t(above)] + separator + category.label();
        ++occurrences[path];
        options.append({keyById ? category.id.value() : category.code, path});
        walked.append(&category);
        paths[size_t(at)] = std::move(path);

        children.clear();
        for (qsizetype child = forest.firstChild[size_t(at)]; child >= 0; child = forest.nextSibling[size_t(child)])
            children.push_back(child);
        stack.insert(stack.end(), children.rbegin(), children.rend());
    }

    for (qsizetype i = 0; i < options.size(); ++i) {
        if (occurrences[options[i].label] > 1)
            options[i].label += QStringLiteral("（") + walked[i]->code + QStringLiteral("）");
    }
    return options;
}

} // namespace quorvine::finance
