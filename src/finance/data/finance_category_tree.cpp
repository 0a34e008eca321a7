#include "finance/data/finance_category_tree.h"

#include <QSet>

#include <algorithm>
#include <utility>

namespace quorvine::finance {

using namespace foundation;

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
}

FinanceCategoryChildren FinanceCategoryTree::childrenByParent(const QHash<DomainId, qint64> &sortOrders) const
{
    struct Placed
    {
        qint64 position;
        const FinanceCategory *category;
    };
    QList<Placed> sorted;
    sorted.reserve(_byCode.size());
    for (auto it = _byCode.cbegin(); it != _byCode.cend(); ++it) {
        const auto order = sortOrders.constFind(it->id);
        sorted.append({order != sortOrders.cend() ? *order : it->sort, &*it});
    }
    // QString's operator< compares UTF-16 code units, the plain order of codes.
    std::sort(sorted.begin(), sorted.end(), [](const Placed &left, const Placed &right) {
        if (left.position != right.position)
            return left.position < right.position;
        return left.category->code < right.category->code;
    });

    // A known parent takes the child for now; what the top level then does not
    // reach hangs in a loop of parents (a self-parent included) or below one.
    // Each such loop is cut at its first category in display order, which goes
    // to the top level, until everything is reached. No step recurses, and
    // each category is climbed over once before it is reached.
    const qsizetype count = sorted.size();
    QHash<DomainId, qsizetype> carrier;
    carrier.reserve(count);
    // Where two categories share an id the first in display order climbs.
    for (qsizetype i = count - 1; i >= 0; --i)
        carrier.insert(sorted[i].category->id, i);
    QList<bool> top(count, false);
    QList<qsizetype> parentOf(count, -1);
    QHash<DomainId, QList<qsizetype>> below;
    for (qsizetype i = 0; i < count; ++i) {
        const FinanceCategory &category = *sorted[i].category;
        const auto parent = category.parentId ? carrier.constFind(*category.parentId) : carrier.cend();
        if (parent != carrier.cend()) {
            below[*category.parentId].append(i);
            parentOf[i] = *parent;
        } else {
            top[i] = true;
        }
    }
    QList<bool> reached(count, false);
    QList<qsizetype> stack;
    const auto reachFrom = [&](qsizetype start) {
        reached[start] = true;
        stack.append(start);
        while (!stack.isEmpty()) {
            const auto children = below.constFind(sorted[stack.takeLast()].category->id);
            if (children == below.cend())
                continue;
            for (const qsizetype child : *children) {
                if (!reached[child]) {
                    reached[child] = true;
                    stack.append(child);
                }
            }
        }
    };
    for (qsizetype i = 0; i < count; ++i) {
        if (top[i] && !reached[i])
            reachFrom(i);
    }
    // An unreached category's parent carriers are all unreached too, so the
    // climb stays among unreached ones until it meets itself: that is a loop.
    QList<qsizetype> climbed(count, -1);
    for (qsizetype i = 0; i < count; ++i) {
        if (reached[i])
            continue;
        qsizetype at = i;
        while (climbed[at] != i) {
            climbed[at] = i;
            at = parentOf[at];
        }
        qsizetype cut = at;
        for (qsizetype member = parentOf[at]; member != at; member = parentOf[member])
            cut = std::min(cut, member);
        top[cut] = true;
        reachFrom(cut);
    }

    FinanceCategoryChildren children;
    for (qsizetype i = 0; i < count; ++i) {
        const FinanceCategory &category = *sorted[i].category;
        if (top[i])
            children.roots.append(category);
        else
            children.byParent[*category.parentId].append(category);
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
    const FinanceCategoryChildren children = childrenByParent();

    struct Visit
    {
        const FinanceCategory *category;
        bool top;
        QString parentPath;
    };
    // An explicit stack instead of recursion: a chain of ten thousand parents
    // stays off the call stack. Children are pushed in reverse so that they
    // pop in display order.
    QList<Visit> stack;
    for (auto it = children.roots.crbegin(); it != children.roots.crend(); ++it)
        stack.append({&*it, true, QString()});

    // Codes are unique among the walked categories, so each is visited once
    // even where two of them share an id and with it a list of children.
    QSet<QString> visited;
    QList<FinanceCategoryOption> options;
    QHash<QString, int> occurrences;
    QList<QString> codes;
    while (!stack.isEmpty()) {
        const Visit visit = stack.takeLast();
        const FinanceCategory &category = *visit.category;
        if ((excludeBranch && category.id == *excludeBranch) || visited.contains(category.code))
            continue;
        visited.insert(category.code);
        const QString path
            = visit.top ? category.label() : visit.parentPath + separator + category.label();
        options.append({keyById ? category.id.value() : category.code, path});
        codes.append(category.code);
        ++occurrences[path];

        const auto below = children.byParent.constFind(category.id);
        if (below == children.byParent.cend())
            continue;
        for (auto it = below->crbegin(); it != below->crend(); ++it)
            stack.append({&*it, false, path});
    }

    for (qsizetype i = 0; i < options.size(); ++i) {
        if (occurrences.value(options[i].label) > 1)
            options[i].label += QStringLiteral("（") + codes[i] + QStringLiteral("）");
    }
    return options;
}

} // namespace quorvine::finance
