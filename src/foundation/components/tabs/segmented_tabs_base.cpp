/*
 * Turns a list of items, a selected value and optional style overrides into a row of segment
 * buttons. New items replace the buttons; the other setters here, except the box size, store their
 * values and call sync(), which restyles each button from the stored state. The selection is kept
 * as a value and looked up on each sync(), so items and selection may be set in either order. A
 * click only reports its item's value: the highlight moves when the owner passes the new selection
 * back.
 */
#include "foundation/components/tabs/segmented_tabs_base.h"

#include "foundation/components/tabs/segment_button.h"
#include "foundation/logging.h"
#include "foundation/ui/app_palette.h"
#include "foundation/ui/workspace_appearance.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPointer>

#include <exception>

namespace quorvine::foundation {

SegmentedTabsBase::SegmentedTabsBase(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("segmented-tabs"));
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    setFixedSize(200, 46);
    connect(this, &QObject::objectNameChanged, this, [this] { sync(); });
    WorkspaceAppearance::watch(this, [this] { sync(); });
}

void SegmentedTabsBase::setItemViews(QList<SegmentedTabItem> items)
{
    _items = std::move(items);
    rebuild();
}

void SegmentedTabsBase::setSelectedView(QVariant selected)
{
    _selected = std::move(selected);
    sync();
}

void SegmentedTabsBase::setOnChangedView(std::function<void(const QVariant &)> onChanged)
{
    _onChanged = std::move(onChanged);
    // The handler decides whether the segments take focus, so they are refreshed too.
    sync();
}

void SegmentedTabsBase::setBoxSize(QSize size)
{
    setFixedSize(size);
}

void SegmentedTabsBase::setRadius(qreal radius)
{
    _radius = radius;
    sync();
}

void SegmentedTabsBase::setForegroundColor(std::optional<QColor> color)
{
    _foreground = std::move(color);
    sync();
}

void SegmentedTabsBase::setBackgroundColor(std::optional<QColor> color)
{
    _background = std::move(color);
    sync();
}

void SegmentedTabsBase::setSelectedBackgroundColor(std::optional<QColor> color)
{
    _selectedBackground = std::move(color);
    sync();
}

void SegmentedTabsBase::setFontSize(std::optional<qreal> size)
{
    _fontSize = size;
    sync();
}

void SegmentedTabsBase::setFontWeights(int weight, int selectedWeight)
{
    _weight = weight;
    _selectedWeight = selectedWeight;
    sync();
}

// The first match wins among equal values; with -1 no segment is highlighted.
int SegmentedTabsBase::selectedIndex() const
{
    for (int i = 0; i < _items.size(); ++i) {
        if (_equal ? _equal(_items.at(i).value, _selected) : _items.at(i).value == _selected)
            return i;
    }
    return -1;
}

void SegmentedTabsBase::rebuild()
{
    // Deleting a button also takes it out of the layout; the list has to be emptied before sync()
    // walks it.
    qDeleteAll(_segments);
    _segments.clear();
    for (int i = 0; i < _items.size(); ++i) {
        auto *segment = new SegmentButton(_items.at(i).label, this);
        segment->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
        segment->installEventFilter(this);
        // The position captured here stays right because new items come with new buttons.
        connect(segment, &QAbstractButton::clicked, this, [this, i] { choose(i); });
        layout()->addWidget(segment);
        _segments.append(segment);
    }
    sync();
}

void SegmentedTabsBase::sync()
{
    const Theme &theme = AppPalette::forAppearance(this);
    const int selected = selectedIndex();
    for (int i = 0; i < _segments.size(); ++i) {
        auto *segment = static_cast<SegmentButton *>(_segments.at(i));
        segment->setObjectName(objectName() + QLatin1Char('-') + QString::number(i));
        segment->setFocusPolicy(interactive() ? Qt::StrongFocus : Qt::NoFocus);
        const bool on = i == selected;
        SegmentButton::Look look;
        look.background = on ? _selectedBackground.value_or(theme.colors.secondary)
                             : _background.value_or(theme.colors.surfaceContainerHighest);
        // A given text colour applies to all segments. Otherwise onSecondary is used only on the
        // theme's own selected fill; a custom selected fill gets onSurface.
        look.foreground = _foreground.value_or(on && !_selectedBackground ? theme.colors.onSecondary
                                                                            : theme.colors.onSurface);
        QFont font = this->font();
        font.setFamilies(consoleFontFamilies(theme.fontFamily));
        font.setPixelSize(qRound(_fontSize.value_or(14)));
        // The two weights count only once a font size is given; without one every segment has 500.
        font.setWeight(fontWeight(_fontSize ? (on ? _selectedWeight : _weight) : 500));
        look.font = font;
        look.radius = _radius;
        // A single segment is both first and last and gets all four corners rounded.
        look.roundLeft = i == 0;
        look.roundRight = i == _segments.size() - 1;
        segment->setLook(look);
        segment->setSelected(on);
    }
}

void SegmentedTabsBase::choose(int index)
{
    if (!_onChanged || index < 0 || index >= _items.size())
        return;
    // The copy keeps the function alive if the handler replaces itself through setOnChangedView().
    const auto onChanged = _onChanged;
    try {
        onChanged(_items.at(index).value);
    } catch (const std::exception &failure) {
        qCWarning(lcFoundation) << "segment handler failed:" << failure.what();
    }
}

bool SegmentedTabsBase::eventFilter(QObject *watched, QEvent *event)
{
    // An inert control keeps its look but takes neither clicks nor keys.
    if (!interactive() && _segments.contains(qobject_cast<QAbstractButton *>(watched))) {
        switch (event->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
        case QEvent::KeyPress:
        case QEvent::KeyRelease:
            // Returning true ends the event before the button sees it; others, such as paint
            // events, still pass.
            return true;
        default:
            break;
        }
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace quorvine::foundation
