#include "AccessWindows.h"

#include "DmFitox.h"
#include "ui/WindowRegistry.h"

namespace access {

void registerWindows(WindowRegistry &registry, TDmFitox &dm)
{
    // Entries are added here as the windows of this folder are registered.
    (void)registry;
    (void)dm;
}

} // namespace access
