/*
 * Draws a pager row and turns arrow clicks and typed page numbers into page requests. State comes
 * in through setState(), which stores the four values and has sync() push them into the labels,
 * arrows, input and size menu. Requests go out through callbacks: the arrows and jump() ask for a
 * page but leave _page alone, so it changes only when the owner answers with setState(). While
 * busy, the arrows and the typed number are ignored.
 */
#include "foundation/components/pager/table_pagination.h"

#include "foundation/components/buttons/app_button.h"
#include "foundation/components/buttons/boxed_icon_button.h"
#include "foundation/components/fields/app_text_field.h"
#include "foundation/components/pager/page_size_menu.h"
#include "foundation/components/panels/themed_label.h"
#include "foundation/ui/app_palette.h"
#include "foundation/ui/flow_layout.h"
#include "foundation/ui/material_icons.h"
#include "foundation/ui/ui_metrics.h"
#include "foundation/ui/workspace_appearance.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QPainter>
#include <QVBoxLayout>

#include <cmath>
#include <limits>

namespace quorvine::foundation {

namespace {

constexpr int spaceAbove = 6;
constexpr int navigationBox = 40;
constexpr int chevronSize = 20;
constexpr int positionWidth = 144;
constexpr int positionPadding = 8;
constexpr int inputHeight = 36;

// Both label kinds take their font and colour from here: ThemedLabel is given the function itself,
// ElidedLabel calls it with the current theme.
AppTextStyle bodyStyle(const Theme &theme)
{
    AppTextStyle style = theme.bodyMedium;
    style.color = theme.colors.onSurface;
    return style;
}

ThemedLabel *bodyLabel(const QString &text, const QString &key = QString())
{
    auto *label = new ThemedLabel(text, key, bodyStyle);
    label->setWordWrap(false);
    return label;
}

// One line, centred, cut with an ellipsis when it does not fit; `text()`
// keeps the whole number.
class ElidedLabel final : public QLabel
{
public:
    ElidedLabel()
    {
        setTextFormat(Qt::PlainText);
        setAlignment(Qt::AlignCenter);
        // The ignored width policy and the zero minimum width let the layout squeeze this label
        // freely, so a long number is cut instead of pushing its neighbours aside.
        setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
        WorkspaceAppearance::watch(this, [this] { restyle(); });
        restyle();
    }

    QSize minimumSizeHint() const override { return QSize(0, fontMetrics().height()); }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setFont(font());
        painter.setPen(palette().color(QPalette::WindowText));
        // The cut is worked out at each paint from the current width, so no shortened text has to
        // be kept in step with resizes.
        painter.drawText(rect(), Qt::AlignCenter, fontMetrics().elidedText(text(), Qt::ElideRight, width()));
    }

private:
    void restyle()
    {
        const Theme &theme = AppPalette::of(this);
        setFont(bodyStyle(theme).font(font()));
        QPalette colours = palette();
        colours.setColor(QPalette::WindowText, theme.colors.onSurface);
        setPalette(colours);
    }
};

AppButtonStyle navigationStyle(const Theme &theme)
{
    const QColor onSurface = theme.colors.onSurface;
    AppButtonStyle style;
    // The order of the tests sets the precedence: disabled beats focus and focus beats hover, so a
    // button that is both focused and hovered gets 0.12.
    style.overlay = StateColor([onSurface](const InteractionStates &states) -> QColor {
        if (states.disabled)
            return Qt::transparent;
        if (states.focused)
            return withOpacity(onSurface, 0.12);
        if (states.hovered)
            return withOpacity(onSurface, 0.10);
        return Qt::transparent;
    });
    style.background = StateColor(QColor(Qt::transparent));
    style.border = StateColor(QColor(Qt::transparent));
    style.borderWidth = 0;
    style.cornerRadius = 5;
    style.pill = false;
    style.iconSize = chevronSize;
    return style;
}

AppButton *navigationButton(char32_t glyph, const QString &key, const QString &tooltip)
{
    AppButton *button = boxedIconButton(glyph, navigationBox, chevronSize, tooltip);
    button->setObjectName(key);
    button->setButtonStyle(navigationStyle(AppPalette::of(button)));
    // The overlay holds its colour by value, so an appearance change needs a whole new style; the
    // old one would keep painting the former theme's colour.
    WorkspaceAppearance::watch(button, [button] { button->setButtonStyle(navigationStyle(AppPalette::of(button))); });
    return button;
}

// An optional sign and ASCII digits, blanks around them allowed. Values past
// 64 bits saturate, so that they still clamp to the last page.
std::optional<qint64> parsePageNumber(const QString &text)
{
    const QString trimmed = text.trimmed();
    qsizetype at = 0;
    bool negative = false;
    if (at < trimmed.size() && (trimmed.at(at) == QLatin1Char('+') || trimmed.at(at) == QLatin1Char('-'))) {
        negative = trimmed.at(at) == QLatin1Char('-');
        ++at;
    }
    // Blank text or a lone sign has no digits, so it is no number rather than 0.
    if (at >= trimmed.size())
        return std::nullopt;
    constexpr qint64 limit = std::numeric_limits<qint64>::max();
    qint64 value = 0;
    for (; at < trimmed.size(); ++at) {
        const char16_t c = trimmed.at(at).unicode();
        if (c < u'0' || c > u'9')
            return std::nullopt;
        const int digit = c - u'0';
        // The test comes before the multiplication, so nothing overflows. With value
        // 922337203685477580, a digit 7 gives exactly the 64-bit maximum, while 8 saturates. A
        // saturated value stays at the limit, but the loop goes on so that a later non-digit still
        // rejects the text.
        value = value > (limit - digit) / 10 ? limit : value * 10 + digit;
    }
    // Negating is within range, because value lies between 0 and the 64-bit maximum.
    return negative ? -value : value;
}

} // namespace

