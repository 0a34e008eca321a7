/*
 * Lays out a badge, a title and a caption inside a button that paints its own dashed, rounded
 * background. Content arrives through setState, which keeps the names and the busy flag, swaps
 * icon and spinner, and refreshes texts and colours. Enter, leave and enabled changes all steer a
 * single hover progress, which the animation moves and paintEvent reads to blend colours and lift
 * the badge disc. The shown title is cut again from the stored names at each resize.
 */
#include "finance/ui/finance_import_file_button.h"

#include "foundation/components/feedback/tool_tip_text.h"
#include "foundation/components/indicators/app_spinner.h"
#include "foundation/components/media/glyph_icon.h"
#include "foundation/ui/app_palette.h"
#include "foundation/ui/theme.h"
#include "foundation/ui/ui_metrics.h"
#include "foundation/ui/workspace_appearance.h"

#include <QEnterEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>
#include <QVariantAnimation>

namespace quorvine::finance {

namespace {
constexpr char32_t kUploadCloud = 0xe2c3;
constexpr char32_t kDocument = 0xe873;
// Side of the square badge in logical pixels, and so the diameter of the disc painted behind it.
constexpr int kBadge = 44;
} // namespace

// The icon starts with an invalid colour; the setState call at the end reaches restyle, which
// gives the icon, spinner and labels their theme colours.
FinanceImportFileButton::FinanceImportFileButton(QWidget *parent)
    : QAbstractButton(parent)
    , _badge(new QWidget(this))
    , _icon(new foundation::GlyphIcon(kUploadCloud, 24, QColor(), _badge))
    , _spinner(new foundation::AppSpinner(_badge))
    , _title(new QLabel(this))
    , _caption(new QLabel(this))
    , _hoverAnimation(new QVariantAnimation(this))
{
    setCursor(Qt::PointingHandCursor);
    setAttribute(Qt::WA_Hover);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    _badge->setFixedSize(kBadge, kBadge);
    // Mouse events pass through the badge and the icon and spinner inside it, so the whole area
    // acts as one click target.
    _badge->setAttribute(Qt::WA_TransparentForMouseEvents);
    auto *badgeLayout = new QHBoxLayout(_badge);
    badgeLayout->setContentsMargins(0, 0, 0, 0);
    badgeLayout->addWidget(_icon, 0, Qt::AlignCenter);
    // Icon and spinner share the row, but setState shows just one of them, and a hidden widget
    // takes no room, so the visible one sits in the centre.
    badgeLayout->addWidget(_spinner, 0, Qt::AlignCenter);
    _spinner->setDiameter(18);
    _spinner->setAccessibleName(QStringLiteral("正在解析文件"));
    _spinner->setObjectName(QStringLiteral("finance-import-file-spinner"));
    _spinner->hide();
    for (QLabel *label : {_title, _caption}) {
        // File names are shown literally, even when they contain something that looks like markup.
        label->setTextFormat(Qt::PlainText);
        label->setAlignment(Qt::AlignHCenter);
        label->setAttribute(Qt::WA_TransparentForMouseEvents);
    }
    _title->setObjectName(QStringLiteral("finance-import-file-title"));
    _caption->setObjectName(QStringLiteral("finance-import-file-caption"));
    _title->setWordWrap(true);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(20, 22, 20, 22);
    column->setSpacing(8);
    column->addWidget(_badge, 0, Qt::AlignHCenter);
    column->addWidget(_title);
    column->addWidget(_caption);
    _hoverAnimation->setStartValue(0.0);
    _hoverAnimation->setEndValue(1.0);
    connect(_hoverAnimation, &QVariantAnimation::valueChanged, this, [this](const QVariant &value) {
        _hover = value.toReal();
        update();
    });
    foundation::WorkspaceAppearance::watch(this, [this] { restyle(); });
    // Comes last because setState touches the labels, badge children and fonts set up above.
    setState({}, std::nullopt, false);
}

void FinanceImportFileButton::setState(const QString &fileNames, std::optional<qsizetype> entryCount, bool busy)
{
    _fileNames = fileNames;
    _busy = busy;
    _icon->setGlyph(fileNames.isEmpty() ? kUploadCloud : kDocument);
    _icon->setVisible(!busy);
    _spinner->setVisible(busy);
    elideTitle();
    // Names without a count still show the format hint. A count of 0 is a value, so it reads "0
    // 条记录" rather than the hint.
    _caption->setText(fileNames.isEmpty() || !entryCount
                          ? QStringLiteral("支持 .xlsx 和 .csv，可选择多个文件")
                          : QStringLiteral("%1 条记录 · 点击重新选择").arg(*entryCount));
    _caption->setVisible(!busy);
    // Assistive tools get the full names, not the shortened title.
    setAccessibleName(titleText());
    restyle();
}

QString FinanceImportFileButton::titleText() const
{
    return _fileNames.isEmpty() ? QStringLiteral("选择文件") : _fileNames;
}

QString FinanceImportFileButton::captionText() const
{
    return _caption->text();
}

bool FinanceImportFileButton::captionShown() const
{
    // Asks for the caption's own hidden flag, so the answer is also right while the window itself
    // is not on screen.
    return !_caption->isHidden();
}

void FinanceImportFileButton::elideTitle()
{
    // Two lines at most: the rest gives way to an ellipsis.
    const QFontMetrics metrics(_title->font());
    // A width of zero counts as 400, and anything below 40 is raised to 40, so there is room for
    // some text before the layout has run.
    const int width = std::max(40, _title->width() > 0 ? _title->width() : 400);
    QString text = titleText();
    // At a label width of 300, text up to 600 pixels stays whole. Longer text is cut to 600 less
    // two average characters, which leaves slack for a first line that wraps early.
    if (metrics.horizontalAdvance(text) > 2 * width)
        text = metrics.elidedText(text, Qt::ElideRight, 2 * width - metrics.averageCharWidth() * 2);
    _title->setText(text);
    // Caps the label at two line heights plus 2 pixels, so a third wrapped line cannot make the
    // button taller.
    _title->setMaximumHeight(2 * metrics.lineSpacing() + 2);
    _title->setToolTip(foundation::escapedToolTip(_fileNames));
}

QSize FinanceImportFileButton::sizeHint() const
{
    // The vertical policy is Fixed, so this height is the one a layout gives the button; the width
    // of 440 is a preference that may grow.
    return {440, layout() ? layout()->sizeHint().height() : 150};
}

void FinanceImportFileButton::resizeEvent(QResizeEvent *event)
{
    QAbstractButton::resizeEvent(event);
    // The cut starts from the stored names rather than the shown text, so widening the button
    // brings hidden characters back.
    elideTitle();
}

void FinanceImportFileButton::enterEvent(QEnterEvent *event)
{
    QAbstractButton::enterEvent(event);
    animateHover(isEnabled());
}

void FinanceImportFileButton::leaveEvent(QEvent *event)
{
    QAbstractButton::leaveEvent(event);
    animateHover(false);
}

void FinanceImportFileButton::changeEvent(QEvent *event)
{
    QAbstractButton::changeEvent(event);
    if (event->type() == QEvent::EnabledChange) {
        // A button disabled under the pointer gets no leave event at that moment, so the hover
        // look is faded out here.
        if (!isEnabled())
            animateHover(false);
        setCursor(isEnabled() ? Qt::PointingHandCursor : Qt::ArrowCursor);
        restyle();
    }
}

// Runs from the current progress to the target, so a reversal does not jump: leaving at 0.4 fades
// from 0.4 to 0.
void FinanceImportFileButton::animateHover(bool on)
{
    const qreal target = on ? 1.0 : 0.0;
    // A running animation must stop first, or its next tick would overwrite the value set below.
    _hoverAnimation->stop();
    const auto duration = foundation::UiMetrics::animation(std::chrono::milliseconds(hoverDurationMs));
    // Without a duration the look switches at once, and update() is called by hand because no
    // animation tick will do it.
    if (duration.count() <= 0) {
        _hover = target;
        update();
        return;
    }
    _hoverAnimation->setStartValue(_hover);
    _hoverAnimation->setEndValue(target);
    _hoverAnimation->setDuration(int(duration.count()));
    _hoverAnimation->start();
}

// Copies theme colours and fonts into the children, so it has to run again after each change of
// theme, state or enabled flag. Being disabled mutes just the title here.
void FinanceImportFileButton::restyle()
{
    const foundation::Theme &theme = foundation::AppPalette::of(this);
    _icon->setColor(theme.colors.primary);
    _spinner->setColor(theme.colors.primary);
    const QColor muted = theme.colors.onSurfaceVariant;
    QPalette titlePalette = _title->palette();
    titlePalette.setColor(QPalette::WindowText, isEnabled() ? theme.textColor : muted);
    _title->setPalette(titlePalette);
    QFont titleFont = _title->font();
    titleFont.setPixelSize(15);
    titleFont.setWeight(QFont::Medium);
    _title->setFont(titleFont);
    QPalette captionPalette = _caption->palette();
    captionPalette.setColor(QPalette::WindowText, muted);
    _caption->setPalette(captionPalette);
    QFont captionFont = _caption->font();
    captionFont.setPixelSize(12);
    _caption->setFont(captionFont);
    update();
}

void FinanceImportFileButton::paintEvent(QPaintEvent *)
{
    const foundation::Theme &theme = foundation::AppPalette::of(this);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The half-pixel inset centres the 1-pixel border on pixel centres and keeps it inside the
    // widget: a width of 440 is outlined from 0.5 to 439.5.
    const QRectF area = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    QPainterPath shape;
    shape.addRoundedRect(area, 12, 12);
    const QColor rest = foundation::withOpacity(theme.colors.onSurface, 0.03);
    const QColor lit = foundation::withOpacity(theme.colors.primary, 0.08);
    // Blends each channel in a straight line, opacity included: for the fill, progress 0.5 lies
    // midway between 0.03 and 0.08, at 0.055.
    const auto mix = [this](const QColor &from, const QColor &to) {
        return QColor::fromRgbF(from.redF() + (to.redF() - from.redF()) * _hover,
                                from.greenF() + (to.greenF() - from.greenF()) * _hover,
                                from.blueF() + (to.blueF() - from.blueF()) * _hover,
                                from.alphaF() + (to.alphaF() - from.alphaF()) * _hover);
    };
    painter.fillPath(shape, mix(rest, lit));
    QPen border(mix(theme.colors.outlineVariant, theme.colors.primary), 1, Qt::DashLine);
    painter.setPen(border);
    painter.drawPath(shape);

    // The badge lifts by up to 2 pixels while hovered.
    const QRect badge = _badge->geometry().translated(0, -qRound(2 * _hover));
    painter.setPen(Qt::NoPen);
    // Opacity rises from 0.12 at rest to 0.18 when fully hovered. The button paints this disc
    // itself, so the lift moves no child widget and needs no new layout.
    painter.setBrush(foundation::withOpacity(theme.colors.primary, 0.12 + 0.06 * _hover));
    painter.drawEllipse(badge);
}

} // namespace quorvine::finance
