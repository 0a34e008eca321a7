/*
 * Builds the view of a failed thumbnail once, in the constructor, in one of two shapes, and keeps
 * only the message afterwards. Either shape has a single button that runs the caller's callback
 * directly from its press. A callback that destroys this view must therefore put that off until
 * the press has been handled.
 */
#include "finance/ui/flows/preview_retry.h"

#include "foundation/components/buttons/app_button.h"
#include "foundation/components/feedback/tool_tip_text.h"
#include "foundation/ui/material_icons.h"

#include <QFontMetrics>
#include <QLabel>
#include <QVBoxLayout>

namespace quorvine::finance {

namespace {

// The message on at most two lines, the second cut with an ellipsis.
QString twoLines(const QString &text, const QFont &font, int width)
{
    // With glyphs 12 wide and a width of 126, ten fit a line (120, while eleven need 132). Twenty
    // glyphs become two full lines; of twenty-five, the last fifteen are elided to fit the second
    // line.
    const QFontMetrics metrics(font);
    if (metrics.horizontalAdvance(text) <= width)
        return text;
    int cut = 0;
    // The break may fall inside a word. If not even the first character fits, cut stays 0 and the
    // first line is empty.
    while (cut < text.size() && metrics.horizontalAdvance(text.left(cut + 1)) <= width)
        ++cut;
    return text.left(cut) + QLatin1Char('\n') + metrics.elidedText(text.mid(cut), Qt::ElideRight, width);
}

} // namespace

PreviewRetry::PreviewRetry(const QString &message, std::function<void()> retry, bool compact, QWidget *parent)
    : QWidget(parent)
    , _message(message)
{
    setObjectName(QStringLiteral("finance-proof-failure"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(4, 4, 4, 4);
    column->setSpacing(2);
    column->addStretch(1);
    if (compact) {
        auto *button = foundation::AppButton::iconButton(foundation::glyphs::refresh);
        button->setObjectName(QStringLiteral("finance-proof-retry"));
        button->setIconSize(18);
        button->setToolTip(foundation::escapedToolTip(message + QStringLiteral("，点击重试")));
        button->setOnPressed(std::move(retry));
        column->addWidget(button, 0, Qt::AlignCenter);
    } else {
        auto *label = new QLabel(this);
        label->setObjectName(QStringLiteral("finance-proof-failure-message"));
        label->setTextFormat(Qt::PlainText);
        label->setAlignment(Qt::AlignCenter);
        QFont small = label->font();
        small.setPixelSize(12);
        label->setFont(small);
        // Measured with the same font the label uses, so the break matches what is drawn.
        label->setText(twoLines(message, small, 126));
        column->addWidget(label);
        auto *button = foundation::AppButton::textButton(QStringLiteral("重新加载凭证"));
        button->setObjectName(QStringLiteral("finance-proof-retry"));
        button->setOnPressed(std::move(retry));
        column->addWidget(button, 0, Qt::AlignCenter);
    }
    column->addStretch(1);
}

} // namespace quorvine::finance
