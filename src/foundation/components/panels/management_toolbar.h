#pragma once

#include <QList>
#include <QString>
#include <QWidget>

#include <functional>
#include <optional>

namespace quorvine::foundation {

class ActionButton;
class AppButton;
class AppSearchField;

//! Everything a `ManagementToolbar` is built with.
struct ManagementToolbarOptions
{
    QString searchHint;
    QString initialKeyword;
    QString actionLabel = QStringLiteral("添加");
    std::function<void(const QString &)> onSearch;
    //! None: no action button.
    std::function<void()> onAction;
    bool showSearch = true;
    bool showSearchButton = false;
    bool enabled = true;
    //! Put first, before the search field; taken over by the toolbar.
    QList<QWidget *> leading;
    //! Key of the search text field ("management-search", "marketing-search", ...).
    QString searchKey = QStringLiteral("management-search");
    std::optional<int> maxSearchLength;
};

//! The row above a list table: the screen's own leading controls, a search
//! field, an optional "搜索" button ("<searchKey>-button") and the action
//! button ("<searchKey>-action").
class ManagementToolbar : public QWidget
{
    Q_OBJECT

public:
    explicit ManagementToolbar(ManagementToolbarOptions options, QWidget *parent = nullptr);

    //! A keyword different from the last one passed and from the field's
    //! text replaces the text; the same keyword again leaves what was typed.
    void setInitialKeyword(const QString &keyword);
    void setToolbarEnabled(bool enabled);
    bool toolbarEnabled() const { return _options.enabled; }

    //! The field's current text.
    QString keyword() const;
    AppSearchField *searchField() const { return _field; }
    AppButton *searchButton() const { return _searchButton; }
    ActionButton *actionButton() const { return _action; }

private:
    void sync();

    ManagementToolbarOptions _options;
    AppSearchField *_field = nullptr;
    AppButton *_searchButton = nullptr;
    ActionButton *_action = nullptr;
};

} // namespace quorvine::foundation
