#pragma once

#include "finance/data/finance_flow.h"
#include "finance/data/finance_flow_draft.h"
#include "finance/data/finance_proof_preview.h"
#include "finance/data/finance_related_flow_option.h"
#include "finance/models/finance_flow_body.h"
#include "finance/models/flows/finance_flow_draft_text.h"
#include "finance/models/flows/finance_form_view_model.h"
#include "finance/models/flows/finance_proof_file.h"
#include "finance/models/flows/finance_proof_previews.h"
#include "foundation/async/scheduler.h"
#include "foundation/async/serial_queue.h"
#include "foundation/domain_id.h"
#include "foundation/picked_file.h"

#include <QCoroTask>
#include <QList>
#include <QString>

#include <functional>
#include <optional>

namespace quorvine::finance {

class FinanceDraftStore;
class RemoteFinanceRepository;

//! What a flow editor is made with.
struct FinanceFlowEditorOptions
{
    using PickAttachments = std::function<QCoro::Task<QList<foundation::PickedFile>>()>;
    using SaveFile = std::function<QCoro::Task<bool>(QString name, QByteArray bytes)>;

    //! Must outlive the editor.
    RemoteFinanceRepository *repository = nullptr;
    FinanceFormViewModel::OnSaved onSaved;
    FinanceFormViewModel::CanWrite canWrite;
    //! The page's bytes of local proofs; a fresh map when none is given.
    FinancePendingFiles pendingFiles;
    //! The tenant id, "." and the user id: the start of the draft key.
    QString draftScope;
    //! Must outlive the editor's queued draft writes; no drafts without one.
    FinanceDraftStore *draftStore = nullptr;
    //! "INCOME" or "OUTCOME"; for an existing flow its record type.
    QString recordType;
    //! The flow edited; none for a new one.
    std::optional<FinanceFlow> original;
    //! Several jpg, jpeg, png, pdf or ofd files of at most 30 MB each.
    PickAttachments pickAttachments;
    //! Saves an original through the save dialog; false when cancelled.
    SaveFile saveFile;
    //! The draft debounce; the system scheduler when none is given.
    foundation::Scheduler *scheduler = nullptr;
    //! The current instant and the preview expiry; the system clock when none is given.
    const foundation::Clock *clock = nullptr;
};

//! The non-visual half of the dialog of one business flow, new or existing:
//! the proofs of the three kinds, the parents, the one submission with its
//! errors, the duplicate answer of the service, and the local draft of a new
//! flow. Proofs of a new flow travel in its one submission request; proofs of
//! an existing flow are uploaded one by one as they are picked.
//!
//! A new submission whose outcome is unknown (a time-out, a server error) is
//! remembered: only the same body with the same pending files may be sent
//! again until a 400, 409, 413 or 422 or a reset of the form releases it.
class FinanceFlowEditor final : public FinanceFormViewModel
{
    Q_OBJECT

public:
    static constexpr std::chrono::milliseconds draftDelay{600};
    static constexpr int maxRelatedKeyword = 128;

    explicit FinanceFlowEditor(FinanceFlowEditorOptions options, QObject *parent = nullptr);

    const std::optional<FinanceFlow> &original() const { return _original; }
    const QString &recordType() const { return _recordType; }
    //! The editor's source of the current instant.
    const foundation::Clock &clock() const { return _clock; }
    //! Saves an original chosen in the proof section.
    const FinanceFlowEditorOptions::SaveFile &saveFile() const { return _saveFile; }
    //! The files of `kind` in the order shown.
    const QList<FinanceProofFilePointer> &proofFiles(FinanceProofKind kind) const;
    bool uploading() const { return _uploadingKind.has_value(); }
    const std::optional<FinanceProofKind> &uploadingKind() const { return _uploadingKind; }
    //! The existing flow a rejected new submission duplicates.
    const std::optional<foundation::DomainId> &duplicateId() const { return _duplicateId; }
    const QList<FinanceFlowParent> &parents() const { return _parents; }
    const FinancePendingFiles &pendingFiles() const { return _pendingFiles; }

