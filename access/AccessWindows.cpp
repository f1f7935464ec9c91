/*
 * Registers the two access windows as modal entries with the window registry. Each factory
 * captures the data module by reference, so the module must outlive any window the registry builds
 * from them.
 */
#include "AccessWindows.h"

#include "DmFitox.h"
#include "FmGestUte.h"
#include "FmSostPwd.h"
#include "ui/WindowRegistry.h"

namespace access {

void registerWindows(WindowRegistry &registry, TDmFitox &dm)
{
    using Kind = WindowRegistry::Kind;
    registry.add({QStringLiteral("FmGestUte"), Kind::Modal,
                  [&dm](QWidget *parent) { return new TFmGestUte(dm, parent); },
                  {QStringLiteral("GestUte1")}, QStringLiteral("Gestione Utenti"), {}, {}});
    registry.add({QStringLiteral("FmSostPwd"), Kind::Modal,
                  [&dm](QWidget *parent) { return new TFmSostPwd(dm, parent); },
                  {QStringLiteral("SostituzionePassword1")}, QString(), {}, {}});
}

} // namespace access
