/*
 * Paints a row of small text buttons on a rounded capsule and reports taps through a callback. The
 * bar builds its options from one static table and lays them out edge to edge. A tap passes the
 * option's code to the callback and leaves the selection as it is; the highlight moves when the
 * owner calls setSelected. Painting is split: an option draws its pill and text, while the bar
 * beneath draws the capsule and the light-mode glow.
 */
#include "finance/ui/trend/trend_granularity_bar.h"

#include "foundation/ui/app_palette.h"
#include "foundation/ui/app_text_style.h"
#include "foundation/ui/theme.h"
#include "foundation/ui/workspace_appearance.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>

namespace quorvine::finance {

namespace {

// Half the bar's height, 18 + 2 * 2 = 22, so the capsule's ends are full half circles.
constexpr qreal capsuleRadius = 11;
constexpr int capsulePadding = 2;
constexpr qreal glowBlur = 5;
const QColor accent(0xBA8162);

QFont optionFont(const QWidget *widget, bool selected)
{
    foundation::AppTextStyle style;
    style.size = 10;
    style.height = 1.0;
    style.weight = selected ? 600 : 400;
    return style.font(foundation::AppPalette::of(widget).font());
}

} // namespace

TrendGranularityOption::TrendGranularityOption(const QString &label, bool selected, std::function<void()> onTap,
                                               QWidget *parent)
    : QAbstractButton(parent)
    , _selected(selected)
{
    setText(label);
    setFixedSize(optionSize);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::NoFocus);
    // Calling an empty std::function throws, so without a callback the click stays unconnected.
    if (onTap)
        connect(this, &QAbstractButton::clicked, this, [onTap = std::move(onTap)] { onTap(); });
}

void TrendGranularityOption::setSelected(bool selected)
{
    if (selected == _selected)
        return;
    _selected = selected;
    update();
}

// The pill fills the whole widget. In light mode it is the accent with a shade on top and white
// text; otherwise it is white with black text and no shade. The text is drawn last so that it
// stays above both.
void TrendGranularityOption::paintEvent(QPaintEvent *)
{
    const bool light = foundation::WorkspaceAppearance::isLight(this);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF box(rect());
    QColor text = light ? QColor(0x9B8E85) : QColor(Qt::white);
    if (_selected) {
        QPainterPath pill;
        pill.addRoundedRect(box, CapsuleInnerShadowPainter::radius, CapsuleInnerShadowPainter::radius);
        painter.fillPath(pill, light ? accent : QColor(Qt::white));
        if (light)
            _shade.paint(painter, box);
        text = light ? QColor(Qt::white) : QColor(Qt::black);
    }
    painter.setFont(optionFont(this, _selected));
    painter.setPen(text);
    painter.drawText(box, Qt::AlignCenter, this->text());
}

const QList<std::pair<QString, QString>> &TrendGranularityBar::options()
{
    static const QList<std::pair<QString, QString>> codes{
        {QStringLiteral("DAY"), QStringLiteral("日")},
        {QStringLiteral("WEEK"), QStringLiteral("周")},
        {QStringLiteral("MONTH"), QStringLiteral("月")},
    };
    return codes;
}

TrendGranularityBar::TrendGranularityBar(const QString &selected, std::function<void(QString)> onChange,
                                         QWidget *parent)
    : QWidget(parent)
    , _selected(selected)
    , _onChange(std::move(onChange))
{
    setObjectName(QStringLiteral("finance-granularity"));
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(capsulePadding, capsulePadding, capsulePadding, capsulePadding);
    row->setSpacing(0);
    for (const auto &[code, label] : options()) {
        // The code is copied into the lambda because it runs long after this loop iteration. The
        // empty check sits inside, so a bar without a callback still accepts taps and does
        // nothing.
        auto *option = new TrendGranularityOption(label, code == _selected, [this, code = code] {
            if (_onChange)
                _onChange(code);
        }, this);
        option->setObjectName(QStringLiteral("finance-granularity-") + code);
        row->addWidget(option);
        _options.append(option);
    }
    // The size hint comes from the layout, so this must follow the loop: 3 * 38 + 2 * 2 = 118 wide
    // and 18 + 2 * 2 = 22 high.
    setFixedSize(sizeHint());
    foundation::WorkspaceAppearance::watch(this, [this] { update(); });
}

// Moves the highlight without running the callback, so an owner may call it from there. Options
// share their index with the table; a code outside the table leaves no option selected. The bar
// updates itself too because the glow is its own painting.
void TrendGranularityBar::setSelected(const QString &code)
{
    if (code == _selected)
        return;
    _selected = code;
    for (qsizetype index = 0; index < _options.size(); ++index)
        _options.at(index)->setSelected(options().at(index).first == code);
    update();
}

void TrendGranularityBar::paintEvent(QPaintEvent *)
{
    const bool light = foundation::WorkspaceAppearance::isLight(this);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath capsule;
    capsule.addRoundedRect(QRectF(rect()), capsuleRadius, capsuleRadius);
    painter.fillPath(capsule, light ? QColor(0xFFF8F1) : QColor(Qt::black));
    if (!light)
        return;
    // The soft white glow of the selected pill spreads past the option, so
    // the capsule draws it beneath.
    for (const TrendGranularityOption *option : std::as_const(_options)) {
        if (!option->selected())
            continue;
        const QRectF pill(option->geometry());
        const int margin = int(std::ceil(2 * glowBlur));
        // Built at the first light paint with a selection, then reused: the options share one
        // fixed size, so a single image fits whichever is selected. With a margin of 10 it is 58 x
        // 38, which leaves room for the blur around the pill.
        if (_glow.isNull()) {
            _glow = QImage(option->size() + QSize(2 * margin, 2 * margin), QImage::Format_ARGB32_Premultiplied);
            _glow.fill(Qt::transparent);
            QPainter glow(&_glow);
            glow.setRenderHint(QPainter::Antialiasing);
            QPainterPath shape;
            shape.addRoundedRect(QRectF(margin, margin, pill.width(), pill.height()), CapsuleInnerShadowPainter::radius,
                                 CapsuleInnerShadowPainter::radius);
            glow.fillPath(shape, Qt::white);
            // The painter has to let go of the image before the blur changes its pixels.
            glow.end();
            CapsuleInnerShadowPainter::blurAlpha(_glow, glowBlur / 2);
        }
        painter.save();
        // A pill at (2, 2) puts the image at (-8, -8), past the capsule's edge; the clip keeps the
        // glow off the corners outside the curve.
        painter.setClipPath(capsule);
        painter.setOpacity(0.5);
        painter.drawImage(pill.topLeft() - QPointF(margin, margin), _glow);
        painter.restore();
    }
}

} // namespace quorvine::finance
