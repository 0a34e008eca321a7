#pragma once

#include "finance/data/finance_category.h"

#include <QHash>
#include <QList>
#include <QString>

#include <memory>
#include <optional>

namespace quorvine::finance {

//! Children of each parent in display order; parents without children have no
//! entry in byParent.
struct FinanceCategoryChildren
{
    QList<FinanceCategory> roots;
    QHash<foundation::DomainId, QList<FinanceCategory>> byParent;

    //! The children of `parent`, the top level for none.
    QList<FinanceCategory> of(const std::optional<foundation::DomainId> &parent) const;
};

//! One entry of a category choice: the category's code or id text and its
//! path label.
struct FinanceCategoryOption
{
    QString key;
    QString label;

    friend bool operator==(const FinanceCategoryOption &, const FinanceCategoryOption &) = default;
};

//! The whole category set of one reply. Nothing here recurses, so loops of
//! parents and very deep chains are harmless.
class FinanceCategoryTree
{
public:
    FinanceCategoryTree() = default;
    //! Indexes `categories` in list order: a later code replaces an earlier
    //! one in byCode; byId keeps every id.
    explicit FinanceCategoryTree(QList<FinanceCategory> categories);

    const QList<FinanceCategory> &categories() const { return _categories; }
    const QHash<QString, FinanceCategory> &byCode() const { return _byCode; }
    const QHash<foundation::DomainId, FinanceCategory> &byId() const { return _byId; }

    //! One category per code, ordered by position (the `sortOrders` entry of its
    //! id, else its sort), then by code in code-unit order, under its parent
    //! when one of these categories carries the parent id and at the top level
    //! otherwise. A category the top level would not reach that way (a
    //! self-parent, a loop of parents) goes to the top level too: the first of
    //! each loop in that order, which cuts the loop there. So every category
    //! appears exactly once.
    FinanceCategoryChildren childrenByParent(const QHash<foundation::DomainId, qint64> &sortOrders = {}) const;
    //! Code to path label, depth first in childrenByParent order (so every
    //! category, loops cut), without the branch of `excludeBranch`. A path
    //! label that occurs more than once gains "（code）".
    QList<FinanceCategoryOption> options(const std::optional<foundation::DomainId> &excludeBranch = std::nullopt,
                                         const QString &separator = QStringLiteral(" / ")) const;
    //! The same entries keyed by the id text.
    QList<FinanceCategoryOption> optionsById(const std::optional<foundation::DomainId> &excludeBranch = std::nullopt,
                                             const QString &separator = QStringLiteral(" / ")) const;

    struct Forest;

private:
    QList<FinanceCategoryOption> walk(const std::optional<foundation::DomainId> &excludeBranch,
                                      const QString &separator, bool keyById) const;

    QList<FinanceCategory> _categories;
    QHash<QString, FinanceCategory> _byCode;
    QHash<foundation::DomainId, FinanceCategory> _byId;
    //! The display order without overrides, arranged once: screens ask for
    //! rows and options of one reply many times. Immutable, so copies share it.
    std::shared_ptr<const Forest> _forest;
};

} // namespace quorvine::finance
