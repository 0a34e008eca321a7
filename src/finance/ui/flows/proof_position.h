#pragma once

#include "finance/data/finance_proof_preview.h"
#include "foundation/components/preview/file_preview_item.h"

#include <QCoroTask>
#include <QString>

#include <functional>

namespace quorvine::finance {

//! Where a proof stands: its kind's label and its number within the kind.
struct ProofPosition
{
    QString kind;
    int index = 1;

    //! "发票凭证 2": the viewer's name and the thumbnail's accessible name.
    QString label() const { return kind + QLatin1Char(' ') + QString::number(index); }
    //! "发票凭证2": the stem a downloaded copy is named by.
    QString stem() const { return kind + QString::number(index); }

    friend bool operator==(const ProofPosition &, const ProofPosition &) = default;
};

//! Loads one page of a proof: (page, thumbnail, refresh).
using ProofPageLoad = std::function<QCoro::Task<FinanceProofPreview>(qint64 page, bool thumbnail, bool refresh)>;

//! The viewer item of a proof: named after its position, downloaded by
//! `download`, and paged by `load` when given (none: it cannot be previewed).
//! A page carrying bytes is an in-memory picture, else the address it names.
foundation::FilePreviewItem proofItem(const ProofPosition &position,
                                      std::function<QCoro::Task<foundation::PickedFile>()> download,
                                      ProofPageLoad load = {});

} // namespace quorvine::finance
