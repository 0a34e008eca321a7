/*
 * Turns a marriage status into a label's text and colours through one lookup. A status without a
 * look empties and hides the label, and the size hint reads that empty text as no space.
 */
#include "analytics/ui/users/user_marriage_badge.h"

namespace quorvine::analytics {

namespace {

// Points at string literals, which live as long as the program, so copies need no ownership.
struct BadgeLook
{
    const char16_t *text;
    const char *background;
    const char *color;
};

std::optional<BadgeLook> lookOf(const std::optional<QString> &status)
{
    // An absent status and an unknown one end alike, in no look.
    if (!status)
        return std::nullopt;
    if (*status == QLatin1String("SINGLE"))
        return BadgeLook{u"未婚单身", "#DFF1FF", "#444444"};
    if (*status == QLatin1String("DIVORCED"))
        return BadgeLook{u"离婚单身", "#EEEEEE", "#444444"};
    if (*status == QLatin1String("IN_LOVE"))
        return BadgeLook{u"恋爱中", "#FF466E", "white"};
    if (*status == QLatin1String("MARRIED"))
        return BadgeLook{u"已婚", "#89502C", "white"};
    return std::nullopt;
}

} // namespace

UserMarriageBadge::UserMarriageBadge(std::optional<QString> status, QWidget *parent)
    : QLabel(parent)
{
    setTextFormat(Qt::PlainText);
    setAlignment(Qt::AlignCenter);
    setStatus(status);
}

void UserMarriageBadge::setStatus(const std::optional<QString> &status)
{
    const std::optional<BadgeLook> look = lookOf(status);
    if (!look) {
        // Clearing matters beyond hiding: the size hint goes by the text, and an old text would
        // keep its space.
        clear();
        setStyleSheet({});
        setVisible(false);
        updateGeometry();
        return;
    }
    setText(QString::fromUtf16(look->text));
    setStyleSheet(QStringLiteral("font-size: 10px; color: %1; background: %2; border-radius: 2px; padding: 1px 4px;")
                      .arg(QLatin1String(look->color), QLatin1String(look->background)));
    setVisible(true);
    updateGeometry();
}

QSize UserMarriageBadge::sizeHint() const
{
    return text().isEmpty() ? QSize(0, 0) : QLabel::sizeHint();
}

} // namespace quorvine::analytics
