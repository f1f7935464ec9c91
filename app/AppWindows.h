#pragma once

class TDmFitox;
class WindowRegistry;

namespace app {

// The main window's own commands: the calculator and the two documentation
// commands.
void registerWindows(WindowRegistry &registry, TDmFitox &dm);

} // namespace app
