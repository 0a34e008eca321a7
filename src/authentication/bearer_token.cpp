/*
 * Tests the form of a token's text, not whether a service would accept it.
 */
#include "authentication/bearer_token.h"

#include <algorithm>

namespace quorvine::authentication {

bool isWellFormedBearerToken(const QString &token)
{
    // The empty test is needed because none_of is true for an empty range.
    return !token.isEmpty() && std::none_of(token.cbegin(), token.cend(), [](QChar ch) { return ch.isSpace(); });
}

} // namespace quorvine::authentication
