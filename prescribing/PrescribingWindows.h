#pragma once

class TDmFitox;
class WindowRegistry;

namespace prescribing {

// The pathology browser and prescription composer.
void registerWindows(WindowRegistry &registry, TDmFitox &dm);

} // namespace prescribing
