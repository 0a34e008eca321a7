/*
 * Shows a menu of nested levels, each a popup anchored to the widget or row that opened it.
 * CascadeMenu holds the entries, the first level and the hover timer; a CascadeLevel builds its
 * rows and opens submenus from them, and a CascadeRow measures and paints one entry. Focus and key
 * events of the rows reach their level through its event filter, and a chosen row goes back to the
 * menu, which closes the chain before it runs an action. A level that closes is deleted and built
 * anew, so new entries show at the next opening.
 */
#include "foundation/components/menus/cascade_menu.h"

#include "foundation/components/buttons/hover_focus.h"
#include "foundation/components/menus/app_menu_style.h"
#include "foundation/components/menus/app_menu_surface.h"
#include "foundation/components/menus/menu_row.h"
#include "foundation/ui/anchored_popup.h"
#include "foundation/ui/elided_lines.h"
#include "foundation/ui/material_icons.h"
#include "foundation/ui/workspace_appearance.h"

#include <QApplication>
#include <QKeyEvent>
#include <QPainter>
#include <QPainterPath>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace quorvine::foundation {

namespace {

// naturalWidth, textRoom and paintEvent share the gap and the chevron width, so a label measured
// for its row also fits when drawn, unless the level's width is capped.
constexpr int leadingGap = 8;
constexpr int chevronWidth = 18;
constexpr int minimumLevelWidth = 160;

} // namespace

//! One row of a level: leading control, label lines, an optional detail
//! line and, for a parent, a chevron.
class CascadeRow final : public MenuRow
{
public:
    CascadeRow(const CascadeMenuEntry &entry, const AppMenuStyle &menu, QWidget *parent)
        : MenuRow(entry.label, menu.itemStyle(false), parent)
        , _entry(entry)
    {
        setObjectName(entry.key);
        setToolTip(QString());
        // The factory may return null, so both it and its result are checked. The control ignores
        // the mouse, which leaves hover and clicks to the row beneath it.
        if (entry.leading) {
            _leading = entry.leading(this);
            if (_leading)
                _leading->setAttribute(Qt::WA_TransparentForMouseEvents);
        }
        _detailFont = textFont();
        _detailFont.setPixelSize(12);
        _detailFont.setWeight(QFont::Normal);
        HoverFocus::install(this);
    }

    const CascadeMenuEntry &entry() const { return _entry; }
    bool isParent() const { return static_cast<bool>(_entry.children); }

    // The width that keeps the label on one line. With margins of 11 on both sides, a 100-pixel
    // label, a 16-pixel leading control and a chevron, it is 22 + 100 + 16 + 8 + 18 = 164.
    int naturalWidth() const
    {
        const QFontMetrics metrics(textFont());
        const QMargins padding = margins();
        int width = padding.left() + padding.right() + metrics.horizontalAdvance(text());
        if (_leading)
            width += _leading->sizeHint().width() + leadingGap;
        if (isParent())
            width += chevronWidth;
        if (!_entry.detail.isEmpty())
            width = std::max(width, padding.left() + padding.right()
                                        + QFontMetrics(_detailFont).horizontalAdvance(_entry.detail));
        return width;
    }

