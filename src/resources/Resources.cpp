#include "resources/Resources.h"

#include <QtGlobal>

// Q_INIT_RESOURCE must be used outside any namespace.
static void initSkyrellResources()
{
    Q_INIT_RESOURCE(resources);
}

namespace skyrell {

void initResources()
{
    initSkyrellResources();
}

} // namespace skyrell
