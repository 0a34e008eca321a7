#pragma once

#include <QLayout>
#include <QList>

namespace quorvine::foundation {

//! Lays its items out in rows that wrap when the width runs out: the wrapping
//! row of the kit (panel headers and actions, the confirm bubble's buttons).
class FlowLayout : public QLayout
{
public:
    //! Where a row's items go along the row.
    enum class RowAlignment { Start, End, Center, SpaceBetween };
    //! Where an item goes across its row.
    enum class CrossAlignment { Start, Center, End };

    explicit FlowLayout(QWidget *parent = nullptr, int spacing = 0, int runSpacing = 0);
    ~FlowLayout() override;

    //! Space between items of one row.
    void setSpacing(int spacing) override;
    int spacing() const override { return _spacing; }
    //! Space between rows.
    void setRunSpacing(int runSpacing);
    int runSpacing() const { return _runSpacing; }
    void setRowAlignment(RowAlignment alignment);
    RowAlignment rowAlignment() const { return _rowAlignment; }
    void setCrossAlignment(CrossAlignment alignment);
    CrossAlignment crossAlignment() const { return _crossAlignment; }

    void addItem(QLayoutItem *item) override;
    int count() const override { return static_cast<int>(_items.size()); }
    QLayoutItem *itemAt(int index) const override;
    QLayoutItem *takeAt(int index) override;
    Qt::Orientations expandingDirections() const override { return {}; }
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize minimumSize() const override;
    QSize sizeHint() const override;
    void setGeometry(const QRect &rect) override;

private:
    //! Lays out into `rect` (or only measures); answers the height used.
    int arrange(const QRect &rect, bool apply) const;

    QList<QLayoutItem *> _items;
    int _spacing;
    int _runSpacing;
    RowAlignment _rowAlignment = RowAlignment::Start;
    CrossAlignment _crossAlignment = CrossAlignment::Start;
};

} // namespace quorvine::foundation
