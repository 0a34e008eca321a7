#pragma once

#include "foundation/ui/workspace_group_catalog.h"

#include <QAbstractButton>

#include <optional>

class QGraphicsDropShadowEffect;

namespace quorvine::app {

//! One sidebar group: icon, label, selection look. An unselected entry paints
//! itself at half opacity; what lies beside it (the badge) is not touched.
class WorkspaceNavigationEntry : public QAbstractButton
{
    Q_OBJECT

public:
    static constexpr int entryHeight = 40;
    static constexpr int badgeGap = 28;

    explicit WorkspaceNavigationEntry(const foundation::WorkspaceMenu &menu, QWidget *parent = nullptr);

    const foundation::WorkspaceMenu &menu() const { return _menu; }
    void setMenu(const foundation::WorkspaceMenu &menu);
    void setSelected(bool selected);
    bool selected() const { return _selected; }
    void setLight(bool light);
    bool light() const { return _light; }
    //! Keeps the label clear of a badge beside it.
    void setReservesBadgeGap(bool reserve);

    QColor foregroundColor() const;
    QColor backgroundColor() const;
    //! The bottom edge: only a selected group with an accent colour has one.
    std::optional<QColor> bottomEdgeColor() const;
    qreal paintOpacity() const { return _selected ? 1.0 : 0.5; }
    //! Where the label is drawn, in the entry's coordinates.
    QRect labelRect() const;
    //! The image drawn for a catalogued group, or empty when the glyph is drawn.
    QString iconAsset() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void nextCheckState() override {}

private:
    void restyle();
    QFont labelFont() const;

    foundation::WorkspaceMenu _menu;
    bool _selected = false;
    bool _light = true;
    bool _badgeGap = false;
    QGraphicsDropShadowEffect *_shadow;
};

} // namespace quorvine::app
