/*
 * Lays out and paints text through a QTextDocument that the size queries and painting share. Each
 * of them calls layoutTo() before reading the document's size, since another may have left it at a
 * different width. The text and its block format are set once, in the constructor.
 */
#include "foundation/components/feedback/toast_message.h"

#include <QAbstractTextDocumentLayout>
#include <QFontMetricsF>
#include <QPainter>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextOption>

namespace quorvine::foundation {

ToastMessage::ToastMessage(const QString &text, const QFont &font, const QColor &color, QWidget *parent)
    : QWidget(parent)
    , _text(text)
    , _color(color)
    , _document(new QTextDocument(this))
{
    setObjectName(QStringLiteral("app-toast-message"));
    setAttribute(Qt::WA_TransparentForMouseEvents);
    // The text is painted, not held by a label, so assistive tools get it from here.
    setAccessibleName(text);
    setFont(font);
    _document->setDefaultFont(font);
    _document->setDocumentMargin(0);
    QTextOption option;
    option.setAlignment(Qt::AlignHCenter);
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    _document->setDefaultTextOption(option);
    _document->setPlainText(text);
    // The line height is a block format, so it is merged only after setPlainText() has created the
    // blocks.
    QTextCursor cursor(_document);
    cursor.select(QTextCursor::Document);
    QTextBlockFormat block;
    block.setLineHeight(140, QTextBlockFormat::ProportionalHeight);
    block.setAlignment(Qt::AlignHCenter);
    cursor.mergeBlockFormat(block);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
}

void ToastMessage::layoutTo(qreal width) const
{
    if (!qFuzzyCompare(_document->textWidth(), width))
        _document->setTextWidth(width);
}

QSize ToastMessage::sizeHint() const
{
    // A width of -1 means no wrapping, which yields the ideal width; the second layout gives the
    // height at that width.
    layoutTo(-1);
    const qreal ideal = _document->idealWidth();
    layoutTo(ideal);
    return QSize(qCeil(ideal), qCeil(_document->size().height()));
}

QSize ToastMessage::minimumSizeHint() const
{
    return QSize(qMin(sizeHint().width(), 48), qCeil(QFontMetricsF(font()).height() * 1.4));
}

int ToastMessage::heightForWidth(int width) const
{
    layoutTo(width);
    return qCeil(_document->size().height());
}

void ToastMessage::paintEvent(QPaintEvent *)
{
    layoutTo(width());
    QPainter painter(this);
    painter.setRenderHint(QPainter::TextAntialiasing);
    // Qt puts a line's extra height below it; half of it goes above, as the
    // text sits centred in its taller line.
    const qreal extra = QFontMetricsF(font()).height() * 0.4;
    // With a font height of 20, extra is 8 and 4 of it goes above. A document 28 high in a widget
    // 60 high is then drawn from 16 + 4 = 20.
    const qreal top = qMax<qreal>(0, (height() - _document->size().height()) / 2) + extra / 2;
    painter.translate(0, top);
    QAbstractTextDocumentLayout::PaintContext context;
    context.palette.setColor(QPalette::Text, _color);
    _document->documentLayout()->draw(&painter, context);
}

} // namespace quorvine::foundation
