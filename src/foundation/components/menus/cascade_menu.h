#pragma once

#include "foundation/async/scheduler.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QRect>
#include <QSize>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

class QWidget;

namespace quorvine::foundation {

class AnchoredPopup;
class CascadeLevel;

//! One entry of a `CascadeMenu`.
struct CascadeMenuEntry
{
    //! The row's key.
    QString key{};
    QString label{};
    //! A muted second line under the label; empty: none.
    QString detail{};
    //! Lines the label may take before its ellipsis.
    int labelLines = 1;
    //! Makes the control shown before the label; none: no leading space.
    std::function<QWidget *(QWidget *parent)> leading{};
    //! The entries of the submenu, asked when it first opens; none: a leaf.
    std::function<QList<CascadeMenuEntry>()> children{};
    //! Runs once the whole menu has closed.
    std::function<void()> onChosen{};
};

//! A link under the entries (a management screen), after a divider when
//! there are entries.
struct CascadeMenuLink
{
    QString key{};
    QString label{};
    std::function<void()> onChosen{};
};

//! An anchored menu whose entries may hold submenus, each a popup of its own
//! in the navigator's overlay (no native window, no event loop). A parent
//! entry opens its submenu when hovered or on Right, and is itself chosen by
//! a click; Left goes back. A choice closes every level first and then runs
//! the entry's action. A press outside closes the whole chain and is
//! consumed; Escape and back close the whole menu, never the dialog below.
//!
//! In hover mode the menu opens when the pointer enters the anchor and
//! closes 200 ms after it left both the anchor and the menu.
class CascadeMenu : public QObject
{
    Q_OBJECT

public:
    static constexpr std::chrono::milliseconds hoverCloseDelay{200};

    //! The menu lives as long as `anchor`.
    explicit CascadeMenu(QWidget *anchor);
    ~CascadeMenu() override;

    void setEntries(QList<CascadeMenuEntry> entries);
    void setLink(std::optional<CascadeMenuLink> link);
    //! The key of the first level's panel.
    void setMenuKey(const QString &key) { _menuKey = key; }
    //! The most a level may measure; 320 x 400 unless set.
    void setMaximumSize(QSize size) { _maximumSize = size; }
    //! Places the first level from its wanted size and the anchor's rectangle,
    //! both in the overlay's coordinates; none: below the anchor at its start.
    using Placer = std::function<QRect(QSize wanted, QRect anchor, QSize host)>;
    void setPlacer(Placer placer) { _placer = std::move(placer); }
    //! Opens on pointer entry into the anchor and closes after the pointer
    //! left anchor and menu; the timer runs on `scheduler`.
    void setHoverMode(bool on, Scheduler *scheduler = nullptr);

    void open();
    //! The keyboard's way in: the first row of the open top level takes the focus.
    void focusFirstRow();
    //! Closes every level.
    void close();
    bool isOpen() const;
    QWidget *anchor() const { return _anchor; }
    //! The open levels, first to deepest.
    QList<AnchoredPopup *> levels() const;

signals:
    void opened();
    void closed();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    friend class CascadeLevel;
    void choose(const std::function<void()> &action);
    void pointerLeft();
    void pointerEntered();
    void levelClosed(CascadeLevel *level);
    void watchLevel(CascadeLevel *level);

    QPointer<QWidget> _anchor;
    QList<CascadeMenuEntry> _entries;
    std::optional<CascadeMenuLink> _link;
    QString _menuKey;
    QSize _maximumSize{320, 400};
    Placer _placer;
    bool _hover = false;
    Scheduler *_scheduler = nullptr;
    ScheduledCall _closeTimer;
    QPointer<CascadeLevel> _root;
    QPointer<QWidget> _focusBefore;
};

} // namespace quorvine::foundation
