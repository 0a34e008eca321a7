#include "foundation/network/http_transport.h"

#include "foundation/platform/module_library.h"

namespace quorvine::foundation {

const NetworkLibrary *NetworkLibrary::get()
{
    static const NetworkLibrary *const library = loadModuleLibrary<NetworkLibrary>("Network");
    return library;
}

HttpSession *createHttpSession(QObject *parent)
{
    const NetworkLibrary *library = NetworkLibrary::get();
    return library ? library->createSession(parent) : nullptr;
}

} // namespace quorvine::foundation
