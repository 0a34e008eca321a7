/*
 * Turns a directory entry's object type into a fixed text that carries the enum's name as prefix.
 */
#include "office_engine/opc/ole/cfbf_directory_entry.h"

namespace quorvine::office_engine {

QString cfbfObjectTypeText(CfbfObjectType type)
{
    switch (type) {
    case CfbfObjectType::empty:
        return QStringLiteral("CfbfObjectType.empty");
    case CfbfObjectType::storage:
        return QStringLiteral("CfbfObjectType.storage");
    case CfbfObjectType::stream:
        return QStringLiteral("CfbfObjectType.stream");
    case CfbfObjectType::root:
        return QStringLiteral("CfbfObjectType.root");
    }
    // Reached only by a value that is none of the enumerators.
    return {};
}

} // namespace quorvine::office_engine
