#pragma once

#include "analytics/data/orvik_ai_avatar.h"
#include "foundation/domain_id.h"

#include <QCoroTask>
#include <QPointer>
#include <QWidget>

class QLabel;

namespace quorvine::foundation {
template<typename T>
class AppDropdownField;
}

namespace quorvine::analytics {

class OrvikUserAiViewModel;

//! The dropdown of a user's analyses. Its first opening in latest mode loads
//! every analysis first and opens only if, one event-loop turn later, the
//! selector still stands, the view model is live, in history mode and idle,
//! and its dialog is still the current route.
class AiAvatarSelector final : public QWidget
{
    Q_OBJECT

public:
    explicit AiAvatarSelector(OrvikUserAiViewModel *viewModel, QWidget *parent = nullptr);

    //! "ai-avatar-selector-" + the selected id + "-" + the selection revision.
    static QString keyOf(const OrvikUserAiViewModel &model);
    foundation::AppDropdownField<foundation::DomainId> *field() const { return _field; }
    //! Brings the handler up to date with the view model's state.
    void sync();

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void syncItems();
    void requestMenu();
    QCoro::Task<> openAfterHistory();
    void placeTime();

    QPointer<OrvikUserAiViewModel> _viewModel;
    foundation::AppDropdownField<foundation::DomainId> *_field = nullptr;
    QLabel *_time = nullptr;
    QList<OrvikAiAvatar> _avatars;
};

//! The time text of an analysis in a fixed-width font, right-aligned.
QLabel *aiAvatarTime(const std::optional<QDateTime> &instant, const QString &key);

} // namespace quorvine::analytics
