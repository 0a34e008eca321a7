#pragma once

#include <QLabel>

#include <optional>

namespace quorvine::analytics {

//! A user's marriage status as a small coloured badge; a status it does not
//! know shows nothing and takes no space.
class UserMarriageBadge final : public QLabel
{
    Q_OBJECT

public:
    explicit UserMarriageBadge(std::optional<QString> status = std::nullopt, QWidget *parent = nullptr);

    void setStatus(const std::optional<QString> &status);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }
};

} // namespace quorvine::analytics
