/*
 * Lays out one row per proof kind and keeps the rows in step with the flow editor. The constructor
 * builds the fixed parts once; after that each change signal of the editor leads to a sync, which
 * rebuilds the gallery, matches tiles to files and refreshes the upload buttons. The gallery is
 * one list across the kinds, and each tile is handed the whole of it. Work started from here holds
 * the editor through a QPointer, so callbacks that outlive it find null instead of a dangling
 * pointer.
 */
#include "finance/ui/flows/proof_attachments.h"

#include "finance/models/flows/finance_flow_editor.h"
#include "finance/ui/finance_glyphs.h"
#include "finance/ui/sheet_colors.h"
#include "foundation/api_failure.h"
#include "foundation/async/task.h"
#include "foundation/components/buttons/action_button.h"
#include "foundation/components/feedback/tool_tip_text.h"
#include "foundation/components/fields/input_error_text.h"
#include "foundation/ui/app_palette.h"
#include "foundation/ui/flow_layout.h"
#include "foundation/ui/theme.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

using namespace quorvine::foundation;

namespace quorvine::finance {

namespace {

// Gives the fixed word used in object names, kept apart from the displayed label so that rewording
// the label leaves those names alone.
QString member(FinanceProofKind kind)
{
    switch (kind) {
    case FinanceProofKind::payment:
        return QStringLiteral("payment");
    case FinanceProofKind::invoice:
        return QStringLiteral("invoice");
    case FinanceProofKind::reimbursement:
        return QStringLiteral("reimbursement");
    }
    // Reached only by a value outside the enumerators listed above.
    return {};
}

// The parameters are taken by value because the coroutine may be suspended long after the caller's
// variables are gone. A closed editor is reported as an exception, which the caller meets when it
// awaits the task.
QCoro::Task<PickedFile> originalOf(QPointer<FinanceFlowEditor> editor, FinanceProofFilePointer file)
{
    if (!editor)
        throw ApiFailure(QStringLiteral("凭证预览已关闭"));
    auto pending = editor->proofOriginal(std::move(file));
    PickedFile original = co_await std::move(pending);
    co_return original;
}

// Works like originalOf, with by-value parameters and the same failure for a closed editor, but
// fetches one page.
QCoro::Task<FinanceProofPreview> previewOf(QPointer<FinanceFlowEditor> editor, FinanceProofFilePointer file,
                                           qint64 page, bool thumbnail, bool refresh)
{
    if (!editor)
        throw ApiFailure(QStringLiteral("凭证预览已关闭"));
    auto pending = editor->proofPreview(std::move(file), page, thumbnail, refresh);
    FinanceProofPreview preview = co_await std::move(pending);
    co_return preview;
}

// Falls back to the ordinary text colour when the theme defines no variant.
QColor muted(const QWidget *context)
{
    const Theme &theme = AppPalette::of(context);
    return theme.colors.onSurfaceVariant.isValid() ? theme.colors.onSurfaceVariant : theme.colors.onSurface;
}

} // namespace

// Creates everything sync touches (areas, upload buttons, note) before calling it at the end.
// Without an editor sync returns at once, and the rows stay as built here.
ProofAttachments::ProofAttachments(FinanceFlowEditor *editor, std::function<QString()> flowTitle,
                                   ProofViewerSettings viewer, QWidget *parent)
    : QWidget(parent)
    , _editor(editor)
    , _flowTitle(std::move(flowTitle))
    , _viewer(std::move(viewer))
{
    setObjectName(QStringLiteral("finance-proofs"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    for (std::size_t i = 0; i < financeProofKinds.size(); ++i) {
        // The position i in financeProofKinds also indexes _areas, _uploads and _tiles. These hold
        // three slots each, so adding a kind means enlarging them too.
        const FinanceProofKind kind = financeProofKinds.at(i);
        if (i > 0) {
            auto *line = new QWidget(this);
            line->setObjectName(QStringLiteral("finance-proofs-separator"));
            // Only reserves one pixel of height in the column; paintEvent draws the actual line at
            // this widget's position.
            line->setFixedHeight(1);
            column->addWidget(line);
            _separators.append(line);
        }
        auto *row = new QWidget(this);
        auto *line = new QHBoxLayout(row);
        line->setContentsMargins(12, 10, 12, 10);
        line->setSpacing(0);
        auto *title = new QLabel(label(kind), row);
        title->setTextFormat(Qt::PlainText);
        title->setFixedWidth(72);
        QPalette palette = title->palette();
        palette.setColor(QPalette::WindowText, muted(this));
        title->setPalette(palette);
        line->addWidget(title, 0, Qt::AlignVCenter);
        auto *area = new QWidget(row);
        area->setObjectName(QStringLiteral("finance-") + member(kind) + QStringLiteral("-files"));
        // sync casts this area's layout back to FlowLayout without a check, so the two must change
        // together.
        auto *flow = new FlowLayout(area, 8, 8);
        flow->setCrossAlignment(FlowLayout::CrossAlignment::Center);
        line->addWidget(area, 1);
        _areas[i] = area;
        const QPointer<FinanceFlowEditor> guarded(editor);
        // The button outlives the editor if the editor goes first; a press then does nothing.
        auto *upload = new ActionButton(QStringLiteral("上传"), [guarded, kind] {
            if (guarded)
                detach(guarded->uploadProof(kind), "proof upload");
        }, QStringLiteral("default"), false, false, glyphs::uploadFile, area);
        upload->setObjectName(QStringLiteral("finance-") + member(kind) + QStringLiteral("-upload"));
        upload->setToolTip(escapedToolTip(QStringLiteral("上传") + label(kind)));
        flow->addWidget(upload);
        _uploads[i] = upload;
        column->addWidget(row);
    }
    auto *note = new QLabel(QStringLiteral("可混合上传 JPG、PNG、PDF 和 OFD"), this);
    note->setObjectName(QStringLiteral("finance-proofs-note"));
    note->setTextFormat(Qt::PlainText);
    note->setContentsMargins(12, 0, 12, 10);
    QFont small = note->font();
    small.setPixelSize(12);
    note->setFont(small);
    QPalette palette = note->palette();
    palette.setColor(QPalette::WindowText, muted(this));
    note->setPalette(palette);
    column->addWidget(note);
    _note = note;
    _error = new InputErrorText(QString(), this);
    _error->setObjectName(QStringLiteral("finance-error-proofs"));
    _error->setContentsMargins(12, 0, 12, 8);
    _error->hide();
    column->addWidget(_error);
    // Passing this as the context ends the connection when the section is destroyed.
    if (editor)
        connect(editor, &ChangeNotifier::changed, this, [this] { sync(); });
    sync();
}

// Visibility follows whether a value is present, not whether its text is empty; nullopt clears the
// text and hides the line.
void ProofAttachments::setProofsError(std::optional<QString> error)
{
    _error->setText(error.value_or(QString()));
    _error->setVisible(error.has_value());
}

// Collects the proofs of every kind into one list, in kind order, and records under each file's
// key where its item stands.
ProofGallery ProofAttachments::buildGallery(FinanceFlowEditor &editor)
{
    ProofGallery gallery;
    const QPointer<FinanceFlowEditor> guarded(&editor);
    for (const FinanceProofKind kind : financeProofKinds) {
        const QList<FinanceProofFilePointer> &files = editor.proofFiles(kind);
        for (qsizetype n = 0; n < files.size(); ++n) {
            const FinanceProofFilePointer &file = files.at(n);
            // A local file without its bytes gets no item but still uses up its number, so gallery
            // names agree with the tiles. With the second of three files skipped, the items at 0
            // and 1 are numbered 1 and 3.
            if (file->localKey && !file->bytes)
                continue;
            const QString key = ProofGallery::keyOf(*file);
            // A key seen before keeps its first item; a second one would overwrite the index
            // entry.
            if (gallery.index.contains(key))
                continue;
            // Files without a local key can be paged through the editor; a local one only if it is
            // an image. The others get an item with a download but no loader.
            const bool previewable = !file->localKey || file->isImage();
            const ProofPosition position{label(kind), static_cast<int>(n + 1)};
            ProofPageLoad load;
            if (previewable)
                load = [guarded, file](qint64 page, bool thumbnail, bool refresh) {
                    return previewOf(guarded, file, page, thumbnail, refresh);
                };
            // Must come before the append: the list's size is the new item's position only until
            // then.
            gallery.index.insert(key, gallery.items.size());
            gallery.items.append(proofItem(position, [guarded, file] { return originalOf(guarded, file); },
                                           std::move(load)));
        }
    }
    return gallery;
}

// Brings the whole section in line with the editor's current state. The gallery is rebuilt first
// because each tile's update below receives it.
void ProofAttachments::sync()
{
    if (!_editor)
        return;
    FinanceFlowEditor &editor = *_editor;
    _gallery = buildGallery(editor);
    const bool editing = editor.original().has_value();
    const bool canRemove = editor.canRemoveProof();
    // One running upload or a busy editor disables the upload buttons of all kinds, not just its
    // own.
    const bool locked = editor.busy() || editor.uploading();
    for (std::size_t i = 0; i < financeProofKinds.size(); ++i) {
        const FinanceProofKind kind = financeProofKinds.at(i);
        const QList<FinanceProofFilePointer> &files = editor.proofFiles(kind);
        auto *flow = static_cast<FlowLayout *>(_areas[i]->layout());
        QList<ProofTile *> kept;
        QList<ProofTile *> old = _tiles[i];
        for (qsizetype n = 0; n < files.size(); ++n) {
            const FinanceProofFilePointer &file = files.at(n);
            ProofTile *tile = nullptr;
            // Matches by the file handle itself rather than by key, so a file replaced by a new
            // handle gets a new tile. A matched tile leaves the old list, which means it cannot be
            // used twice and whatever remains has no file any more.
            for (ProofTile *candidate : std::as_const(old)) {
                if (candidate->file() == file) {
                    tile = candidate;
                    break;
                }
            }
            if (tile) {
                old.removeOne(tile);
            } else {
                tile = new ProofTile(file, _flowTitle, _viewer, _areas[i]);
            }
            // Set again on each pass, for kept tiles too: the local key comes first, then the id,
            // and with neither the name ends in the dash.
            tile->setObjectName(QStringLiteral("finance-") + member(kind) + QLatin1Char('-')
                                + (file->localKey ? *file->localKey : file->id ? file->id->value() : QString()));
            // Stays empty when removal is not allowed, and is handed over anew each time so that a
            // kept tile follows a changed permission.
            std::function<void()> onRemove;
            if (canRemove) {
                const QPointer<FinanceFlowEditor> guarded(_editor);
                onRemove = [guarded, kind, file] {
                    if (guarded)
                        guarded->removeFile(kind, file);
                };
            }
            // The number is the place in the current list, so after the first of three files is
            // removed, the other two become 1 and 2.
            tile->update(ProofPosition{label(kind), static_cast<int>(n + 1)}, _gallery, editing, std::move(onRemove));
            kept.append(tile);
        }
        // A tile may be the one whose remove button is being pressed.
        for (ProofTile *gone : std::as_const(old)) {
            // Hidden right away, since the deletion waits for the event loop.
            gone->hide();
            gone->deleteLater();
        }
        // Takes out and deletes the layout items only; the widgets survive and are added again
        // below in file order, with the upload button last.
        while (flow->count() > 0)
            delete flow->takeAt(0);
        for (ProofTile *tile : std::as_const(kept)) {
            flow->addWidget(tile);
            // A child created under an already visible parent stays hidden until it is shown.
            tile->show();
        }
        flow->addWidget(_uploads[i]);
        _tiles[i] = kept;
        ActionButton *upload = _uploads[i];
        // Only the kind being uploaded shows the progress text, although all the buttons are
        // disabled meanwhile.
        upload->setText(editor.uploadingKind() == kind ? QStringLiteral("处理中") : QStringLiteral("上传"));
        upload->setEnabled(!locked);
    }
    _note->setVisible(editing);
    update();
}

void ProofAttachments::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath shape;
    shape.addRoundedRect(QRectF(rect()), 10, 10);
    painter.fillPath(shape, SheetColors::of(this).group);
    // The hairlines between the kinds stay 12 pixels off both sides, as the rows' contents do.
    painter.setPen(QPen(SheetColors::of(this).separator, 0.5));
    for (const QWidget *line : std::as_const(_separators)) {
        // The separators are direct children, so their geometry is already in this widget's
        // coordinates. The half pixel puts the line in the middle of its row: a top of 52 is drawn
        // at 52.5.
        const qreal y = line->geometry().top() + 0.5;
        painter.drawLine(QPointF(12, y), QPointF(width() - 12, y));
    }
}

} // namespace quorvine::finance
