#pragma once

#include "analytics/data/orvik_user_formats.h"

#include <QWidget>

#include <functional>
#include <optional>

namespace quorvine::foundation {
class AppButton;
}

namespace quorvine::analytics {

//! The tokens of one side of an AI task with the eye button that opens its
//! content record (red when the content is incomplete), and its cost with
//! six decimals under them. Without `open` the button is disabled.
class OrvikAiTokenCell final : public QWidget
{
public:
    OrvikAiTokenCell(bool missing, std::optional<qint64> tokens, std::optional<OrvikNumber> costCent,
                     std::function<void()> open, QWidget *parent = nullptr);

    foundation::AppButton *openButton() const { return _open; }
    QString tokensText() const;
    QString costText() const;

private:
    foundation::AppButton *_open;
    QString _tokens;
    QString _cost;
};

} // namespace quorvine::analytics
