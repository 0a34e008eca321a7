/*
 * Lays out a token count and its eye button in one row, centred between two stretches, with the
 * cost underneath. All content is fixed in the constructor, so new numbers need a new cell.
 */
#include "analytics/ui/ai/orvik_ai_token_cell.h"

#include "analytics/models/ai_texts.h"
#include "analytics/ui/ai/ai_label.h"
#include "foundation/components/buttons/app_button.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace quorvine::analytics {

namespace {
constexpr char32_t eyeOutline = 0xe8f4;
}

// An absent count shows a dash, while a count of 0 shows "0". The texts are kept as members, so
// the accessors return exactly what the labels show.
OrvikAiTokenCell::OrvikAiTokenCell(bool missing, std::optional<qint64> tokens, std::optional<OrvikNumber> costCent,
                                   std::function<void()> open, QWidget *parent)
    : QWidget(parent)
    , _tokens(tokens ? QString::number(*tokens) : QStringLiteral("—"))
    , _cost(aiCost(costCent))
{
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(2);
    auto *row = new QHBoxLayout;
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(2);
    row->addStretch();
    auto *count = aiLabel(_tokens, 12);
    count->setObjectName(QStringLiteral("ai-token-count"));
    row->addWidget(count);
    _open = foundation::AppButton::iconButton(eyeOutline, missing ? QStringLiteral("danger") : QStringLiteral("primary"));
    _open->setObjectName(QStringLiteral("ai-token-open"));
    _open->setIconSize(16);
    _open->setPadding(QMargins(2, 2, 2, 2));
    // Both sizes are equal, which holds the button at 22 × 22; the 16 px icon with 2 px padding on
    // each side needs 20.
    _open->setConstraints(foundation::ButtonConstraints{QSize(22, 22), QSize(22, 22)});
    const QString label = missing ? QStringLiteral("查看内容记录（原文有缺失）") : QStringLiteral("查看内容记录");
    _open->setAccessibleName(label);
    _open->setToolTip(label);
    // An empty function is passed on as it is and leaves the button without an action.
    _open->setOnPressed(std::move(open));
    row->addWidget(_open);
    row->addStretch();
    column->addLayout(row);
    auto *cost = aiLabel(_cost, 11, AiTextTone::secondary);
    cost->setObjectName(QStringLiteral("ai-token-cost"));
    cost->setAlignment(Qt::AlignCenter);
    column->addWidget(cost);
}

QString OrvikAiTokenCell::tokensText() const
{
    return _tokens;
}

QString OrvikAiTokenCell::costText() const
{
    return _cost;
}

} // namespace quorvine::analytics
