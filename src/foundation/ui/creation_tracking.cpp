#include "foundation/ui/creation_tracking.h"

#include <QVariant>
#include <QWidget>

namespace quorvine::foundation {

namespace {

// Dynamic properties, so any widget can carry the record without a base class.
constexpr const char *fileProperty = "quorvineCreatedInFile";
constexpr const char *lineProperty = "quorvineCreatedAtLine";

} // namespace

namespace detail {

void recordCreationPlace(QWidget *widget, const char *file, int line)
{
    if (!widget)
        return;
    widget->setProperty(fileProperty, QString::fromUtf8(file ? file : ""));
    widget->setProperty(lineProperty, line);
}

} // namespace detail

std::optional<CreationPlace> creationPlace(const QWidget *widget)
{
    if (!widget)
        return std::nullopt;
    const QVariant file = widget->property(fileProperty);
    const QVariant line = widget->property(lineProperty);
    if (!file.isValid() || !line.isValid())
        return std::nullopt;
    return CreationPlace{file.toString(), line.toInt()};
}

} // namespace quorvine::foundation
