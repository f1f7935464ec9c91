#pragma once

class TDmFitox;
class WindowRegistry;

namespace patients {

// The patient windows, and the quick patient dialog as the program's
// patient picker.
void registerWindows(WindowRegistry &registry, TDmFitox &dm);

} // namespace patients
