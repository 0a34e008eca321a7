/*
 * Flattens a category subtree into a list of ids by walking the child index with an explicit
 * stack, and picks the account text to show for a party.
 */
#include "finance/ui/flows/flow_branch.h"

#include <QSet>

#include <vector>

namespace quorvine::finance {

using foundation::DomainId;

QList<DomainId> branch(const FinanceCategoryChildren &children, const DomainId &category)
{
    QList<DomainId> ids;
    QSet<DomainId> visited;
    std::vector<DomainId> stack{category};
    while (!stack.empty()) {
        const DomainId at = stack.back();
        stack.pop_back();
        if (visited.contains(at))
            continue;
        visited.insert(at);
        ids.append(at);
        const auto below = children.byParent.constFind(at);
        if (below == children.byParent.cend())
            continue;
        // Children are pushed last to first so that they pop in stored order: A with children B
        // and C gives A, B, C.
        for (auto it = below->crbegin(); it != below->crend(); ++it) {
            if (!visited.contains(it->id))
                stack.push_back(it->id);
        }
    }
    return ids;
}

QString partyAccount(const QString &account, const QString &fallback)
{
    return account.trimmed().isEmpty() ? fallback : account;
}

} // namespace quorvine::finance