    //! Validates `draft` with the editor's proofs and parents and saves the
    //! flow; true when it was saved.
    QCoro::Task<bool> submit(FinanceFlowDraft draft);
    //! Picks files for `kind`: kept locally for a new flow, uploaded one by
    //! one for an existing flow.
    QCoro::Task<> uploadProof(FinanceProofKind kind);
    void removeFile(FinanceProofKind kind, FinanceProofFilePointer file);
    bool canRemoveProof() const;
    //! The asset ids of the kind's stored files, joined with ",".
    QString proofIds(FinanceProofKind kind) const;
    QCoro::Task<foundation::PickedFile> proofOriginal(FinanceProofFilePointer file);
    //! The preview loader of the proof tiles.
    QCoro::Task<FinanceProofPreview> proofPreview(FinanceProofFilePointer file, qint64 page, bool thumbnail,
                                                  bool refresh = false);

    void addParent(const QString &label, std::optional<foundation::DomainId> id = std::nullopt);
    void removeParent(const FinanceFlowParent &entry);
    //! Flows that may become parents: none for a blank keyword or one of
    //! more than 128 characters; never the flow itself or a current parent.
    QCoro::Task<QList<FinanceRelatedFlowOption>> relatedFlowOptions(QString keyword);

    // -- the local draft of a new flow; an existing flow has none ------------
    QString draftKey() const { return _draftKey; }
    //! The form restored from the stored draft, which the dialog takes instead
    //! of its initial values.
    const std::optional<FinanceDraftForm> &restoredForm() const { return _restoredForm; }
    bool draftRestored() const { return _draftRestored; }
    //! The dialog's latest values; saved 600 ms after the last change.
    void updateDraft(FinanceDraftForm form);
    //! The dialog's initial values: a draft equal to them alone is no draft.
    void setDraftBaseline(FinanceDraftForm form);
    //! Brings the stored draft up to date now; completes when the queued
    //! store operation has run. Store failures are swallowed.
    QCoro::Task<> saveDraft();
    //! Restores the stored draft; one that cannot be read is deleted.
    QCoro::Task<> loadDraft();
    //! Back to the initial values: proofs, parents and the draft dropped.
    void resetDraft();

    void dispose() override;

protected:
    void handleRequestFailure(std::exception_ptr failure) override;

private:
    struct PendingUpload
    {
        FinanceProofKind kind;
        QString localKey;
        foundation::PickedFile file;
    };
    using PendingUploads = QList<PendingUpload>;

    QCoro::Task<bool> runSubmit(FinanceFlowDraft draft);
    foundation::Json buildBody(const FinanceFlowDraft &draft, PendingUploads &pending) const;
    QCoro::Task<> submitNew(foundation::Json body, PendingUploads files);
    QCoro::Task<> submitExisting(foundation::Json body);
    QCoro::Task<> runUpload(FinanceProofKind kind);
    QCoro::Task<QList<FinanceRelatedFlowOption>> runRelatedOptions(QString keyword);
    QCoro::Task<> runLoadDraft();
    QList<FinanceProofFilePointer> &filesOf(FinanceProofKind kind) { return _proofs[std::size_t(kind)]; }
    void parentChanged();
    void forgetLocalBytes();
    QCoro::Task<> deleteDraft();
    QCoro::Task<> draftChainTail();

    FinancePendingFiles _pendingFiles;
    QString _recordType;
    std::optional<FinanceFlow> _original;
    FinanceFlowEditorOptions::PickAttachments _pickAttachments;
    FinanceFlowEditorOptions::SaveFile _saveFile;
    foundation::Scheduler &_scheduler;
    const foundation::Clock &_clock;
    FinanceProofPreviews _previews;
    QList<FinanceFlowParent> _parents;
    FinanceProofLists _proofs;
    std::optional<FinanceProofKind> _uploadingKind;
    std::optional<foundation::DomainId> _duplicateId;
    //! The fingerprint of the new submission whose outcome is unknown.
    std::optional<QString> _unknownOutcome;

    FinanceDraftStore *_draftStore;
    QString _draftKey;
    foundation::ScheduledCall _draftTimer;
    foundation::SerialQueue _draftChain;
    std::optional<FinanceDraftForm> _baseline;
    std::optional<FinanceDraftForm> _form;
    std::optional<QString> _lastWritten;
    std::optional<FinanceDraftForm> _restoredForm;
    bool _draftRestored = false;
};

} // namespace quorvine::finance
