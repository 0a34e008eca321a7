#pragma once

#include "foundation/components/buttons/app_button.h"
#include "foundation/components/menus/menu_selector_geometry.h"
#include "foundation/components/menus/page_menu_panel.h"
#include "foundation/ui/anchored_popup.h"
#include "foundation/ui/app_text_style.h"

#include <QList>
#include <QPointer>
#include <QVariant>
#include <QWidget>

#include <functional>
#include <optional>

class QAbstractButton;
class QScrollArea;

namespace quorvine::foundation {

class AnchoredPopup;
class AppMenuStyle;
struct Theme;

//! One choice of a selector: its value and its label.
struct MenuSelectorItem
{
    QVariant value;
    QString label;
};

//! The single-choice selector behind `MenuSelector<T>`: a trigger with a
//! label and a chevron, and an anchored menu of rows. It never changes its
//! own label or value: the owner calls the setters after `onChanged`.
//!
//! The menu and its rows are created on first open. While the menu is open,
//! a change of the items, `maxVisibleRows`, `selectedFirst` or the value, or
//! the loss of `canOpen`, closes it on the next event-loop turn; any other
//! change updates it in place.
class MenuSelectorBase : public AppButton
{
    Q_OBJECT

public:
    using Equality = std::function<bool(const QVariant &, const QVariant &)>;

    explicit MenuSelectorBase(QWidget *parent = nullptr);
    ~MenuSelectorBase() override;

    void setLabel(const QString &label);
    QString label() const { return _label; }
    void setSelectorWidth(int width);
    int selectorWidth() const { return _width; }
    void setItemViews(QList<MenuSelectorItem> items);
    const QList<MenuSelectorItem> &itemViews() const { return _items; }
    void setValueView(std::optional<QVariant> value);
    const std::optional<QVariant> &valueView() const { return _value; }
    void setOnChangedView(std::function<void(const QVariant &)> onChanged);
    void setMaxVisibleRows(std::optional<int> rows);
    void setSelectedFirst(bool on);
    void setFilled(bool on);
    void setCompact(bool on);
    void setFitted(bool on);
    void setPanel(std::optional<PageMenuPanel> panel);
    //! The key of the column of rows in the open menu.
    void setMenuKey(const QString &key);
    QString menuKey() const { return _menuKey; }

    //! A handler and at least two items.
    bool canOpen() const;
    void openMenu();
    void closeMenu();
    bool menuOpen() const;
    AnchoredPopup *popup() const { return _popup; }
    //! The selector is its own trigger.
    AppButton *trigger() const { return const_cast<MenuSelectorBase *>(this); }
    //! The trigger's label as painted (elided to its room).
    QString shownLabel() const;
    //! The rows of the open menu in display order (empty while closed).
    QList<QAbstractButton *> rows() const;
    //! The header row of the open panel menu, or null.
    QWidget *header() const { return _header; }
    //! Indexes into the items in the order the rows show them.
    QList<int> rowOrder() const;
    //! The index of the header's item, or -1.
    int headerIndex() const;
    MenuSelectorGeometry menuGeometry() const;
    //! The text style of rows and of the trigger label.
    AppTextStyle itemTextStyle() const;
    //! The colour of the trigger's chevron.
    QColor chevronColor() const;

signals:
    void menuOpened();
    void menuClosed();

protected:
    void setEquality(Equality equality) { _equal = std::move(equality); }
    bool eventFilter(QObject *watched, QEvent *event) override;
    void changeEvent(QEvent *event) override;
    bool event(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    bool equalValues(const QVariant &a, const QVariant &b) const;
    bool isSelected(int index) const;
    AppTextStyle panelTextStyle() const;
    AppTextStyle fittedTextStyle() const;
    AppTextStyle itemTextStyle(const AppMenuStyle &menu, const Theme &theme) const;
    struct Place
    {
        const Theme *theme;
        bool light;
    };
    Place place() const;
    void requestSync();
    void syncTrigger();
    void buildMenu();
    void refreshOpenMenu();
    void closeSoon();
    //! \a shownIndex counts the rows of the open menu, in the order they were built.
    void choose(int shownIndex);

    QString _label;
    int _width = 0;
    QList<MenuSelectorItem> _items;
    std::optional<QVariant> _value;
    std::function<void(const QVariant &)> _onChanged;
    std::optional<int> _maxVisibleRows;
    bool _selectedFirst = false;
    bool _filled = true;
    bool _compact = false;
    bool _fitted = false;
    std::optional<PageMenuPanel> _panel;
    QString _menuKey;
    Equality _equal;

    QFont _labelFont;
    QColor _labelColor;
    QColor _chevronColor;
    QPointer<AnchoredPopup> _popup;
    QPointer<QScrollArea> _scroll;
    QPointer<QWidget> _header;
    QList<QPointer<QAbstractButton>> _rows;
    QList<MenuSelectorItem> _shownItems;
    bool _closeQueued = false;
    bool _syncPending = false;
    bool _syncedLight = true;
};

} // namespace quorvine::foundation
