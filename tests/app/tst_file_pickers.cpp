/*
 * Checks how files are picked and saved behind the FileDialogs interface. A fake answers with
 * prepared paths and records each request, so size limits, failure messages and written bytes can
 * be tested with no dialog on screen. A pick runs from those paths through the checks to bytes in
 * memory; a save runs from a proposed name through a cleaned suggestion to the chosen path. Files
 * are made in one temporary directory that all test methods share. The closing cases use the real
 * Qt dialogs and translations.
 */
#include "app/files/file_pickers.h"
#include "app/files/qt_file_dialogs.h"
#include "app/files/qt_translations.h"
#include "foundation/api_failure.h"
#include "support/loop_ticks.h"
#include "support/task_runner.h"

#include <QApplication>
#include <QFile>
#include <QFileDialog>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>

#include <functional>

using namespace quorvine::app;
using namespace quorvine::foundation;
using namespace quorvine::testing;

namespace {

// 1,048,576 bytes: the limits are binary, so 30 MB is the 31,457,280 used in the attachment rows.
constexpr qint64 MiB = 1024 * 1024;

//! Hands back the paths a test chose, and records what was asked.
class FakeFileDialogs : public FileDialogs
{
public:
    // Left unset, both answers mean a cancelled dialog: an empty list for opening, no value for
    // saving.
    QStringList openAnswer;
    std::optional<QString> saveAnswer;
    QList<FileTypeGroup> openGroups;
    QList<bool> openMultiple;
    QStringList savedNames;
    QList<FileTypeGroup> saveGroups;

    // Records the request before answering, so a test can check what was asked even when the pick
    // fails afterwards.
    QCoro::Task<QStringList> openFiles(FileTypeGroup group, bool multiple) override
    {
        openGroups.append(group);
        openMultiple.append(multiple);
        co_return openAnswer;
    }
    QCoro::Task<std::optional<QString>> saveFile(QString suggestedName, FileTypeGroup group) override
    {
        savedNames.append(suggestedName);
        saveGroups.append(group);
        co_return saveAnswer;
    }
};

using Picker = std::function<QCoro::Task<QList<PickedFile>>(FileDialogs *)>;

// Turns a single pick into a list of one, or an empty list when cancelled, so single and multiple
// pickers go through the same checks. The task is taken by value and so lives in this coroutine
// until the await is over.
QCoro::Task<QList<PickedFile>> listOf(QCoro::Task<std::optional<PickedFile>> task)
{
    std::optional<PickedFile> file = co_await std::move(task);
    co_return file ? QList<PickedFile>{*file} : QList<PickedFile>{};
}

// Adapts a function that picks one file to the Picker signature; the function pointer is copied
// into the lambda.
template<typename Single>
Picker asList(Single single)
{
    return [single](FileDialogs *dialogs) { return listOf(single(dialogs)); };
}

// Names not matched above the last line, "import" among them, get the import picker.
Picker pickerNamed(const QString &name)
{
    if (name == "avatar")
        return asList(&pickLocalAvatar);
    if (name == "icon")
        return asList(&pickFinanceIcon);
    if (name == "logo")
        return asList(&pickTenantLogo);
    if (name == "credential")
        return asList(&pickPaymentCredential);
    if (name == "attachments")
        return &pickFinanceAttachments;
    return &pickFinanceImportFiles;
}

} // namespace

class FilePickersTest : public QObject
{
    Q_OBJECT

private:
    // Rows reuse names such as file-0.bin, which works because makeFile() truncates what an
    // earlier row left.
    QTemporaryDir _dir;

