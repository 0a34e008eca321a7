#pragma once

#include "foundation/components/buttons/app_button_style.h"
#include "foundation/components/fields/app_form_field.h"
#include "foundation/components/fields/input_decorator.h"
#include "foundation/ui/anchored_popup.h"
#include "foundation/ui/app_text_style.h"

#include <QColor>
#include <QList>
#include <QPointer>

#include <functional>
#include <optional>

namespace quorvine::foundation {

class AnchoredPopup;
class GlyphIcon;

//! One entry of a dropdown as the untyped base sees it.
struct DropdownEntryView
{
    QString label;
    //! A richer label for the menu row; none: the label text.
    std::function<QWidget *()> labelWidget;
    std::function<QWidget *()> leading;
    std::optional<AppButtonStyle> style;
    //! Laid over the entry's background; invalid: none.
    QColor tint;
};

//! The select-only dropdown behind `AppDropdownField<T>`, working on entry
//! indexes. Its menu is an anchored popup 4 px below the field, as wide as
//! the field, which keeps the keyboard: arrows move, Enter or Space picks,
//! Escape closes.
class DropdownFieldBase : public AppFormField
{
    Q_OBJECT

public:
    ~DropdownFieldBase() override;

    //! The selected entry, or -1.
    int selectedIndex() const { return _selected; }
    QString selectedLabel() const;
    int entryCount() const { return static_cast<int>(_entries.size()); }
    //! Enabled when it has a change handler and entries.
    bool interactive() const;

    void openMenu();
    void closeMenu();
    //! When set, a click or key that would open the menu calls `hook`
    //! instead, and the owner opens the menu (`openMenu`) when it is ready.
    void setMenuOpenHook(std::function<void()> hook);
    bool menuOpen() const;
    //! The open menu's rows, in order (empty while closed).
    QList<QWidget *> menuRows() const;
    AnchoredPopup *popup() const { return _popup; }
    int iconSize() const { return _iconSize; }
    //! The style of the entry at `index` in `states`, as its menu row draws it.
    AppButtonStyle entryStyle(int index, bool selected) const;
    //! `textStyle`, or the theme's medium title style.
    AppTextStyle effectiveTextStyle() const;

signals:
    void menuOpened();
    void menuClosed();

protected:
    explicit DropdownFieldBase(int iconSize, std::optional<AppTextStyle> textStyle, QWidget *parent);

    //! The caller's decoration with the arrow in its suffix box of
    //! (16 + icon size) x (icon size + 12).
    void applyDecoration(InputDecoration decoration);
    void setEntries(QList<DropdownEntryView> entries);
    void setSelectedIndex(int index);
    void setHasChangeHandler(bool has);
    bool userChose() const { return _userChose; }
    //! The operator picked the entry at `index`.
    virtual void picked(int index) = 0;
    bool acceptsInput() const override { return interactive(); }
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void choose(int index);
    void requestMenu();
    void refresh();
    void restyle();

    QList<DropdownEntryView> _entries;
    int _selected = -1;
    bool _hasHandler = false;
    bool _userChose = false;
    int _iconSize;
    std::optional<AppTextStyle> _textStyle;
    QWidget *_display;
    GlyphIcon *_arrow;
    QPointer<AnchoredPopup> _popup;
    QList<QPointer<QWidget>> _rows;
    std::function<void()> _menuOpenHook;
};

} // namespace quorvine::foundation
