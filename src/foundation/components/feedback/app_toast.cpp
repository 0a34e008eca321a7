/*
 * Builds and paints a toast bubble whose look follows its type, and offers static calls that pass
 * messages to the host found from a widget. The type is checked before it is stored, so the
 * choices of colour and layout need only tell error and success apart and treat the rest as info.
 * `show` checks its input, finds the host and leaves building, timing and removal to it; the short
 * forms only fill in a type.
 */
#include "foundation/components/feedback/app_toast.h"

#include "foundation/components/feedback/app_toast_host.h"
#include "foundation/components/feedback/toast_error_mark.h"
#include "foundation/components/feedback/toast_message.h"
#include "foundation/components/media/glyph_icon.h"
#include "foundation/failure.h"
#include "foundation/ui/app_text_style.h"
#include "foundation/ui/invalid_argument.h"
#include "foundation/ui/material_icons.h"
#include "foundation/ui/theme.h"

#include <QAccessible>
#include <QGraphicsDropShadowEffect>
#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>

namespace quorvine::foundation {

namespace {

bool isError(const QString &type)
{
    return type == QLatin1String("error");
}

} // namespace

const QStringList &AppToast::types()
{
    static const QStringList names{QStringLiteral("info"), QStringLiteral("success"), QStringLiteral("error")};
    return names;
}

QString AppToast::validatedType(const QString &type)
{
    // The check is case-sensitive. The constructor runs it in its initialiser list, before any
    // child exists.
    if (!types().contains(type))
        throw InvalidArgument(QStringLiteral("type"), type,
                              QStringLiteral("支持的 Toast 类型：") + types().join(QStringLiteral(", ")));
    return type;
}

AppToast::AppToast(const QString &message, const QString &type, QWidget *parent)
    : QWidget(parent)
    , _message(message)
    , _type(validatedType(type))
{
    setObjectName(QStringLiteral("app-toast"));
    // Clicks pass through to whatever lies beneath the bubble.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setMaximumWidth(maximumWidth);
    setAccessibleName(message);

    const bool error = isError(_type);
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(error ? QMargins(20, 15, 20, 15) : QMargins(16, 12, 16, 12));
    row->setSpacing(10);
    if (error) {
        row->addWidget(new ToastErrorMark(foreground(), this), 0, Qt::AlignVCenter);
    } else {
        // The validated type can only be success or info here.
        const char32_t glyph = _type == QLatin1String("success") ? glyphs::checkCircleOutline : glyphs::infoOutline;
        row->addWidget(new GlyphIcon(glyph, 20, foreground(), this), 0, Qt::AlignVCenter);
    }
    AppTextStyle textStyle;
    textStyle.family = QStringLiteral("PingFang SC");
    textStyle.size = error ? 16 : 14;
    textStyle.weight = 400;
    _text = new ToastMessage(message, textStyle.font(font()), foreground(), this);
    row->addWidget(_text, 1);

    // The error form has neither shadow nor border. The shadow's alpha is 0.12 * 255 = 30.6,
    // rounded to 31.
    if (!error) {
        auto *shadow = new QGraphicsDropShadowEffect(this);
        shadow->setColor(QColor(0, 0, 0, qRound(0.12 * 255)));
        shadow->setBlurRadius(8);
        shadow->setOffset(0, 2);
        setGraphicsEffect(shadow);
    }
}

QColor AppToast::background() const
{
    if (_type == QLatin1String("success"))
        return QColor::fromRgba(0xFF67C23A);
    if (isError(_type))
        return QColor::fromRgba(0xFFFFDDE9);
    return QColor::fromRgba(0xFF409EFF);
}

QColor AppToast::foreground() const
{
    return isError(_type) ? QColor::fromRgba(0xFF853B3B) : QColor::fromRgba(0xFFFFFFFF);
}

void AppToast::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF box = QRectF(rect());
    // An error is a full pill: a height of 54 gives a radius of 27. The others stop at 12, so a
    // height of 40 gives 12 and a height of 20 gives 10.
    const qreal radius = isError(_type) ? box.height() / 2 : qMin<qreal>(12, box.height() / 2);
    QPainterPath shape;
    shape.addRoundedRect(box, radius, radius);
    painter.fillPath(shape, background());
    if (!isError(_type)) {
        // The half-pixel inset keeps the line of width 1 inside the box, and the radius shrinks
        // with it, from 12 to 11.5. The painter's default brush is empty, so the fill stays as it
        // is.
        painter.setPen(QPen(withOpacity(background(), 0.2), 1));
        painter.drawRoundedRect(box.adjusted(0.5, 0.5, -0.5, -0.5), radius - 0.5, radius - 0.5);
    }
}

void AppToast::show(QWidget *context, const QString &message, std::chrono::milliseconds duration,
                    const QString &type)
{
    if (!context || message.trimmed().isEmpty())
        return;
    // Checked before the host is looked up, so a wrong type is reported as such even with no host.
    // A blank message has already returned by now, whatever its type.
    validatedType(type);
    AppToastHost *host = AppToastHost::of(context);
    if (!host)
        throw StateFailure(QStringLiteral("没有找到 AppToastHost：请在应用控件的 builder 中"
                                          "用 AppToastHost 包住应用内容后再显示 Toast"));
    host->showToast(message, type, duration);
}

void AppToast::success(QWidget *context, const QString &message, std::chrono::milliseconds duration)
{
    show(context, message, duration, QStringLiteral("success"));
}

void AppToast::info(QWidget *context, const QString &message, std::chrono::milliseconds duration)
{
    show(context, message, duration, QStringLiteral("info"));
}

void AppToast::error(QWidget *context, const QString &message)
{
    show(context, message, std::chrono::seconds(2), QStringLiteral("error"));
}

// Unlike in `show`, a missing host is no error here, as there is then nothing to hide.
void AppToast::dismiss(QWidget *context)
{
    if (!context)
        return;
    if (AppToastHost *host = AppToastHost::of(context))
        host->dismiss();
}

} // namespace quorvine::foundation
