// The folder's namespace shares its name with the C library's access(),
// which the test framework declares: the call is made from here, where that
// header is not included.
#include "AccessWindows.h"

void registerAccessWindows(WindowRegistry &registry, TDmFitox &dm)
{
    access::registerWindows(registry, dm);
}