TablePagination::TablePagination(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("table-pagination"));
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, spaceAbove, 0, 0);
    outer->setSpacing(0);

    auto *content = new QWidget;
    content->setObjectName(QStringLiteral("table-pagination-content"));
    auto *row = new FlowLayout(content, 0, 4);
    row->setRowAlignment(FlowLayout::RowAlignment::Center);
    row->setCrossAlignment(FlowLayout::CrossAlignment::Center);

    _totalLabel = bodyLabel(QString(), QStringLiteral("table-total"));
    _totalLabel->setContentsMargins(12, 0, 12, 0);
    row->addWidget(_totalLabel);

    auto *group = new QWidget;
    auto *groupRow = new FlowLayout(group);
    groupRow->setRowAlignment(FlowLayout::RowAlignment::Center);
    groupRow->setCrossAlignment(FlowLayout::CrossAlignment::Center);
    _previous = navigationButton(glyphs::chevronLeft, QStringLiteral("table-page-previous"), QStringLiteral("上一页"));
    // Repeats the condition under which sync() enables the button, read at the time of the press.
    // Only a request is made here; _page stays as it is.
    _previous->setOnPressed([this] {
        if (!_busy && _page > 1 && _onPageChanged)
            _onPageChanged(_page - 1);
    });
    _next = navigationButton(glyphs::chevronRight, QStringLiteral("table-page-next"), QStringLiteral("下一页"));
    _next->setOnPressed([this] {
        if (!_busy && _page < pageCount() && _onPageChanged)
            _onPageChanged(_page + 1);
    });

    _position = new QWidget;
    _position->setObjectName(QStringLiteral("table-page-position"));
    auto *positionRow = new QHBoxLayout(_position);
    positionRow->setSpacing(0);
    AppTextFieldOptions options;
    options.textAlign = Qt::AlignHCenter;
    options.textAlignVertical = Qt::AlignVCenter;
    options.keyboardType = InputKind::Number;
    options.textInputAction = TextInputAction::Done;
    options.decoration.bordered = false;
    options.decoration.filled = false;
    options.decoration.contentPadding = QMargins();
    options.decoration.counterText = QString();
    options.onSubmitted = [this](const QString &) { jump(); };
    _input = new AppTextField(std::move(options));
    _input->setObjectName(QStringLiteral("table-page-input"));
    _input->setAccessibleName(QStringLiteral("页码"));
    if (QLineEdit *edit = _input->lineEdit())
        edit->setAccessibleName(QStringLiteral("页码"));
    _input->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    _pageCount = new ElidedLabel;
    _pageCount->setObjectName(QStringLiteral("table-total-pages"));
    positionRow->addWidget(bodyLabel(QStringLiteral("第 ")));
    // The input and the page count have equal stretch, so they share what the fixed texts leave of
    // the box and the slash stays near the middle.
    positionRow->addWidget(_input, 1);
    positionRow->addWidget(bodyLabel(QStringLiteral(" / ")));
    positionRow->addWidget(_pageCount, 1);
    positionRow->addWidget(bodyLabel(QStringLiteral(" 页")));

    groupRow->addWidget(_previous);
    groupRow->addWidget(_position);
    groupRow->addWidget(_next);
    row->addWidget(group);

    _sizeMenu = new PageSizeMenu;
    row->addWidget(_sizeMenu);
    outer->addWidget(content);

    connect(&UiMetrics::instance(), &UiMetrics::changed, this, [this] { applyScale(); });
    // Needs _position with its layout and _input, so it can run only after both are built.
    applyScale();
    // setState() rewrites the input only when something changed, so a first call with the default
    // values would otherwise leave it empty.
    _input->setText(QString::number(_page));
    sync();
}

