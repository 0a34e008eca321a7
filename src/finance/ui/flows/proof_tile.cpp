/*
 * Shows one proof file as a 56-pixel tile, with a remove button at its corner while removal is
 * offered. The constructor builds just the button; the content area stays empty until the first
 * update(), which looks the file up in the gallery by its key and shows either a thumbnail or an
 * icon with a caption. Later updates keep an existing thumbnail widget, so its load goes on, but
 * build the plain one anew. After an update exactly one of the two exists.
 */
#include "finance/ui/flows/proof_tile.h"

#include "finance/ui/finance_glyphs.h"
#include "finance/ui/sheet_colors.h"
#include "foundation/components/buttons/app_button.h"
#include "foundation/components/feedback/tool_tip_text.h"
#include "foundation/components/media/glyph_icon.h"
#include "foundation/ui/app_palette.h"
#include "foundation/ui/material_icons.h"
#include "foundation/ui/theme.h"

#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

using namespace quorvine::foundation;

namespace quorvine::finance {

namespace {

constexpr char32_t attachFile = 0xe226;

// A file without a thumbnail: an icon over its one-line caption.
class PlainProofTile final : public QWidget
{
public:
    PlainProofTile(char32_t glyph, const QString &caption, const QString &toolTip, QWidget *parent)
        : QWidget(parent)
    {
        setObjectName(QStringLiteral("finance-proof-plain"));
        const Theme &theme = AppPalette::of(parent);
        // The icon takes its colour once, here, while paintEvent reads the theme at each paint; a
        // changed theme reaches the icon when update() next builds the tile.
        const QColor muted = theme.colors.onSurfaceVariant.isValid() ? theme.colors.onSurfaceVariant
                                                                     : theme.colors.onSurface;
        auto *column = new QVBoxLayout(this);
        column->setContentsMargins(4, 6, 4, 6);
        column->setSpacing(2);
        column->addStretch(1);
        column->addWidget(new GlyphIcon(glyph, 20, muted, this), 0, Qt::AlignHCenter);
        auto *label = new QLabel(this);
        label->setObjectName(QStringLiteral("finance-proof-caption"));
        label->setTextFormat(Qt::PlainText);
        QFont small = label->font();
        small.setPixelSize(11);
        label->setFont(small);
        label->setAlignment(Qt::AlignHCenter);
        // The 56-pixel side less a 4-pixel margin left and right leaves 48 for the text. A longer
        // caption ends in an ellipsis, and the tool tip carries the whole label.
        label->setText(QFontMetrics(small).elidedText(caption, Qt::ElideRight, ProofTile::side - 8));
        column->addWidget(label);
        column->addStretch(1);
        setToolTip(escapedToolTip(toolTip));
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        const Theme &theme = AppPalette::of(this);
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        QPainterPath shape;
        // Half a pixel in on each side, the 1-pixel outline fills whole pixels: on a 56-pixel tile
        // it is centred on 0.5 and 55.5 instead of being cut at the widget's edge.
        shape.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 8, 8);
        painter.fillPath(shape, theme.colors.surfaceContainerHighest.isValid() ? theme.colors.surfaceContainerHighest
                                                                               : theme.colors.surface);
        painter.setPen(QPen(theme.colors.outlineVariant, 1));
        painter.drawPath(shape);
    }
};

// The white cross in its grey circle.
class RemoveMark final : public QWidget
{
public:
    explicit RemoveMark(QWidget *parent)
        : QWidget(parent)
    {
        // The mark covers most of the button, so presses have to pass through it to reach the
        // button.
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const qreal side = std::min(width(), height());
        const QRectF circle((width() - side) / 2, (height() - side) / 2, side, side);
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor::fromRgba(0xFF808080u));
        painter.drawEllipse(circle);
        MaterialIcons::paint(painter, circle, glyphs::close, Qt::white, 14);
    }
};

} // namespace

