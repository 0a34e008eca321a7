#pragma once

#include "finance/models/finance_flow_body.h"
#include "finance/ui/flows/proof_tile.h"

#include <QHash>
#include <QList>
#include <QPointer>
#include <QWidget>

#include <array>
#include <functional>
#include <optional>

namespace quorvine::foundation {
class ActionButton;
class InputErrorText;
} // namespace quorvine::foundation

namespace quorvine::finance {

class FinanceFlowEditor;

//! The proof section of the flow editor: one row per kind with its files as
//! tiles and its upload button, the note of an edited flow and the section's
//! error. It follows the editor; tiles are kept per file across changes, so
//! a thumbnail loads once.
class ProofAttachments : public QWidget
{
    Q_OBJECT

public:
    ProofAttachments(FinanceFlowEditor *editor, std::function<QString()> flowTitle, ProofViewerSettings viewer,
                     QWidget *parent = nullptr);

    //! The field error "proofs" of the editor, shown at the bottom.
    void setProofsError(std::optional<QString> error);
    //! The gallery as last built.
    const ProofGallery &gallery() const { return _gallery; }
    static ProofGallery buildGallery(FinanceFlowEditor &editor);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void sync();

    QPointer<FinanceFlowEditor> _editor;
    std::function<QString()> _flowTitle;
    ProofViewerSettings _viewer;
    ProofGallery _gallery;
    std::array<QWidget *, 3> _areas{};
    std::array<foundation::ActionButton *, 3> _uploads{};
    std::array<QList<ProofTile *>, 3> _tiles;
    QList<QWidget *> _separators;
    QWidget *_note = nullptr;
    foundation::InputErrorText *_error = nullptr;
};

} // namespace quorvine::finance