    //! Fixes the row at `width` and lays its lines out for it.
    void fitTo(int width)
    {
        const QMargins padding = margins();
        // paintEvent draws these stored lines, so fitTo has to run before the row is shown and
        // again whenever its width changes. A labelLines of 0 or less counts as 1.
        _lines = elidedLines(text(), textFont(), textRoom(width), std::max(1, _entry.labelLines));
        const int lineHeight = QFontMetrics(textFont()).height();
        int height = padding.top() + padding.bottom() + lineHeight * static_cast<int>(_lines.size());
        if (!_entry.detail.isEmpty())
            height += QFontMetrics(_detailFont).height() + 2;
        if (_leading)
            height = std::max(height, padding.top() + padding.bottom() + _leading->sizeHint().height());
        // With 17-pixel lines and 5 pixels above and below, one line needs 27 and is raised to 32,
        // while two lines take 44. The size is fixed before the leading control is placed, because
        // centring it reads height().
        setFixedSize(width, std::max(height, 32));
        if (_leading) {
            const QSize size = _leading->sizeHint();
            _leading->setGeometry(padding.left(), (this->height() - size.height()) / 2, size.width(), size.height());
        }
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        QPainterPath shape;
        shape.addRoundedRect(QRectF(rect()).adjusted(4, 1, -4, -1), 6, 6);
        painter.fillPath(shape, background());
        const QMargins padding = margins();
        int left = padding.left();
        if (_leading)
            left += _leading->width() + leadingGap;
        const int room = textRoom(width());
        const QFontMetrics metrics(textFont());
        const int detailHeight = _entry.detail.isEmpty() ? 0 : QFontMetrics(_detailFont).height() + 2;
        const int block = metrics.height() * static_cast<int>(_lines.size()) + detailHeight;
        int top = (height() - block) / 2;
        painter.setFont(textFont());
        painter.setPen(foreground());
        for (const QString &line : _lines) {
            painter.drawText(QRect(left, top, room, metrics.height()), Qt::AlignLeft | Qt::AlignVCenter, line);
            top += metrics.height();
        }
        if (!_entry.detail.isEmpty()) {
            painter.setFont(_detailFont);
            QColor muted = foreground();
            // Scales the alpha already in the row's colour instead of replacing it, so the detail
            // stays fainter than the label in a dimmed row too: 0.8 becomes 0.52.
            muted.setAlphaF(muted.alphaF() * 0.65);
            painter.setPen(muted);
            const QFontMetrics detail(_detailFont);
            painter.drawText(QRect(left, top + 2, room, detail.height()), Qt::AlignLeft | Qt::AlignVCenter,
                             detail.elidedText(_entry.detail, Qt::ElideRight, room));
        }
        if (isParent())
            MaterialIcons::paint(painter, QRectF(width() - padding.right() - chevronWidth, 0, chevronWidth, height()),
                                 glyphs::chevronRight, foreground(), 18);
    }

private:
    // A parent's label has 6 pixels above and below.
    QMargins margins() const
    {
        QMargins padding = rowStyle().padding.value_or(QMargins(11, 5, 11, 5));
        if (isParent()) {
            padding.setTop(6);
            padding.setBottom(6);
        }
        return padding;
    }

    int textRoom(int width) const
    {
        int room = width - margins().left() - margins().right();
        if (_leading)
            room -= _leading->sizeHint().width() + leadingGap;
        if (isParent())
            room -= chevronWidth;
        return std::max(0, room);
    }

    CascadeMenuEntry _entry;
    QWidget *_leading = nullptr;
    QFont _detailFont;
    QStringList _lines;
};

//! One level of the menu: a popup with its rows, and at most one open
//! submenu.
class CascadeLevel final : public AnchoredPopup
{
public:
    CascadeLevel(CascadeMenu *menu, QWidget *anchor, const QList<CascadeMenuEntry> &entries,
                 const std::optional<CascadeMenuLink> &link, CascadeLevel *parentLevel)
        : AnchoredPopup(anchor)
        , _menu(menu)
        , _parentLevel(parentLevel)
    {
        setChainParent(parentLevel);
        // A press outside a submenu closes it and travels on to the levels
        // below, so it closes the whole chain and the first level consumes it.
        setOutsideTap(parentLevel ? OutsideTap::PassThrough : OutsideTap::Consume);
        auto *appearance = new WorkspaceAppearance(this);
        appearance->setLight(WorkspaceAppearance::isLight(anchor));
        build(entries, link);
    }

    CascadeLevel *submenu() const { return _submenu; }
    CascadeLevel *parentLevel() const { return _parentLevel; }
    const QList<CascadeRow *> &rows() const { return _rows; }

    void focusRow(int index)
    {
        // An empty level makes even index 0 out of range, as when Right opens a parent whose list
        // of children is empty.
        if (index < 0 || index >= _rows.size())
            return;
        _rows.at(index)->setFocus(Qt::TabFocusReason);
        _scroll->ensureWidgetVisible(_rows.at(index), 0, 0);
    }

