#pragma once

#include "finance/models/flows/finance_proof_file.h"
#include "finance/ui/flows/proof_position.h"
#include "finance/ui/flows/proof_preview_tile.h"

#include <QHash>
#include <QList>
#include <QPointer>
#include <QWidget>

#include <functional>

namespace quorvine::foundation {
class AppButton;
}

namespace quorvine::finance {

//! The viewer items of every previewable proof of a form, in order, with
//! where each file's item stands.
struct ProofGallery
{
    QList<foundation::FilePreviewItem> items;
    QHash<QString, qsizetype> index;

    //! An asset by its id, a local file by its identity: the same asset
    //! listed twice is one entry.
    static QString keyOf(const FinanceProofFile &file);
};

//! One proof of one kind in the proof section: its thumbnail when the
//! gallery can preview it (shared by every listing of the same asset), else
//! a document or "需重选" mark; and its remove button while removal is
//! offered.
class ProofTile : public QWidget
{
    Q_OBJECT

public:
    static constexpr int side = 56;

    ProofTile(FinanceProofFilePointer file, std::function<QString()> flowTitle, ProofViewerSettings viewer,
              QWidget *parent = nullptr);

    //! Brings the tile up to a new build of its section; a running thumbnail
    //! load is kept.
    void update(const ProofPosition &position, const ProofGallery &gallery, bool editing,
                std::function<void()> onRemove);

    const FinanceProofFilePointer &file() const { return _file; }
    //! The thumbnail, or null for a plain tile.
    ProofPreviewTile *preview() const { return _preview; }
    foundation::AppButton *removeButton() const { return _remove; }

private:
    FinanceProofFilePointer _file;
    std::function<QString()> _flowTitle;
    ProofViewerSettings _viewer;
    QPointer<ProofPreviewTile> _preview;
    QPointer<QWidget> _plain;
    foundation::AppButton *_remove = nullptr;
    std::function<void()> _onRemove;
};

} // namespace quorvine::finance
