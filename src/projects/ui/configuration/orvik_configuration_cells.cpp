/*
 * Builds the cell texts of the configuration list from stored JSON. The functions for
 * capabilities, support, attachments and routes let a malformed value throw, so they are meant to
 * run inside cellText, which puts one fixed text in place of the failure. storedText reads the
 * scalars for the attachment limits and the route nodes, and statusLabel searches the pairs of
 * statusOptions, so the two cannot differ in wording.
 */
#include "projects/ui/configuration/orvik_configuration_cells.h"

#include "foundation/failure.h"
#include "foundation/json_readers.h"
#include "projects/data/orvik_configuration_vocabulary.h"

namespace quorvine::projects {

using namespace foundation;

namespace {

// Null, absent and the empty string all read as not configured; a value of the wrong type still
// throws.
QString limitText(const Json &attachment, const char *key)
{
    const QString text = storedText(attachment, key);
    return text.isEmpty() ? QStringLiteral("未配置") : text;
}

} // namespace

QString malformedText()
{
    return QStringLiteral("数据格式错误");
}

// Catches std::exception, which is wider than FormatFailure, so a failure of the JSON library also
// stays within its one cell.
QString cellText(const std::function<QString()> &read)
{
    try {
        return read();
    } catch (const std::exception &) {
        return malformedText();
    }
}

QString storedText(const Json &map, const char *key)
{
    // find() on anything but an object gives end(), which would pass for an absent field.
    if (!map.is_object())
        throw FormatFailure(QStringLiteral("接口对象格式不正确"));
    const auto found = map.find(key);
    if (found == map.end() || found->is_null())
        return {};
    if (found->is_string())
        return QString::fromStdString(found->get_ref<const std::string &>());
    if (found->is_number())
        return QString::fromStdString(found->dump());
    throw FormatFailure(QStringLiteral("接口字段 %1 格式不正确").arg(QLatin1String(key)));
}

QString capabilitiesText(const OrvikConfigurationItem &item)
{
    QStringList labels;
    for (const QString &value : item.capabilities())
        labels.append(orvikCapabilityLabel(value));
    return labels.join(QStringLiteral("、"));
}

QString supportText(const OrvikConfigurationItem &item, const char *key)
{
    return orvikSupportLabel(item.text(key));
}

QString attachmentSummary(const OrvikConfigurationItem &item)
{
    const Json &raw = item.raw();
    const auto found = raw.find("attachment");
    if (found == raw.end() || !found->is_object())
        throw FormatFailure(QStringLiteral("接口字段 attachment 必须为对象"));
    const Json &attachment = *found;
    const auto types = attachment.find("FILE_TYPES");
    if (types == attachment.end() || !types->is_array())
        throw FormatFailure(QStringLiteral("接口字段 FILE_TYPES 必须为列表"));
    // Returning here leaves the limits unread, so a malformed limit does not matter without file
    // types.
    if (types->empty())
        return QStringLiteral("文本；无附件");
    QStringList labels;
    for (const Json &type : *types) {
        if (!type.is_string())
            throw FormatFailure(QStringLiteral("接口字段 FILE_TYPES 必须为字符串"));
        labels.append(orvikFileTypeLabel(QString::fromStdString(type.get_ref<const std::string &>())));
    }
    // Limits of 3, 1024 and none give "数量：3" and then "单个/总字节：1024 / 未配置".
    return labels.join(QStringLiteral("、")) + QStringLiteral("\n数量：") + limitText(attachment, "MAX_FILE_COUNTS")
           + QStringLiteral("\n单个/总字节：") + limitText(attachment, "MAX_FILE_BYTES") + QStringLiteral(" / ")
           + limitText(attachment, "MAX_ALL_FILE_BYTES");
}

// Two nodes read "a/m × 2 → b/n × 1"; a chain without nodes gives an empty text.
QString routeSummary(const OrvikConfigurationItem &item)
{
    QStringList texts;
    for (const Json &node : item.nodes())
        texts.append(storedText(node, "provider") + QLatin1Char('/') + storedText(node, "model_id")
                     + QStringLiteral(" × ") + storedText(node, "attempts"));
    return texts.join(QStringLiteral(" → "));
}

QList<std::pair<QString, QString>> statusOptions(OrvikConfigurationKind kind)
{
    if (kind == OrvikConfigurationKind::Models)
        return {{QStringLiteral("ENABLED"), QStringLiteral("启用")},
                {QStringLiteral("DISABLED"), QStringLiteral("禁用")},
                {QStringLiteral("DEPRECATED"), QStringLiteral("已废弃")}};
    return {{QStringLiteral("ACTIVE"), QStringLiteral("启用")}, {QStringLiteral("DISABLED"), QStringLiteral("禁用")}};
}

// Statuses are looked up per kind: "ENABLED" has a label for models, but for a chain it comes back
// unchanged.
QString statusLabel(OrvikConfigurationKind kind, const QString &status)
{
    for (const auto &[value, label] : statusOptions(kind)) {
        if (value == status)
            return label;
    }
    return status;
}

} // namespace quorvine::projects
