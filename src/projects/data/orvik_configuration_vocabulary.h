#pragma once

#include <QString>
#include <QStringList>

namespace quorvine::projects {

// The values of model definitions and route chains with the labels the
// configuration screens show; a value outside a list is shown unchanged.

//! "CHAT", "IMAGE_GENERATION", "VIDEO_GENERATION".
const QStringList &orvikCapabilities();
//! "聊天", "图片生成", "视频生成".
QString orvikCapabilityLabel(const QString &value);

//! Deep-thinking and web-search support: "UNSUPPORTED", "OPTIONAL", "MUST".
const QStringList &orvikSupportLevels();
//! "不支持", "可选", "必须".
QString orvikSupportLabel(const QString &value);

//! Attachment file types: "DOCUMENT", "IMAGE", "VIDEO", "AUDIO".
const QStringList &orvikFileTypes();
//! "文档", "图片", "视频", "音频".
QString orvikFileTypeLabel(const QString &value);

//! "ENABLED" 启用, "DISABLED" 禁用, "DEPRECATED" 已废弃.
QString orvikModelStatusLabel(const QString &value);
//! "ACTIVE" 启用, "DISABLED" 禁用.
QString orvikChainStatusLabel(const QString &value);

} // namespace quorvine::projects
