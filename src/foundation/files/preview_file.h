#pragma once

#include "foundation/network/file_downloader.h"
#include "foundation/picked_file.h"

#include <QByteArray>
#include <QCoroTask>
#include <QString>

namespace quorvine::foundation {

//! The downloads of proof files: 30 MiB at most, 30 s for the headers and
//! for every pause of the body, up to 5 redirects.
FileDownloaderOptions previewDownloadOptions();

//! The extension ("png", "jpg", "gif", "webp", "ofd", "pdf") the first bytes
//! of a file show, or empty when they show none of these.
QString detectPreviewExtension(const QByteArray &bytes);

//! Downloads a proof file from a service-given https address with a fresh
//! downloader (no token, no cookies) and names it `stem` + "." + the
//! extension its bytes show. Every failure is an `ApiFailure`: "文件地址无效",
//! "文件下载失败，请重试", "文件超过 30 MB" or "无法识别下载的文件格式".
QCoro::Task<PickedFile> readPreviewFile(QString url, QString stem,
                                        FileDownloaderOptions options = previewDownloadOptions());

} // namespace quorvine::foundation
