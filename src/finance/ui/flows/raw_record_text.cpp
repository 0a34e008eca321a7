#include "finance/ui/flows/raw_record_text.h"

#include "finance/ui/flows/raw_data_dialog.h"
#include "foundation/platform/clipboard_text.h"
#include "foundation/ui/app_palette.h"
#include "foundation/ui/theme.h"

#include <QAbstractTextDocumentLayout>
#include <QFontMetricsF>
#include <QMouseEvent>
#include <QPalette>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

#include <cmath>

namespace quorvine::finance {

namespace {

QFont sized(QFont font, int pixels)
{
    font.setPixelSize(pixels);
    return font;
}

constexpr int labelPixels = 12;
constexpr int valuePixels = 14;
constexpr int labelGap = 3;
constexpr int valueGap = 10;
// Past this length a value's width is guessed from its length, not measured.
constexpr qsizetype measuredLength = 512;

} // namespace

int RawRecordText::estimatedHeight(const foundation::Json &record, int width, const QFont &font)
{
    if (!record.is_object())
        return 0;
    const QFontMetricsF label(sized(font, labelPixels));
    const QFontMetricsF value(sized(font, valuePixels));
    const qreal lineWidth = std::max(1, width);
    qreal height = 0;
    for (auto it = record.begin(); it != record.end(); ++it) {
        height += label.height() + labelGap + valueGap;
        const QString shown = RawDataDialog::valueText(it.value());
        int lines = 0;
        for (const QStringView paragraph : QStringView(shown).split(QLatin1Char('\n'))) {
            const qreal advance = paragraph.size() > measuredLength
                                      ? paragraph.size() * value.averageCharWidth()
                                      : value.horizontalAdvance(paragraph.toString());
            lines += std::max(1, static_cast<int>(std::ceil(advance / lineWidth)));
        }
        height += lines * value.height();
    }
    return static_cast<int>(std::ceil(height));
}

RawRecordText::RawRecordText(const foundation::Json &record, QWidget *parent)
    : QTextEdit(parent)
{
    setObjectName(QStringLiteral("finance-raw-record"));
    setReadOnly(true);
    setAcceptRichText(false);
    setTextInteractionFlags(Qt::TextSelectableByMouse);
    setFrameShape(QFrame::NoFrame);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    // Transparent through the palette: a style sheet per record would
    // polish every record on its own.
    viewport()->setAutoFillBackground(false);
    QPalette transparent = palette();
    transparent.setColor(QPalette::Base, Qt::transparent);
    setPalette(transparent);
    document()->setDocumentMargin(0);
    // Read-only: nothing to undo, and no undo history to build while filling.
    document()->setUndoRedoEnabled(false);

    const foundation::Theme &theme = foundation::AppPalette::of(parent ? parent : this);
    QTextCharFormat label;
    label.setFont(sized(font(), labelPixels));
    label.setForeground(foundation::withOpacity(theme.colors.onSurface, 0.68));
    QTextCharFormat value;
    value.setFont(sized(font(), valuePixels));
    value.setForeground(theme.colors.onSurface);
    QTextBlockFormat labelBlock;
    labelBlock.setBottomMargin(labelGap);
    QTextBlockFormat valueBlock;
    valueBlock.setBottomMargin(valueGap);

    QTextCursor cursor(document());
    // One edit: the document is laid out once when it is measured, not after
    // each of its blocks.
    cursor.beginEditBlock();
    bool first = true;
    if (record.is_object()) {
        for (auto it = record.begin(); it != record.end(); ++it) {
            const QString key = QString::fromStdString(it.key());
            const QString shown = RawDataDialog::valueText(it.value());
            _entries.append({key, shown});
            _copies.append(it.value().is_string() ? QString::fromStdString(it.value().get<std::string>()) : shown);
            if (first) {
                cursor.setBlockFormat(labelBlock);
                cursor.setCharFormat(label);
            } else {
                cursor.insertBlock(labelBlock, label);
            }
            first = false;
            cursor.insertText(key, label);
            cursor.insertBlock(valueBlock, value);
            cursor.insertText(shown, value);
        }
    }
    cursor.endEditBlock();
    // The caret was left at the end: back to the top, so nothing scrolls.
    setTextCursor(QTextCursor(document()));
}

int RawRecordText::entryOfBlock(int block) const
{
    if (block < 0 || block % 2 == 0)
        return -1;
    const int entry = block / 2;
    return entry < _entries.size() ? entry : -1;
}

int RawRecordText::heightForWidth(int width) const
{
    // Layouts ask again and again for the same width; laying a document out
    // costs, so each width is laid out once.
    width = std::max(1, width);
    if (width != _measuredWidth) {
        document()->setTextWidth(width);
        _measuredWidth = width;
        _measuredHeight = static_cast<int>(std::ceil(document()->size().height()));
    }
    return _measuredHeight;
}

QSize RawRecordText::sizeHint() const
{
    return QSize(QTextEdit::sizeHint().width(), heightForWidth(std::max(100, width())));
}

bool RawRecordText::viewportEvent(QEvent *event)
{
    if (event->type() == QEvent::MouseButtonDblClick) {
        const auto *mouse = static_cast<QMouseEvent *>(event);
        const QTextCursor at = cursorForPosition(mouse->position().toPoint());
        const int entry = entryOfBlock(at.blockNumber());
        if (entry >= 0) {
            const QString copied = _copies.at(entry);
            // A blank value has nothing to copy; a refused copy is not reported.
            if (!copied.trimmed().isEmpty())
                foundation::copyToClipboard(copied);
            return true;
        }
    }
    return QTextEdit::viewportEvent(event);
}

} // namespace quorvine::finance
