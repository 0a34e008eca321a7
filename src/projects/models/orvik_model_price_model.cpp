/*
 * Loads the price versions of one model and runs the form that revises its price. The versions are
 * picked out by status as current, scheduled or past, and these views help decide which actions
 * are allowed. startRevision fills the form text, validate turns it into a request or throws the
 * messages by field, and revise sends that request with the password. A refusal by the service
 * comes back through a shared slot and keeps the form open, while a success closes it.
 */
#include "projects/models/orvik_model_price_model.h"

#include "foundation/api_failure.h"
#include "foundation/app_time.h"
#include "foundation/failure.h"
#include "foundation/record_fields.h"

#include <QRegularExpression>

namespace quorvine::projects {

using namespace foundation;

namespace {

const QString kPriceInvalid = QStringLiteral("价格配置必须为合法的 JSON 对象");
const QString kNotList = QStringLiteral("接口列表格式不正确");
const QString kNotObject = QStringLiteral("接口对象格式不正确");
// Deeper documents are refused while parsing: dumping them again recurses.
constexpr int kMaxDepth = 512;

// Thrown out of the parser callback to stop a parse early; it is no Json::exception, hence its own
// catch in priceConfig.
struct TooDeep
{
};

// Prices stay text, so no digit is lost to floating point: up to 16 digits before the point and 12
// after. "0" and "0.25" pass; "01", ".5", an empty string and the JSON number 0.25 do not.
bool isUnitPrice(const Json &value)
{
    static const QRegularExpression pattern(QStringLiteral("^(0|[1-9][0-9]{0,15})(\\.[0-9]{1,12})?$"));
    return value.is_string() && pattern.match(QString::fromStdString(value.get_ref<const std::string &>())).hasMatch();
}

// Returns the first problem found, or an empty string for none. Only the rules, their rates and
// the unit prices are looked at; other keys go into the request unchecked.
QString priceFailure(const Json &config)
{
    const Json &rules = fieldOf(config, "rules");
    if (!rules.is_array())
        return kNotList;
    if (rules.empty())
        return QStringLiteral("至少配置一条计价规则");
    for (const Json &rule : rules) {
        if (!rule.is_object())
            return kNotObject;
        const Json &rates = fieldOf(rule, "rates");
        if (!rates.is_array())
            return kNotList;
        if (rates.empty())
            return QStringLiteral("每条规则至少需要一个费率");
        for (const Json &rate : rates) {
            if (!rate.is_object())
                return kNotObject;
            if (!isUnitPrice(fieldOf(rate, "unit_price")))
                return QStringLiteral("每项单价必须显式填写十进制字符串；免费请填写 \"0\"");
        }
    }
    return QString();
}

QCoro::Task<bool> answer(bool value)
{
    co_return value;
}

} // namespace

OrvikModelPriceModel::OrvikModelPriceModel(OrvikConfigurationRepository &repository, OrvikConfigurationItem item,
                                           bool writable, const Clock &clock, QObject *parent)
    : ResourceViewModel<QList<OrvikConfigurationItem>>(parent)
    , _repository(repository)
    , _item(std::move(item))
    , _writable(writable)
    , _clock(&clock)
{
}

QCoro::Task<QList<OrvikConfigurationItem>> OrvikModelPriceModel::fetch()
{
    return _repository.modelPrices(_item.id());
}

QList<OrvikConfigurationItem> OrvikModelPriceModel::versions() const
{
    return loadedData().value_or(QList<OrvikConfigurationItem>());
}

std::optional<OrvikConfigurationItem> OrvikModelPriceModel::firstWithStatus(const QString &status) const
{
    for (const OrvikConfigurationItem &version : versions()) {
        // Compared as JSON values, so a status that is not a string just fails to match instead of
        // needing a conversion. With several matches, the first in the loaded order wins.
        if (fieldOf(version.raw(), "status") == Json(status.toStdString()))
            return version;
    }
    return std::nullopt;
}

std::optional<OrvikConfigurationItem> OrvikModelPriceModel::current() const
{
    return firstWithStatus(QStringLiteral("ENABLED"));
}

std::optional<OrvikConfigurationItem> OrvikModelPriceModel::scheduled() const
{
    return firstWithStatus(QStringLiteral("SCHEDULED"));
}

QList<OrvikConfigurationItem> OrvikModelPriceModel::history() const
{
    QList<OrvikConfigurationItem> disabled;
    for (const OrvikConfigurationItem &version : versions()) {
        if (fieldOf(version.raw(), "status") == Json("DISABLED"))
            disabled.append(version);
    }
    return disabled;
}

bool OrvikModelPriceModel::deprecated() const
{
    return fieldOf(_item.raw(), "status") == Json("DEPRECATED");
}

bool OrvikModelPriceModel::canRevise() const
{
    // A scheduled version blocks a new revision while it is there; before the first load nothing
    // is known of one, so loaded data is required.
    return _writable && loadedData() && !deprecated() && !scheduled();
}

bool OrvikModelPriceModel::canCancelSchedule() const
{
    return _writable && scheduled().has_value();
}

Json OrvikModelPriceModel::priceTemplate() const
{
    Json capabilities = Json::array();
    try {
        for (const QString &capability : _item.capabilities())
            capabilities.push_back(capability.toStdString());
    } catch (const FormatFailure &) {
        // A model without a readable capability list starts from none.
    }
    Json rates = Json::array();
    for (const char *costType : {"INPUT", "CACHE_READ", "OUTPUT"}) {
        Json rate = Json::object();
        rate["key"] = QString::fromLatin1(costType).toLower().toStdString();
        rate["cost_type"] = costType;
        rate["unit"] = "TOKEN";
        rate["modality"] = "ALL";
        rate["unit_size"] = "1000000";
        // A blank fails isUnitPrice, so the template cannot pass validate until each price is
        // typed in, a free one as "0".
        rate["unit_price"] = "";
        rates.push_back(std::move(rate));
    }
    Json when = Json::object();
    when["capability"] = std::move(capabilities);
    when["service_tier"] = Json::array({"STANDARD"});
    Json rule = Json::object();
    rule["key"] = "standard";
    rule["when"] = std::move(when);
    rule["schedule"] = nullptr;
    rule["rates"] = std::move(rates);
    Json config = Json::object();
    config["calendar_valid_through"] = nullptr;
    config["rules"] = Json::array({std::move(rule)});
    return config;
}

void OrvikModelPriceModel::startRevision()
{
    if (!canRevise())
        return;
    const std::optional<OrvikConfigurationItem> active = current();
    const Json stored = active ? fieldOf(active->raw(), "price_config") : Json();
    const Json config = stored.is_null() ? priceTemplate() : stored;
    // The replace handler puts U+FFFD in place of invalid UTF-8, where the default one would throw
    // from dump.
    _priceText = QString::fromStdString(config.dump(2, ' ', false, Json::error_handler_t::replace));
    _effectiveText.clear();
    _revisionError.reset();
    _revising = true;
    notify();
}

void OrvikModelPriceModel::stopRevision()
{
    _revising = false;
    _revisionError.reset();
    notify();
}

std::variant<Json, QString> OrvikModelPriceModel::priceConfig() const
{
    Json config;
    try {
        // Runs on the parser's events: a depth of 512 still passes, 513 throws. Returning true
        // keeps the value.
        const Json::parser_callback_t capDepth = [](int depth, Json::parse_event_t, Json &) {
            if (depth > kMaxDepth)
                throw TooDeep{};
            return true;
        };
        config = Json::parse(_priceText.toStdString(), capDepth);
    } catch (const Json::exception &) {
        return kPriceInvalid;
    } catch (const TooDeep &) {
        return kPriceInvalid;
    }
    if (!config.is_object())
        return kPriceInvalid;
    const QString failure = priceFailure(config);
    if (!failure.isEmpty())
        return failure;
    return config;
}

// The first alternative is a good result, empty when no time was typed; the second is a message
// for the field.
std::variant<std::optional<QString>, QString> OrvikModelPriceModel::effectiveFrom() const
{
    const QString text = _effectiveText.trimmed();
    if (text.isEmpty())
        return std::optional<QString>();
    // [0-9], not \d: other scripts' digits are no date.
    static const QRegularExpression pattern(
        QStringLiteral("^([0-9]{4})-([0-9]{2})-([0-9]{2}) ([0-9]{2}):([0-9]{2})$"));
    const QRegularExpressionMatch match = pattern.match(text);
    if (!match.hasMatch())
        return QStringLiteral("生效时间格式应为 2026-11-05 00:00");
    // The pattern checks digits, not the calendar: 2026-02-30 and 24:00 match it but give no valid
    // QDate or QTime.
    const QDate date(match.captured(1).toInt(), match.captured(2).toInt(), match.captured(3).toInt());
    const QTime time(match.captured(4).toInt(), match.captured(5).toInt());
    if (!date.isValid() || !time.isValid())
        return QStringLiteral("生效时间不是有效的日期");
    QDateTime instant;
    try {
        instant = AppTime::fromWallTime(date, time);
    } catch (const FormatFailure &failure) {
        return failure.message();
    }
    // An instant equal to now is refused as well.
    if (!(instant > _clock->now()))
        return QStringLiteral("生效时间必须晚于当前时间");
    // The explicit optional matters: a bare QString would select the variant's other alternative
    // and be read as an error message.
    return std::optional<QString>(AppTime::toApi(instant));
}

Json OrvikModelPriceModel::validate() const
{
    FieldFailures::Fields fields;
    // Both fields are checked before anything is thrown, so a bad price and a bad time are
    // reported together.
    const std::variant<Json, QString> price = priceConfig();
    if (const QString *message = std::get_if<QString>(&price))
        fields.append({QStringLiteral("price"), *message});
    const std::variant<std::optional<QString>, QString> start = effectiveFrom();
    if (const QString *message = std::get_if<QString>(&start))
        fields.append({QStringLiteral("effectiveAt"), *message});
    if (!fields.isEmpty())
        throw FieldFailures(std::move(fields));

    const std::optional<OrvikConfigurationItem> active = current();
    Json request = Json::object();
    request["timezone"] = active ? active->text("timezone").toStdString() : std::string("Asia/Shanghai");
    request["price_config"] = std::get<Json>(price);
    // The key is present in each case: the active price's id while it has no effective_to, else
    // null, which also stands for no active price.
    request["expected_active_price_id"] =
        active && !hasValue(active->raw(), "effective_to") ? active->id().toJson() : Json();
    // A blank start leaves effective_from out of the request altogether.
    if (const std::optional<QString> &from = std::get<std::optional<QString>>(start))
        request["effective_from"] = from->toStdString();
    return request;
}

QCoro::Task<> OrvikModelPriceModel::sendRevision(OrvikConfigurationRepository *repository, DomainId modelId,
                                                 Json request, std::shared_ptr<AdminPassword> password,
                                                 std::shared_ptr<std::optional<QString>> refusal)
{
    // An ApiFailure ends here; anything else passes on to mutate. The message goes to the shared
    // slot and not to a member, because the model may be destroyed during the wait.
    try {
        auto sending = repository->revisePrice(std::move(modelId), std::move(request), std::move(*password));
        co_await std::move(sending);
    } catch (const ApiFailure &failure) {
        // A refusal is the form's own message; the versions reload all the same.
        *refusal = failure.message();
    }
}

QCoro::Task<bool> OrvikModelPriceModel::revise(Json request, AdminPassword password)
{
    if (!canRevise())
        return answer(false);
    return runRevise(std::move(request), std::move(password));
}

QCoro::Task<bool> OrvikModelPriceModel::runRevise(Json request, AdminPassword password)
{
    const QPointer<OrvikModelPriceModel> self(this);
    auto held = std::make_shared<AdminPassword>(std::move(password));
    auto refusal = std::make_shared<std::optional<QString>>();
    Action action = [repository = &_repository, id = _item.id(), request = std::move(request), held, refusal] {
        return sendRevision(repository, id, request, held, refusal);
    };
    auto writing = mutate(std::move(action));
    const bool done = co_await std::move(writing);
    *held = AdminPassword(QString());
    // self comes first, since disposed() reads an object that may be gone.
    if (!self || disposed())
        co_return false;
    _revisionError = *refusal;
    // A refused request ends without an exception, so done can be true beside a refusal; the form
    // then stays open and shows the message.
    if (done && !*refusal)
        _revising = false;
    notify();
    co_return done && !*refusal;
}

QCoro::Task<bool> OrvikModelPriceModel::cancelSchedule(AdminPassword password)
{
    const std::optional<OrvikConfigurationItem> waiting = scheduled();
    if (!canCancelSchedule() || !waiting)
        return answer(false);
    auto held = std::make_shared<AdminPassword>(std::move(password));
    // Takes the id of the scheduled version, not of the model. Unlike in sendRevision, an
    // ApiFailure is not caught here, so a refusal reaches mutate and _revisionError stays as it
    // is.
    Action action = [repository = &_repository, id = waiting->id(), held] {
        return repository->cancelScheduledPrice(id, std::move(*held));
    };
    return mutate(std::move(action));
}

} // namespace quorvine::projects
