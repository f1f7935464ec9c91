#pragma once

class TDmFitox;
class WindowRegistry;

namespace knowledge {

// The knowledge base windows: remedies, groups and diseases, pathologies.
void registerWindows(WindowRegistry &registry, TDmFitox &dm);

} // namespace knowledge
