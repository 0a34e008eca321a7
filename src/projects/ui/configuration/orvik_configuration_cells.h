#pragma once

#include "projects/data/orvik_configuration_item.h"
#include "projects/models/orvik_configuration_kind.h"

#include <QList>
#include <QString>

#include <functional>
#include <utility>

namespace quorvine::projects {

// The texts of the configuration list's cells. Each reads the stored values
// it needs and fails with a FormatFailure when one of them does not read;
// `cellText` turns such a failure into the cell's "数据格式错误".

//! The text a cell shows for a value that does not read.
QString malformedText();
//! `read()`, or malformedText() when it throws.
QString cellText(const std::function<QString()> &read);

//! A stored scalar as the service sent it: a string as such, a number in
//! decimal, nothing for null or absent; a FormatFailure otherwise.
QString storedText(const foundation::Json &map, const char *key);

//! The capability labels joined by "、".
QString capabilitiesText(const OrvikConfigurationItem &item);
//! The support label of "reasoning" or "web_search".
QString supportText(const OrvikConfigurationItem &item, const char *key);
//! "文本；无附件", or the file types, "数量：" and "单个/总字节：" on three lines.
QString attachmentSummary(const OrvikConfigurationItem &item);
//! "provider/model_id × attempts" of every node, joined by " → ".
QString routeSummary(const OrvikConfigurationItem &item);

//! The (value, label) pairs of a kind's statuses, in menu order.
QList<std::pair<QString, QString>> statusOptions(OrvikConfigurationKind kind);
//! The label of `status`, or the status itself when the kind has no such one.
QString statusLabel(OrvikConfigurationKind kind, const QString &status);

} // namespace quorvine::projects