    // A file of `size` bytes; sparse beyond its first bytes, so large sizes
    // cost no disk and no time.
    QString makeFile(const QString &name, qint64 size, const QByteArray &head = "head")
    {
        const QString path = _dir.filePath(name);
        QFile file(path);
        // qFatal, because QVERIFY returns without a value and cannot be used in a function that
        // returns a path.
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
            qFatal("cannot create %s", qPrintable(path));
        // Cut to size first, so a file shorter than its head is still exact: size 3 with "content
        // 1" writes "con". The resize then extends longer files with zeros.
        file.write(head.left(size));
        file.resize(size);
        return path;
    }

private slots:
    void groups()
    {
        QCOMPARE(imageFileTypes().label, QString("JPG, JPEG, PNG"));
        // Suffixes are listed in both cases, so a dialog that matches case-sensitively still shows
        // PHOTO.PNG.
        QCOMPARE(imageFileTypes().nameFilter(), QString("JPG, JPEG, PNG (*.jpg *.JPG *.jpeg *.JPEG *.png *.PNG)"));
        QCOMPARE(spreadsheetFileTypes().label, QString("XLSX, CSV"));
        QCOMPARE(proofAttachmentFileTypes().label, QString("JPG, JPEG, PNG, PDF, OFD"));
        // Five suffixes but four types, since JPG and JPEG share image/jpeg.
        QCOMPARE(proofAttachmentFileTypes().mimeTypes->size(), 4);
        QCOMPARE(paymentCredentialFileTypes().label, QString("PEM, CRT, CER, TXT, KEY"));
        QCOMPARE(paymentCredentialFileTypes().uniformTypeIdentifiers, QStringList{"public.data"});
        QVERIFY(!imageFileTypes().mimeTypes);
    }

    // Rows sit on a limit or just past it, to fix that the limit itself is allowed. An empty
    // failure means the pick must succeed.
    void limits_data()
    {
        QTest::addColumn<QString>("picker");
        QTest::addColumn<QList<qint64>>("sizes");
        QTest::addColumn<QString>("group");
        QTest::addColumn<bool>("multiple");
        QTest::addColumn<QString>("failure");
        using Sizes = QList<qint64>;
        const QString image5 = "请选择不超过 5 MB 的 JPG 或 PNG 图片";
        const QString proofs = "请选择单个不超过 30 MB 的凭证文件";
        const QString sheets = "文件过大，请拆分后再导入";
        QTest::newRow("avatar at the limit") << "avatar" << Sizes{5 * MiB} << "JPG, JPEG, PNG" << false << "";
        QTest::newRow("avatar one byte over") << "avatar" << Sizes{5 * MiB + 1} << "JPG, JPEG, PNG" << false << image5;
        QTest::newRow("finance icon over") << "icon" << Sizes{5 * MiB + 1} << "JPG, JPEG, PNG" << false << image5;
        QTest::newRow("tenant logo at the limit") << "logo" << Sizes{10 * MiB} << "JPG, JPEG, PNG" << false << "";
        QTest::newRow("tenant logo over") << "logo" << Sizes{10 * MiB + 1} << "JPG, JPEG, PNG" << false
                                          << "请选择不超过 10 MB 的 JPG 或 PNG 图片";
        QTest::newRow("credential at the limit") << "credential" << Sizes{65536} << "PEM, CRT, CER, TXT, KEY" << false << "";
        QTest::newRow("credential over") << "credential" << Sizes{65537} << "PEM, CRT, CER, TXT, KEY" << false
                                         << "请选择不超过 64 KB 的支付凭证";
        // Only the middle file is too large, by one byte, and the whole pick fails: the small ones
        // are not returned without it.
        QTest::newRow("attachments, one over") << "attachments" << Sizes{10, 31'457'281, 20}
                                               << "JPG, JPEG, PNG, PDF, OFD" << true << proofs;
        QTest::newRow("attachments at the limit") << "attachments" << Sizes{31'457'280, 3}
                                                  << "JPG, JPEG, PNG, PDF, OFD" << true << "";
        // Unsorted sizes, so a result ordered by size would not pass.
        QTest::newRow("workbooks in order") << "import" << Sizes{30, 10, 20} << "XLSX, CSV" << true << "";
        QTest::newRow("workbook over 100 MB") << "import" << Sizes{100 * MiB + 1} << "XLSX, CSV" << true << sheets;
        // Each file is under 100 MB, but together they make 320 MB, so only the limit on the sum
        // can refuse them.
        QTest::newRow("selection over 300 MB") << "import" << Sizes{80 * MiB, 80 * MiB, 80 * MiB, 80 * MiB}
                                               << "XLSX, CSV" << true << sheets;
        // Parentheses matter: Sizes(20, 1) is twenty files of one byte, while braces would give
        // two files of 20 bytes and 1 byte.
        QTest::newRow("twenty workbooks") << "import" << Sizes(20, 1) << "XLSX, CSV" << true << "";
        QTest::newRow("twenty-one workbooks") << "import" << Sizes(21, 1) << "XLSX, CSV" << true
                                              << "一次最多选择 20 个文件";
    }
    void limits()
    {
        QFETCH(QString, picker);
        QFETCH(QList<qint64>, sizes);
        QFETCH(QString, group);
        QFETCH(bool, multiple);
        QFETCH(QString, failure);
        FakeFileDialogs dialogs;
        // Each file starts with its own index, so content attached to the wrong name is noticed.
        for (int i = 0; i < sizes.size(); ++i)
            dialogs.openAnswer.append(makeFile(QStringLiteral("file-%1.bin").arg(i), sizes.at(i),
                                               QStringLiteral("content %1").arg(i).toUtf8()));
        // The task works with the address of dialogs, which must stay alive until the task has
        // finished.
        auto task = pickerNamed(picker)(&dialogs);
        if (failure.isEmpty()) {
            const QList<PickedFile> files = runTask(std::move(task), 60000);
            QCOMPARE(files.size(), sizes.size());
            for (int i = 0; i < sizes.size(); ++i) {
                QCOMPARE(files.at(i).name, QStringLiteral("file-%1.bin").arg(i));
                QCOMPARE(files.at(i).bytes.size(), sizes.at(i));
                // The expected head is cut like the file was; a one-byte file can only be checked
                // for its "c".
                QVERIFY(files.at(i).bytes.startsWith(QStringLiteral("content %1").arg(i).toUtf8().left(sizes.at(i))));
            }
        } else {
            QCOMPARE(runTaskExpectingFailure<ApiFailure>(std::move(task)).message(), failure);
        }
        // Checked after success and failure alike: the dialog must have been asked for the right
        // types in both.
        QCOMPARE(dialogs.openGroups.at(0).label, group);
        QCOMPARE(dialogs.openMultiple.at(0), multiple);
    }

