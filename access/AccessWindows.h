#pragma once

class TDmFitox;
class WindowRegistry;

namespace access {

// User management and password change.
void registerWindows(WindowRegistry &registry, TDmFitox &dm);

} // namespace access
