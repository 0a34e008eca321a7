/*
 * Holds the draft of one model definition or route chain and turns it into the configuration JSON
 * of a write. The constructor fills the draft from the stored item, or with defaults for a new
 * one. For chains, fetch supplies the models that selectNode and validateChain look up through
 * loadedData(); until then both work with an empty list. validate gathers the messages of all
 * checks and either throws them together or returns the body.
 */
#include "projects/models/orvik_configuration_editor_model.h"

#include "foundation/api_failure.h"
#include "foundation/failure.h"
#include "foundation/json_readers.h"
#include "foundation/record_fields.h"
#include "projects/models/orvik_configuration_list_cache.h"

#include <QSet>

#include <algorithm>
#include <climits>

namespace quorvine::projects {

using namespace foundation;

namespace {

// Above this bound, a JSON reader that keeps numbers as doubles could round a limit.
constexpr qint64 kMaxSafeInteger = 9007199254740991; // 2^53 - 1

// Only null takes the fallback. Any other value goes through jsonString, so a stored value of the
// wrong type is not silently replaced by a default.
QString storedText(const Json &map, std::string_view key, const QString &fallback)
{
    const Json &value = fieldOf(map, key);
    return value.is_null() ? fallback : jsonString(map, key);
}

// Gives the text for an input field: 5 and "5" both become 5 without quotes, and null becomes
// blank. Odd values are shown as stored and are left for validation to judge.
QString printed(const Json &map, std::string_view key)
{
    const Json &value = fieldOf(map, key);
    if (value.is_null())
        return QString();
    return value.is_string() ? QString::fromStdString(value.get_ref<const std::string &>())
                             : QString::fromStdString(value.dump());
}

// Drops repeats and keeps the first position: ["CHAT", "VIDEO_GENERATION", "CHAT"] becomes CHAT,
// VIDEO_GENERATION. One entry that is not a string fails the whole list.
QStringList textSet(const Json &list, const char *key)
{
    QStringList values;
    for (const Json &value : checkedList(list)) {
        if (!value.is_string())
            throw FormatFailure(QStringLiteral("接口字段 %1 必须为字符串").arg(QLatin1String(key)));
        const QString text = QString::fromStdString(value.get_ref<const std::string &>());
        if (!values.contains(text))
            values.append(text);
    }
    return values;
}

Json textList(const QStringList &values)
{
    Json list = Json::array();
    for (const QString &value : values)
        list.push_back(value.toStdString());
    return list;
}

//! A limit: none when blank; otherwise 1 to 2^53 - 1, or the field's message.
std::optional<qint64> positive(const QString &text, const QString &key, const QString &label, FieldMessages &messages)
{
    // Blank and invalid input both return nothing; only the message set below tells them apart.
    if (text.trimmed().isEmpty())
        return std::nullopt;
    const std::optional<qint64> value = integerText(text);
    if (!value || *value < 1 || *value > kMaxSafeInteger) {
        messages.set(key, label + QStringLiteral("必须为正整数"));
        return std::nullopt;
    }
    return value;
}

// An unset limit is written as null, so its key is still present in the body.
Json integerOrNull(const std::optional<qint64> &value)
{
    return value ? Json(*value) : Json();
}

} // namespace

OrvikConfigurationEditorModel::OrvikConfigurationEditorModel(OrvikConfigurationRepository &repository,
                                                             OrvikConfigurationKind kind,
                                                             std::optional<OrvikConfigurationItem> item,
                                                             OrvikConfigurationListCache *cache, QObject *parent)
    : ResourceViewModel<QList<OrvikConfigurationItem>>(parent)
    , _repository(repository)
    , _cache(cache)
    , _kind(kind)
    , _item(std::move(item))
{
    const Json raw = _item ? _item->raw() : Json::object();
    name = _item ? _item->name() : QString();
    reasoning = storedText(raw, "reasoning", QStringLiteral("OPTIONAL"));
    webSearch = storedText(raw, "web_search", QStringLiteral("UNSUPPORTED"));
    capabilities = _item && hasValue(raw, "capabilities") ? textSet(fieldOf(raw, "capabilities"), "capabilities")
                                                          : QStringList{QStringLiteral("CHAT")};
    // `stored` is a reference obtained from `raw`, which therefore has to stay alive. A null
    // attachment is read as an empty object, so the reads below need no case of their own.
    const Json &stored = fieldOf(raw, "attachment");
    const Json attachment = stored.is_null() ? Json::object() : jsonObject(stored);
    files = textSet(optionalList(attachment, "FILE_TYPES"), "FILE_TYPES");
    count = printed(attachment, "MAX_FILE_COUNTS");
    bytes = printed(attachment, "MAX_FILE_BYTES");
    allBytes = printed(attachment, "MAX_ALL_FILE_BYTES");
    // A new chain starts with one blank node. The models kind gets one too, but validateModel does
    // not read it.
    if (_kind == OrvikConfigurationKind::RouteChains && _item) {
        for (const Json &node : _item->nodes())
            _nodes.append(std::make_shared<RouteNodeDraft>(RouteNodeDraft::fromJson(node)));
    } else {
        _nodes.append(std::make_shared<RouteNodeDraft>());
    }
}

void OrvikConfigurationEditorModel::addNode()
{
    if (_nodes.size() >= maxNodes)
        return;
    _nodes.append(std::make_shared<RouteNodeDraft>());
    notify();
}

void OrvikConfigurationEditorModel::removeNode(const Node &node)
{
    // The last node stays. Nodes are matched by shared pointer, so of two drafts with equal
    // contents the one passed in is removed.
    if (_nodes.size() <= 1 || !_nodes.removeOne(node))
        return;
    notify();
}

void OrvikConfigurationEditorModel::reorderNode(int from, int to)
{
    if (from == to || from < 0 || to < 0 || from >= _nodes.size() || to >= _nodes.size())
        return;
    // `to` is the position after the removal: moving 0 to 2 in A, B, C, D first leaves B, C, D and
    // then gives B, C, A, D.
    Node moved = _nodes.takeAt(from);
    _nodes.insert(to, std::move(moved));
    notify();
}

void OrvikConfigurationEditorModel::selectNodeProvider(const Node &node, const QString &provider)
{
    // Choosing the same provider again keeps the model. A real change clears the model and both
    // flags, since they were chosen for the old provider.
    if (!node || node->provider == provider)
        return;
    node->provider = provider;
    node->modelId.clear();
    node->reasoning = false;
    node->webSearch = false;
    notify();
}

void OrvikConfigurationEditorModel::selectNode(const Node &node, const QString &modelKey)
{
    if (!node)
        return;
    // A key that matches no loaded model ends the loop without a notification.
    for (const OrvikConfigurationItem &model : loadedData().value_or(QList<OrvikConfigurationItem>())) {
        try {
            if (model.modelKey() != modelKey)
                continue;
            node->provider = model.text("provider");
            node->modelId = model.text("model_id");
            const QString support = model.text("reasoning");
            // "OPTIONAL" keeps the user's choice; "MUST" switches reasoning on and any other level
            // switches it off.
            if (support != QStringLiteral("OPTIONAL"))
                node->reasoning = support == QStringLiteral("MUST");
        } catch (const FormatFailure &) {
            continue;
        }
        notify();
        return;
    }
}

// Reads page after page into one list without duplicates. It works from the repository pointer
// alone, so a load run by the shared cache does not depend on this editor, only on the repository.
QCoro::Task<QList<OrvikConfigurationItem>> OrvikConfigurationEditorModel::readModels(
    OrvikConfigurationRepository *repository)
{
    QList<OrvikConfigurationItem> models;
    QSet<QString> seen;
    for (qint64 page = 1;; ++page) {
        auto reading = repository->list(OrvikConfigurationKind::Models, int(page), 100, QString(), std::nullopt);
        const OrvikConfigurationPage answered = co_await std::move(reading);
        // An answer for another page would leave the requested rows unread, so the load fails
        // instead of returning a list with a gap.
        if (answered.page != page)
            throw FormatFailure(QStringLiteral("模型列表分页响应无效"));
        if (answered.items.isEmpty())
            break;
        for (const OrvikConfigurationItem &model : answered.items) {
            // A model can move to a later page when the list changes between two requests; the
            // first copy is kept.
            if (!seen.contains(model.id().value())) {
                seen.insert(model.id().value());
                models.append(model);
            }
        }
        // The size the service answered, not the one asked for: a service
        // that caps its pages must not cut the list short.
        const qint64 size = std::max<qint64>(answered.pageSize, 1);
        // Rounds the page count up without adding to the total, which could overflow: 250 rows at
        // 100 a page give 2 + 1 = 3 pages, at 50 a page 5. A size of at least 1 rules out division
        // by zero, and the INT_MAX test keeps the next page number within list's int.
        if (page >= answered.total / size + (answered.total % size != 0 ? 1 : 0) || page >= INT_MAX)
            break;
    }
    co_return models;
}

QCoro::Task<QList<OrvikConfigurationItem>> OrvikConfigurationEditorModel::fetch()
{
    if (_kind == OrvikConfigurationKind::Models) {
        // Models need no list to choose from. The lambda captures nothing, so its coroutine does
        // not depend on the temporary closure, which is gone after this statement.
        return []() -> QCoro::Task<QList<OrvikConfigurationItem>> { co_return QList<OrvikConfigurationItem>(); }();
    }
    if (!_cache)
        return readModels(&_repository);
    OrvikConfigurationListCache::Models::Load load = [repository = &_repository] { return readModels(repository); };
    return _cache->models().read(std::move(load));
}

Json OrvikConfigurationEditorModel::validateModel(FieldMessages &messages, const QString &trimmed) const
{
    if (capabilities.isEmpty())
        messages.set(QStringLiteral("capabilities"), QStringLiteral("至少选择一种调用能力"));
    std::optional<qint64> fileCount;
    std::optional<qint64> fileBytes;
    std::optional<qint64> allFileBytes;
    // Without file types the count is sent as 0 and both byte limits as null, whatever their
    // fields contain.
    if (files.isEmpty()) {
        fileCount = 0;
    } else {
        fileBytes = positive(bytes, QStringLiteral("bytes"), QStringLiteral("单文件字节上限"), messages);
        allFileBytes = positive(allBytes, QStringLiteral("allBytes"), QStringLiteral("全部文件字节上限"), messages);
        // Compared only when both limits are valid: 2000 against 1000 is reported, equal values
        // pass.
        if (fileBytes && allFileBytes && *fileBytes > *allFileBytes)
            messages.set(QStringLiteral("bytes"), QStringLiteral("单文件上限不能大于全部文件上限"));
        // A typed 0 skips positive(), which would reject it, and is sent as null like a blank
        // count.
        if (count.trimmed() != QStringLiteral("0"))
            fileCount = positive(count, QStringLiteral("count"), QStringLiteral("附件数量"), messages);
    }
    Json attachment = Json::object();
    attachment["MAX_FILE_COUNTS"] = integerOrNull(fileCount);
    attachment["MAX_FILE_BYTES"] = integerOrNull(fileBytes);
    attachment["MAX_ALL_FILE_BYTES"] = integerOrNull(allFileBytes);
    attachment["FILE_TYPES"] = textList(files);
    Json definition = Json::object();
    // Provider, model id and status are taken from the stored item, not from the draft. The stored
    // definition travels next to the new one as expected_definition, or null without an item.
    definition["provider"] = _item ? _item->text("provider").toStdString() : std::string();
    definition["model_id"] = _item ? _item->text("model_id").toStdString() : std::string();
    definition["model_name"] = trimmed.toStdString();
    definition["capabilities"] = textList(capabilities);
    definition["reasoning"] = reasoning.toStdString();
    definition["web_search"] = webSearch.toStdString();
    definition["status"] = _item ? _item->status().toStdString() : std::string();
    definition["attachment"] = std::move(attachment);
    Json configuration = Json::object();
    configuration["definition"] = std::move(definition);
    configuration["expected_definition"] = _item ? _item->definition() : Json();
    return configuration;
}

Json OrvikConfigurationEditorModel::validateChain(FieldMessages &messages, const QString &trimmed) const
{
    const QList<OrvikConfigurationItem> models = loadedData().value_or(QList<OrvikConfigurationItem>());
    const ModelIndex index = indexModels(models);
    Json plan = Json::array();
    qint64 attempts = 0;
    for (int position = 0; position < _nodes.size(); ++position) {
        // The position makes the message keys distinct: the second node reports under "node.1".
        const std::optional<Json> node =
            _nodes.at(position)->value(index, messages, QStringLiteral("node.") + QString::number(position));
        // An invalid node adds neither attempts nor a plan entry, but the loop goes on so that
        // later nodes report their messages too.
        if (!node)
            continue;
        attempts += (*node)["attempts"].get<qint64>();
        plan.push_back(*node);
    }
    // The limit applies to the sum: 40 + 40 + 40 is refused, exactly 100 passes. An empty chain
    // gets the same message.
    if (_nodes.isEmpty() || attempts > 100)
        messages.set(QStringLiteral("route"), QStringLiteral("降级链累计调用次数不能超过 100"));
    Json configuration = Json::object();
    configuration["name"] = trimmed.toStdString();
    configuration["route_plan"] = std::move(plan);
    // The expected_ keys exist only when a stored chain is edited; a new chain leaves them out.
    if (_item) {
        configuration["expected_name"] = _item->name().toStdString();
        configuration["expected_route_plan"] = fieldOf(_item->raw(), "route_plan");
    }
    return configuration;
}

Json OrvikConfigurationEditorModel::validate() const
{
    FieldMessages messages;
    const QString trimmed = name.trimmed();
    // The length is counted in UTF-16 units after trimming, so a character outside the basic plane
    // counts as two.
    const qsizetype limit = _kind == OrvikConfigurationKind::Models ? 128 : 100;
    if (trimmed.isEmpty() || trimmed.size() > limit)
        messages.set(QStringLiteral("name"), QStringLiteral("名称为空或过长"));
    // Runs even after a bad name, so the user sees the messages of all fields at once; the body
    // built here is dropped if there are any.
    Json configuration = _kind == OrvikConfigurationKind::Models ? validateModel(messages, trimmed)
                                                                 : validateChain(messages, trimmed);
    if (!messages.isEmpty())
        throw FieldFailures(messages.fields());
    return configuration;
}

} // namespace quorvine::projects
