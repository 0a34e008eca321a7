/*
 * Keeps code lists and code-to-label tables as function-local statics, built on the first call.
 * The lists fix an order that a hash table does not have, so an ordered choice takes its codes
 * from the list and its texts from the label function. A new code needs an entry in both places;
 * with the list alone, its raw code would be shown.
 */
#include "projects/data/orvik_configuration_vocabulary.h"

#include <QHash>

namespace quorvine::projects {

namespace {

// The value is also its own default: "AUDIO" looked up in a table without that key comes back as
// "AUDIO", so an unknown code stays visible instead of turning blank.
QString labelOf(const QHash<QString, QString> &labels, const QString &value)
{
    return labels.value(value, value);
}

} // namespace

const QStringList &orvikCapabilities()
{
    // Static, so the returned reference stays valid after the call; C++ builds it once even when
    // threads race for the first call.
    static const QStringList values{QStringLiteral("CHAT"), QStringLiteral("IMAGE_GENERATION"),
                                    QStringLiteral("VIDEO_GENERATION")};
    return values;
}

QString orvikCapabilityLabel(const QString &value)
{
    static const QHash<QString, QString> labels{{QStringLiteral("CHAT"), QStringLiteral("聊天")},
                                                {QStringLiteral("IMAGE_GENERATION"), QStringLiteral("图片生成")},
                                                {QStringLiteral("VIDEO_GENERATION"), QStringLiteral("视频生成")}};
    return labelOf(labels, value);
}

const QStringList &orvikSupportLevels()
{
    static const QStringList values{QStringLiteral("UNSUPPORTED"), QStringLiteral("OPTIONAL"),
                                    QStringLiteral("MUST")};
    return values;
}

QString orvikSupportLabel(const QString &value)
{
    static const QHash<QString, QString> labels{{QStringLiteral("UNSUPPORTED"), QStringLiteral("不支持")},
                                                {QStringLiteral("OPTIONAL"), QStringLiteral("可选")},
                                                {QStringLiteral("MUST"), QStringLiteral("必须")}};
    return labelOf(labels, value);
}

const QStringList &orvikFileTypes()
{
    static const QStringList values{QStringLiteral("DOCUMENT"), QStringLiteral("IMAGE"), QStringLiteral("VIDEO"),
                                    QStringLiteral("AUDIO")};
    return values;
}

QString orvikFileTypeLabel(const QString &value)
{
    static const QHash<QString, QString> labels{{QStringLiteral("DOCUMENT"), QStringLiteral("文档")},
                                                {QStringLiteral("IMAGE"), QStringLiteral("图片")},
                                                {QStringLiteral("VIDEO"), QStringLiteral("视频")},
                                                {QStringLiteral("AUDIO"), QStringLiteral("音频")}};
    return labelOf(labels, value);
}

QString orvikModelStatusLabel(const QString &value)
{
    static const QHash<QString, QString> labels{{QStringLiteral("ENABLED"), QStringLiteral("启用")},
                                                {QStringLiteral("DISABLED"), QStringLiteral("禁用")},
                                                {QStringLiteral("DEPRECATED"), QStringLiteral("已废弃")}};
    return labelOf(labels, value);
}

QString orvikChainStatusLabel(const QString &value)
{
    // Chains use "ACTIVE" where models use "ENABLED", so the two status tables are not
    // interchangeable: "ENABLED" passed here comes back untranslated.
    static const QHash<QString, QString> labels{{QStringLiteral("ACTIVE"), QStringLiteral("启用")},
                                                {QStringLiteral("DISABLED"), QStringLiteral("禁用")}};
    return labelOf(labels, value);
}

} // namespace quorvine::projects
