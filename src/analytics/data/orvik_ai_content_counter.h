#pragma once

#include <QCoroTask>

namespace quorvine::analytics {

//! Where the number of project users without AI content is read. The users
//! repository answers it; the workspace's badge only needs this.
class OrvikAiContentCounter
{
public:
    virtual ~OrvikAiContentCounter();

    //! The integer `missing_users` of the AI content summary.
    virtual QCoro::Task<qint64> missingAiContentUsers() = 0;
};

} // namespace quorvine::analytics
