#pragma once

#include "foundation/json.h"
#include "projects/data/orvik_configuration_item.h"

#include <QHash>
#include <QList>
#include <QString>

#include <optional>

namespace quorvine::projects {

//! The messages of an editor's validation, in the order they were found;
//! a key keeps its first position.
class FieldMessages
{
public:
    void set(const QString &key, const QString &message);
    bool contains(const QString &key) const;
    bool isEmpty() const { return _fields.isEmpty(); }
    int size() const { return int(_fields.size()); }
    const QList<QPair<QString, QString>> &fields() const { return _fields; }

private:
    QList<QPair<QString, QString>> _fields;
};

//! The selectable models by model key, built once per validation so that
//! checking every node stays linear in nodes and models.
using ModelIndex = QHash<QString, QList<const OrvikConfigurationItem *>>;
ModelIndex indexModels(const QList<OrvikConfigurationItem> &models);

//! One editable node of a route chain. Number fields hold the text as typed.
struct RouteNodeDraft
{
    QString provider;
    QString modelId;
    QString attempts = QStringLiteral("1");
    QString temperature;
    QString topP;
    QString maxOutputTokens = QStringLiteral("65535");
    bool reasoning = false;
    bool webSearch = false;

    //! A stored node: "provider", "model_id" (strings), "attempts",
    //! "max_output_tokens" (integers), "reasoning", "web_search" (truth
    //! values) are required and fail with their readers' messages;
    //! "temperature" and "top_p" are printed as stored, empty when absent.
    static RouteNodeDraft fromJson(const foundation::Json &map);

    QString modelKey() const { return provider + QLatin1Char('/') + modelId; }

    //! The node's object for the service, or none when it added a message
    //! under `prefix` + ".model", ".reasoning", ".webSearch", ".attempts",
    //! ".maxOutput", ".temperature" or ".topP".
    std::optional<foundation::Json> value(const ModelIndex &models, FieldMessages &messages,
                                          const QString &prefix) const;
};

//! A trimmed ASCII decimal integer read whole with std::from_chars (no
//! sign, no blanks inside, no other digits); none otherwise.
std::optional<qint64> integerText(const QString &text);
//! A trimmed ASCII decimal number read whole, finite; none otherwise.
std::optional<double> numberText(const QString &text);

} // namespace quorvine::projects
