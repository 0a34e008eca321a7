/*
 * Checks how a previewed file is fetched over HTTPS and what it is called afterwards. The first
 * half is tables of plain functions: the extension is found from the leading bytes, and stems,
 * titles and archive names are made fit for a file system within 255 bytes of UTF-8. The second
 * half runs downloads against a FakeService on this machine, covering refused addresses, the size
 * cap, redirects and timeouts. Failures are told apart by the message of the ApiFailure, so a
 * changed wording has to be changed here too.
 */
#include "foundation/api_failure.h"
#include "foundation/files/preview_file.h"
#include "foundation/files/preview_names.h"
#include "foundation/network/file_downloader.h"
#include "support/fake_scheduler.h"
#include "support/fake_service.h"
#include "support/task_runner.h"

#include <QTest>

using namespace quorvine::foundation;
using namespace quorvine::testing;
using namespace std::chrono_literals;

namespace {

// 30 * 1024 * 1024 bytes, the largest body that previewDownloadOptions must still let through. The
// two rows around the cap depend on both numbers being the same.
constexpr qsizetype cap = 31'457'280;

QByteArray pngBytes(qsizetype size)
{
    // The length is given apart from the literal, and resize fills up behind the signature. A size
    // below eight would cut the signature itself, and the bytes would no longer pass as a PNG.
    QByteArray bytes("\x89PNG\r\n\x1a\n", 8);
    bytes.resize(size, 'x');
    return bytes;
}

QString cjk(int count)
{
    QString text;
    for (int i = 0; i < count; ++i)
        text.append(QChar(0x51ed)); // 凭, three bytes in UTF-8
    return text;
}

} // namespace

class PreviewFilesTest : public QObject
{
    Q_OBJECT

private:
    // Starts from the options used for real previews, so the tests see their cap and timeouts, and
    // adds the certificate of the local service, without which the TLS handshake would fail. The
    // service must outlive neither more nor less than the call, as the certificate is put into the
    // result.
    FileDownloaderOptions options(const FakeService &service, FakeScheduler *scheduler = nullptr) const
    {
        FileDownloaderOptions result = previewDownloadOptions();
        result.trustedCertificates = {service.certificatePem()};
        result.scheduler = scheduler;
        return result;
    }

