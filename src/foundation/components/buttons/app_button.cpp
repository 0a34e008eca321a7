/*
 * Draws and drives a button whose look follows from its type, presentation, theme and interaction
 * state. Most setters store a value and call restyle(), which refreshes the size limit and spinner
 * and requests new geometry and a repaint. computedStyle() builds the defaults and
 * effectiveStyle() lays the caller's style over them; measuring and painting both read that
 * result, so they have to agree on icon, gap and padding. A click runs the stored action, while a
 * loading button swallows mouse and key input without being disabled as a widget.
 */
#include "foundation/components/buttons/app_button.h"

#include "foundation/components/indicators/app_spinner.h"
#include "foundation/logging.h"
#include "foundation/ui/app_palette.h"
#include "foundation/ui/invalid_argument.h"
#include "foundation/ui/material_icons.h"
#include "foundation/ui/theme_manager.h"
#include "foundation/ui/workspace_appearance.h"

#include <QEvent>
#include <QFontMetricsF>
#include <QKeyEvent>
#include <QPainter>
#include <QPainterPath>

#include <exception>

namespace quorvine::foundation {

namespace {

constexpr int iconTextGap = 8;

const QColor white = QColor::fromRgba(0xFFFFFFFF);

} // namespace

const QStringList &AppButton::types()
{
    static const QStringList names{QStringLiteral("default"), QStringLiteral("primary"), QStringLiteral("success"),
                                   QStringLiteral("info"),    QStringLiteral("warning"), QStringLiteral("danger")};
    return names;
}

// Throws on a name outside types(). The check runs before the assignment in setType(), so a
// rejected name leaves the button with its previous type.
QString AppButton::validatedType(const QString &type)
{
    if (!types().contains(type))
        throw InvalidArgument(QStringLiteral("type"), type,
                              QStringLiteral("支持的按钮类型：") + types().join(QStringLiteral(", ")));
    return type;
}

QColor AppButton::typeColor(const QString &type, bool dark)
{
    if (type == QLatin1String("primary"))
        return QColor::fromRgba(0xFF409EFF);
    if (type == QLatin1String("success"))
        return QColor::fromRgba(0xFF67C23A);
    if (type == QLatin1String("info"))
        return QColor::fromRgba(0xFF909399);
    if (type == QLatin1String("warning"))
        return QColor::fromRgba(0xFFE9783D);
    if (type == QLatin1String("danger"))
        return QColor::fromRgba(0xFFF56C6C);
    // "default" ends here, and it is the only listed type whose colour depends on `dark`; the
    // others look the same in both themes.
    return AppPalette::shared(dark).colors.onSurface;
}

AppButton::AppButton(const QString &text, const QString &type, QWidget *parent)
    : AppButton(Presentation::Normal, text, type, parent)
{
}

AppButton *AppButton::textButton(const QString &text, const QString &type, QWidget *parent)
{
    return new AppButton(Presentation::Text, text, type, parent);
}

AppButton *AppButton::iconButton(char32_t glyph, const QString &type, QWidget *parent)
{
    auto *button = new AppButton(Presentation::Icon, QString(), type, parent);
    button->setGlyph(glyph);
    return button;
}

AppButton *AppButton::imageButton(const QString &imagePath, int size, const QString &type, QWidget *parent)
{
    auto *button = new AppButton(Presentation::Icon, QString(), type, parent);
    button->setImage(imagePath);
    button->setIconSize(size);
    button->setPadding(QMargins());
    // Equal minimum and maximum pin the button to a square. With size 24 and no padding the hint
    // is 24 x 24, and restyle() caps the widget at the same size.
    button->setConstraints(ButtonConstraints{QSize(size, size), QSize(size, size)});
    return button;
}

AppButton::AppButton(Presentation presentation, const QString &text, const QString &type, QWidget *parent)
    : QAbstractButton(parent)
    , _presentation(presentation)
    , _type(validatedType(type))
{
    setText(text);
    // Buttons take the keyboard focus by Tab only, so a click leaves no focus ring.
    setFocusPolicy(Qt::TabFocus);
    setAttribute(Qt::WA_Hover);
    // Never squeezed below the content: the size hint already holds the minimum size.
    setSizePolicy(QSizePolicy::Minimum, QSizePolicy::Fixed);
    connect(this, &QAbstractButton::clicked, this, [this] {
        if (!_action)
            return;
        // A copy runs: the action may set a new one on this button (a cell re-synced by the dialog it calls),
        // which would destroy the running closure.
        const auto action = _action;
        // Exceptions stop here because Qt does not support throwing out of a slot into its event
        // loop.
        try {
            action();
        } catch (const std::exception &failure) {
            qCWarning(lcFoundation) << "button action failed:" << failure.what();
        } catch (...) {
            qCWarning(lcFoundation) << "button action failed";
        }
    });
    WorkspaceAppearance::watch(this, [this] { restyle(); });
}

AppButton::~AppButton() = default;

void AppButton::setType(const QString &type)
{
    _type = validatedType(type);
    restyle();
}

void AppButton::setPlain(bool plain)
{
    _plain = plain;
    restyle();
}

void AppButton::setRound(bool round)
{
    _round = round;
    // Rounding changes only the corner radius, which no size calculation uses, so a repaint is
    // enough.
    update();
}

void AppButton::setLoading(bool loading)
{
    if (_loading == loading)
        return;
    _loading = loading;
    if (_loading) {
        // event() swallows the mouse release while loading, so a button held down at this moment
        // would otherwise keep its pressed look.
        setDown(false);
        // The spinner is created on the first load and then reused; restyle() below sizes, colours
        // and centres it.
        if (!_spinner) {
            _spinner = new AppSpinner(this);
            _spinner->setObjectName(QStringLiteral("app-button-spinner"));
            _spinner->setAccessibleName(QStringLiteral("正在提交"));
        }
        _spinner->show();
    } else if (_spinner) {
        _spinner->hide();
    }
    restyle();
}

void AppButton::setAutofocus(bool autofocus)
{
    _autofocus = autofocus;
}

void AppButton::setButtonStyle(std::optional<AppButtonStyle> style)
{
    _style = std::move(style);
    restyle();
}

void AppButton::setForcedStates(InteractionStates states)
{
    _forced = states;
    restyle();
}

void AppButton::setIconSize(std::optional<int> size)
{
    _iconSize = size;
    restyle();
}

void AppButton::setPadding(std::optional<QMargins> padding)
{
    _padding = padding;
    restyle();
}

void AppButton::setConstraints(std::optional<ButtonConstraints> constraints)
{
    _constraints = constraints;
    restyle();
}

void AppButton::setGlyph(std::optional<char32_t> glyph)
{
    _glyph = glyph;
    restyle();
}

void AppButton::setImage(const QString &imagePath)
{
    _imagePath = imagePath;
    QString resource = imagePath;
    // A path such as "assets/ok.png" becomes the Qt resource path ":/assets/ok.png"; other paths
    // are loaded as given. An empty path clears the image.
    if (resource.startsWith(QLatin1String("assets/")))
        resource.prepend(QLatin1String(":/"));
    _image = resource.isEmpty() ? QPixmap() : QPixmap(resource);
    // A failed load is only logged. The path stays set, so the button still reserves the icon's
    // space.
    if (!resource.isEmpty() && _image.isNull())
        qCWarning(lcFoundation) << "button image not found:" << imagePath;
    restyle();
}

void AppButton::setOnPressed(std::function<void()> action)
{
    _action = std::move(action);
    // The enabled flag follows the action: an empty function disables the button, and a real one
    // enables it again even after an earlier setEnabled(false).
    setEnabled(bool(_action));
}

bool AppButton::interactive() const
{
    // Loading blocks interaction without touching isEnabled(), so the flag set by setOnPressed()
    // is still right when loading ends.
    return isEnabled() && !_loading;
}

// Reads the widget's live state each time instead of caching it. A disabled or loading button
// reports no hover, press or focus of its own; forced states are combined in afterwards, so they
// apply even then.
InteractionStates AppButton::states() const
{
    InteractionStates real;
    real.disabled = !interactive();
    real.hovered = real.disabled ? false : testAttribute(Qt::WA_UnderMouse);
    real.pressed = real.disabled ? false : isDown();
    real.focused = real.disabled ? false : hasFocus();
    return real | _forced;
}

bool AppButton::dark() const
{
    return AppPalette::of(this).isDark();
}

AppButtonStyle AppButton::computedStyle() const
{
    const Theme &theme = AppPalette::of(this);
    const QColor onSurface = theme.colors.onSurface;
    const QColor t = typeColor(_type, theme.isDark());
    const bool coloured = _type != QLatin1String("default");
    // Copied to a local so that the [=] closures below capture a value and not `this`; the style
    // can then outlive the button.
    const bool plain = _plain;
    // Only a normal, non-plain button of a coloured type is filled with its colour and gets white
    // text. The others draw their text in the type colour, over a 12% tint if plain and coloured,
    // or over nothing.
    const bool solid = _presentation == Presentation::Normal && !plain && coloured;
    const QColor f = solid ? white : t;
    const QColor b = solid ? t : (plain && coloured ? withOpacity(t, 0.12) : QColor(Qt::transparent));

    AppButtonStyle style;
    style.foreground = StateColor([=](const InteractionStates &s) {
        if (s.disabled)
            return withOpacity(onSurface, 0.38);
        // A hovered plain button swaps its colours. For "danger" the text goes from red to white
        // while the background goes from a 12% red tint to full red, so this test has to match the
        // one in the background closure.
        if (plain && s.hovered && coloured)
            return white;
        return f;
    });
    style.background = StateColor([=](const InteractionStates &s) -> QColor {
        // The order matters: "default" leaves first, so the tests below see only coloured types.
        // Disabled solid buttons keep 35% of their colour, plain ones 5%, and text or icon buttons
        // nothing.
        if (s.disabled && !coloured)
            return Qt::transparent;
        if (s.disabled && solid)
            return withOpacity(t, 0.35);
        if (s.disabled && plain)
            return withOpacity(t, 0.05);
        if (s.disabled)
            return Qt::transparent;
        if (plain && s.hovered)
            return coloured ? t : QColor(Qt::transparent);
        return b;
    });
    style.overlay = StateColor([=](const InteractionStates &s) -> QColor {
        if (s.disabled)
            return Qt::transparent;
        // Hovering already changes a plain button's fill or border, so the overlay joins in only
        // once it is pressed.
        if (plain && s.hovered && !s.pressed)
            return Qt::transparent;
        // The strongest state wins and strengths do not add up: pressed and hovered together give
        // 0.16, not 0.24.
        const qreal strength = s.pressed ? 0.16 : s.focused ? 0.12 : s.hovered ? 0.08 : 0.0;
        if (plain && s.hovered && coloured)
            return withOpacity(white, strength);
        return withOpacity(f, strength);
    });
    // Plain buttons have a border in any presentation. Of the rest, only a normal "default" button
    // has one.
    const bool noBorder = !plain && (coloured || _presentation != Presentation::Normal);
    style.border = StateColor([=](const InteractionStates &s) -> QColor {
        if (noBorder)
            return Qt::transparent;
        if (s.disabled)
            return withOpacity(t, 0.12);
        if (s.focused || (plain && s.hovered))
            return t;
        return withOpacity(t, 0.55);
    });
    style.borderWidth = 1;
    style.cornerRadius = 5;
    style.pill = _round;
    // Only the icon presentation reads the constraints and padding set on the button. The others
    // use fixed values here, which a style from setButtonStyle() can replace.
    if (_presentation == Presentation::Icon) {
        style.minimumSize = _constraints ? _constraints->minimum : QSize(40, 40);
        if (_constraints)
            style.maximumSize = _constraints->maximum;
        style.padding = _padding.value_or(QMargins(8, 8, 8, 8));
    } else {
        style.minimumSize = QSize(64, 32);
        style.padding = QMargins(12, 8, 12, 8);
    }
    style.iconSize = _iconSize.value_or(20);
    style.textStyle = theme.labelLarge;
    style.animationMs = 150;
    return style;
}

AppButtonStyle AppButton::effectiveStyle() const
{
    AppButtonStyle computed = computedStyle();
    return _style ? _style->mergedOver(computed) : computed;
}

// Resolves the colours for a state the caller chooses, not the current one; restyle() uses it to
// fetch the disabled foreground. An unset colour becomes transparent.
ButtonLook AppButton::lookFor(const InteractionStates &states) const
{
    const AppButtonStyle style = effectiveStyle();
    const auto resolve = [&states](const std::optional<StateColor> &color) {
        return color ? color->resolve(states) : QColor(Qt::transparent);
    };
    return {resolve(style.foreground), resolve(style.background), resolve(style.overlay), resolve(style.border)};
}

// Adds icon, gap, text and padding, then clamps. With a 16 px icon, text 30 x 15 and padding 10 x
// 8, the width is 16 + 30 + 8 + 20 = 74 and the height is 16 + 16 = 32; a 54 x 30 minimum then
// changes nothing.
QSize AppButton::sizeHint() const
{
    const AppButtonStyle style = effectiveStyle();
    const QMargins padding = style.padding.value_or(QMargins());
    const int iconSize = style.iconSize.value_or(20);
    const bool hasIcon = _glyph || !_imagePath.isEmpty() || !icon().isNull();
    qreal width = 0;
    qreal height = 0;
    if (hasIcon) {
        width = iconSize;
        height = iconSize;
    }
    // An icon button never shows its text, so the text must not widen it; paintEvent() applies the
    // same test.
    if (!text().isEmpty() && _presentation != Presentation::Icon) {
        const QFontMetricsF metrics(style.textStyle ? style.textStyle->font(font()) : font());
        width += metrics.horizontalAdvance(text()) + (hasIcon ? iconTextGap : 0);
        height = qMax(height, metrics.height());
    }
    QSize size(qCeil(width) + padding.left() + padding.right(), qCeil(height) + padding.top() + padding.bottom());
    if (style.minimumSize)
        size = size.expandedTo(*style.minimumSize);
    // The maximum is applied last, so it wins if it is smaller than the minimum.
    if (style.maximumSize)
        size = size.boundedTo(*style.maximumSize);
    return size;
}

QSize AppButton::minimumSizeHint() const
{
    return sizeHint();
}

// Brings everything derived from the style up to date. It has to run after any change that can
// affect size or spinner; a change of colour state alone needs only update().
void AppButton::restyle()
{
    const AppButtonStyle style = effectiveStyle();
    // The limit is lifted again when the style has no maximum, or a cap from an earlier style
    // would stick.
    if (style.maximumSize)
        setMaximumSize(*style.maximumSize);
    else
        setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    if (_spinner) {
        // The spinner uses the disabled foreground because a loading button counts as disabled in
        // states().
        InteractionStates disabled;
        disabled.disabled = true;
        _spinner->setDiameter(_presentation == Presentation::Icon ? style.iconSize.value_or(20) : 16);
        _spinner->setColor(lookFor(disabled).foreground);
        // Centred after the diameter is set, since the position depends on the spinner's width and
        // height.
        _spinner->move((width() - _spinner->width()) / 2, (height() - _spinner->height()) / 2);
        _spinner->setVisible(_loading);
    }
    updateGeometry();
    update();
}

// Paints in layers: background, overlay, border, then icon and text. The style is resolved against
// the current states on each paint, so a state change needs no stored colours to be updated.
void AppButton::paintEvent(QPaintEvent *)
{
    const AppButtonStyle style = effectiveStyle();
    const InteractionStates current = states();
    const auto resolve = [&current](const std::optional<StateColor> &color) {
        return color ? color->resolve(current) : QColor(Qt::transparent);
    };
    const QColor foreground = resolve(style.foreground);
    const QColor background = resolve(style.background);
    const QColor overlay = resolve(style.overlay);
    const QColor border = resolve(style.border);

    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF box = QRectF(rect());
    // A pill uses half the height, and other shapes are capped there. At a height of 32 a pill
    // gets radius 16, while a corner radius of 5 stays 5.
    const qreal radius = style.pill.value_or(false) ? box.height() / 2
                                                    : qMin(style.cornerRadius.value_or(0), box.height() / 2);
    QPainterPath shape;
    shape.addRoundedRect(box, radius, radius);
    if (background.alpha() > 0)
        painter.fillPath(shape, background);
    if (overlay.alpha() > 0)
        painter.fillPath(shape, overlay);
    const qreal borderWidth = style.borderWidth.value_or(1);
    if (border.alpha() > 0 && borderWidth > 0) {
        // Drawn inside the outline.
        const qreal inset = borderWidth / 2;
        const QRectF inner = box.adjusted(inset, inset, -inset, -inset);
        const qreal innerRadius = qMax<qreal>(0, radius - inset);
        painter.setPen(QPen(border, borderWidth));
        painter.setBrush(Qt::NoBrush);
        painter.drawRoundedRect(inner, innerRadius, innerRadius);
    }
    if (_loading)
        return; // the content keeps its space but is not drawn under the spinner

    const QMargins padding = style.padding.value_or(QMargins());
    const QRectF content = box.marginsRemoved(QMarginsF(padding));
    const int iconSize = style.iconSize.value_or(20);
    const bool hasIcon = _glyph || !_imagePath.isEmpty() || !icon().isNull();
    const bool showText = !text().isEmpty() && _presentation != Presentation::Icon;
    const QFont textFont = style.textStyle ? style.textStyle->font(font()) : font();
    const QFontMetricsF metrics(textFont);
    const qreal textWidth = showText ? metrics.horizontalAdvance(text()) : 0;
    // Must add up the same parts as sizeHint(), or content would be cut off or off centre at the
    // hinted size.
    const qreal total = (hasIcon ? iconSize : 0) + textWidth + (hasIcon && showText ? iconTextGap : 0);
    const Qt::Alignment alignment = style.alignment.value_or(Qt::AlignCenter);
    // Capping at the content width keeps the start inside the button. With 60 px of content in 40
    // px of space, x is the centre minus 20, the left edge, and the text is then elided on the
    // right.
    qreal x = content.center().x() - qMin(total, content.width()) / 2;
    if (alignment & Qt::AlignLeft)
        x = content.left();
    else if (alignment & Qt::AlignRight)
        x = content.right() - qMin(total, content.width());
    if (hasIcon) {
        const QRectF iconBox(x, content.center().y() - iconSize / 2.0, iconSize, iconSize);
        // An image path wins over a glyph, and a glyph over the QIcon. Only the glyph is tinted
        // with the foreground colour.
        if (!_imagePath.isEmpty()) {
            painter.setRenderHint(QPainter::SmoothPixmapTransform);
            painter.drawPixmap(iconBox, _image, QRectF(_image.rect()));
        } else if (_glyph)
            MaterialIcons::paint(painter, iconBox, *_glyph, foreground, iconSize);
        else
            icon().paint(&painter, iconBox.toAlignedRect(), Qt::AlignCenter,
                         interactive() ? QIcon::Normal : QIcon::Disabled);
        // From here x marks where the text starts, past the icon and its gap.
        x += iconSize + (showText ? iconTextGap : 0);
    }
    if (showText) {
        painter.setFont(textFont);
        painter.setPen(foreground);
        // The width is clamped at zero for a button too narrow to leave room after the icon.
        const QRectF textBox(x, content.top(), qMax<qreal>(0, content.right() - x), content.height());
        // The extra half pixel keeps rounding of fractional text widths from eliding text that
        // just fits.
        painter.drawText(textBox, Qt::AlignLeft | Qt::AlignVCenter,
                         metrics.elidedText(text(), Qt::ElideRight, textBox.width() + 0.5));
    }
}

bool AppButton::event(QEvent *event)
{
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
        // Handled before QAbstractButton sees it, so no click can start while loading. Accepting
        // the event also keeps it from passing through to the parent widget.
        if (_loading) {
            event->accept();
            return true;
        }
        break;
    case QEvent::Enter:
    case QEvent::Leave:
    case QEvent::HoverEnter:
    case QEvent::HoverLeave:
    case QEvent::FocusIn:
    case QEvent::FocusOut:
        // Hover and focus are read live in states(), so a repaint is all that is needed to show
        // them.
        update();
        break;
    case QEvent::Resize:
        // Resizing does not run restyle(), so the spinner has to be centred again here.
        if (_spinner)
            _spinner->move((width() - _spinner->width()) / 2, (height() - _spinner->height()) / 2);
        break;
    default:
        break;
    }
    return QAbstractButton::event(event);
}

void AppButton::changeEvent(QEvent *event)
{
    // Enabling changes the colours, and a font change can alter the measured text, so both need a
    // full restyle.
    if (event->type() == QEvent::EnabledChange || event->type() == QEvent::FontChange)
        restyle();
    QAbstractButton::changeEvent(event);
}

void AppButton::showEvent(QShowEvent *event)
{
    QAbstractButton::showEvent(event);
    // Focus is taken on the first show only; hiding and showing the button again does not pull
    // focus away from another widget.
    if (_autofocus && !_autofocusDone) {
        _autofocusDone = true;
        setFocus(Qt::OtherFocusReason);
    }
}

void AppButton::keyPressEvent(QKeyEvent *event)
{
    if (_loading) {
        // Ignoring the key, unlike the accepted mouse events, lets it travel on to the parent
        // while the button is loading.
        event->ignore();
        return;
    }
    // Return and Enter act as a click with the visible press of animateClick(). Auto-repeat is
    // excluded so that holding the key down does not trigger the action again and again; other
    // keys take the base class's handling.
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && interactive() && !event->isAutoRepeat()) {
        animateClick();
        return;
    }
    QAbstractButton::keyPressEvent(event);
}

} // namespace quorvine::foundation
