/*
 * Holds the state of the flow dialog for a new or an existing flow: parents, proofs, the
 * submission and the local draft. With _original set, proofs are uploaded as soon as they are
 * picked and no draft is kept. For a new flow the picked bytes stay local and travel with the
 * submission, and changes are saved as a draft after a delay. Coroutines check a QPointer after
 * waiting, because the editor may be destroyed meanwhile. Draft store operations go through
 * _draftChain and work on copies, so they do not need the editor.
 */
#include "finance/models/flows/finance_flow_editor.h"

#include "finance/data/finance_draft_store.h"
#include "finance/data/repositories/remote_finance_repository.h"
#include "finance/models/finance_time.h"
#include "finance/models/finance_trim.h"
#include "foundation/api_failure.h"
#include "foundation/app_time.h"
#include "foundation/async/refused.h"
#include "foundation/async/task.h"
#include "foundation/failure.h"
#include "foundation/failure_message.h"

#include <QPointer>
#include <QRandomGenerator>
#include <QSet>

#include <algorithm>
#include <array>

namespace quorvine::finance {

using namespace foundation;

namespace {

QString noWritePermission()
{
    return QStringLiteral("当前角色没有经营收支编辑权限");
}

QString unknownOutcome()
{
    return QStringLiteral("上次提交结果未知，请先用原内容重试或刷新列表核对");
}

//! 16 bytes of the system's secure random source as 32 lower-case hex digits.
QString newLocalKey()
{
    std::array<quint32, 4> words{};
    QRandomGenerator::system()->fillRange(words.data(), qsizetype(words.size()));
    return QString::fromLatin1(
        QByteArray(reinterpret_cast<const char *>(words.data()), qsizetype(sizeof(words))).toHex());
}

//! Statuses after which the service surely did not keep the submission.
bool releasesSubmission(int status)
{
    // Other statuses, such as 500, and failures without a status leave it open whether the flow
    // was stored.
    return status == 400 || status == 409 || status == 413 || status == 422;
}

// The store operations of the draft chain: each swallows its own failure so
// the chain never breaks, and none touches the editor, which may be gone.
QCoro::Task<> writeDraft(FinanceDraftStore *store, QString key, QString text)
{
    // Key and text are taken by value so that they live in the coroutine frame; the store itself
    // must outlive the pending operation.
    try {
        auto writing = store->write(std::move(key), std::move(text));
        co_await std::move(writing);
    } catch (...) {
    }
}

QCoro::Task<> removeDraft(FinanceDraftStore *store, QString key)
{
    try {
        auto removing = store->remove(std::move(key));
        co_await std::move(removing);
    } catch (...) {
    }
}

} // namespace

// A map of pending files handed in is shared, not copied, so its other holders see the bytes added
// here. For an existing flow the body rebuilds parents and proofs from the ids in the record.
FinanceFlowEditor::FinanceFlowEditor(FinanceFlowEditorOptions options, QObject *parent)
    : FinanceFormViewModel(*options.repository, std::move(options.canWrite), std::move(options.onSaved), parent)
    , _pendingFiles(options.pendingFiles ? std::move(options.pendingFiles)
                                         : std::make_shared<QHash<QString, QByteArray>>())
    , _recordType(std::move(options.recordType))
    , _original(std::move(options.original))
    , _pickAttachments(std::move(options.pickAttachments))
    , _saveFile(std::move(options.saveFile))
    , _scheduler(options.scheduler ? *options.scheduler : Scheduler::system())
    , _clock(options.clock ? *options.clock : Clock::system())
    , _previews(*this, *options.repository, _clock)
    , _draftStore(options.draftStore)
    , _draftKey(options.draftScope + QStringLiteral(".new-") + _recordType)
{
    if (!_original)
        return;
    for (qsizetype i = 0; i < _original->parentIds.size(); ++i) {
        const DomainId &parentId = _original->parentIds.at(i);
        // Numbers pair with ids by position, and value(i) gives an empty text where the number
        // list is shorter. The title of a child with the same id then stands in; failing that, the
        // label stays empty.
        QString label = financeTrim(_original->parentTransactionNos.value(i));
        if (label.isEmpty()) {
            const auto child = std::find_if(_original->children.cbegin(), _original->children.cend(),
                                            [&](const FinanceRelatedFlow &related) { return related.id == parentId; });
            if (child != _original->children.cend())
                label = child->title;
        }
        _parents.append({parentId, label});
    }
    // The array is indexed by the numeric value of the kind, so its order must follow
    // FinanceProofKind.
    const std::array<const QList<DomainId> *, 3> stored{&_original->paymentAssetIds, &_original->invoiceAssetIds,
                                                        &_original->reimbursementAssetIds};
    for (const FinanceProofKind kind : financeProofKinds) {
        const QList<DomainId> &ids = *stored[std::size_t(kind)];
        for (qsizetype i = 0; i < ids.size(); ++i) {
            FinanceProofFile file;
            file.id = ids.at(i);
            // The record lists ids without file names, so labels are numbered within their kind,
            // starting at 1.
            file.label = label(kind) + QLatin1Char(' ') + QString::number(i + 1);
            filesOf(kind).append(std::make_shared<const FinanceProofFile>(std::move(file)));
        }
    }
}

const QList<FinanceProofFilePointer> &FinanceFlowEditor::proofFiles(FinanceProofKind kind) const
{
    return _proofs[std::size_t(kind)];
}

// -- submission ---------------------------------------------------------------

QCoro::Task<bool> FinanceFlowEditor::submit(FinanceFlowDraft draft)
{
    return runSubmit(std::move(draft));
}

QCoro::Task<bool> FinanceFlowEditor::runSubmit(FinanceFlowDraft draft)
{
    if (uploading() || busy() || saved())
        co_return false;
    // A duplicate found by an earlier attempt says nothing about this one.
    _duplicateId.reset();
    // Filled by the build step, read by the submit step of the same send.
    auto pending = std::make_shared<PendingUploads>();
    // The build step validates and collects the files, and the submit step sends them. Both
    // closures share the list through the pointer, and the draft is captured by copy.
    Build build = [this, pending, draft] { return buildBody(draft, *pending); };
    Submit submitBody = [this, pending](Json body) {
        return _original ? submitExisting(std::move(body)) : submitNew(std::move(body), *pending);
    };
    auto sending = send(std::move(build), std::move(submitBody));
    const bool sent = co_await std::move(sending);
    co_return sent;
}

Json FinanceFlowEditor::buildBody(const FinanceFlowDraft &draft, PendingUploads &pending) const
{
    // Starting empty keeps files of a previous build from being sent twice.
    pending.clear();
    QSet<FinanceProofKind> pendingKinds;
    for (const FinanceProofKind kind : financeProofKinds) {
        for (const FinanceProofFilePointer &file : proofFiles(kind)) {
            // A proof without a local key is already stored at the service and has nothing to
            // send.
            if (!file->localKey)
                continue;
            // Unset bytes mean a restored draft lost the original; set but empty bytes mean an
            // empty file was picked. Either one stops the submission before a request is made.
            if (!file->bytes)
                throw FieldFailures({{QStringLiteral("proofs"), QStringLiteral("请重新选择或移除草稿中缺少原件的凭证")}});
            if (file->bytes->isEmpty())
                throw FieldFailures({{QStringLiteral("proofs"), QStringLiteral("凭证文件不能为空")}});
            pending.append({kind, *file->localKey, PickedFile{file->label, *file->bytes}});
            pendingKinds.insert(kind);
        }
    }
    FinanceFlowBodyOptions options;
    options.original = _original;
    options.parents = _parents;
    // Names the kinds whose files travel beside the body and have no asset id yet.
    options.pendingProofs = pendingKinds;
    return financeFlowBody(draft, _clock.now().toUTC(), options);
}

QCoro::Task<> FinanceFlowEditor::submitNew(Json body, PendingUploads files)
{
    const QPointer<FinanceFlowEditor> self(this);
    // The body alone would let changed files pass as the same submission.
    QString fingerprint = QString::fromStdString(body.dump());
    // Adds a line with kind, key and byte count for each file, for instance a last number of 2048
    // for a file of 2048 bytes. Picking a file anew normally makes a new key and so a new
    // fingerprint.
    for (const PendingUpload &upload : std::as_const(files))
        fingerprint += QStringLiteral("\n%1 %2 %3").arg(code(upload.kind), upload.localKey).arg(upload.file.bytes.size());
    // While an earlier outcome is open, only identical content may be sent again; changed content
    // could create a second flow.
    if (_unknownOutcome && *_unknownOutcome != fingerprint)
        throw ApiFailure(unknownOutcome());

    // The draft is stored before the request, so the input is not lost if the outcome stays
    // unknown. A failing store does not stop the submission, because writeDraft swallows its
    // errors.
    auto saving = saveDraft();
    co_await std::move(saving);
    // The wait may have ended the editor or the permission. self is tested first, since the other
    // two checks read the editor.
    if (!self || disposed() || !canWrite())
        throw ApiFailure(noWritePermission());

    // Set before sending, so whatever interrupts the request leaves the outcome marked as unknown.
    _unknownOutcome = fingerprint;
    RemoteFinanceRepository::FileParts parts;
    for (const FinanceProofKind kind : financeProofKinds) {
        // Files are grouped into one part for each kind, in kind order; a kind without files gets
        // no part.
        QList<PickedFile> ofKind;
        for (const PendingUpload &upload : std::as_const(files)) {
            if (upload.kind == kind)
                ofKind.append(upload.file);
        }
        if (!ofKind.isEmpty())
            parts.append({code(kind), std::move(ofKind)});
    }
    // The parts hold the bytes from here on, so this list need not keep them during the upload.
    files.clear();
    try {
        auto request = repository().submitFlow(std::move(body), std::move(parts));
        co_await std::move(request);
    } catch (const ApiFailure &failure) {
        // The mark is lifted just for the statuses that rule out a stored flow, and only if the
        // editor still exists to hold it.
        if (self && failure.status() && releasesSubmission(*failure.status()))
            _unknownOutcome.reset();
        throw;
    }
}

QCoro::Task<> FinanceFlowEditor::submitExisting(Json body)
{
    // Sends back the update time the record had when it was opened, so that the service can tell
    // if it has changed since.
    body["expected_updated_at"] = AppTime::toApi(_original->updatedAt).toStdString();
    auto request = repository().updateFlow(_original->id, std::move(body));
    co_await std::move(request);
}

void FinanceFlowEditor::handleRequestFailure(std::exception_ptr failure)
{
    // A new flow can be refused because it already exists. Such an answer has status 409, code
    // 10019 and the other flow's id as text.
    if (!_original) {
        try {
            std::rethrow_exception(failure);
        } catch (const ApiFailure &api) {
            const std::optional<Json> &data = api.data();
            if (api.status() == 409 && api.code() == 10019 && data && data->is_string()) {
                std::optional<DomainId> duplicate;
                // A malformed id must not hide the refusal: duplicate stays empty and the base
                // class reports the failure as usual.
                try {
                    duplicate.emplace(QString::fromStdString(data->get<std::string>()));
                } catch (const FormatFailure &) {
                }
                if (duplicate) {
                    // With the id recorded, the failure counts as handled and the base class is
                    // not called.
                    _duplicateId = std::move(duplicate);
                    _unknownOutcome.reset();
                    return;
                }
            }
        } catch (...) {
        }
    }
    // Failures of other kinds, including those swallowed by the catch above, are still passed on
    // here.
    FinanceFormViewModel::handleRequestFailure(failure);
}

// -- proofs -------------------------------------------------------------------

QCoro::Task<> FinanceFlowEditor::uploadProof(FinanceProofKind kind)
{
    return runUpload(kind);
}

QCoro::Task<> FinanceFlowEditor::runUpload(FinanceProofKind kind)
{
    if (uploading() || busy() || saved() || disposed() || !canWrite() || !_pickAttachments)
        co_return;
    const QPointer<FinanceFlowEditor> self(this);
    _uploadingKind = kind;
    setRequestError(std::nullopt);
    // An error about missing or empty originals is outdated once the operator picks files again.
    removeFieldError(QStringLiteral("proofs"));
    notifyListeners();
    // A listener may destroy the editor while it is being notified, hence the check before members
    // are touched again.
    if (!self)
        co_return;

    try {
        auto picking = _pickAttachments();
        const QList<PickedFile> picked = co_await std::move(picking);
        if (!self)
            co_return;
        for (const PickedFile &file : picked) {
            // Checked for each file, as a previous upload may have taken a while. Leaving by
            // break, not co_return, lets the code below reset _uploadingKind.
            if (disposed() || !canWrite())
                break;
            if (!_original) {
                QList<FinanceProofFilePointer> &files = filesOf(kind);
                // A draft proof that lost its bytes is matched by file name. Picking "a.pdf" again
                // fills that entry in its old place with its old key; a second "a.pdf" finds no
                // entry without bytes and is appended under a new key.
                const auto restored = std::find_if(files.begin(), files.end(), [&](const FinanceProofFilePointer &each) {
                    return each->localKey && !each->bytes && each->label == file.name;
                });
                FinanceProofFile local;
                local.localKey = restored != files.end() ? *(*restored)->localKey : newLocalKey();
                local.label = file.name;
                local.bytes = file.bytes;
                // The map keeps the bytes by key so that decoding the draft later can reattach
                // them.
                _pendingFiles->insert(*local.localKey, file.bytes);
                auto made = std::make_shared<const FinanceProofFile>(std::move(local));
                if (restored != files.end())
                    *restored = std::move(made);
                else
                    files.append(std::move(made));
            } else {
                // An empty file would only come back as a stored empty proof.
                if (file.bytes.isEmpty())
                    throw ApiFailure(QStringLiteral("凭证文件不能为空"));
                const DomainId flowId = _original->id;
                auto uploading = repository().uploadProof(flowId, code(kind), file);
                const DomainId assetId = co_await std::move(uploading);
                if (!self)
                    co_return;
                // The upload itself has succeeded by now, but a disposed or read-only editor no
                // longer changes its list.
                if (disposed() || !canWrite())
                    break;
                FinanceProofFile stored;
                stored.id = assetId;
                stored.label = file.name;
                // Keeping the bytes beside the id lets proofOriginal answer without a request, and
                // tells proofPreview that the file was uploaded during this edit.
                stored.bytes = file.bytes;
                filesOf(kind).append(std::make_shared<const FinanceProofFile>(std::move(stored)));
                notifyListeners();
                if (!self)
                    co_return;
            }
            // A new invoice or reimbursement proof can settle a complaint about the matching
            // status field. Payment proofs have no such field, so the key stays empty and the step
            // is skipped.
            const QString statusKey = kind == FinanceProofKind::invoice ? QStringLiteral("invoice_status")
                : kind == FinanceProofKind::reimbursement             ? QStringLiteral("reimbursement_status")
                                                                      : QString();
            if (!statusKey.isEmpty() && fieldErrors().contains(statusKey)) {
                removeFieldError(statusKey);
                notifyListeners();
                if (!self)
                    co_return;
            }
        }
    } catch (...) {
        const std::exception_ptr failure = std::current_exception();
        if (!self)
            co_return;
        // Files finished before the failure stay in the list; the rest of the selection is not
        // tried.
        setRequestError(failureMessage(failure));
    }
    // Reached after success, an early break and a failure alike, as long as the editor exists.
    _uploadingKind.reset();
    notifyListeners();
}

void FinanceFlowEditor::removeFile(FinanceProofKind kind, FinanceProofFilePointer file)
{
    if (!canRemoveProof())
        return;
    QList<FinanceProofFilePointer> &files = filesOf(kind);
    // The pointers are compared, not the contents, so an entry that was replaced since the caller
    // read the list is not found and nothing happens.
    const qsizetype index = files.indexOf(file);
    if (index < 0)
        return;
    files.removeAt(index);
    // The bytes in the shared map go with the entry; proofs with an id have none there.
    if (file->localKey)
        _pendingFiles->remove(*file->localKey);
    notifyListeners();
}

bool FinanceFlowEditor::canRemoveProof() const
{
    return allowed() && !busy() && !saved();
}

QString FinanceFlowEditor::proofIds(FinanceProofKind kind) const
{
    QStringList ids;
    for (const FinanceProofFilePointer &file : proofFiles(kind)) {
        // Local proofs are left out, so a new flow with picked files alone gives an empty text.
        if (file->id)
            ids.append(file->id->value());
    }
    return ids.join(QLatin1Char(','));
}

QCoro::Task<PickedFile> FinanceFlowEditor::proofOriginal(FinanceProofFilePointer file)
{
    if (file->bytes)
        co_return PickedFile{file->label, *file->bytes};
    // Neither bytes nor id: a proof restored from a draft whose original is gone.
    if (!file->id)
        throw ApiFailure(QStringLiteral("请重新选择凭证"));
    // Without an original there is no flow yet, and the asset is loaded by its id alone.
    std::optional<DomainId> flowId;
    if (_original)
        flowId = _original->id;
    auto loading = _previews.loadOriginal(std::move(flowId), *file->id);
    PickedFile original = co_await std::move(loading);
    co_return original;
}

QCoro::Task<FinanceProofPreview> FinanceFlowEditor::proofPreview(FinanceProofFilePointer file, qint64 page,
                                                                 bool thumbnail, bool refresh)
{
    // Images are shown from local bytes without a request. The bytes are dereferenced unchecked,
    // so isImage must not be true for a file without them.
    if (file->isImage())
        co_return FinanceProofPreview::ofImage(*file->bytes);
    if (!file->id)
        throw ApiFailure(QStringLiteral("该文档尚未上传"));
    // A file uploaded during this edit is still a plain upload; a stored
    // proof is read through its flow.
    std::optional<DomainId> flowId;
    if (_original && !file->bytes)
        flowId = _original->id;
    auto loading = _previews.loadProof(std::move(flowId), *file->id, page, thumbnail, refresh);
    FinanceProofPreview preview = co_await std::move(loading);
    co_return preview;
}

// -- parents ------------------------------------------------------------------

void FinanceFlowEditor::addParent(const QString &label, std::optional<DomainId> id)
{
    const QString trimmed = financeTrim(label);
    if (trimmed.isEmpty() || disposed() || !canWrite() || busy())
        return;
    if (id) {
        // A flow cannot be its own parent.
        if (_original && *id == _original->id)
            return;
        // The same id counts as a duplicate even under another label.
        if (std::any_of(_parents.cbegin(), _parents.cend(), [&](const FinanceFlowParent &p) { return p.id == id; }))
            return;
    }
    const FinanceFlowParent entry{std::move(id), trimmed};
    // Catches typed parents without an id, where the whole entry is compared: the same number
    // entered twice is kept once.
    if (_parents.contains(entry))
        return;
    _parents.append(entry);
    parentChanged();
}

void FinanceFlowEditor::removeParent(const FinanceFlowParent &entry)
{
    if (disposed() || !canWrite() || busy())
        return;
    if (_parents.removeOne(entry))
        parentChanged();
}

void FinanceFlowEditor::parentChanged()
{
    // Errors that referred to the former parents no longer apply.
    setFormError(std::nullopt);
    removeFieldError(QStringLiteral("parent_transaction_no"));
    notifyListeners();
}

QCoro::Task<QList<FinanceRelatedFlowOption>> FinanceFlowEditor::relatedFlowOptions(QString keyword)
{
    return runRelatedOptions(std::move(keyword));
}

QCoro::Task<QList<FinanceRelatedFlowOption>> FinanceFlowEditor::runRelatedOptions(QString keyword)
{
    const QString trimmed = financeTrim(keyword);
    // Counts code points, not UTF-16 units, so an emoji outside the basic plane counts as one
    // character instead of two.
    const qsizetype characters = trimmed.toUcs4().size();
    // A blank or overlong keyword gives an empty list without asking the service.
    if (disposed() || !canWrite() || characters == 0 || characters > maxRelatedKeyword)
        co_return QList<FinanceRelatedFlowOption>();
    const QPointer<FinanceFlowEditor> self(this);
    std::optional<DomainId> excluded;
    if (_original)
        excluded = _original->id;
    auto request = repository().relatedFlowOptions(trimmed, excluded);
    const QList<FinanceRelatedFlowOption> options = co_await std::move(request);
    if (!self)
        co_return QList<FinanceRelatedFlowOption>();
    QList<FinanceRelatedFlowOption> offered;
    // Filtering after the wait uses the parents as they are now, including ones added while the
    // request ran. For a new flow excluded is empty and rules nothing out.
    for (const FinanceRelatedFlowOption &option : options) {
        const bool isParent = std::any_of(_parents.cbegin(), _parents.cend(),
                                          [&](const FinanceFlowParent &p) { return p.id == option.id; });
        if (option.id != excluded && !isParent)
            offered.append(option);
    }
    co_return offered;
}

// -- the local draft ------------------------------------------------------------

void FinanceFlowEditor::updateDraft(FinanceDraftForm form)
{
    if (_original || saved() || disposed())
        return;
    // The form is kept at once, and the write is put off. Each change restarts the timer, so a
    // burst of typing leads to one save, draftDelay after the last change.
    _form = std::move(form);
    _draftTimer.cancel();
    _draftTimer = _scheduler.singleShot(draftDelay, this, [this] { detach(saveDraft(), "flow draft save"); });
}

void FinanceFlowEditor::setDraftBaseline(FinanceDraftForm form)
{
    if (_original)
        return;
    _baseline = std::move(form);
    // A draft restored before the first call becomes the current form; otherwise the baseline
    // does. A form that is already set, for instance by updateDraft, is kept.
    if (!_form)
        _form = _restoredForm ? _restoredForm : _baseline;
}

// Not a coroutine: the state is read and the text encoded during the call, so later edits do not
// alter what this save writes.
QCoro::Task<> FinanceFlowEditor::saveDraft()
{
    if (_original || disposed() || !_draftStore)
        return foundation::nothingToDo();
    _draftTimer.cancel();
    // A saved flow needs no draft, so a late save removes it together with the local bytes.
    if (saved()) {
        forgetLocalBytes();
        return deleteDraft();
    }
    // Without a baseline there is no telling whether something was entered. The caller still gets
    // a task that waits for earlier draft operations.
    if (!_form || !_baseline)
        return draftChainTail();
    const QString text = encodeFinanceFlowDraft(*_form, _parents, _proofs);
    if (text == _lastWritten)
        return draftChainTail();
    // Back at the initial texts with no parents and no proofs, there is nothing worth restoring,
    // and the stored draft is removed.
    if (text == encodeFinanceFlowDraft(*_baseline, {}, {}))
        return deleteDraft();
    // Noted before the write runs, so a second call with the same text does not queue it again.
    _lastWritten = text;
    // The closure captures the store, key and text but not the editor, which may be gone when its
    // turn comes.
    std::function<QCoro::Task<>()> write = [store = _draftStore, key = _draftKey, text] {
        return writeDraft(store, key, text);
    };
    return _draftChain.run<void>(std::move(write));
}

QCoro::Task<> FinanceFlowEditor::deleteDraft()
{
    // Forgetting the last text allows the same content to be written again after the deletion.
    _lastWritten.reset();
    std::function<QCoro::Task<>()> remove = [store = _draftStore, key = _draftKey] { return removeDraft(store, key); };
    return _draftChain.run<void>(std::move(remove));
}

QCoro::Task<> FinanceFlowEditor::draftChainTail()
{
    // An empty step at the end of the chain: awaiting it means awaiting the operations queued
    // before it.
    std::function<QCoro::Task<>()> wait = [] { return foundation::nothingToDo(); };
    return _draftChain.run<void>(std::move(wait));
}

QCoro::Task<> FinanceFlowEditor::loadDraft()
{
    return runLoadDraft();
}

QCoro::Task<> FinanceFlowEditor::runLoadDraft()
{
    if (_original || disposed() || !_draftStore)
        co_return;
    const QPointer<FinanceFlowEditor> self(this);
    std::optional<QString> text;
    bool unreadable = false;
    try {
        auto reading = _draftStore->read(_draftKey);
        text = co_await std::move(reading);
    } catch (...) {
        unreadable = true;
    }
    if (!self || disposed())
        co_return;

    std::optional<FinanceFlowDraftContent> content;
    if (!unreadable && text) {
        try {
            // Decoding goes into a local value first, so a broken draft leaves parents and proofs
            // untouched.
            content = decodeFinanceFlowDraft(*text, *_pendingFiles);
        } catch (...) {
            unreadable = true;
        }
    }
    // A failed read and a failed decoding are treated alike: the draft is deleted. An absent draft
    // is no failure and ends at the next check.
    if (unreadable) {
        // The dialog opens with its initial values; a failed deletion is ignored.
        auto deleting = deleteDraft();
        co_await std::move(deleting);
        co_return;
    }
    if (!content)
        co_return;

    _parents = std::move(content->parents);
    _proofs = std::move(content->proofs);
    _restoredForm = std::move(content->form);
    _draftRestored = true;
    const QString paidAt = draftValue(*_restoredForm, QStringLiteral("paid_at")).value_or(QString());
    // The field is meant to hold prefix-shaped text, so a stored value outside that shape gets a
    // field error. A missing paid_at is read as empty, which the pattern accepts.
    if (!financeFormTimeInput().match(paidAt).hasMatch())
        setFieldErrors({{QStringLiteral("paid_at"),
                         QStringLiteral("草稿中的支付时间格式有误，请参考：2026-01-01 12:30:00的格式")}});
    // Saving unchanged content is then skipped. A draft in an older form encodes differently and
    // is rewritten by the next save.
    _lastWritten = *text;
    notifyListeners();
}

void FinanceFlowEditor::resetDraft()
{
    if (_original || disposed())
        return;
    _draftTimer.cancel();
    // Has to run before _proofs is cleared, because the keys to forget are read from there.
    forgetLocalBytes();
    // The open outcome is dropped with the content it belonged to; otherwise submitNew would
    // refuse whatever is entered next.
    _unknownOutcome.reset();
    _proofs = FinanceProofLists();
    _parents.clear();
    _restoredForm.reset();
    _draftRestored = false;
    // The form goes back to the initial texts, so a save right after the reset finds nothing to
    // store.
    _form = _baseline;
    setFormError(std::nullopt);
    setRequestError(std::nullopt);
    setFieldErrors(FieldErrors());
    if (_draftStore)
        detach(deleteDraft(), "flow draft removal");
    notifyListeners();
}

void FinanceFlowEditor::forgetLocalBytes()
{
    for (const auto &files : _proofs) {
        for (const FinanceProofFilePointer &file : files) {
            // Proofs known by id alone have no entry in the map.
            if (file->localKey)
                _pendingFiles->remove(*file->localKey);
        }
    }
}

void FinanceFlowEditor::dispose()
{
    // The page saves the draft before it disposes the editor; a timer left
    // running would write after the page let go of it.
    _draftTimer.cancel();
    // The previews were given a reference to this editor, so they are shut down before the base
    // class.
    _previews.dispose();
    FinanceFormViewModel::dispose();
}

} // namespace quorvine::finance
