#pragma once

#include "analytics/data/orvik_ai_task.h"
#include "analytics/data/orvik_ai_task_content.h"
#include "foundation/domain_id.h"
#include "foundation/view_models/dispose_guard.h"

#include <QCoroTask>
#include <QList>
#include <QString>

#include <memory>
#include <optional>

namespace quorvine::analytics {

class OrvikUsersRepository;

//! The rerun history of one AI task of one analysis, or the readable content
//! of one task (history mode off). A reply is taken only when it belongs to
//! the task; an earlier result stays while a later load runs.
class OrvikAiRecordsViewModel final : public foundation::DisposeGuard
{
    Q_OBJECT

public:
    OrvikAiRecordsViewModel(std::shared_ptr<OrvikUsersRepository> repository, foundation::DomainId userId,
                            foundation::DomainId avatarId, OrvikAiTask task, bool canRead, bool historyMode = false,
                            QObject *parent = nullptr);

    const std::shared_ptr<OrvikUsersRepository> &repository() const { return _repository; }
    const foundation::DomainId &userId() const { return _userId; }
    const foundation::DomainId &avatarId() const { return _avatarId; }
    const OrvikAiTask &task() const { return _task; }
    bool canRead() const { return _canRead; }
    bool historyMode() const { return _historyMode; }

    const std::optional<OrvikAiTaskHistory> &history() const { return _history; }
    const std::optional<OrvikAiTaskContent> &content() const { return _content; }
    bool loading() const { return _loading; }
    const std::optional<QString> &error() const { return _error; }
    //! 0 (start time) or 1 (finish time); none for the default order.
    std::optional<int> sortColumn() const { return _sortColumn; }
    bool sortAscending() const { return _sortAscending; }

    QCoro::Task<> refresh();
    //! The history's records by the sorted column's instant (start time by
    //! default, newest first); records without it come last either way, ties
    //! go by numeric id. Empty without a history.
    QList<OrvikAiTask> historyRecords() const;
    //! Ignored outside history mode, while loading, and for columns other than
    //! 0 and 1; an `ascending` of none restores the default order.
    void sortHistory(int column, std::optional<bool> ascending);
    void dispose() override;

private:
    void checkHistory(const OrvikAiTaskHistory &history) const;
    void checkContent(const OrvikAiTaskContent &content) const;

    std::shared_ptr<OrvikUsersRepository> _repository;
    foundation::DomainId _userId;
    foundation::DomainId _avatarId;
    OrvikAiTask _task;
    bool _canRead;
    bool _historyMode;

    std::optional<OrvikAiTaskHistory> _history;
    std::optional<OrvikAiTaskContent> _content;
    bool _loading = false;
    int _generation = 0;
    std::optional<QString> _error;
    std::optional<int> _sortColumn;
    bool _sortAscending = false;
};

} // namespace quorvine::analytics
