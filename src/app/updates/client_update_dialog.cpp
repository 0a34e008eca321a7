/*
 * Builds and paints the dialog that offers a new client version, and shows it as an awaitable
 * task. The buttons and the header's close control end it through closeAppDialog() with a
 * ClientUpdateChoice, which becomes the task's result. The layout has a wide and a compact form:
 * compactAt() decides from width and text scale, setCompact() records the form and
 * arrangeButtons() rebuilds the button row. Fonts and colours are set apart from that in
 * applyTheme(), which runs again on theme and scale changes.
 */
#include "app/updates/client_update_dialog.h"

#include "foundation/components/buttons/app_button.h"
#include "foundation/components/buttons/app_button_style.h"
#include "foundation/components/dialogs/app_dialog.h"
#include "foundation/components/dialogs/app_dialog_header.h"
#include "foundation/components/media/glyph_icon.h"
#include "foundation/ui/flow_layout.h"
#include "foundation/ui/theme_manager.h"
#include "foundation/ui/ui_metrics.h"

#include <QBoxLayout>
#include <QEvent>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QRadialGradient>
#include <QScrollArea>

#include <algorithm>
#include <cmath>

namespace quorvine::app {

namespace {

constexpr char32_t upgradeGlyph = 0xf0fb;
constexpr char32_t arrowForwardGlyph = 0xe5c8;
constexpr int cornerRadius = 18;
// Used in both themes, unlike accentColor(), which turns lighter on dark.
const QColor installColor(0xFF6A38E8);

QColor accentColor(bool dark)
{
    return dark ? QColor(0xFFC1ABFF) : QColor(0xFF6A38E8);
}

QColor mutedColor(const foundation::Theme &theme)
{
    QColor color = theme.colors.onSurface;
    color.setAlphaF(theme.isDark() ? 0.72 : 0.68);
    return color;
}

// Returned without a parent; the layout it is added to gives it one. arrangeButtons() later
// changes the height of the two gaps kept as members.
QWidget *gap(int height)
{
    auto *spacer = new QWidget;
    spacer->setFixedHeight(height);
    return spacer;
}

//! The 52 × 52 badge: a violet diagonal gradient under a white upgrade arrow.
class UpdateIcon final : public QWidget
{
public:
    explicit UpdateIcon(QWidget *parent = nullptr)
        : QWidget(parent)
    {
        setObjectName(QStringLiteral("client-update-badge"));
        // Room below for the shadow, 5 down and blurred.
        setFixedSize(52, 60);
        auto *arrow = new foundation::GlyphIcon(upgradeGlyph, 36, Qt::white, this);
        arrow->setGeometry(8, 8, 36, 36);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const QRectF square(0, 0, 52, 52);
        // Drawn from the widest and faintest ring inwards, with alpha 13, 17 and 26, so the
        // overlap darkens towards the badge. The widest ring ends at 52 + 5 + 3 = 60, exactly the
        // widget's height.
        for (int step = 3; step >= 1; --step) {
            QColor shadow(0x6A, 0x38, 0xE8, 0x35 / (step + 1));
            painter.setPen(Qt::NoPen);
            painter.setBrush(shadow);
            painter.drawRoundedRect(square.translated(0, 5).adjusted(-step, -step + 2, step, step), 15 + step,
                                    15 + step);
        }
        // Painted over the shadow, still without a pen from the loop. The arrow is a child widget
        // and so is drawn on top of this.
        QLinearGradient fill(square.topLeft(), square.bottomRight());
        fill.setColorAt(0, QColor(0xFF9D64FF));
        fill.setColorAt(1, QColor(0xFF6129EA));
        painter.setBrush(fill);
        painter.drawRoundedRect(square, 15, 15);
    }
};

// The base that applyTheme() merges with each button's own style, so size, radius and border are
// changed here for all three.
foundation::AppButtonStyle sharedButtonStyle()
{
    foundation::AppButtonStyle style;
    style.minimumSize = QSize(0, 40);
    style.padding = QMargins(18, 10, 18, 10);
    style.cornerRadius = 10;
    style.pill = false;
    style.borderWidth = 0;
    style.border = foundation::StateColor(QColor(Qt::transparent));
    return style;
}

} // namespace

ClientUpdateDialog::ClientUpdateDialog(const QString &currentVersion, const QString &newVersion, QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("client-update-dialog"));
    // Leaves the area outside the rounded corners see-through; paintEvent() fills only the rounded
    // shape.
    setAttribute(Qt::WA_TranslucentBackground);
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    _scroll = new QScrollArea;
    _scroll->setFrameShape(QFrame::NoFrame);
    // The body follows the viewport's width, and with no horizontal bar the text wraps while only
    // the height scrolls.
    _scroll->setWidgetResizable(true);
    _scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Viewport and style sheet are both kept clear, otherwise they would cover the background and
    // glow painted by the dialog.
    _scroll->viewport()->setAutoFillBackground(false);
    _scroll->setStyleSheet(QStringLiteral("QScrollArea { background: transparent; }"));
    outer->addWidget(_scroll);

