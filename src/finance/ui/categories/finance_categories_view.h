#pragma once

#include "finance/data/finance_category.h"
#include "finance/data/finance_category_tree.h"
#include "finance/models/categories/finance_icon_catalog.h"

#include <QHash>
#include <QList>
#include <QPointer>
#include <QSet>
#include <QWidget>

#include <optional>

class QLabel;

namespace quorvine::foundation {
class ActionButton;
class EndDrawerHost;
class ImageCache;
class ManagementTable;
class WorkPanel;
} // namespace quorvine::foundation

namespace quorvine::finance {

class CategoriesContent;
class CategoryDrawer;
class FinanceCategoriesViewModel;
class FinanceIconSelection;

//! One shown row of the category table.
struct CategoryRow
{
    FinanceCategory category;
    int depth = 0;
    bool hasChildren = false;
};

//! Rows of `children` from the top level down, each parent followed by its
//! children only when it is in `expanded`.
QList<CategoryRow> categoryRows(const FinanceCategoryChildren &children, const QSet<foundation::DomainId> &expanded);

//! The category management page: the tenant's categories as a collapsible
//! tree table with icon cells, row actions and sibling reordering by drag,
//! and the side drawer that creates and edits a category. The page host owns
//! and disposes the view model.
class FinanceCategoriesView : public QWidget
{
    Q_OBJECT

public:
    static inline const QString addKey = QStringLiteral("category-add");
    static inline const QString tableKey = QStringLiteral("category-table");
    static inline const QString emptyKey = QStringLiteral("category-empty");
    static QString rowKey(const FinanceCategory &category);
    static QString expandKey(const FinanceCategory &category);
    static QString editKey(const FinanceCategory &category);
    static QString deleteKey(const FinanceCategory &category);
    static QString deleteQuestion(const FinanceCategory &category);
    static QString dragHint(const FinanceCategory &category);

    //! `header` (the host's title row) is taken over; `images` must outlive the page.
    FinanceCategoriesView(FinanceCategoriesViewModel *viewModel, QWidget *header, foundation::ImageCache *images,
                          QWidget *parent = nullptr);
    ~FinanceCategoriesView() override;

    FinanceCategoriesViewModel *viewModel() const { return _viewModel; }
    foundation::EndDrawerHost *drawerHost() const { return _host; }
    foundation::WorkPanel *panel() const { return _panel; }
    //! The table, or null while it is not shown.
    foundation::ManagementTable *table() const;
    //! The open drawer, or null.
    CategoryDrawer *drawer() const;
    const QList<CategoryRow> &rows() const { return _rows; }
    const QSet<foundation::DomainId> &expanded() const { return _expanded; }

    //! Opens the drawer on `category`, or on a new one.
    void openEditor(std::optional<FinanceCategory> category);
    void toggleExpanded(const foundation::DomainId &id);

private:
    friend class CategoriesContent;

    //! What the table shows; the table is built again only when it changes.
    struct Shown
    {
        QList<FinanceCategory> categories;
        QSet<foundation::DomainId> expanded;
        QHash<foundation::DomainId, qint64> pending;
        bool enabled = false;
        FinanceIconCatalog::Icons icons; //!< only without write: the plain icons read the catalog

        bool operator==(const Shown &) const = default;
    };

    void syncPage();
    void syncTable(foundation::ManagementTable *table, QLabel *empty);
    bool writeEnabled() const;
    FinanceIconSelection *cellSelection(const FinanceCategory &category);
    void restoreCellChoices();
    void dropCellSelections(const QSet<foundation::DomainId> &keep);
    void confirmDelete(QWidget *anchor, const FinanceCategory &category);

    QPointer<FinanceCategoriesViewModel> _viewModel;
    QPointer<foundation::ImageCache> _images;
    foundation::EndDrawerHost *_host = nullptr;
    foundation::WorkPanel *_panel = nullptr;
    foundation::ActionButton *_add = nullptr;
    QSet<foundation::DomainId> _expanded;
    QList<CategoryRow> _rows;
    std::optional<Shown> _shown;
    QPointer<CategoriesContent> _content;
    QHash<foundation::DomainId, FinanceIconSelection *> _cellSelections;
};

} // namespace quorvine::finance
