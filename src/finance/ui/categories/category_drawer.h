#pragma once

#include "finance/data/finance_category.h"
#include "finance/data/finance_category_tree.h"

#include <QCoroTask>
#include <QPointer>
#include <QStringList>
#include <QWidget>

#include <functional>
#include <optional>

class QLabel;

namespace quorvine::foundation {
class AppButton;
class AppTextField;
class DialogActionButton;
class ImageCache;
template<typename T>
class AppDropdownField;
} // namespace quorvine::foundation

namespace quorvine::finance {

class FinanceCategoriesViewModel;
class FinanceIconSelection;
class IconSelector;

//! The side drawer that creates or edits one category: its icon, name, code
//! and parent. Made fresh at each opening from the edited category; closing
//! it drops the input and the icon selection.
class CategoryDrawer final : public QWidget
{
    Q_OBJECT

public:
    static inline const QString iconKey = QStringLiteral("finance-category-icon");
    static inline const QString iconPickerKey = QStringLiteral("finance-icon-picker");
    static inline const QString iconClearKey = QStringLiteral("finance-category-icon-clear");
    static inline const QString nameKey = QStringLiteral("finance-category-name");
    static inline const QString codeKey = QStringLiteral("finance-category-code");
    static inline const QString parentKey = QStringLiteral("finance-category-parent");
    static inline const QString saveKey = QStringLiteral("finance-category-save");
    static inline const QString cancelKey = QStringLiteral("finance-category-cancel");
    static inline const QString errorKey = QStringLiteral("finance-category-error");
    static inline const QString iconTextKey = QStringLiteral("finance-category-icon-text");
    static inline const QString codeError = QStringLiteral("请仅使用 A–Z 和 _");

    //! `onClose` closes the drawer; the view model and `images` must
    //! outlive it or go first.
    CategoryDrawer(FinanceCategoryTree tree, std::optional<FinanceCategory> edited,
                   FinanceCategoriesViewModel *viewModel, foundation::ImageCache *images, std::function<void()> onClose,
                   QWidget *parent = nullptr);
    ~CategoryDrawer() override;

    bool busy() const;
    FinanceIconSelection *selection() const { return _selection; }
    IconSelector *iconSelector() const { return _icon; }
    //! The entries of the parent field, in order.
    const QStringList &parentLabels() const { return _parentLabels; }

    void save();

signals:
    //! Whether the drawer may be closed now changed.
    void closeEnabledChanged(bool enabled);

private:
    void sync();
    bool canSave() const;
    static QCoro::Task<> runSave(QPointer<CategoryDrawer> self, QPointer<FinanceCategoriesViewModel> viewModel,
                                 QString code, QString name, std::optional<foundation::DomainId> icon,
                                 std::optional<foundation::DomainId> id, std::optional<foundation::DomainId> parent);

    QPointer<FinanceCategoriesViewModel> _viewModel;
    std::optional<FinanceCategory> _edited;
    std::function<void()> _onClose;
    FinanceIconSelection *_selection = nullptr;
    IconSelector *_icon = nullptr;
    QLabel *_iconText = nullptr;
    foundation::AppButton *_clear = nullptr;
    foundation::AppTextField *_name = nullptr;
    foundation::AppTextField *_code = nullptr;
    foundation::AppDropdownField<QString> *_parent = nullptr;
    QLabel *_error = nullptr;
    foundation::DialogActionButton *_cancel = nullptr;
    foundation::DialogActionButton *_save = nullptr;
    foundation::AppButton *_closeButton = nullptr;
    QString _parentId;
    QStringList _parentLabels;
    bool _submitted = false;
    bool _lastCloseEnabled = true;
};

} // namespace quorvine::finance
