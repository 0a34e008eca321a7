#pragma once

#include "finance/data/finance_category_tree.h"
#include "finance/data/finance_import_status.h"
#include "finance/models/import/finance_import_plan.h"
#include "finance/models/import/finance_import_preparation.h"
#include "foundation/async/scheduler.h"
#include "foundation/domain_id.h"
#include "foundation/events/sse_event.h"
#include "foundation/picked_file.h"
#include "foundation/view_models/dispose_guard.h"

#include <QByteArray>
#include <QCoroTask>
#include <QHash>
#include <QList>
#include <QMap>
#include <QPointer>
#include <QString>

#include <exception>
#include <functional>
#include <optional>

namespace quorvine::finance {

class RemoteFinanceRepository;

//! Where one opening of the import dialog stands, in the order they follow.
enum class FinanceImportStage { Idle, Reading, Selected, Checking, Importing, Stopping, Done };

//! What the finance page hands an import: its repository and callbacks, and
//! the file dialogs and timers (the composition root passes the real pickers;
//! tests pass their own).
struct FinanceImportServices
{
    //! Must outlive the view model's running calls.
    RemoteFinanceRepository *repository = nullptr;
    //! Refreshes the page after an import changed data.
    std::function<QCoro::Task<>(bool edited)> onUpdated;
    //! Whether the operator may still import.
    std::function<bool()> canImport;
    //! The tenant's categories through the page's request cache.
    std::function<QCoro::Task<FinanceCategoryTree>(bool refresh)> categories;
    //! The picked import files, read whole; empty when the dialog was cancelled.
    std::function<QCoro::Task<QList<foundation::PickedFile>>()> pickFiles;
    //! Offers the save dialog for `name`; false when cancelled.
    std::function<QCoro::Task<bool>(QString name, QByteArray bytes)> saveFile;
    foundation::Scheduler *scheduler = &foundation::Scheduler::system();
    const foundation::Clock *clock = &foundation::Clock::system();
};

//! One import job from the choice of files to its result: reads the files into
//! a plan and payload, checks the import keys against existing flows, opens,
//! uploads, runs and follows the job (polls and server events) and reads its
//! result; stops it on request. One instance serves one opening of the dialog;
//! the page disposes it once the dialog has closed.
class FinanceImportViewModel : public foundation::DisposeGuard
{
    Q_OBJECT

public:
    //! Answers asynchronously whether the given entries may overwrite the
    //! flows that already hold their import keys.
    using ConfirmOverwrite = std::function<QCoro::Task<bool>(QList<qint64> indexes)>;

    static constexpr qsizetype kDuplicateChunk = 1000;
    static constexpr std::chrono::milliseconds kPollInterval{2000};
    static constexpr std::chrono::milliseconds kStopPollInterval{250};
    //! Stopping gives up after this many polls that still say "STOPPING".
    static constexpr int kStopPollLimit = 40;
    static constexpr const char *kTemplateName = "收支导入模板.xlsx";

    //! Follows `events` (anything with an `eventReceived(const SseEvent &)`
    //! signal, the session in the product) until `dispose`.
    template<typename Source>
    FinanceImportViewModel(Source *events, FinanceImportServices services, QObject *parent = nullptr)
        : FinanceImportViewModel(std::move(services), parent)
    {
        if (events)
            _subscription = connect(events, &Source::eventReceived, this, &FinanceImportViewModel::onEvent);
    }
    explicit FinanceImportViewModel(FinanceImportServices services, QObject *parent = nullptr);
    ~FinanceImportViewModel() override;

    FinanceImportStage stage() const { return _stage; }
    const QString &fileNames() const { return _fileNames; }
    const std::optional<FinanceImportPlan> &plan() const { return _plan; }
    const std::optional<QString> &error() const { return _error; }
    int uploadPercent() const { return _uploadPercent; }
    qint64 proofsDone() const { return _proofsDone; }
    qint64 proofsTotal() const { return _proofsTotal; }
    qint64 rowsDone() const { return _rowsDone; }
    qint64 created() const { return _created; }
    qint64 replaced() const { return _replaced; }
    const QList<qint64> &skippedRows() const { return _skippedRows; }
    const QStringList &skippedLabels() const { return _skippedLabels; }
    const QList<qint64> &unlinkedRows() const { return _unlinkedRows; }
    const QStringList &unlinkedLabels() const { return _unlinkedLabels; }
    bool hasPayload() const { return _payload.has_value(); }
    const std::optional<foundation::DomainId> &jobId() const { return _jobId; }
    bool handedOver() const { return _handedOver; }
    bool picking() const { return _picking; }

    bool allowed() const;
    bool canChoose() const;
    bool canUpload() const;
    bool canDismissBeforeUpload() const;
    bool requiresStopConfirmation() const;

    QCoro::Task<> choose();
    //! A failure after the stage became done (the page refresh) reaches the
    //! caller; every other failure is shown as the error.
    QCoro::Task<> upload(ConfirmOverwrite confirm);
    //! True when no job is left and the dialog may close.
    QCoro::Task<bool> cancel();
    QCoro::Task<> downloadTemplate();
    void dispose() override;

    //! A server event of the session's stream.
    void onEvent(const foundation::SseEvent &event);

private:
    bool active(int generation) const;
    void notify() { notifyListeners(); }
    void setError(std::optional<QString> error);
    QCoro::Task<bool> readFiles(QList<foundation::PickedFile> files, int generation);
    QCoro::Task<QMap<qint64, foundation::DomainId>> checkDuplicates(FinanceImportPlan plan, int generation);
    QList<qint64> sortedReplacements(const QMap<qint64, foundation::DomainId> &replacements) const;
    QCoro::Task<FinanceImportStatus> sendPayload(foundation::DomainId id, QByteArray bytes, int generation);
    QCoro::Task<> run(foundation::DomainId id, int generation, FinanceImportStatus status);
    QCoro::Task<> finish(FinanceImportStatus status);
    QCoro::Task<> restorePosition(foundation::DomainId id, int generation);
    void forgetJob();
    void advance(qint64 position);
    void advanceProofs(qint64 position, qint64 total);
    void advanceSnapshot(const FinanceImportStatus &status);
    void advanceUpload(int percent);

    FinanceImportServices _services;
    FinanceImportStage _stage = FinanceImportStage::Idle;
    QString _fileNames;
    QHash<QString, int> _fileOrder;
    std::optional<FinanceImportPlan> _plan;
    std::optional<QString> _error;
    int _uploadPercent = 0;
    qint64 _proofsDone = 0;
    qint64 _proofsTotal = 0;
    qint64 _rowsDone = 0;
    qint64 _created = 0;
    qint64 _replaced = 0;
    QList<qint64> _skippedRows;
    QStringList _skippedLabels;
    QList<qint64> _unlinkedRows;
    QStringList _unlinkedLabels;
    std::optional<FinanceImportPayload> _payload;
    std::optional<foundation::DomainId> _jobId;
    bool _handedOver = false;
    int _generation = 0;
    bool _picking = false;
    QMetaObject::Connection _subscription;
};

} // namespace quorvine::finance
