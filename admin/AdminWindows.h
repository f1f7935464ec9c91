#pragma once

class TDmFitox;
class WindowRegistry;

namespace admin {

// The administration windows and commands of the Servizi and Help menus.
void registerWindows(WindowRegistry &registry, TDmFitox &dm);

} // namespace admin