    // Runs the task to its end and hands back the message. The task is moved in, so the caller
    // cannot use it again.
    QString failureOf(QCoro::Task<PickedFile> task)
    {
        return runTaskExpectingFailure<ApiFailure>(std::move(task)).message();
    }

private slots:
    void extensionFromBytes_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("extension");
        QTest::newRow("png") << QByteArray("\x89PNG\r\n\x1a\n....", 12) << "png";
        QTest::newRow("png needs all eight bytes") << QByteArray("\x89PNG\r\n\x1a", 7) << "";
        QTest::newRow("jpeg") << QByteArray("\xff\xd8\xff\xe0\x00\x10JFIF", 10) << "jpg";
        QTest::newRow("gif") << QByteArray("GIF89a") << "gif";
        // The zero bytes are why the length is given: QByteArray would otherwise end at the first
        // of them and lose the WEBP mark that follows.
        QTest::newRow("webp") << QByteArray("RIFF\x10\x00\x00\x00WEBPVP8 ", 16) << "webp";
        QTest::newRow("riff without webp") << QByteArray("RIFF\x10\x00\x00\x00WAVE", 12) << "";
        // The four signature bytes of a ZIP file are enough to be named ofd; nothing further in is
        // needed.
        QTest::newRow("zip container") << QByteArray("PK\x03\x04rest", 8) << "ofd";
        QTest::newRow("pdf at the start") << QByteArray("%PDF-1.7\n") << "pdf";
        QTest::newRow("pdf after a preamble") << QByteArray(500, ' ') + "%PDF-1.4" << "pdf";
        // The marker starts at offset 1020, so its five characters "%PDF-" end one byte past the
        // first 1024. It has to lie within them as a whole.
        QTest::newRow("pdf marker past 1024 bytes") << QByteArray(1020, ' ') + "%PDF-1.4" << "";
        QTest::newRow("text") << QByteArray("just some words") << "";
        QTest::newRow("empty") << QByteArray() << "";
    }
    void extensionFromBytes()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, extension);
        QCOMPARE(detectPreviewExtension(bytes), extension);
    }

    void safeStems_data()
    {
        QTest::addColumn<QString>("stem");
        QTest::addColumn<QString>("suffix");
        QTest::addColumn<QString>("safe");
        QTest::newRow("plain") << "凭证 01" << ".pdf" << "凭证 01";
        QTest::newRow("trimmed") << "  a  " << "" << "a";
        QTest::newRow("forbidden characters") << "a<b>c:d\"e/f\\g|h?i*j" << ".png" << "a_b_c_d_e_f_g_h_i_j";
        QTest::newRow("control characters") << QString("a\tb\nc") + QChar(0x7f) << "" << "a_b_c_";
        // Slashes become underscores first, giving ".._.._etc_passwd", and then the leading dots
        // go. The dots further in may stay, since without a separator they no longer lead to a
        // parent folder.
        QTest::newRow("folders upward") << "../../etc/passwd" << "" << "_.._etc_passwd";
        QTest::newRow("windows folders upward") << "..\\..\\boot.ini" << "" << "_.._boot.ini";
        // Windows reserves device names even with something after a dot, so the part before the
        // first dot decides, in any case of letters. An underscore in front is enough to make the
        // name an ordinary one.
        QTest::newRow("device with extension") << "aux.2024" << ".pdf" << "_aux.2024";
        QTest::newRow("device alone, any case") << "CoM7" << ".png" << "_CoM7";
        QTest::newRow("device prefix of a word") << "console" << "" << "console";
        QTest::newRow("lpt without digit") << "lpt" << "" << "lpt";
        QTest::newRow("dots and spaces only") << " . . ." << ".png" << "";
        QTest::newRow("trailing dots") << "report. . " << ".png" << "report";
        // The suffix is paid for first: 255 - 4 leaves 251 bytes. 83 characters of three bytes
        // take 249, and an 84th would need 252, so the cut falls between characters and two bytes
        // stay unused.
        QTest::newRow("300 bytes cut to 83 characters") << cjk(100) << ".pdf" << cjk(83);
        QTest::newRow("ascii cut at the budget") << QString(300, 'a') << ".pdf" << QString(251, 'a');
        QTest::newRow("suffix of 254 bytes leaves one") << "abc" << QString(254, 'x') << "a";
        // With no byte left the stem is empty, the same answer as for a stem of nothing but dots.
        // Callers have to expect it and supply a name of their own.
        QTest::newRow("suffix of 255 bytes leaves none") << "abc" << QString(255, 'x') << "";
    }
    void safeStems()
    {
        QFETCH(QString, stem);
        QFETCH(QString, suffix);
        QFETCH(QString, safe);
        const QString result = safeStem(stem, suffix);
        QCOMPARE(result, safe);
        QVERIFY((result + suffix).toUtf8().size() <= 255 || result.isEmpty());
    }

    void noStemIsEmpty() { QCOMPARE(safeStem(std::nullopt, ".png"), QString()); }

    void previewFilenames_data()
    {
        QTest::addColumn<QString>("fileName");
        QTest::addColumn<std::optional<QString>>("stem");
        QTest::addColumn<std::optional<QString>>("title");
        QTest::addColumn<QString>("expected");
        const std::optional<QString> none;
        // Without a stem the title is ignored and the name is kept as it came, including the case
        // of its extension.
        QTest::newRow("no stem keeps the name") << "scan 1.PDF" << none << std::optional<QString>("流水") << "scan 1.PDF";
        QTest::newRow("stem with the extension") << "x.PDF" << std::optional<QString>("凭证") << none << "凭证.PDF";
        QTest::newRow("title before the stem") << "x.png" << std::optional<QString>("凭证") << std::optional<QString>("流水 7") << "流水 7-凭证.png";
        QTest::newRow("blank title dropped") << "x.png" << std::optional<QString>("凭证") << std::optional<QString>(" ") << "凭证.png";
        QTest::newRow("last extension only") << "a.tar.gz" << std::optional<QString>("b") << none << "b.gz";
        // An extension that is not ASCII is dropped, not carried over to the new name.
        QTest::newRow("no ascii extension") << "a.文档" << std::optional<QString>("b") << none << "b";
        // A stem that is empty once made safe counts as none, and the last part of the path is
        // used instead, whichever kind of slash divides it.
        QTest::newRow("empty stem falls back to the name") << "dir/own.png" << std::optional<QString>(" . .") << none << "own.png";
        QTest::newRow("windows folders in the fallback") << "c:\\x\\own.png" << std::optional<QString>("..") << none << "own.png";
        QTest::newRow("stem made safe") << "x.pdf" << std::optional<QString>("a/b") << none << "a_b.pdf";
        // The title gives way, not the stem: 255 bytes less 4 for ".pdf", 30 for the stem and 1
        // for the hyphen leave 220, which hold 73 characters of three bytes.
        QTest::newRow("long title cut to fit") << "x.pdf" << std::optional<QString>(cjk(10))
                                               << std::optional<QString>(cjk(100))
                                               << cjk(73) + "-" + cjk(10) + ".pdf";
    }
    void previewFilenames()
    {
        QFETCH(QString, fileName);
        QFETCH(std::optional<QString>, stem);
        QFETCH(std::optional<QString>, title);
        QFETCH(QString, expected);
        const QString name = previewFilename(fileName, stem, title);
        QCOMPARE(name, expected);
        QVERIFY(name.toUtf8().size() <= 255);
    }

    void archiveNames_data()
    {
        QTest::addColumn<std::optional<QString>>("name");
        QTest::addColumn<QString>("expected");
        QTest::newRow("none") << std::optional<QString>() << "全部凭证.zip";
        QTest::newRow("blank") << std::optional<QString>("   ") << "全部凭证.zip";
        QTest::newRow("plain") << std::optional<QString>("流水 12") << "流水 12.zip";
        // A given zip extension is taken off in any case of letters and put back in small ones, so
        // it never appears twice.
        QTest::newRow("zip in capitals") << std::optional<QString>("Proofs.ZIP") << "Proofs.zip";
        // Taking the extension off leaves nothing here, so the default name steps in as it does
        // for a blank one.
        QTest::newRow("only the extension") << std::optional<QString>(".zip") << "全部凭证.zip";
        QTest::newRow("folders") << std::optional<QString>("../a/b.zip") << "_a_b.zip";
        QTest::newRow("long") << std::optional<QString>(cjk(100)) << cjk(83) + ".zip";
    }
    void archiveNames()
    {
        QFETCH(std::optional<QString>, name);
        QFETCH(QString, expected);
        QCOMPARE(archiveFilename(name), expected);
    }

    void safeFileNames_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("expected");
        QTest::newRow("plain") << "报表.xlsx" << "报表.xlsx";
        // Unlike archiveFilename, which turns folders into underscores, safeFileName keeps the
        // last path part alone. The leading dot then goes as well, so the result is no hidden
        // file.
        QTest::newRow("folders dropped") << "../../.bashrc.png" << "bashrc.png";
        QTest::newRow("windows folders dropped") << "C:\\Windows\\win.ini.pdf" << "win.ini.pdf";
        // Nothing stands before the dot, so the second argument of safeFileName becomes the stem
        // and the extension stays.
        QTest::newRow("empty stem") << "dir/.png" << "文件.png";
        QTest::newRow("device") << "nul.zip" << "_nul.zip";
        QTest::newRow("300 bytes") << cjk(100) + ".pdf" << cjk(83) + ".pdf";
    }
    void safeFileNames()
    {
        QFETCH(QString, name);
        QFETCH(QString, expected);
        QCOMPARE(safeFileName(name, QStringLiteral("文件")), expected);
    }

    void refusesAddressesWithoutRequest_data()
    {
        QTest::addColumn<QString>("address");
        QTest::newRow("ftp") << "ftp://127.0.0.1/a.png";
        QTest::newRow("http") << "http://127.0.0.1/a.png";
        QTest::newRow("no host") << "https:///a.png";
        QTest::newRow("user information") << "https://user:pw@127.0.0.1/a.png";
        QTest::newRow("relative") << "/files/a.png";
        QTest::newRow("empty") << "";
    }
    void refusesAddressesWithoutRequest()
    {
        QFETCH(QString, address);
        FakeService service(FakeService::Transport::Https);
        // Answers any path with a good picture, so an address that slipped past the check would
        // leave a request behind.
        service.on("GET", "*", FakeReply::raw(200, pngBytes(20), "image/png"));
        QString target = address;
        // The port is known only once the service runs, so it is put into the address here. Rows
        // without the host stay as they are.
        target.replace("127.0.0.1", QStringLiteral("127.0.0.1:%1").arg(service.port()));
        QCOMPARE(failureOf(readPreviewFile(target, "a", options(service))), QString("文件地址无效"));
        // A download started after the refusal is the first and only request to arrive.
        runTask(readPreviewFile(service.baseUrl() + "/after.png", "b", options(service)));
        QCOMPARE(service.requests().size(), 1);
        QCOMPARE(service.requests().first().target, QByteArray("/after.png"));
    }

    void downloadsNamedByContent()
    {
        FakeService service(FakeService::Transport::Https);
        // The path and the content type both say PNG while the bytes are a JPEG. The bytes decide,
        // so the file must end in ".jpg".
        service.on("GET", "/files/proof.png",
                   FakeReply::raw(200, QByteArray("\xff\xd8\xff\xe0 jpeg body", 14), "image/png")
                       .withHeader("Set-Cookie", "tracking=1"));
        const PickedFile file =
            runTask(readPreviewFile(service.baseUrl() + "/files/proof.png?sig=x", "凭证 1", options(service)));
        QCOMPARE(file.name, QString("凭证 1.jpg"));
        QCOMPARE(file.bytes, QByteArray("\xff\xd8\xff\xe0 jpeg body", 14));
        const RecordedRequest request = service.requests().at(0);
        QVERIFY(!request.hasHeader("Authorization"));
        QVERIFY(!request.hasHeader("Cookie"));
        // The query has to reach the server, though it plays no part in the file name.
        QCOMPARE(request.queryValue("sig"), QString("x"));
    }

    void sizeCapWithContentLength_data()
    {
        QTest::addColumn<qsizetype>("size");
        QTest::addColumn<QString>("failure");
        // The cap is inclusive: a body of exactly that size is kept whole, and one byte more
        // fails.
        QTest::newRow("exactly the cap") << cap << "";
        QTest::newRow("one byte more") << cap + 1 << "文件超过 30 MB";
    }
    void sizeCapWithContentLength()
    {
        QFETCH(qsizetype, size);
        QFETCH(QString, failure);
        FakeService service(FakeService::Transport::Https);
        service.on("GET", "/big", FakeReply::raw(200, pngBytes(size), "image/png"));
        auto task = readPreviewFile(service.baseUrl() + "/big", "big", options(service));
        if (failure.isEmpty()) {
            const PickedFile file = runTask(std::move(task), 60000);
            QCOMPARE(file.bytes.size(), size);
            QCOMPARE(file.name, QString("big.png"));
        } else {
            QCOMPARE(runTaskExpectingFailure<ApiFailure>(std::move(task), 60000).message(), failure);
        }
    }

    // A chunked body has no length to check up front: the cap holds while
    // reading, and an endless body stops at it.
    void sizeCapWithoutContentLength()
    {
        FakeService service(FakeService::Transport::Https);
        service.on("GET", "/endless", [](const RecordedRequest &) {
            return FakeReply::stream(200, "application/octet-stream");
        });
        FileDownloaderOptions limited = options(service);
        // A small cap keeps the test short: the first piece and fifteen more reach 65536 bytes,
        // and the next one passes it. The loop could send 41 pieces, so the client has to hang up
        // well before the end.
        limited.maxBytes = 64 * 1024;
        auto task = readPreviewFile(service.baseUrl() + "/endless", "x", limited);
        FakeStream *stream = service.waitForStream();
        QVERIFY(stream);
        stream->write(pngBytes(4096));
        for (int i = 0; i < 40 && stream->clientConnected(); ++i) {
            stream->write(QByteArray(4096, 'y'));
            // Lets the event loop run, so the client can read the piece and the service can notice
            // a closed connection.
            QTest::qWait(5);
        }
        QCOMPARE(runTaskExpectingFailure<ApiFailure>(std::move(task)).message(), QString("文件超过 30 MB"));
        QTRY_VERIFY(!stream->clientConnected());
    }

    // A body that comes in pieces is kept whole, and only as large as what
    // came: not the whole allowance for every piece.
    void piecesAreKeptAtTheirSize()
    {
        FakeService service(FakeService::Transport::Https);
        service.on("GET", "/pieces", [](const RecordedRequest &) {
            return FakeReply::stream(200, "image/png");
        });
        // Uses the downloader directly, because the capacity of the body it returns is what counts
        // here.
        FileDownloader downloader(options(service));
        auto task = downloader.download(service.baseUrl() + "/pieces");
        FakeStream *stream = service.waitForStream();
        QVERIFY(stream);
        QByteArray expected = pngBytes(3000);
        stream->write(expected);
        for (char piece = 'a'; piece < 'h'; ++piece) {
            stream->write(QByteArray(3000, piece));
            expected += QByteArray(3000, piece);
        }
        stream->finish();
        const QByteArray body = runTask(std::move(task));
        QCOMPARE(body, expected);
        // The body is 8 * 3000 = 24000 bytes. Room reserved for the whole cap would show as a
        // capacity of some 30 MB and fail this bound.
        QVERIFY2(body.capacity() < 1024 * 1024, QByteArray::number(body.capacity()).constData());
    }

    void failuresBecomeDownloadFailed_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("failure");
        QTest::newRow("not found") << "/missing" << "文件下载失败，请重试";
        QTest::newRow("server error") << "/broken" << "文件下载失败，请重试";
        QTest::newRow("redirect to http") << "/to-http" << "文件下载失败，请重试";
        QTest::newRow("redirect loop") << "/loop" << "文件下载失败，请重试";
        // This download succeeds with status 200; it is the naming by content that fails, hence
        // the other message.
        QTest::newRow("text body") << "/text" << "无法识别下载的文件格式";
        QTest::newRow("redirect within https") << "/moved" << "";
    }
    void failuresBecomeDownloadFailed()
    {
        QFETCH(QString, path);
        QFETCH(QString, failure);
        FakeService service(FakeService::Transport::Https);
        service.on("GET", "/broken", FakeReply::raw(500, "oops"));
        service.on("GET", "/to-http",
                   FakeReply::raw(302, {}).withHeader("Location", QStringLiteral("http://127.0.0.1:%1/ok")
                                                                      .arg(service.port()).toUtf8()));
        service.on("GET", "/loop", FakeReply::raw(302, {}).withHeader("Location", "/loop"));
        // The target is a bare path, so it has to be resolved against the address that was asked
        // for.
        service.on("GET", "/moved", FakeReply::raw(302, {}).withHeader("Location", "/ok"));
        service.on("GET", "/ok", FakeReply::raw(200, "%PDF-1.7 body", "application/pdf"));
        service.on("GET", "/text", FakeReply::raw(200, "hello"));
        auto task = readPreviewFile(service.baseUrl() + path, "p", options(service));
        if (failure.isEmpty()) {
            QCOMPARE(runTask(std::move(task)).name, QString("p.pdf"));
        } else {
            QCOMPARE(runTaskExpectingFailure<ApiFailure>(std::move(task)).message(), failure);
        }
        if (path == "/loop")
            QCOMPARE(service.requests().size(), 6);
        if (path == "/to-http")
            QCOMPARE(service.requests().size(), 1);
    }

    void stalledServerTimesOut_data()
    {
        QTest::addColumn<bool>("headersSent");
        QTest::newRow("no headers") << false;
        QTest::newRow("stalled body") << true;
    }
    void stalledServerTimesOut()
    {
        QFETCH(bool, headersSent);
        FakeService service(FakeService::Transport::Https);
        if (headersSent)
            service.on("GET", "/slow", [](const RecordedRequest &) { return FakeReply::stream(200, "image/png"); });
        else
            service.on("GET", "/slow", FakeReply::never());
        FakeScheduler scheduler;
        FileDownloaderOptions given = options(service, &scheduler);
        // Told apart from the body's wait, the header wait shows when the headers were seen.
        if (headersSent)
            given.headerTimeout = 20s;
        // The outcome is shared with the running task and filled in when it ends. The test does
        // not block on it, since it has to move the fake clock meanwhile.
        auto outcome = std::make_shared<detail::TaskOutcome<PickedFile>>();
        detail::collect(readPreviewFile(service.baseUrl() + "/slow", "s", given), outcome);
        QVERIFY(service.waitForRequests(1));
        using Delays = std::vector<std::chrono::milliseconds>;
        if (headersSent) {
            FakeStream *stream = service.waitForStream();
            QVERIFY(stream);
            QTRY_VERIFY(scheduler.pendingDelays() == Delays{30s});
            // Each read of the body starts the wait again, from the moment it came.
            scheduler.advance(1s);
            // One second has passed, so a wait left running would now show 29s. Seeing 30s again
            // proves that this piece started a new one.
            stream->write(pngBytes(100));
            QTRY_VERIFY(scheduler.pendingDelays() == Delays{30s});
        }
        QVERIFY(scheduler.pendingDelays() == Delays{30s});
        // Stops one second short of the timeout to show that the download does not give up early;
        // the next second completes the 30.
        scheduler.advance(29s);
        QVERIFY(!outcome->done);
        scheduler.advance(1s);
        // The end of the task may need turns of the event loop after the clock has moved, so it is
        // polled for.
        QTRY_VERIFY(outcome->done);
        try {
            std::rethrow_exception(outcome->failure);
        } catch (const ApiFailure &failure) {
            QCOMPARE(failure.message(), QString("文件下载失败，请重试"));
        }
    }
};

QTEST_GUILESS_MAIN(PreviewFilesTest)
#include "tst_preview_files.moc"