    void closeSubmenu()
    {
        if (_submenu) {
            _submenu->closeSubmenu();
            _submenu->dismiss();
        }
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // CascadeRow has no Q_OBJECT macro, so qobject_cast cannot tell it from other widgets.
        auto *row = dynamic_cast<CascadeRow *>(watched);
        if (row && _rows.contains(row)) {
            // Only the pointer opens a submenu by moving onto its row; the
            // keyboard opens one with Right, and a focus handed back by a
            // closing submenu opens nothing.
            if (event->type() == QEvent::FocusIn
                && static_cast<QFocusEvent *>(event)->reason() == Qt::MouseFocusReason)
                rowFocused(row);
            else if (event->type() == QEvent::KeyPress && rowKey(row, static_cast<QKeyEvent *>(event)))
                return true;
        }
        return AnchoredPopup::eventFilter(watched, event);
    }

private:
    void build(const QList<CascadeMenuEntry> &entries, const std::optional<CascadeMenuLink> &link)
    {
        const AppMenuStyle menu = AppMenuStyle::of(parentWidget());
        auto *surface = new AppMenuSurface;
        // The level is exactly as large as its surface: a shadow would only
        // show in the rounded corners' gaps, as square grey corners.
        surface->setGraphicsEffect(nullptr);
        surface->setObjectName(_parentLevel || _menu->_menuKey.isEmpty() ? QStringLiteral("cascade-menu")
                                                                         : _menu->_menuKey);
        _scroll = new QScrollArea;
        _scroll->setFrameShape(QFrame::NoFrame);
        _scroll->setWidgetResizable(true);
        _scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        _scroll->setFocusPolicy(Qt::NoFocus);
        _scroll->setStyleSheet(QStringLiteral("QScrollArea, QScrollArea > QWidget > QWidget { background: transparent; }"));
        auto *column = new QWidget;
        column->setAttribute(Qt::WA_StyledBackground, false);
        auto *layout = new QVBoxLayout(column);
        layout->setContentsMargins(0, 4, 0, 4);
        layout->setSpacing(0);

        // Two passes are needed: the common width is known once the rows are measured, and only
        // then can fitTo break labels and settle the row heights.
        int natural = minimumLevelWidth;
        for (const CascadeMenuEntry &entry : entries) {
            auto *row = new CascadeRow(entry, menu, column);
            row->installEventFilter(this);
            connect(row, &QAbstractButton::clicked, this, [this, row] { chosen(row->entry().onChosen); });
            _rows.append(row);
            natural = std::max(natural, row->naturalWidth());
        }
        CascadeRow *linkRow = nullptr;
        if (link) {
            CascadeMenuEntry entry;
            entry.key = link->key;
            entry.label = link->label;
            linkRow = new CascadeRow(entry, menu, column);
            linkRow->installEventFilter(this);
            const std::function<void()> action = link->onChosen;
            connect(linkRow, &QAbstractButton::clicked, this, [this, action] { chosen(action); });
            natural = std::max(natural, linkRow->naturalWidth());
        }
        const QSize maximum = _menu->_maximumSize;
        const int width = std::min(natural, maximum.width());
        // Starts from the column's margins of 4 above and 4 below. Three rows of 32 make 104; a
        // divider and a link row of 32 bring it to 145.
        int height = 8;
        for (CascadeRow *row : std::as_const(_rows)) {
            row->fitTo(width);
            layout->addWidget(row);
            height += row->height();
        }
        if (linkRow) {
            if (!_rows.isEmpty()) {
                // The divider: 9 pixels tall around a one-pixel line.
                auto *divider = new QWidget(column);
                divider->setObjectName(QStringLiteral("cascade-menu-divider"));
                divider->setFixedHeight(9);
                auto *line = new QWidget(divider);
                line->setGeometry(0, 4, width, 1);
                line->setAutoFillBackground(true);
                QPalette palette = line->palette();
                palette.setColor(QPalette::Window, menu.borderColor());
                line->setPalette(palette);
                layout->addWidget(divider);
                height += 9;
            }
            linkRow->fitTo(width);
            layout->addWidget(linkRow);
            // Appended after the layout loop, which would otherwise have placed it above the
            // divider, but still needed in _rows so that focusRow can reach it and eventFilter
            // accepts its events.
            _rows.append(linkRow);
            height += linkRow->height();
        }
        _scroll->setWidget(column);
        surface->setChild(_scroll);
        // Rows totalling 145 under a maximum height of 100 show 100 pixels and scroll. The level
        // is then widened by the scroll bar, so the rows keep the width they were laid out for.
        const int shown = std::min(height, maximum.height());
        _scroll->setVerticalScrollBarPolicy(height > shown ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
        surface->setFixedSize(width + (height > shown ? _scroll->verticalScrollBar()->sizeHint().width() : 0), shown);
        setContent(surface);
    }

    void rowFocused(CascadeRow *row)
    {
        // Moving back onto the row whose submenu is open keeps it; another row closes the open
        // branch first. The isOpen check matters because a dismissed submenu lives on until its
        // deferred deletion.
        if (_submenu && _submenu->isOpen() && _submenu->anchor() == row)
            return;
        closeSubmenu();
        if (row->isParent())
            openSubmenu(row);
    }

    // Requires row->isParent(), as both callers check, since calling an empty std::function
    // throws.
    void openSubmenu(CascadeRow *row)
    {
        // Filled when first opened: a tree of thousands costs its first level.
        const QList<CascadeMenuEntry> children = row->entry().children();
        auto *level = new CascadeLevel(_menu, row, children, std::nullopt, this);
        Placement placement;
        placement.custom = [](QSize wanted, QRect anchor, QSize host) {
            constexpr int margin = 8;
            // Right of the row if it fits, else left. For a 200-pixel level in an 800-pixel host,
            // a row spanning 500 to 699 gives x = 700, which would end at 900 and pass 792, so the
            // level goes to 500 - 200 = 300.
            int x = anchor.right() + 1;
            if (x + wanted.width() > host.width() - margin)
                x = std::max(margin, anchor.left() - wanted.width());
            const int height = std::min(wanted.height(), std::max(0, host.height() - 2 * margin));
            // The 4 offsets the column's top margin, so the first row of the submenu lines up with
            // its parent row. The inner max keeps the upper bound from falling below the lower
            // one, which std::clamp does not allow. In a 600-pixel host, a 300-pixel level wanted
            // at 396 moves up to 292.
            const int y = std::clamp(anchor.top() - 4, margin, std::max(margin, host.height() - margin - height));
            return QRect(x, y, wanted.width(), height);
        };
        level->setPlacement(placement);
        _menu->watchLevel(level);
        _submenu = level;
        level->open();
    }

    bool rowKey(CascadeRow *row, QKeyEvent *event)
    {
        const int index = static_cast<int>(_rows.indexOf(row));
        if (event->key() == Qt::Key_Right && row->isParent()) {
            // A submenu the pointer has already opened for this row is reused, and the focus then
            // moves to its first row.
            if (!_submenu || !_submenu->isOpen() || _submenu->anchor() != row) {
                closeSubmenu();
                openSubmenu(row);
            }
            if (_submenu)
                _submenu->focusRow(0);
            return true;
        }
        if (event->key() == Qt::Key_Left && _parentLevel) {
            // The row is fetched before dismiss() and focused with a tab reason, which eventFilter
            // does not act on, so going back does not reopen the submenu.
            auto *back = qobject_cast<QWidget *>(anchor());
            dismiss();
            if (back)
                back->setFocus(Qt::TabFocusReason);
            return true;
        }
        // Space is left to the row's own key handling and does not pass through menuRowKey.
        if (event->key() == Qt::Key_Space)
            return false;
        const MenuRowKey action = menuRowKey(event->key(), index, static_cast<int>(_rows.size()));
        switch (action.action) {
        case MenuRowKey::Action::Focus:
            focusRow(action.row);
            return true;
        case MenuRowKey::Action::Choose:
            chosen(row->entry().onChosen);
            return true;
        case MenuRowKey::Action::Close:
            _menu->close();
            return true;
        case MenuRowKey::Action::None:
            return false;
        }
        return false;
    }

    void chosen(const std::function<void()> &action) { _menu->choose(action); }

    CascadeMenu *_menu;
    CascadeLevel *_parentLevel;
    // Guarded, because levelClosed deletes a closed level while its parent level may stay open.
    QPointer<CascadeLevel> _submenu;
    QScrollArea *_scroll = nullptr;
    QList<CascadeRow *> _rows;
};

CascadeMenu::CascadeMenu(QWidget *anchor)
    : QObject(anchor)
    , _anchor(anchor)
{
}

CascadeMenu::~CascadeMenu()
{
    const QList<AnchoredPopup *> open = levels();
    for (qsizetype i = open.size() - 1; i >= 0; --i) {
        // Cut off first, so that dismissing does not call levelClosed and emit closed from an
        // object being destroyed. The deletion that levelClosed would have scheduled is therefore
        // done here.
        disconnect(open.at(i), nullptr, this, nullptr);
        open.at(i)->dismiss();
        open.at(i)->deleteLater();
    }
}

// Takes effect at the next open(); a level already shown keeps the rows it was built with.
void CascadeMenu::setEntries(QList<CascadeMenuEntry> entries)
{
    _entries = std::move(entries);
}

void CascadeMenu::setLink(std::optional<CascadeMenuLink> link)
{
    _link = std::move(link);
}

void CascadeMenu::setHoverMode(bool on, Scheduler *scheduler)
{
    _hover = on;
    _scheduler = scheduler ? scheduler : &Scheduler::system();
    if (_anchor) {
        if (on)
            _anchor->installEventFilter(this);
        else
            _anchor->removeEventFilter(this);
    }
}

void CascadeMenu::open()
{
    // Runs before the early return, so a call on an open menu still cancels a pending hover close.
    _closeTimer.cancel();
    if (isOpen() || !_anchor)
        return;
    // Has to be read before the popup can take the focus, as levelClosed hands it back to this
    // widget.
    _focusBefore = QApplication::focusWidget();
    auto *root = new CascadeLevel(this, _anchor, _entries, _link, nullptr);
    if (_placer) {
        AnchoredPopup::Placement placement;
        placement.custom = _placer;
        root->setPlacement(placement);
    } else {
        AnchoredPopup::Placement placement;
        placement.gap = 0;
        root->setPlacement(placement);
    }
    watchLevel(root);
    // levelClosed recognises the first level by comparing it with _root, so this is set before
    // open().
    _root = root;
    root->open();
    emit opened();
}

void CascadeMenu::focusFirstRow()
{
    if (isOpen())
        _root->focusRow(0);
}

void CascadeMenu::watchLevel(CascadeLevel *level)
{
    // The filter is added as the level is created, so hover mode must be on before the menu opens
    // for its levels to be watched.
    if (_hover)
        level->installEventFilter(this);
    connect(level, &AnchoredPopup::closed, this, [this, level] { levelClosed(level); });
}

void CascadeMenu::close()
{
    _closeTimer.cancel();
    if (!_root)
        return;
    // Deepest first, so each level hands the focus back to the row it came from.
    const QList<AnchoredPopup *> open = levels();
    // Walks a snapshot, because dismissing levels changes the chain that levels() follows.
    for (qsizetype i = open.size() - 1; i >= 0; --i)
        open.at(i)->dismiss();
}

bool CascadeMenu::isOpen() const
{
    return _root && _root->isOpen();
}

// Stops at the first closed level, which can still exist while its deletion is pending.
QList<AnchoredPopup *> CascadeMenu::levels() const
{
    QList<AnchoredPopup *> list;
    for (CascadeLevel *level = _root; level && level->isOpen(); level = level->submenu())
        list.append(level);
    return list;
}

void CascadeMenu::choose(const std::function<void()> &action)
{
    // The reference may point into a row of a level that close() discards, so the action is copied
    // first. A handler of closed may delete the menu, and the action is then skipped. Running it
    // after close() means the focus is handed back before the action starts.
    const std::function<void()> run = action;
    const QPointer<CascadeMenu> self(this);
    close();
    if (self && run)
        run();
}

void CascadeMenu::levelClosed(CascadeLevel *level)
{
    // A closed level is never shown again: the next open builds afresh.
    level->deleteLater();
    // A closed submenu ends here; the first level alone restores the focus and emits closed.
    if (level != _root)
        return;
    _closeTimer.cancel();
    _root = nullptr;
    QWidget *focused = QApplication::focusWidget();
    // Focus that has moved to another visible widget is left there.
    if ((!focused || !focused->isVisible()) && _focusBefore && _focusBefore->isVisible())
        _focusBefore->setFocus(Qt::PopupFocusReason);
    emit closed();
}

void CascadeMenu::pointerEntered()
{
    _closeTimer.cancel();
}

void CascadeMenu::pointerLeft()
{
    _closeTimer.cancel();
    if (!isOpen() || !_scheduler)
        return;
    // Going from the anchor to a level sends Leave and then Enter; the delay lets pointerEntered
    // cancel the close in between.
    _closeTimer = _scheduler->singleShot(hoverCloseDelay, this, [this] { close(); });
}

// Watches without consuming, so the anchor and the levels still get their own enter and leave
// events.
bool CascadeMenu::eventFilter(QObject *watched, QEvent *event)
{
    if (!_hover)
        return false;
    if (event->type() == QEvent::Enter) {
        pointerEntered();
        if (watched == _anchor && !isOpen())
            open();
    } else if (event->type() == QEvent::Leave) {
        pointerLeft();
    }
    return false;
}

} // namespace quorvine::foundation