    _body = new QWidget;
    _bodyLayout = new QVBoxLayout(_body);
    _bodyLayout->setContentsMargins(sidePadding, 28, sidePadding, 24);
    _bodyLayout->setSpacing(0);
    _scroll->setWidget(_body);
    // The scroll area fills what it holds; the dialog paints its own background.
    _body->setAutoFillBackground(false);

    auto *titleColumn = new QWidget;
    auto *titleLayout = new QVBoxLayout(titleColumn);
    titleLayout->setContentsMargins(0, 0, 0, 0);
    titleLayout->setSpacing(6);
    _title = new QLabel(QStringLiteral("发现新版本"));
    _title->setObjectName(QStringLiteral("client-update-title"));
    _title->setAccessibleName(_title->text());
    titleLayout->addWidget(_title);

    auto *versionLine = new QWidget;
    versionLine->setObjectName(QStringLiteral("client-update-versions"));
    const QString shown = displayVersion(newVersion);
    // The two-argument arg() replaces both markers in one pass, so a percent sign inside a version
    // is not taken for a marker.
    versionLine->setAccessibleName(QStringLiteral("当前版本 %1，新版本 %2").arg(currentVersion, shown));
    auto *flow = new foundation::FlowLayout(versionLine, 8, 8);
    flow->setContentsMargins(0, 0, 0, 0);
    _current = new QLabel(u'v' + currentVersion);
    _current->setObjectName(QStringLiteral("client-update-current"));
    // Keeps QLabel from detecting markup in a version string and rendering it as rich text.
    _current->setTextFormat(Qt::PlainText);
    // The gray lasts only until applyTheme() runs at the end of the constructor.
    _arrow = new foundation::GlyphIcon(arrowForwardGlyph, 16, Qt::gray);
    _next = new QLabel(u'v' + shown);
    _next->setObjectName(QStringLiteral("client-update-new"));
    _next->setTextFormat(Qt::PlainText);
    flow->addWidget(_current);
    flow->addWidget(_arrow);
    flow->addWidget(_next);
    titleLayout->addWidget(versionLine);

    _badge = new QWidget;
    auto *badgeLayout = new QHBoxLayout(_badge);
    // The 16 pixels beside the badge belong to this wrapper, so hiding _badge in the compact form
    // removes the space as well.
    badgeLayout->setContentsMargins(0, 0, 16, 0);
    badgeLayout->addWidget(new UpdateIcon);

    _header = new foundation::AppDialogHeader(titleColumn, {}, _badge);
    // The handlers capture this guarded pointer rather than a raw one; it turns null once the
    // dialog is destroyed.
    const QPointer<ClientUpdateDialog> self(this);
    // The operator's own close keeps the offer for the next start.
    _header->setOnClose([self] { foundation::closeAppDialog(self, QVariant::fromValue(ClientUpdateChoice::Later)); });
    _bodyLayout->addWidget(_header);

    _versionGap = gap(22);
    _bodyLayout->addWidget(_versionGap);
    _notice = new QLabel(QStringLiteral("更新后将重启客户端，请先保存工作。"));
    _notice->setObjectName(QStringLiteral("client-update-notice"));
    _notice->setWordWrap(true);
    _bodyLayout->addWidget(_notice);
    _noticeGap = gap(28);
    _bodyLayout->addWidget(_noticeGap);

    _install = new foundation::AppButton(QStringLiteral("更新并重启"), QStringLiteral("primary"));
    _install->setObjectName(QStringLiteral("client-update-install"));
    _later = new foundation::AppButton(QStringLiteral("下次打开询问"));
    _later->setObjectName(QStringLiteral("client-update-later"));
    _skip = foundation::AppButton::textButton(QStringLiteral("跳过此版本"));
    _skip->setObjectName(QStringLiteral("client-update-skip"));
    // Makes a press handler for one choice. The choice is wrapped as the same enum type that
    // showClientUpdateDialog() asks showAppDialog() for, so a new button must pass that type too.
    const auto choose = [self](ClientUpdateChoice choice) {
        return [self, choice] { foundation::closeAppDialog(self, QVariant::fromValue(choice)); };
    };
    _install->setOnPressed(choose(ClientUpdateChoice::Install));
    _later->setOnPressed(choose(ClientUpdateChoice::Later));
    _skip->setOnPressed(choose(ClientUpdateChoice::Skip));