    void cancelling_data()
    {
        QTest::addColumn<QString>("picker");
        for (const char *name : {"avatar", "icon", "logo", "credential", "attachments", "import"})
            QTest::newRow(name) << QString(name);
    }
    // The fake has no answer set, and a cancelled pick must give an empty list, not a failure.
    void cancelling()
    {
        QFETCH(QString, picker);
        FakeFileDialogs dialogs;
        QVERIFY(runTask(pickerNamed(picker)(&dialogs)).isEmpty());
    }

    void refusesWhatIsNotARegularFile_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::newRow("fifo") << "fifo";
        QTest::newRow("directory") << "directory";
        QTest::newRow("device") << "device";
        QTest::newRow("missing") << "missing";
    }
    void refusesWhatIsNotARegularFile()
    {
        QFETCH(QString, kind);
        QString path = _dir.filePath("special-" + kind);
        // Reading these like ordinary files could hang: opening a fifo waits for a writer, and
        // /dev/zero never ends. For "missing", the path is left uncreated.
        if (kind == "fifo")
            QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
        else if (kind == "directory")
            QVERIFY(QDir(_dir.path()).mkdir("special-" + kind));
        else if (kind == "device")
            path = "/dev/zero";
        FakeFileDialogs dialogs;
        // A readable file comes first, so the case also shows that one bad path fails the whole
        // selection.
        dialogs.openAnswer = {makeFile("fine.png", 10), path};
        const ApiFailure failure = runTaskExpectingFailure<ApiFailure>(pickFinanceAttachments(&dialogs));
        QCOMPARE(failure.message(), QString("无法读取所选文件"));
    }

    // A file may grow between the size check and the read: the read stops
    // one byte past the limit and fails. Files of /proc report no size and
    // still have content, which is that case without a race.
    void growthPastTheCheckedSizeFails()
    {
        // Shows that the file really holds more than 100 bytes; without that, the limit of 100
        // below would prove nothing.
        const QList<PickedFile> small = readPickedFiles({"/proc/self/status"}, PickLimits{1 << 20, 0, "too large"});
        QVERIFY(small.at(0).bytes.size() > 100);
        try {
            // Called directly and not through a task, so the failure arrives as an ordinary
            // exception.
            readPickedFiles({"/proc/self/status"}, PickLimits{100, 0, "too large"});
            QFAIL("a file past its limit was read");
        } catch (const ApiFailure &failure) {
            QCOMPARE(failure.message(), QString("too large"));
        }
    }

    // Reading happens in a worker: the interface keeps running meanwhile.
    void readingLeavesTheEventLoopRunning()
    {
        const QString path = _dir.filePath("big.csv");
        {
            // The inner scope closes the file, which flushes all 64 MiB to it before the picker
            // reads it. That size is below the 100 MB limit, yet large enough for the read to take
            // a while.
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            const QByteArray block(MiB, 'z');
            for (int i = 0; i < 64; ++i)
                file.write(block);
        }
        FakeFileDialogs dialogs;
        dialogs.openAnswer = {path};
        // Ticks count the turns of the event loop during the pick; a read on the interface thread
        // would leave none.
        const auto [outcome, ticks] = runCountingTicks(pickFinanceImportFiles(&dialogs));
        QVERIFY(outcome->done && !outcome->failure);
        QVERIFY2(ticks > 0, "the event loop did not run while the file was read");
        QCOMPARE(outcome->value->at(0).bytes.size(), 64 * MiB);
    }

    void saving_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("suggested");
        QTest::addColumn<QString>("groupLabel");
        QTest::addColumn<QString>("mimeType");
        // The suffix is matched without regard to case, but the suggested name keeps its capitals.
        QTest::newRow("pdf in capitals") << "Receipt.PDF" << "Receipt.PDF" << "PDF" << "application/pdf";
        // An empty MIME type skips that check in saving().
        QTest::newRow("workbook") << "报表.xlsx" << "报表.xlsx" << "XLSX, CSV" << "";
        QTest::newRow("archive") << "全部凭证.zip" << "全部凭证.zip" << "ZIP" << "application/zip";
        // Only the last path component survives, and its leading dot goes too: ".bashrc.png"
        // becomes "bashrc.png". The next row expects backslashes to separate folders as well.
        QTest::newRow("folders in the name") << "../../../home/x/.bashrc.png" << "bashrc.png" << "PNG" << "image/png";
        QTest::newRow("windows folders") << "..\\..\\a.jpeg" << "a.jpeg" << "JPEG" << "image/jpeg";
        // Spaces and dots are stripped from the stem; as nothing is left here, a default stem
        // takes its place.
        QTest::newRow("nothing left of the stem") << " .. .webp" << "文件.webp" << "WEBP" << "image/webp";
        // CON is a reserved device name on Windows, even with a suffix, so the stem gets an
        // underscore.
        QTest::newRow("device name") << "con.gif" << "_con.gif" << "GIF" << "image/gif";
    }
    void saving()
    {
        QFETCH(QString, name);
        QFETCH(QString, suggested);
        QFETCH(QString, groupLabel);
        QFETCH(QString, mimeType);
        FakeFileDialogs dialogs;
        // The chosen name differs from the suggested one, so a save that wrote to the suggestion
        // would be caught at the end. The hash keeps the rows' targets apart.
        const QString target = _dir.filePath("chosen-" + QString::number(qHash(name)));
        dialogs.saveAnswer = target;
        QVERIFY(runTask(saveAppFile(&dialogs, name, "saved bytes")));
        QCOMPARE(dialogs.savedNames, QStringList{suggested});
        QCOMPARE(dialogs.saveGroups.at(0).label, groupLabel);
        if (!mimeType.isEmpty())
            QCOMPARE(dialogs.saveGroups.at(0).mimeTypes, std::optional<QStringList>(QStringList{mimeType}));
        QFile file(target);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), QByteArray("saved bytes"));
        // Exactly the chosen path: nothing else appeared beside it.
        QVERIFY(!QFile::exists(_dir.filePath(suggested)));
    }

    void refusesUnknownFormatsBeforeTheDialog_data()
    {
        QTest::addColumn<QString>("name");
        QTest::newRow("no dot") << "report";
        QTest::newRow("word document") << "合同.docx";
        QTest::newRow("trailing dot") << "a.";
    }
    void refusesUnknownFormatsBeforeTheDialog()
    {
        QFETCH(QString, name);
        FakeFileDialogs dialogs;
        // An answer is ready, so a save that did reach the dialog would go through; the empty
        // savedNames then shows that the refusal came first.
        dialogs.saveAnswer = _dir.filePath("never");
        const ApiFailure failure = runTaskExpectingFailure<ApiFailure>(saveAppFile(&dialogs, name, "x"));
        QCOMPARE(failure.message(), QString("暂不支持保存该文件格式"));
        QVERIFY(dialogs.savedNames.isEmpty());
    }

    void cancelledSaveWritesNothing()
    {
        FakeFileDialogs dialogs;
        QVERIFY(!runTask(saveAppFile(&dialogs, "a.png", "x")));
        // The dialog was asked once, so the false result comes from the cancel and not from an
        // earlier refusal.
        QCOMPARE(dialogs.savedNames.size(), 1);
    }

    void failedWriteFails_data()
    {
        QTest::addColumn<QString>("target");
        QTest::newRow("missing folder") << "missing/sub/a.png";
        // "." resolves to the temporary directory itself, which cannot be opened for writing. In
        // the row above, the folders do not exist and the save must not create them.
        QTest::newRow("a folder") << ".";
    }
    void failedWriteFails()
    {
        QFETCH(QString, target);
        FakeFileDialogs dialogs;
        dialogs.saveAnswer = _dir.filePath(target);
        const ApiFailure failure = runTaskExpectingFailure<ApiFailure>(saveAppFile(&dialogs, "a.png", "x"));
        QCOMPARE(failure.message(), QString("文件保存失败，请重试"));
    }

    void overwritesTheChosenFileWhole()
    {
        // The old file is 1000 bytes long, so writing three bytes without truncating would leave
        // its tail behind "new".
        const QString target = makeFile("existing.png", 1000, "old content that is longer");
        FakeFileDialogs dialogs;
        dialogs.saveAnswer = target;
        QVERIFY(runTask(saveAppFile(&dialogs, "a.png", "new")));
        QFile file(target);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), QByteArray("new"));
    }

    // The product's dialogs: opened with open(), answered when they close.
    void qtDialogsOpenWithoutBlocking_data()
    {
        QTest::addColumn<bool>("accept");
        QTest::newRow("accepted") << true;
        QTest::newRow("rejected") << false;
    }
    void qtDialogsOpenWithoutBlocking()
    {
        QFETCH(bool, accept);
        QWidget window;
        window.show();
        QtFileDialogs dialogs(&window);
        const QString chosen = makeFile("pick.png", 10);
        // Shared, because the collecting task fills it only when the dialog closes, after
        // collect() has returned.
        auto outcome = std::make_shared<detail::TaskOutcome<QStringList>>();
        detail::collect(dialogs.openFiles(imageFileTypes(), true), outcome);
        QFileDialog *dialog = window.findChild<QFileDialog *>();
        QVERIFY(dialog);
        QTRY_VERIFY(dialog->isVisible());
        // The dialog is visible and the task still pending, which shows that openFiles() did not
        // wait in a nested loop.
        QVERIFY(!outcome->done);
        QCOMPARE(dialog->fileMode(), QFileDialog::ExistingFiles);
        QCOMPARE(dialog->nameFilters(), QStringList{imageFileTypes().nameFilter()});
        if (accept) {
            // The folder is set before the file is selected, so that the selection is made in the
            // folder that holds it.
            dialog->setDirectory(_dir.path());
            dialog->selectFile(chosen);
            // accept() is protected in QFileDialog, so it is called by name through the
            // meta-object.
            QMetaObject::invokeMethod(dialog, "accept");
        } else {
            QMetaObject::invokeMethod(dialog, "reject");
        }
        QTRY_VERIFY(outcome->done);
        QCOMPARE(*outcome->value, accept ? QStringList{chosen} : QStringList{});
        // The dialog must also be deleted after its answer, or each use would leave another child
        // on the window.
        QTRY_VERIFY(!window.findChild<QFileDialog *>());
    }

    void qtTranslationsInstalled()
    {
        QVERIFY(installQtTranslations(*QCoreApplication::instance()));
        // Looks up a text from Qt's own file dialog, so the check covers Qt's strings and not the
        // application's.
        QCOMPARE(QCoreApplication::translate("QFileDialog", "&Open"), QString("打开(&O)"));
    }
};

QTEST_MAIN(FilePickersTest)
#include "tst_file_pickers.moc"
