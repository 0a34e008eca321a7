/*
 * Works out whom to show as a flow's creator or updater; both functions gather an id and two names
 * and leave the choice to flowActor().
 */
#include "finance/ui/flows/flow_actor.h"

namespace quorvine::finance {

FlowActor flowActor(const std::optional<foundation::DomainId> &id, const QString &nickname, const QString &username)
{
    // Without an id the names are ignored.
    if (!id)
        return {QStringLiteral("SYSTEM"), QString()};
    const QString nick = nickname.trimmed();
    const QString user = username.trimmed();
    // Blank names are passed over: nickname "  " with username "li" gives "li", and two blanks
    // give the id.
    const QString value = !nick.isEmpty() ? nick : !user.isEmpty() ? user : id->value();
    return {value, user};
}

FlowActor flowCreator(const FinanceFlowDetails &flow)
{
    return flowActor(flow.operatorId, flow.operatorNickname, flow.operatorUsername);
}

FlowActor flowUpdater(const FinanceFlowDetails &flow)
{
    QString nickname = flow.updatedByNickname;
    QString username = flow.updatedByUsername;
    // The same person did both, so names missing from the update can come from the creator's.
    if (flow.updatedBy == flow.operatorId) {
        if (nickname.isEmpty())
            nickname = flow.operatorNickname;
        if (username.isEmpty())
            username = flow.operatorUsername;
    }
    return flowActor(flow.updatedBy, nickname, username);
}

} // namespace quorvine::finance
