#pragma once

#include "analytics/data/orvik_ai_avatar_detail.h"
#include "analytics/data/orvik_ai_task_content.h"
#include "foundation/admin_password.h"
#include "foundation/async/scheduler.h"
#include "foundation/domain_id.h"
#include "foundation/request_cache.h"
#include "foundation/view_models/dispose_guard.h"

#include <QCoroTask>
#include <QList>
#include <QSet>
#include <QString>

#include <memory>
#include <optional>
#include <vector>

namespace quorvine::analytics {

class OrvikUsersRepository;

//! The AI analyses (avatars) of one project user behind the AI details
//! dialog: the latest avatar or, once the selector's menu asked for it, every
//! avatar; the shown avatar's images and tasks; reruns with the administrator
//! password and the status checks that follow an accepted rerun (5, 10, then
//! every 15 s) until it has finished. Every load, selection, submit and
//! disposal takes a new generation; only the current one commits.
class OrvikUserAiViewModel final : public foundation::DisposeGuard
{
    Q_OBJECT

public:
    static constexpr int cacheEntries = 8;
    static constexpr std::chrono::seconds cacheAge{60};
    static constexpr int avatarPageSize = 100;
    //! More avatars than this are taken as a broken reply, before further
    //! pages are read.
    static constexpr qint64 maximumAvatars = 10000;

    //! `repository`, `scheduler` and `clock` must outlive the view model.
    OrvikUserAiViewModel(std::shared_ptr<OrvikUsersRepository> repository, foundation::DomainId userId, bool canRead,
                         bool canWrite, foundation::Scheduler &scheduler = foundation::Scheduler::system(),
                         const foundation::Clock *clock = nullptr, QObject *parent = nullptr);
    ~OrvikUserAiViewModel() override;

    const std::shared_ptr<OrvikUsersRepository> &repository() const { return _repository; }
    const foundation::DomainId &userId() const { return _userId; }
    bool canRead() const { return _canRead; }
    bool canWrite() const { return _canWrite; }

    const QList<OrvikAiAvatar> &avatars() const { return _avatars; }
    const std::optional<OrvikAiAvatarDetail> &detail() const { return _detail; }
    const std::optional<foundation::DomainId> &selectedAvatarId() const { return _selectedAvatarId; }
    const std::optional<foundation::DomainId> &rerunningTaskId() const { return _rerunningTaskId; }
    bool historyMode() const { return _historyMode; }
    bool loadingHistory() const { return _loadingHistory; }
    bool loadingDetail() const { return _loadingDetail; }
    const std::optional<QString> &error() const { return _error; }
    int selectionRevision() const { return _selectionRevision; }
    //! No load and no rerun submission running.
    bool idle() const { return !_loadingHistory && !_loadingDetail && !_rerunningTaskId; }
    //! A rerun of this dialog was accepted, or was being submitted when the
    //! view model was disposed: the user's AI costs may have changed.
    bool hasSubmittedTasks() const { return !_submittedAttemptIds.isEmpty() || _submittingAtDispose; }

    //! The first load; later ones reload in the current mode with the
    //! detail cache cleared.
    QCoro::Task<> refresh();
    //! Switches to every avatar; only when idle, in latest mode, with a
    //! detail shown.
    QCoro::Task<> loadHistory();
    QCoro::Task<> selectAvatar(foundation::DomainId avatarId);
    bool canRerunTask(const OrvikAiTask &task) const;
    //! True when the service accepted the rerun.
    QCoro::Task<bool> submit(OrvikAiTask task, foundation::AdminPassword password);
    void dispose() override;

    //! Whether a status check is waiting, and its delay.
    bool statusCheckPending() const { return _statusTimer.active(); }
    int statusDelaySeconds() const { return _statusDelaySeconds; }

private:
    struct AcceptedRerun
    {
        foundation::DomainId taskId;
        QString action;
        foundation::DomainId avatarId;
        QString code;
        std::optional<foundation::DomainId> subjectId;
        QString subjectType;
    };
    using AvatarList = QList<OrvikAiAvatar>;

    bool readable() const { return _canRead && !disposed(); }
    bool isCurrent(int generation) const { return !disposed() && generation == _generation; }
    static bool isTerminal(const QString &status);

    QCoro::Task<> load(bool history);
    QCoro::Task<> refreshDetail(int generation);
    QCoro::Task<> refreshHistory(int generation, bool history);
    QCoro::Task<std::optional<AvatarList>> readHistory(int generation);
    QCoro::Task<OrvikAiAvatarDetail> fetchDetail(const foundation::DomainId &avatarId);
    static QCoro::Task<OrvikAiAvatarDetail> readDetail(std::shared_ptr<OrvikUsersRepository> repository,
                                                       foundation::DomainId userId, foundation::DomainId avatarId);
    bool cacheable(const OrvikAiAvatarDetail &detail) const;
    void commitDetail(std::optional<OrvikAiAvatarDetail> detail);
    void finish(int generation);
    void scheduleStatusCheck(bool resetDelay = false);
    void cancelStatusCheck();
    QCoro::Task<> readAcceptedTaskStatus(foundation::DomainId avatarId, int generation);
    bool hasAcceptedRerunOf(const foundation::DomainId &avatarId) const;
    void removeAcceptedRerun(const foundation::DomainId &taskId);

    std::shared_ptr<OrvikUsersRepository> _repository;
    foundation::DomainId _userId;
    bool _canRead;
    bool _canWrite;
    foundation::Scheduler &_scheduler;
    foundation::RequestCache<foundation::DomainId, OrvikAiAvatarDetail> _cache;

    AvatarList _avatars;
    std::optional<OrvikAiAvatarDetail> _detail;
    std::optional<foundation::DomainId> _selectedAvatarId;
    std::optional<foundation::DomainId> _rerunningTaskId;
    QSet<foundation::DomainId> _submittedAttemptIds;
    std::vector<AcceptedRerun> _acceptedReruns; // insertion order
    foundation::ScheduledCall _statusTimer;
    int _statusDelaySeconds = 5;
    int _generation = 0;
    bool _historyMode = false;
    bool _loadingHistory = false;
    bool _loadingDetail = false;
    bool _submittingAtDispose = false;
    std::optional<QString> _error;
    int _selectionRevision = 0;
};

} // namespace quorvine::analytics
