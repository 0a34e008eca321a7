/*
 * Turns the reason for a failed download into the message its Failure base carries, and keeps
 * reason and status for callers that branch on them.
 */
#include "foundation/network/download_failure.h"

namespace quorvine::foundation {

namespace {

QString messageFor(DownloadFailure::Reason reason, int status)
{
    switch (reason) {
    case DownloadFailure::Reason::UnsafeAddress:
        return QStringLiteral("文件地址无效");
    case DownloadFailure::Reason::TooManyRedirects:
        return QStringLiteral("文件地址重定向次数过多");
    case DownloadFailure::Reason::TooLarge:
        return QStringLiteral("文件过大");
    case DownloadFailure::Reason::TimedOut:
        return QStringLiteral("下载超时");
    // The only message that uses the status: 404 gives "下载失败（HTTP 404）".
    case DownloadFailure::Reason::Status:
        return QStringLiteral("下载失败（HTTP %1）").arg(status);
    case DownloadFailure::Reason::Network:
        return QStringLiteral("网络连接失败");
    case DownloadFailure::Reason::Cancelled:
        return QStringLiteral("下载已取消");
    }
    // Reached only by a value outside the enumerators; with no default case, compilers can warn
    // about an unhandled new reason.
    return QStringLiteral("下载失败");
}

} // namespace

DownloadFailure::DownloadFailure(Reason reason, int status)
    : Failure(messageFor(reason, status))
    , _reason(reason)
    , _status(status)
{
}

} // namespace quorvine::foundation