// The size menu holds this callback itself; a chosen size does not pass through the pager's own
// state.
void TablePagination::setOnPageSizeChanged(std::function<void(int)> onPageSizeChanged)
{
    _sizeMenu->setOnChanged(std::move(onPageSizeChanged));
}

// A change of the busy flag alone leaves the input text as it is, so a half-typed number survives
// a reload of the same page. The page is stored unclamped; sync() copes with one beyond the end.
void TablePagination::setState(qint64 page, int pageSize, qint64 total, bool busy)
{
    const bool moved = page != _page || pageSize != _pageSize || total != _total;
    _page = page;
    _pageSize = pageSize;
    _total = total;
    _busy = busy;
    if (moved)
        _input->setText(QString::number(_page));
    sync();
}

qint64 TablePagination::pageCountFor(qint64 total, int pageSize)
{
    if (total <= 0 || pageSize < 1)
        return 1;
    // Rounds up without adding to total, which could overflow near the maximum. With 10 per page,
    // 20 rows give 19 / 10 + 1 = 2 pages and 21 rows give 20 / 10 + 1 = 3.
    return (total - 1) / pageSize + 1;
}

qint64 TablePagination::jumpTarget(const QString &text, qint64 page, qint64 pageCount)
{
    const std::optional<qint64> number = parsePageNumber(text);
    if (!number)
        return page;
    // The upper bound is raised to 1 because std::clamp needs its bounds in order. On page 3 of 5,
    // "99" leads to 5, "-4" to 1 and "abc" stays on 3.
    return std::clamp(*number, qint64(1), std::max(qint64(1), pageCount));
}

// Writes the target back first, so the input shows the page really asked for, then gives up the
// focus. The callback comes last, so a setState() made from inside it has the final word on the
// input.
void TablePagination::jump()
{
    if (_busy)
        return;
    const qint64 target = jumpTarget(_input->text(), _page, pageCount());
    _input->setText(QString::number(target));
    if (QWidget *editor = _input->editor())
        editor->clearFocus();
    if (target != _page && _onPageChanged)
        _onPageChanged(target);
}

// Derives each control from the stored state, so it must run after any change to that state. A
// page past the last one disables next but leaves previous usable.
void TablePagination::sync()
{
    const qint64 pages = pageCount();
    _totalLabel->setText(QStringLiteral("共 %1 条").arg(std::max<qint64>(0, _total)));
    _previous->setEnabled(!_busy && _page > 1);
    _next->setEnabled(!_busy && _page < pages);
    // An empty list still counts one page, so the total is tested here: there is nowhere to jump
    // to.
    _input->setFieldEnabled(!_busy && _total > 0);
    _pageCount->setText(QString::number(pages));
    _pageCount->setToolTip(QStringLiteral("共 %1 页").arg(pages));
    _sizeMenu->setPageSize(_pageSize);
    _sizeMenu->setBusy(_busy);
}

// Starts from the unscaled constants each time, so repeated changes add up no rounding error. At
// scale 1.25 the box is 180 wide with 10 of padding, and the input is 45 high.
void TablePagination::applyScale()
{
    const double scale = UiMetrics::scale();
    _position->setFixedWidth(qRound(positionWidth * scale));
    const int padding = qRound(positionPadding * scale);
    _position->layout()->setContentsMargins(padding, 0, padding, 0);
    _input->setFixedHeight(qRound(inputHeight * scale));
}

} // namespace quorvine::foundation