QString ProofGallery::keyOf(const FinanceProofFile &file)
{
    if (file.id)
        return QStringLiteral("asset:") + file.id->value();
    // Without an id the object's address is the key, so the gallery's index must be built from the
    // very object the tile points to: a copy of the file gets another key and is not found.
    return QStringLiteral("file:") + QString::number(reinterpret_cast<quintptr>(&file), 16);
}

ProofTile::ProofTile(FinanceProofFilePointer file, std::function<QString()> flowTitle, ProofViewerSettings viewer,
                     QWidget *parent)
    : QWidget(parent)
    , _file(std::move(file))
    , _flowTitle(std::move(flowTitle))
    , _viewer(std::move(viewer))
{
    setFixedSize(side + 8, side + 8);
    _remove = AppButton::iconButton(glyphs::close, QStringLiteral("default"), this);
    // The button's own glyph is cleared because RemoveMark paints the cross together with its
    // circle.
    _remove->setGlyph(std::nullopt);
    _remove->setObjectName(objectName() + QStringLiteral("-remove"));
    // The tile is 64 pixels square with the 56-pixel content at its lower left. The button starts
    // at x = 40 and sticks out 8 pixels past the content at the top and the right.
    _remove->setGeometry(side + 8 - 24, 0, 24, 24);
    fileRemoveButtonStyle(_remove, 14);
    _remove->setPadding(QMargins(3, 3, 3, 3));
    auto *mark = new RemoveMark(_remove);
    mark->setGeometry(3, 3, 18, 18);
    _remove->hide();
}

void ProofTile::update(const ProofPosition &position, const ProofGallery &gallery, bool editing,
                       std::function<void()> onRemove)
{
    const QRect content(0, 8, side, side);
    const QString key = ProofGallery::keyOf(*_file);
    const qsizetype at = gallery.index.value(key, -1);
    // A key missing from the index gives -1, and testing that first keeps items.at() from being
    // called with it. An item without a loader also gets the plain tile, since the thumbnail needs
    // one.
    const bool previewable = at >= 0 && gallery.items.at(at).load;
    if (previewable) {
        delete _plain;
        if (!_preview) {
            _preview = new ProofPreviewTile(position, _flowTitle, gallery.items, at, true, _viewer, this);
            _preview->setObjectName(objectName() + QStringLiteral("-preview"));
            _preview->setGeometry(content);
            _preview->show();
        } else {
            _preview->setGallery(gallery.items, at);
        }
    } else {
        // Deleting through the guarded pointers also nulls them, so a file that becomes
        // previewable again gets a new thumbnail, which loads from the start.
        delete _preview;
        delete _plain;
        // A local key without bytes: the caption asks for the file to be picked again, and its
        // label moves to the tool tip.
        const bool reselect = _file->localKey && !_file->bytes;
        _plain = reselect ? new PlainProofTile(attachFile, QStringLiteral("需重选"),
                                               _file->label + QStringLiteral("（需重新选择）"), this)
                          : new PlainProofTile(glyphs::description, _file->label, _file->label, this);
        _plain->setGeometry(content);
        _plain->show();
    }
    _remove->setObjectName(objectName() + QStringLiteral("-remove"));
    _remove->setAccessibleName(editing ? QStringLiteral("删除") + position.label()
                                       : QStringLiteral("移除 ") + _file->label);
    _remove->setToolTip(escapedToolTip(_remove->accessibleName()));
    _onRemove = std::move(onRemove);
    if (_onRemove) {
        _remove->setOnPressed([this] {
            // The handler stays on the button when a later update passes no callback, so it checks
            // at the time of the press.
            if (_onRemove)
                _onRemove();
        });
    }
    _remove->setVisible(static_cast<bool>(_onRemove));
    // A content widget made in this call is stacked above the button, and the two overlap by 16 by
    // 16 pixels.
    _remove->raise();
}

} // namespace quorvine::finance
