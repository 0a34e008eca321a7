/*
 * Converts the flow dialog's state to a JSON text and back. Encoding writes the control texts, the
 * parents if there are some, and one proof list for each kind, leaving file bytes out. Decoding
 * checks the structure as it reads, reattaches bytes by local key and then converts entries of
 * older drafts. Failures are thrown, so a caller receives either complete content or none.
 */
#include "finance/models/flows/finance_flow_draft_text.h"

#include "finance/models/finance_codes.h"
#include "finance/models/finance_trim.h"
#include "foundation/failure.h"
#include "foundation/json.h"

#include <QRegularExpression>

#include <algorithm>

namespace quorvine::finance {

using namespace foundation;

namespace {

FormatFailure notADraft()
{
    return FormatFailure(QStringLiteral("草稿格式无效"));
}

const Json &objectOf(const Json &value)
{
    if (!value.is_object())
        throw notADraft();
    return value;
}

QString textOf(const Json &value, const char *failure = nullptr)
{
    // A caller's own message replaces the general draft failure where one is given.
    if (!value.is_string())
        throw failure ? FormatFailure(QString::fromUtf8(failure)) : notADraft();
    return QString::fromStdString(value.get<std::string>());
}

//! The member `key` of `map`, or null when absent.
const Json &memberOf(const Json &map, const char *key)
{
    // The shared null has static storage because a reference to it is returned. Callers therefore
    // treat a missing member and an explicit null alike.
    static const Json absent;
    const auto found = map.find(key);
    return found == map.end() ? absent : *found;
}

Json proofListJson(const QList<FinanceProofFilePointer> &files)
{
    Json list = Json::array();
    for (const FinanceProofFilePointer &file : files) {
        Json entry = Json::object();
        // A stored proof is identified by its service id, and a local one by the key under which
        // its bytes are held.
        if (file->id)
            entry["id"] = file->id->value().toStdString();
        else
            entry["local_key"] = file->localKey.value_or(QString()).toStdString();
        entry["label"] = file->label.toStdString();
        list.push_back(std::move(entry));
    }
    return list;
}

QList<FinanceProofFilePointer> proofListOf(const Json &list, const QHash<QString, QByteArray> &pendingFiles)
{
    QList<FinanceProofFilePointer> files;
    // A draft without this list simply has no proofs of the kind.
    if (list.is_null())
        return files;
    if (!list.is_array())
        throw notADraft();
    for (const Json &element : list) {
        const Json &entry = objectOf(element);
        FinanceProofFile file;
        const Json &localKey = memberOf(entry, "local_key");
        // A string local_key takes precedence over an id. Without one the entry needs a text id,
        // since a missing id reaches textOf as null and is refused.
        if (localKey.is_string()) {
            file.localKey = textOf(localKey);
            // If the bytes are gone the proof is still restored, with bytes unset. The editor then
            // shows it but refuses to submit until the file is picked again or removed.
            if (const auto bytes = pendingFiles.constFind(*file.localKey); bytes != pendingFiles.cend())
                file.bytes = *bytes;
        } else {
            file.id = DomainId(textOf(memberOf(entry, "id")));
        }
        file.label = textOf(memberOf(entry, "label"));
        files.append(std::make_shared<const FinanceProofFile>(std::move(file)));
    }
    return files;
}

//! Takes `key` out of `form`; none when it was not there.
std::optional<QString> takeValue(FinanceDraftForm &form, const QString &key)
{
    for (qsizetype i = 0; i < form.size(); ++i) {
        if (form.at(i).first == key)
            return form.takeAt(i).second;
    }
    return std::nullopt;
}

void setValue(FinanceDraftForm &form, const QString &key, const QString &value)
{
    // Replaces the text in place, so the entry keeps its position; a key that is absent is not
    // added.
    for (auto &entry : form) {
        if (entry.first == key) {
            entry.second = value;
            return;
        }
    }
}

} // namespace

QString encodeFinanceFlowDraft(const FinanceDraftForm &form, const QList<FinanceFlowParent> &parents,
                               const FinanceProofLists &proofs)
{
    Json draft = Json::object();
    Json formJson = Json::object();
    for (const auto &[key, value] : form)
        formJson[key.toStdString()] = value.toStdString();
    draft["form"] = std::move(formJson);
    // Leaving out an empty list keeps the text of a form without parents the same whether or not
    // parents were added and removed before. The editor compares such texts to detect changes.
    if (!parents.isEmpty()) {
        Json list = Json::array();
        for (const FinanceFlowParent &parent : parents) {
            Json entry = Json::object();
            if (parent.id)
                entry["id"] = parent.id->value().toStdString();
            entry["label"] = parent.label.toStdString();
            list.push_back(std::move(entry));
        }
        draft["parents"] = std::move(list);
    }
    // Each kind is written even when empty, as [], unlike the parents.
    for (const FinanceProofKind kind : financeProofKinds)
        draft[draftKey(kind).toStdString()] = proofListJson(proofs[std::size_t(kind)]);
    return QString::fromStdString(draft.dump());
}

FinanceFlowDraftContent decodeFinanceFlowDraft(const QString &text, const QHash<QString, QByteArray> &pendingFiles)
{
    const Json draft = Json::parse(text.toStdString());
    objectOf(draft);
    FinanceFlowDraftContent content;
    for (const FinanceProofKind kind : financeProofKinds)
        content.proofs[std::size_t(kind)] =
            proofListOf(memberOf(draft, draftKey(kind).toStdString().c_str()), pendingFiles);

    // The form is required: an absent one arrives as null and objectOf throws.
    const Json &form = objectOf(memberOf(draft, "form"));
    for (auto item = form.begin(); item != form.end(); ++item)
        content.form.append({QString::fromStdString(item.key()), textOf(item.value())});

    // The id is built for its validation and then discarded; the form keeps the text. An empty
    // category means none was chosen yet.
    if (const auto category = draftValue(content.form, QStringLiteral("category_id")); category && !category->isEmpty())
        (void)DomainId(*category);
    if (const auto channel = draftValue(content.form, QStringLiteral("channel")))
        setValue(content.form, QStringLiteral("channel"), financeChannelCode(*channel));

    // Older forms kept the typed parent numbers as text.
    QStringList numbers;
    if (const auto lines = takeValue(content.form, QStringLiteral("parent_transaction_nos"))) {
        // "\r\n" comes first in the pattern so that it counts as one line break. Blank lines are
        // dropped in the loop below.
        numbers = lines->split(QRegularExpression(QStringLiteral("\\r\\n|\\n|\\r")));
    } else if (const auto joined = takeValue(content.form, QStringLiteral("parent_transaction_no"))) {
        numbers = splitFinanceParentNumbers(*joined);
    }
    // Typed numbers have no id and come before the parents stored in the newer list.
    for (const QString &number : std::as_const(numbers)) {
        const QString trimmed = financeTrim(number);
        if (!trimmed.isEmpty())
            content.parents.append({std::nullopt, trimmed});
    }
    const Json &parents = memberOf(draft, "parents");
    if (!parents.is_null()) {
        if (!parents.is_array())
            throw notADraft();
        for (const Json &element : parents) {
            const Json &entry = objectOf(element);
            FinanceFlowParent parent;
            const Json &parentId = memberOf(entry, "id");
            // The id may be missing, for a parent entered by its number, but the label may not.
            if (!parentId.is_null())
                parent.id = DomainId(textOf(parentId, "后端 ID 必须字符串化"));
            parent.label = textOf(memberOf(entry, "label"), "接口字段 label 必须为字符串");
            content.parents.append(std::move(parent));
        }
    }

    // These keys are taken out with their values ignored, so the next encoding no longer contains
    // them.
    takeValue(content.form, QStringLiteral("account_id"));
    takeValue(content.form, QStringLiteral("account_version"));
    return content;
}

std::optional<QString> draftValue(const FinanceDraftForm &form, const QString &key)
{
    for (const auto &[entryKey, value] : form) {
        if (entryKey == key)
            return value;
    }
    return std::nullopt;
}

} // namespace quorvine::finance
