/*
 * Builds the log text by prefixing the failure's message.
 */
#include "office_engine/opc/ole/cfbf_exception.h"

namespace quorvine::office_engine {

QString CfbfException::debugText() const
{
    return QStringLiteral("CfbfException: ") + message();
}

} // namespace quorvine::office_engine