    _buttons = new QWidget;
    _buttonLayout = new QBoxLayout(QBoxLayout::LeftToRight, _buttons);
    _buttonLayout->setContentsMargins(0, 0, 0, 0);
    _bodyLayout->addWidget(_buttons);
    _bodyLayout->addStretch(1);

    // Called directly, because setCompact() returns early when the form does not change and would
    // leave the row empty.
    arrangeButtons();
    applyTheme();
    connect(&foundation::ThemeManager::instance(), &foundation::ThemeManager::themeChanged, this,
            [this] { applyTheme(); });
    // A new scale moves the compactAt() threshold as well as the font sizes, so the form is
    // decided again at the same width, and updateGeometry() has the size hint asked for anew.
    connect(&foundation::UiMetrics::instance(), &foundation::UiMetrics::changed, this, [this] {
        applyTheme();
        setCompact(compactAt(width()));
        updateGeometry();
    });
}

// Widths grow with the text but never shrink below their design size: a scale of 0.8 gives 1.0,
// and 1.25 stays 1.25. applyTheme() uses the unclamped scale for fonts.
double ClientUpdateDialog::textFactor()
{
    return std::max(1.0, foundation::UiMetrics::scale());
}

// Growth stops at one and a half times: 472 at factor 1, 590 at 1.25, and 708 from 1.5 upwards.
int ClientUpdateDialog::maximumDialogWidth()
{
    return int(std::floor(472 * std::min(textFactor(), 1.5)));
}

// Compares the width left between the side paddings. At factor 1 a content width of 339 is compact
// and 340 is wide; at 1.25 the limit is 425.
bool ClientUpdateDialog::compactAt(int width)
{
    return width - 2 * sidePadding < 340 * textFactor();
}

QString ClientUpdateDialog::displayVersion(QString version)
{
    // The 7 is the length of "-build.", so "1.4.2-build.37" is cut at index 5 and becomes
    // "1.4.2+37". A version without that part is returned unchanged. The result is for display
    // only.
    const qsizetype at = version.indexOf(QLatin1String("-build."));
    if (at >= 0)
        version.replace(at, 7, u'+');
    return version;
}

QSize ClientUpdateDialog::sizeHint() const
{
    const int width = maximumDialogWidth();
    return QSize(width, heightForWidth(width));
}

// Despite being const this may switch the visible form, because the compact and wide arrangements
// differ in height. Asking about one width can therefore leave the form wrong for the actual one
// until resizeEvent() sets it again.
int ClientUpdateDialog::heightForWidth(int width) const
{
    // The layout a width gets decides its height, so it is taken now.
    const_cast<ClientUpdateDialog *>(this)->setCompact(compactAt(width));
    // Asks the body's layout rather than the scroll area, which gives the full height of the
    // content before any scrolling.
    return _bodyLayout->totalHeightForWidth(width);
}

void ClientUpdateDialog::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // The width really given has the last word over whatever heightForWidth() was asked before.
    setCompact(compactAt(width()));
}

void ClientUpdateDialog::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::FontChange)
        updateGeometry();
}

void ClientUpdateDialog::setCompact(bool compact)
{
    // Resizes and height queries come here often; without this return each would rebuild the row
    // and invalidate the layout again.
    if (compact == _compact)
        return;
    _compact = compact;
    arrangeButtons();
}

void ClientUpdateDialog::arrangeButtons()
{
    _badge->setVisible(!_compact);
    _versionGap->setFixedHeight(_compact ? 16 : 22);
    _noticeGap->setFixedHeight(_compact ? 20 : 28);
    // Deletes only the layout items, including old stretches and spacings that would otherwise
    // pile up. The buttons remain children of _buttons and are added again below.
    while (QLayoutItem *item = _buttonLayout->takeAt(0))
        delete item;
    // Stacked at full width with the main action on top. The wide form puts skip at the left edge
    // and install at the far right, so the order of adding differs.
    if (_compact) {
        _buttonLayout->setDirection(QBoxLayout::TopToBottom);
        _buttonLayout->setSpacing(8);
        for (QWidget *button : {static_cast<QWidget *>(_install), static_cast<QWidget *>(_later),
                                static_cast<QWidget *>(_skip)}) {
            button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
            _buttonLayout->addWidget(button);
        }
    } else {
        _buttonLayout->setDirection(QBoxLayout::LeftToRight);
        _buttonLayout->setSpacing(0);
        // Undoes the Expanding policy of the compact form, which would otherwise stretch the
        // buttons across the row.
        for (QWidget *button : {static_cast<QWidget *>(_install), static_cast<QWidget *>(_later),
                                static_cast<QWidget *>(_skip)})
            button->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
        _buttonLayout->addWidget(_skip);
        _buttonLayout->addStretch(1);
        _buttonLayout->addWidget(_later);
        // Layout spacing is 0 in this form, so this is the whole gap between the two right-hand
        // buttons.
        _buttonLayout->addSpacing(10);
        _buttonLayout->addWidget(_install);
    }
    _body->updateGeometry();
}

