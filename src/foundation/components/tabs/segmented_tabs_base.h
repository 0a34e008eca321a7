#pragma once

#include <QColor>
#include <QList>
#include <QVariant>
#include <QWidget>

#include <functional>
#include <optional>

class QAbstractButton;

namespace quorvine::foundation {

//! One segment: its value and its label.
struct SegmentedTabItem
{
    QVariant value;
    QString label;
};

//! The segmented switch behind `AppSegmentedTabs<T>`: exactly `width` x
//! `height`, one segment per item filling the box, exactly one selected. The
//! selected segment is filled with the given selected colour (else the
//! theme's secondary colour), the others with the given background (else
//! surfaceContainerHighest), without border. Segments are keyed by the
//! control's key, "-" and their index. Without `onChanged` the control shows
//! the choice and ignores clicks and keys.
class SegmentedTabsBase : public QWidget
{
    Q_OBJECT

public:
    using Equality = std::function<bool(const QVariant &, const QVariant &)>;

    explicit SegmentedTabsBase(QWidget *parent = nullptr);

    void setItemViews(QList<SegmentedTabItem> items);
    void setSelectedView(QVariant selected);
    void setOnChangedView(std::function<void(const QVariant &)> onChanged);
    void setBoxSize(QSize size);
    void setRadius(qreal radius);
    void setForegroundColor(std::optional<QColor> color);
    void setBackgroundColor(std::optional<QColor> color);
    void setSelectedBackgroundColor(std::optional<QColor> color);
    void setFontSize(std::optional<qreal> size);
    void setFontWeights(int weight, int selectedWeight);

    QList<QAbstractButton *> segments() const { return _segments; }
    //! The index of the selected segment, or -1.
    int selectedIndex() const;
    bool interactive() const { return static_cast<bool>(_onChanged); }

protected:
    void setEquality(Equality equality) { _equal = std::move(equality); }
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void rebuild();
    void sync();
    void choose(int index);

    QList<SegmentedTabItem> _items;
    QVariant _selected;
    std::function<void(const QVariant &)> _onChanged;
    qreal _radius = 8;
    std::optional<QColor> _foreground;
    std::optional<QColor> _background;
    std::optional<QColor> _selectedBackground;
    std::optional<qreal> _fontSize;
    int _weight = 400;
    int _selectedWeight = 500;
    Equality _equal;
    QList<QAbstractButton *> _segments;
};

} // namespace quorvine::foundation
