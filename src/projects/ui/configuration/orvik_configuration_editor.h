#pragma once

#include "projects/data/orvik_configuration_item.h"
#include "projects/models/orvik_configuration_editor_model.h"
#include "projects/models/orvik_configuration_view_model.h"

#include <QHash>
#include <QPointer>
#include <QWidget>

#include <memory>
#include <optional>

class QLabel;
class QScrollArea;
class QVBoxLayout;

namespace quorvine::foundation {
class AppDialogHeader;
class DialogActionButton;
} // namespace quorvine::foundation

namespace quorvine::projects {

class OrvikModelPriceSection;
class RouteNodeList;

//! The dialog that shows or edits a model definition, or edits or creates a
//! route chain, over the list view model that writes it. It owns its editor
//! model. Saving validates, asks for the administrator password and writes
//! through the list; the dialog closes after a successful write, and after
//! a 409 (its expected values are stale). While a save or a price action
//! runs it refuses to close.
class OrvikConfigurationEditor : public QWidget
{
    Q_OBJECT

public:
    static constexpr int modelWidth = 760;
    static constexpr int chainWidth = 1000;
    static constexpr int maximumDialogHeight = 820;

    //! `item` is none only for a new route chain. Fails with the reader's
    //! FormatFailure when the stored values of `item` do not read.
    OrvikConfigurationEditor(OrvikConfigurationViewModel *list, std::optional<OrvikConfigurationItem> item,
                             QWidget *parent = nullptr);
    ~OrvikConfigurationEditor() override;

    OrvikConfigurationEditorModel *editor() const { return _editor.get(); }
    bool readOnly() const { return _readOnly; }
    bool isModel() const { return _editor->kind() == OrvikConfigurationKind::Models; }
    bool saving() const { return _saving; }
    bool submitting() const { return _submitting; }
    bool priceBusy() const { return _priceBusy; }
    //! Whether the controls of the form take input.
    bool controlsEnabled() const { return !_saving && !_readOnly; }
    const std::optional<QString> &message() const { return _message; }
    const QHash<QString, QString> &fieldErrors() const { return _fieldErrors; }
    std::optional<QString> fieldError(const QString &key) const;
    QString title() const;
    QString subtitle() const;
    foundation::AppDialogHeader *header() const { return _header; }
    //! The "保存" button, null when read-only.
    foundation::DialogActionButton *saveButton() const { return _save; }

    //! Drops one field message; repaints only when it was there.
    void clearField(const QString &key);
    //! Drops every "node." message; repaints only when there was one.
    void clearNodeErrors();
    //! Brings the form's enabled states, messages and footer up to date.
    void repaint();

    //! Validates, asks for the password and writes.
    QCoro::Task<> save();

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    static QCoro::Task<> runSave(QPointer<OrvikConfigurationEditor> self);
    void buildForm();
    QWidget *modelForm();
    QWidget *chainForm();
    void setBusyFlags(bool saving, bool submitting);
    void setPriceBusy(bool busy);
    void close();

    QPointer<OrvikConfigurationViewModel> _list;
    OrvikConfigurationRepository *_repository = nullptr;
    std::unique_ptr<OrvikConfigurationEditorModel> _editor;
    bool _readOnly = false;
    bool _saving = false;
    bool _submitting = false;
    bool _priceBusy = false;
    std::optional<QString> _message;
    QHash<QString, QString> _fieldErrors;

    foundation::AppDialogHeader *_header = nullptr;
    foundation::DialogActionButton *_save = nullptr;
    QLabel *_messageLine = nullptr;
    QWidget *_retry = nullptr;
    QLabel *_retryText = nullptr;
    QWidget *_body = nullptr;
    QVBoxLayout *_formColumn = nullptr;
    QWidget *_form = nullptr;
    RouteNodeList *_nodes = nullptr;
    OrvikModelPriceSection *_price = nullptr;
    //! Every control of the form, enabled while `controlsEnabled`.
    QList<QPointer<QWidget>> _controls;
    //! The three attachment limits, shown while a file type is allowed.
    QList<QPointer<QWidget>> _limitRows;
    //! The controls showing a field error, by error key.
    QList<std::pair<QString, QPointer<QWidget>>> _errorControls;
};

} // namespace quorvine::projects
