#pragma once

#include "foundation/admin_password.h"
#include "foundation/async/scheduler.h"
#include "foundation/json.h"
#include "foundation/view_models/resource_view_model.h"
#include "projects/data/orvik_configuration_item.h"
#include "projects/data/repositories/orvik_configuration_repository.h"

#include <QCoroTask>
#include <QList>
#include <QPointer>
#include <QString>

#include <memory>
#include <optional>
#include <variant>

namespace quorvine::projects {

//! The price versions of one model definition and the revision being
//! edited: the current version ("ENABLED"), the scheduled one ("SCHEDULED")
//! and the history ("DISABLED"). A writer revises the price with a whole new
//! configuration, in force at once or from a Beijing wall time, or cancels
//! the scheduled version; both carry the administrator password.
class OrvikModelPriceModel : public foundation::ResourceViewModel<QList<OrvikConfigurationItem>>
{
    Q_OBJECT

public:
    //! `repository` and `clock` must outlive the model.
    OrvikModelPriceModel(OrvikConfigurationRepository &repository, OrvikConfigurationItem item, bool writable,
                         const foundation::Clock &clock = foundation::Clock::system(), QObject *parent = nullptr);

    const OrvikConfigurationItem &item() const { return _item; }
    bool writable() const { return _writable; }

    //! The loaded versions, or none.
    QList<OrvikConfigurationItem> versions() const;
    std::optional<OrvikConfigurationItem> current() const;
    std::optional<OrvikConfigurationItem> scheduled() const;
    QList<OrvikConfigurationItem> history() const;
    //! The model definition is "DEPRECATED".
    bool deprecated() const;
    //! Writable, loaded, not deprecated, and nothing scheduled.
    bool canRevise() const;
    bool canCancelSchedule() const;

    bool revising() const { return _revising; }
    const QString &priceText() const { return _priceText; }
    //! The screen edits the texts directly; it repaints on its own.
    void setPriceText(QString text) { _priceText = std::move(text); }
    const QString &effectiveText() const { return _effectiveText; }
    void setEffectiveText(QString text) { _effectiveText = std::move(text); }
    //! The service's refusal of the last revision.
    const std::optional<QString> &revisionError() const { return _revisionError; }

    //! Opens the form with the current configuration (or the template) as
    //! JSON indented by two spaces, when a revision is possible.
    void startRevision();
    void stopRevision();

    //! The revision request, or FieldFailures under "price" and "effectiveAt"
    //! (the price message first). Sends nothing.
    foundation::Json validate() const;
    //! Sends the revision; false at once, sending nothing, unless canRevise.
    //! A refusal of the service (an ApiFailure) becomes revisionError, the
    //! versions reload all the same and the form stays open.
    QCoro::Task<bool> revise(foundation::Json request, foundation::AdminPassword password);
    //! Cancels the scheduled version; false at once unless canCancelSchedule.
    QCoro::Task<bool> cancelSchedule(foundation::AdminPassword password);

    //! The configuration a model without a current price starts from.
    foundation::Json priceTemplate() const;

protected:
    QCoro::Task<QList<OrvikConfigurationItem>> fetch() override;

private:
    std::optional<OrvikConfigurationItem> firstWithStatus(const QString &status) const;
    //! The decoded configuration, or the message of the "price" field.
    std::variant<foundation::Json, QString> priceConfig() const;
    //! The start instant as sent (none: at once), or the "effectiveAt" message.
    std::variant<std::optional<QString>, QString> effectiveFrom() const;
    QCoro::Task<bool> runRevise(foundation::Json request, foundation::AdminPassword password);
    static QCoro::Task<> sendRevision(OrvikConfigurationRepository *repository, foundation::DomainId modelId,
                                      foundation::Json request, std::shared_ptr<foundation::AdminPassword> password,
                                      std::shared_ptr<std::optional<QString>> refusal);

    OrvikConfigurationRepository &_repository;
    OrvikConfigurationItem _item;
    bool _writable;
    const foundation::Clock *_clock;
    bool _revising = false;
    QString _priceText;
    QString _effectiveText;
    std::optional<QString> _revisionError;
};

} // namespace quorvine::projects
