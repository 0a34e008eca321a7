#pragma once

#include "foundation/json.h"
#include "foundation/picked_file.h"

#include <QByteArray>
#include <QCoroTask>
#include <QList>
#include <QObject>
#include <QPair>
#include <QString>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

namespace quorvine::foundation {

class HttpReply;
class HttpSession;
struct HttpRequest;

//! Limits and trust of an HttpApiClient; the defaults are the product's.
struct HttpApiClientOptions
{
    //! Bounds the opening of the connection (Qt has no such limit of its own).
    std::chrono::milliseconds connectTimeout{10000};
    //! Bounds the wait for the reply and every pause while its body arrives.
    std::chrono::milliseconds receiveTimeout{20000};
    //! The receive timeout of putForm and putBytes.
    std::chrono::milliseconds uploadReceiveTimeout{600000};
    //! Extra roots to trust besides the system ones, in PEM; only tests set
    //! this, for the self-signed certificate of their local service.
    QList<QByteArray> trustedCertificates;
};

//! The console's one door to the service: JSON requests against
//! `<baseUrl>/api<path>` with the operator's bearer token, the reply envelope
//! {code, message, data}, uploads, cancellation of uploads by path prefix, and
//! the opening of the event stream.
//!
//! Every failure of a request arrives through the task as an ApiFailure
//! ("传输已终止" when cancelled, "无法连接服务，请检查网络和后端地址" with
//! offline() for transport failures), or as an ArgumentFailure for a path that
//! is not relative to the service. Nothing is thrown synchronously.
class HttpApiClient : public QObject
{
    Q_OBJECT

public:
    using Options = HttpApiClientOptions;

    //! Files of a multipart form: part name -> the files sent under that name, in order.
    using FileParts = QList<QPair<QString, QList<PickedFile>>>;
    using UnauthorizedHandler = std::function<void(std::optional<qint64> code)>;
    using ForbiddenHandler = std::function<void()>;

    //! Throws FormatFailure "API_BASE_URL 必须为服务端根地址" unless `baseUrl`
    //! is an http(s) root: authority, no user information, query, fragment or
    //! path (trailing "/" are dropped).
    explicit HttpApiClient(const QString &baseUrl, Options options = {}, QObject *parent = nullptr);
    ~HttpApiClient() override;

    const QString &baseUrl() const { return _baseUrl; }

    //! Sends `method` (upper case) to `path` (beginning with "/") and answers
    //! the envelope's `data`, none when it is absent or null.
    //! `body`: a JSON object or list sent as "application/json", or none.
    //! `query`: a JSON object (null for none) whose values are text, integers,
    //! truth values, null (a bare key), lists (the key repeated) or objects
    //! (`key[inner]`); every key and value is form-encoded after it becomes text.
    QCoro::Task<std::optional<Json>> request(QString method, QString path, std::optional<Json> body = std::nullopt,
                                             Json query = nullptr);

    //! POST of a multipart form with one file part `partName` holding `bytes` as `fileName`.
    QCoro::Task<std::optional<Json>> upload(QString path, QByteArray bytes, QString partName, QString fileName);

    //! PUT of a multipart form: first `valuesPart` with the JSON text of `values`
    //! ("application/json; charset=utf-8", no file name), then every file.
    QCoro::Task<std::optional<Json>> putForm(QString path, QString valuesPart, Json values, FileParts files);

    //! PUT of `bytes` as "application/zip"; `onProgress` gets the bytes sent so far.
    QCoro::Task<> putBytes(QString path, QByteArray bytes, std::function<void(qint64 sent)> onProgress = {});

    //! Cancels every running request with a body whose path begins with
    //! `prefix` + "/". Each fails with "传输已终止" once it has ended.
    void cancelTransfersUnder(const QString &prefix);
    //! Requests with a body that have not ended yet.
    int activeTransferCount() const;

    //! Ends the client: requests in flight may still complete; later requests
    //! fail as unreachable and nothing more is sent.
    void close();

    const std::optional<QString> &token() const;
    void setToken(std::optional<QString> token);

    //! Called for 401 (HTTP, or an envelope code of a 2xx reply) to a request
    //! sent with the still-current token, before the request fails.
    void setOnUnauthorized(UnauthorizedHandler handler);
    //! Called likewise for 403.
    void setOnForbidden(ForbiddenHandler handler);

    // -- the event stream --------------------------------------------------
    //! The GET of `<baseUrl>/api/events` with "Accept: text/event-stream,
    //! application/json", the current token as bearer, no redirects followed
    //! (so the token only ever reaches the service origin), no cookies and no
    //! transfer timeout (the stream bounds its own waits).
    HttpRequest eventStreamRequest() const;
    //! Sends eventStreamRequest() through `session` (the stream's own
    //! session, see createHttpSession) and answers the reply, which the
    //! caller aborts and deleteLater()s. Answers nullptr, sending nothing,
    //! when there is no token or the client is closed: the stream then fails
    //! with 401.
    HttpReply *openEvents(HttpSession *session) const;

private:
    struct Shared;
    struct Outgoing;

    QCoro::Task<std::optional<Json>> send(Outgoing outgoing);

    QString _baseUrl;
    Options _options;
    //! Made with the first request: the network module loads then.
    HttpSession *_session = nullptr;
    std::shared_ptr<Shared> _shared;
};

} // namespace quorvine::foundation
