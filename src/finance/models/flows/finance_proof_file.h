#pragma once

#include "foundation/domain_id.h"

#include <QByteArray>
#include <QHash>
#include <QString>

#include <memory>
#include <optional>

namespace quorvine::finance {

//! One proof in the flow editor. Immutable and held as a shared pointer:
//! two proofs are the same proof only when they are the same object.
struct FinanceProofFile
{
    //! The asset id of a file the service stores.
    std::optional<foundation::DomainId> id{};
    //! The key of a file that exists only on this machine (a proof of a new
    //! flow before its submission), also the key of its bytes in the page's
    //! pending files.
    std::optional<QString> localKey{};
    //! The picked file's name; for a stored proof the kind's label and its
    //! position within the kind ("发票凭证 2").
    QString label{};
    std::optional<QByteArray> bytes{};

    //! Bytes are held and the label's extension names a picture format.
    bool isImage() const;
};

using FinanceProofFilePointer = std::shared_ptr<const FinanceProofFile>;

//! The bytes of local proofs by local key, shared by every editor of one
//! finance page so that they outlive the closing of a dialog.
using FinancePendingFiles = std::shared_ptr<QHash<QString, QByteArray>>;

} // namespace quorvine::finance
