#pragma once

#include "foundation/components/fields/text_input_formatter.h"

#include <QList>
#include <QPair>
#include <QString>

#include <functional>
#include <optional>

namespace quorvine::tenancy {

//! One field of an `EditorDialog`.
struct EditField
{
    using Validator = std::function<std::optional<QString>(const QString &)>;

    //! Key of the value handed to the save and of the field's errors; the
    //! control's key is "edit-" + key.
    QString key;
    QString label;
    //! The starting text; for a choice field the starting choice.
    QString initialValue;
    //! None: no check.
    Validator validator;
    //! (value, label) in order: the field is a choice field offering these.
    std::optional<QList<QPair<QString, QString>>> options;
    //! The most characters a text field takes.
    int maxLength = 50;
    QList<foundation::TextInputFormatter> inputFormatters;

    QString controlKey() const { return QStringLiteral("edit-") + key; }
};

} // namespace quorvine::tenancy
