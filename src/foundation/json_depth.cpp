/*
 * Tracks string and escape state byte by byte, so brackets inside JSON text do not count towards
 * the nesting. The scan stops at the first bracket that goes too deep.
 */
#include "foundation/json_depth.h"

namespace quorvine::foundation {

bool jsonNestedWithin(QByteArrayView bytes, int bound)
{
    int depth = 0;
    bool inString = false;
    bool escaped = false;
    for (const char character : bytes) {
        if (inString) {
            if (escaped)
                escaped = false;
            else if (character == '\\')
                escaped = true;
            else if (character == '"')
                inString = false;
        } else if (character == '"') {
            inString = true;
        } else if (character == '[' || character == '{') {
            // The bracket counts itself: with bound 1, the second bracket of "[[1]]" makes depth 2
            // and the answer false.
            if (++depth > bound)
                return false;
        } else if (character == ']' || character == '}') {
            --depth;
        }
    }
    return true;
}

} // namespace quorvine::foundation