void ClientUpdateDialog::applyTheme()
{
    const foundation::Theme &theme = foundation::ThemeManager::instance().theme();
    const double scale = foundation::UiMetrics::scale();
    const QColor muted = mutedColor(theme);
    const QColor accent = accentColor(theme.isDark());
    // Changes one role in a copy of the label's palette and keeps the others; QLabel draws its
    // text with WindowText.
    const auto colour = [](QLabel *label, const QColor &color) {
        QPalette palette = label->palette();
        palette.setColor(QPalette::WindowText, color);
        label->setPalette(palette);
    };

    QFont title = font();
    // Sizes are computed from the base numbers on each call, so repeated scale changes do not add
    // up. At scale 1.25 the title gets 25 pixels and the body text 17.5, rounded to 18.
    title.setPixelSize(int(std::round(20 * scale)));
    title.setWeight(QFont::DemiBold);
    _title->setFont(title);
    colour(_title, theme.colors.onSurface);

    QFont body = font();
    body.setPixelSize(int(std::round(14 * scale)));
    _current->setFont(body);
    colour(_current, muted);
    QFont strong = body;
    strong.setWeight(QFont::DemiBold);
    _next->setFont(strong);
    colour(_next, accent);
    _arrow->setColor(muted);
    _notice->setFont(body);
    colour(_notice, muted);

    const foundation::AppButtonStyle shared = sharedButtonStyle();
    // Each button states only what differs from the shared style; skip gets a muted text colour
    // and narrower side padding.
    foundation::AppButtonStyle skip;
    skip.foreground = foundation::StateColor(muted);
    skip.padding = QMargins(4, 10, 4, 10);
    _skip->setButtonStyle(skip.mergedOver(shared));
    foundation::AppButtonStyle later;
    QColor wash = theme.colors.onSurface;
    wash.setAlphaF(0.065);
    later.background = foundation::StateColor(wash);
    _later->setButtonStyle(later.mergedOver(shared));
    foundation::AppButtonStyle install;
    install.background = foundation::StateColor(installColor);
    foundation::AppTextStyle label;
    label.weight = 600;
    install.textStyle = label;
    _install->setButtonStyle(install.mergedOver(shared));
    // Repaints the dialog itself, since paintEvent() reads the theme while painting and keeps no
    // colours.
    update();
}

void ClientUpdateDialog::paintEvent(QPaintEvent *)
{
    const foundation::Theme &theme = foundation::ThemeManager::instance().theme();
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath shape;
    shape.addRoundedRect(QRectF(rect()), cornerRadius, cornerRadius);
    // A theme without a valid dialog background falls back to the surface colour.
    painter.fillPath(shape, theme.dialog.background.isValid() ? theme.dialog.background : theme.colors.surface);
    const QColor accent = accentColor(theme.isDark());
    QColor inner = accent;
    inner.setAlphaF(theme.isDark() ? 0.13 : 0.09);
    // The glow ends in the same accent at zero alpha, so it fades out without shifting to another
    // hue.
    QColor outerColor = accent;
    outerColor.setAlphaF(0);
    // From the top-left corner, 1.6 times the shorter side.
    QRadialGradient glow(QPointF(0, 0), 1.6 * std::min(width(), height()));
    glow.setColorAt(0, inner);
    glow.setColorAt(1, outerColor);
    // Filled through the same rounded path, so the glow stays inside the corners. For a 472 by 300
    // dialog its radius is 480.
    painter.fillPath(shape, glow);
}

// The strings are taken by value because a coroutine may outlive its caller's arguments. Their
// order is the reverse of the dialog constructor's, and as both are QString the compiler would not
// notice a swap.
QCoro::Task<std::optional<ClientUpdateChoice>> showClientUpdateDialog(QWidget *context, QString version,
                                                                      QString currentVersion)
{
    auto *dialog = new ClientUpdateDialog(currentVersion, version);
    foundation::AppDialogSettings settings;
    settings.key = QStringLiteral("client-update-route");
    settings.insets = QMargins(20, 20, 20, 20);
    // Dismissing through the barrier counts as Later, the same as the header's close control, and
    // not as an unanswered offer.
    settings.barrierResult = QVariant::fromValue(ClientUpdateChoice::Later);
    auto waiting = foundation::showAppDialog<ClientUpdateChoice>(context, dialog, std::move(settings));
    co_return co_await std::move(waiting);
}

} // namespace quorvine::app
