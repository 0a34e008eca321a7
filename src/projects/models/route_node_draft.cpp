/*
 * Turns route nodes from stored JSON into the text a form edits, and back into the object the
 * service takes. RouteNodeDraft::fromJson fills a draft; value() checks it against the index made
 * by indexModels and either adds messages to the caller's FieldMessages or returns the object. The
 * index holds pointers into the list it was built from, so that list must stay alive and unchanged
 * while drafts are checked.
 */
#include "projects/models/route_node_draft.h"

#include "foundation/failure.h"
#include "foundation/json_readers.h"
#include "foundation/record_fields.h"

#include <charconv>
#include <cmath>

namespace quorvine::projects {

using namespace foundation;

namespace {

// A number is printed by dump(), so a stored 0.7 becomes "0.7"; a string is taken as it is, since
// dump() would put quotes around it.
QString printed(const Json &map, std::string_view key)
{
    const Json &value = fieldOf(map, key);
    if (value.is_null())
        return QString();
    if (value.is_string())
        return QString::fromStdString(value.get_ref<const std::string &>());
    return QString::fromStdString(value.dump());
}

//! The ASCII bytes of the trimmed text, or none when it holds anything else.
std::optional<std::string> asciiOf(const QString &text)
{
    const QString trimmed = text.trimmed();
    std::string bytes;
    bytes.reserve(size_t(trimmed.size()));
    // Refusing here comes before the narrowing to char, which would cut a full-width digit one
    // (U+FF11) down to 0x11.
    for (const QChar character : trimmed) {
        if (character.unicode() > 0x7f)
            return std::nullopt;
        bytes.push_back(char(character.unicode()));
    }
    return bytes;
}

// A capability list that does not read counts as no chat, so value() reports the node instead of
// throwing.
bool holdsChat(const OrvikConfigurationItem &model)
{
    try {
        return model.capabilities().contains(QStringLiteral("CHAT"));
    } catch (const FormatFailure &) {
        return false;
    }
}

QString textOf(const OrvikConfigurationItem &model, std::string_view key)
{
    try {
        return model.text(key);
    } catch (const FormatFailure &) {
        return QString();
    }
}

} // namespace

// Replacing a message leaves size() as it was; value() counts on new keys to notice its own
// failures.
void FieldMessages::set(const QString &key, const QString &message)
{
    for (auto &field : _fields) {
        if (field.first == key) {
            field.second = message;
            return;
        }
    }
    _fields.append({key, message});
}

bool FieldMessages::contains(const QString &key) const
{
    for (const auto &field : _fields) {
        if (field.first == key)
            return true;
    }
    return false;
}

// Models that share a key gather in one list, so value() can tell a unique model from an ambiguous
// one, which it refuses.
ModelIndex indexModels(const QList<OrvikConfigurationItem> &models)
{
    ModelIndex index;
    index.reserve(models.size());
    for (const OrvikConfigurationItem &model : models)
        index[textOf(model, "provider") + QLatin1Char('/') + textOf(model, "model_id")].append(&model);
    return index;
}

std::optional<qint64> integerText(const QString &text)
{
    const std::optional<std::string> bytes = asciiOf(text);
    if (!bytes || bytes->empty())
        return std::nullopt;
    qint64 value = 0;
    const char *end = bytes->data() + bytes->size();
    // from_chars stops at the first byte it cannot use: "12a" leaves `stop` before `end` and is
    // refused, as is a number beyond qint64. A leading minus is read, so "-5" gives -5 and the
    // range is the caller's to check.
    const auto [stop, error] = std::from_chars(bytes->data(), end, value);
    if (error != std::errc() || stop != end)
        return std::nullopt;
    return value;
}

std::optional<double> numberText(const QString &text)
{
    const std::optional<std::string> bytes = asciiOf(text);
    if (!bytes || bytes->empty())
        return std::nullopt;
    double value = 0;
    const char *end = bytes->data() + bytes->size();
    const auto [stop, error] = std::from_chars(bytes->data(), end, value);
    // from_chars also reads "inf" and "nan", which the isfinite test turns away.
    if (error != std::errc() || stop != end || !std::isfinite(value))
        return std::nullopt;
    return value;
}

RouteNodeDraft RouteNodeDraft::fromJson(const Json &map)
{
    RouteNodeDraft node;
    node.provider = jsonString(map, "provider");
    node.modelId = jsonString(map, "model_id");
    node.attempts = QString::number(jsonInt(map, "attempts"));
    node.temperature = printed(map, "temperature");
    node.topP = printed(map, "top_p");
    node.maxOutputTokens = QString::number(jsonInt(map, "max_output_tokens"));
    node.reasoning = jsonBool(map, "reasoning");
    node.webSearch = jsonBool(map, "web_search");
    return node;
}

std::optional<Json> RouteNodeDraft::value(const ModelIndex &models, FieldMessages &messages,
                                          const QString &prefix) const
{
    // Success is judged by this count, so `messages` must not yet hold keys under `prefix`.
    const int before = messages.size();
    const OrvikConfigurationItem *model = nullptr;
    const auto candidates = models.constFind(modelKey());
    if (candidates != models.constEnd() && candidates->size() == 1) {
        const OrvikConfigurationItem *candidate = candidates->first();
        if (textOf(*candidate, "status") == QStringLiteral("ENABLED") && holdsChat(*candidate))
            model = candidate;
    }
    if (!model)
        messages.set(prefix + QStringLiteral(".model"), QStringLiteral("节点需要启用的对话模型"));
    if (model) {
        const QString support = textOf(*model, "reasoning");
        if ((support == QStringLiteral("MUST") && !reasoning) || (support == QStringLiteral("UNSUPPORTED") && reasoning))
            messages.set(prefix + QStringLiteral(".reasoning"), QStringLiteral("思考开关不符合模型能力"));
    }
    // A node that passes therefore has web search off, which is why the object below carries a
    // fixed false.
    if (webSearch || (model && textOf(*model, "web_search") == QStringLiteral("MUST")))
        messages.set(prefix + QStringLiteral(".webSearch"), QStringLiteral("当前执行适配器尚未开放联网搜索"));
    const std::optional<qint64> calls = integerText(attempts);
    if (!calls || *calls < 1 || *calls > 100)
        messages.set(prefix + QStringLiteral(".attempts"), QStringLiteral("调用次数需为 1–100"));
    const std::optional<qint64> output = integerText(maxOutputTokens);
    if (!output || *output < 1 || *output > 100000)
        messages.set(prefix + QStringLiteral(".maxOutput"), QStringLiteral("输出上限需为 1–100000"));

    // Blank: no value. Anything else must be a finite number in range.
    const auto sampling = [&](const QString &name, const QString &text, double maximum) -> std::optional<double> {
        if (text.trimmed().isEmpty())
            return std::nullopt;
        const std::optional<double> number = numberText(text);
        if (!number || *number < 0 || *number > maximum) {
            messages.set(prefix + QLatin1Char('.') + name, QStringLiteral("采样参数超出范围"));
            return std::nullopt;
        }
        return number;
    };
    const std::optional<double> temperatureValue = sampling(QStringLiteral("temperature"), temperature, 2);
    const std::optional<double> topPValue = sampling(QStringLiteral("topP"), topP, 1);
    // A Top P of 0 is inside sampling's range and is caught here; so is 0.9 next to a temperature
    // of 0.7. A value that was out of range is already none and gets no second message.
    if ((topPValue && *topPValue == 0) || (topPValue && temperatureValue))
        messages.set(prefix + QStringLiteral(".topP"), QStringLiteral("Top P 必须大于 0，且不可同时指定 Temperature"));

    if (messages.size() != before)
        return std::nullopt;
    // Past the count, `calls` and `output` hold values: a missing one would have added a message.
    // Blank sampling texts are sent as JSON null.
    Json node = Json::object();
    node["provider"] = provider.toStdString();
    node["model_id"] = modelId.toStdString();
    node["attempts"] = *calls;
    node["reasoning"] = reasoning;
    node["web_search"] = false;
    node["temperature"] = temperatureValue ? Json(*temperatureValue) : Json();
    node["top_p"] = topPValue ? Json(*topPValue) : Json();
    node["max_output_tokens"] = *output;
    return node;
}

} // namespace quorvine::projects
