#pragma once

#include <QWidget>

#include <functional>
#include <utility>
#include <optional>

namespace quorvine::foundation {

class GlyphIcon;
struct Theme;

//! The header of a sortable column: its text, a 4 px gap and a 16 px sort
//! icon. A click asks for the next state: an inactive column for descending
//! (false), the active descending one for ascending (true), the active
//! ascending one for the default order (none). Without a handler it shows the
//! same icon and tooltip but takes no click.
class TableSortHeader final : public QWidget
{
    Q_OBJECT

public:
    using OnSort = std::function<void(int column, std::optional<bool> ascending)>;

    TableSortHeader(int column, const QString &text, bool active, bool ascending, OnSort onSort, const Theme &theme,
                    QWidget *parent = nullptr);

    int column() const { return _column; }
    std::optional<bool> nextState() const;
    //! What an assistive tool announces: "升序", "降序" or "默认排序".
    QString sortValue() const;
    bool clickable() const { return bool(_onSort); }
    //! The handler a click calls from now on: a header the table keeps
    //! across builds takes the one of the latest options.
    void setOnSort(OnSort onSort) { _onSort = std::move(onSort); }

    //! Makes the accessible interface of these headers a button with a value.
    static void installAccessibility();

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void activate();

    int _column;
    QString _text;
    bool _active;
    bool _ascending;
    OnSort _onSort;
    bool _pressed = false;
};

} // namespace quorvine::foundation
