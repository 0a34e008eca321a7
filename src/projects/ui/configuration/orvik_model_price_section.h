#pragma once

#include "foundation/async/scheduler.h"
#include "foundation/json.h"
#include "projects/data/orvik_configuration_item.h"
#include "projects/data/repositories/orvik_configuration_repository.h"
#include "projects/models/orvik_model_price_model.h"

#include <QCoroTask>
#include <QHash>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <memory>

namespace quorvine::foundation {
class AppTextField;
class DialogActionButton;
} // namespace quorvine::foundation

namespace quorvine::projects {

class OrvikFormSection;

//! "持续生效" for null; otherwise the instant in Beijing time as
//! "yyyy-MM-dd HH:mm:ss". A value that does not read fails with the reader's
//! FormatFailure.
QString orvikInstantLabel(const foundation::Json &value);

//! The section "计价规则" of the model editor: the current, scheduled and
//! earlier price versions of the model, and for a writer the revision form
//! and the cancelling of a scheduled version, both behind the administrator
//! password. It owns its price model and tells the editor while an action
//! runs (`onBusyChanged` true, then false on every path).
class OrvikModelPriceSection : public QWidget
{
    Q_OBJECT

public:
    using Changed = std::function<QCoro::Task<>()>;
    using BusyChanged = std::function<void(bool)>;

    OrvikModelPriceSection(OrvikConfigurationRepository &repository, OrvikConfigurationItem item, bool writable,
                           Changed onChanged, BusyChanged onBusyChanged,
                           const foundation::Clock &clock = foundation::Clock::system(), QWidget *parent = nullptr);
    ~OrvikModelPriceSection() override;

    OrvikModelPriceModel *model() const { return _model.get(); }
    bool busy() const { return _busy; }
    bool submitting() const { return _submitting; }
    const QHash<QString, QString> &fieldErrors() const { return _fieldErrors; }
    OrvikFormSection *frame() const { return _frame; }

    void startRevision();
    QCoro::Task<> submitRevision();
    QCoro::Task<> cancelSchedule();

private:
    using Action = std::function<QCoro::Task<bool>(foundation::AdminPassword)>;
    static QCoro::Task<> withPassword(QPointer<OrvikModelPriceSection> self, Action action, QString success);
    void setBusy(bool busy);
    void clearInput(const QString &key);
    void rebuild();
    void sync();
    QWidget *placeholder();
    QWidget *overview();
    QWidget *revision();
    QWidget *version(const QString &title, const std::optional<OrvikConfigurationItem> &version, QWidget *action);
    QWidget *rule(const foundation::Json &rule);

    std::unique_ptr<OrvikModelPriceModel> _model;
    bool _writable;
    Changed _onChanged;
    BusyChanged _onBusyChanged;
    bool _busy = false;
    bool _submitting = false;
    QHash<QString, QString> _fieldErrors;
    OrvikFormSection *_frame = nullptr;
    QWidget *_holder = nullptr;
    QPointer<QWidget> _content;
    //! Which of the three states `_content` shows: 0 placeholder, 1 overview, 2 revision.
    int _shown = -1;
    QList<QPointer<QWidget>> _controls;
    QPointer<foundation::AppTextField> _effective;
    QPointer<foundation::AppTextField> _price;
    QPointer<foundation::DialogActionButton> _submit;
    QPointer<QWidget> _revisionError;
};

} // namespace quorvine::projects
