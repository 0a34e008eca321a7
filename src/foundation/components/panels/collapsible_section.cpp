#include "foundation/components/panels/collapsible_section.h"

#include "foundation/components/media/glyph_icon.h"
#include "foundation/components/panels/expansion_memory.h"
#include "foundation/ui/app_palette.h"
#include "foundation/ui/material_icons.h"
#include "foundation/ui/theme.h"

#include <QAbstractButton>
#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

namespace quorvine::foundation {

namespace {

//! The title of the tile as one button, so that a click anywhere on the
//! title (its labels pass clicks on) toggles it.
class TitleButton final : public QAbstractButton
{
public:
    explicit TitleButton(QWidget *title)
    {
        setCursor(Qt::PointingHandCursor);
        setFocusPolicy(Qt::TabFocus);
        auto *row = new QHBoxLayout(this);
        row->setContentsMargins(0, 0, 0, 0);
        row->setSpacing(0);
        if (title) {
            title->setAttribute(Qt::WA_TransparentForMouseEvents);
            row->addWidget(title, 1);
        }
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    }

    QSize sizeHint() const override { return layout()->sizeHint(); }
    QSize minimumSizeHint() const override { return layout()->minimumSize(); }

protected:
    void paintEvent(QPaintEvent *) override
    {
        if (!hasFocus())
            return;
        QPainter painter(this);
        QColor focus = AppPalette::of(this).colors.primary;
        focus.setAlphaF(0.12);
        painter.fillRect(rect(), focus);
    }
};

} // namespace

CollapsibleSection::CollapsibleSection(Options options, QWidget *parent)
    : QWidget(parent)
    , _options(std::move(options))
{
    _expanded = _options.initiallyExpanded;
    if (_options.memoryKey.isEmpty())
        _options.memoryKey = _options.key;
    if (_options.memory && !_options.memoryKey.isEmpty()) {
        if (const std::optional<bool> remembered = _options.memory->expanded(_options.memoryKey))
            _expanded = *remembered;
    }
    setAttribute(Qt::WA_StyledBackground, false);

    _column = new QVBoxLayout(this);
    _column->setContentsMargins(0, 0, 0, 0);
    _column->setSpacing(0);

    auto *header = new QWidget;
    header->setMinimumHeight(_options.minimumHeaderHeight);
    auto *row = new QHBoxLayout(header);
    row->setContentsMargins(_options.headerStartInset, 0, _options.headerEndInset, 0);
    row->setSpacing(0);
    if (_options.leading)
        row->addWidget(_options.leading, 0, Qt::AlignVCenter);
    _titleButton = new TitleButton(_options.title);
    _titleButton->setObjectName(_options.key);
    _titleButton->setMinimumHeight(_options.minimumHeaderHeight);
    row->addWidget(_titleButton, 1);
    if (_options.trailing)
        row->addWidget(_options.trailing, 0, Qt::AlignVCenter);
    _arrow = new GlyphIcon(glyphs::expandMore, 20, AppPalette::of(this).colors.onSurfaceVariant);
    _arrow->setAttribute(Qt::WA_TransparentForMouseEvents);
    row->addWidget(_arrow, 0, Qt::AlignVCenter);
    _column->addWidget(header);
    connect(_titleButton, &QAbstractButton::clicked, this, [this] { setExpanded(!_expanded); });

    _contentBox = new QWidget;
    auto *contentColumn = new QVBoxLayout(_contentBox);
    contentColumn->setContentsMargins(_options.contentIndent, 0, 0, 0);
    contentColumn->setSpacing(0);
    if (_options.dividerIndent >= 0) {
        auto *line = new QWidget;
        auto *lineRow = new QHBoxLayout(line);
        lineRow->setContentsMargins(_options.dividerIndent, 0, _options.dividerIndent, 0);
        _divider = new QWidget;
        _divider->setFixedHeight(1);
        _divider->setAutoFillBackground(true);
        QPalette palette = _divider->palette();
        palette.setColor(QPalette::Window, AppPalette::of(this).colors.outlineVariant);
        _divider->setPalette(palette);
        lineRow->addWidget(_divider);
        contentColumn->addWidget(line);
    }
    _column->addWidget(_contentBox);
    sync();
}

void CollapsibleSection::setExpanded(bool expanded)
{
    if (expanded == _expanded)
        return;
    _expanded = expanded;
    if (_options.memory && !_options.memoryKey.isEmpty())
        _options.memory->remember(_options.memoryKey, expanded);
    sync();
    emit expandedChanged(expanded);
}

void CollapsibleSection::setBackground(const QColor &color)
{
    _options.background = color;
    update();
}

void CollapsibleSection::sync()
{
    if (_expanded && !_content && _options.content) {
        _content = _options.content();
        if (_content)
            _contentBox->layout()->addWidget(_content);
    }
    _contentBox->setVisible(_expanded);
    _arrow->setGlyph(_expanded ? glyphs::expandMore : glyphs::chevronRight);
    _titleButton->setAccessibleDescription(_expanded ? QStringLiteral("已展开") : QStringLiteral("已折叠"));
}

void CollapsibleSection::paintEvent(QPaintEvent *)
{
    if (_options.background.alpha() == 0)
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath path;
    path.addRoundedRect(QRectF(rect()), _options.radius, _options.radius);
    painter.fillPath(path, _options.background);
}

} // namespace quorvine::foundation
