#include "PrescribingWindows.h"

#include "DmFitox.h"
#include "FmPatologie.h"
#include "ui/WindowRegistry.h"

namespace prescribing {

void registerWindows(WindowRegistry &registry, TDmFitox &dm)
{
    registry.add({QStringLiteral("FmPatologie"), WindowRegistry::Kind::InFrame,
                  [&dm](QWidget *parent) { return new TFmPatologie(dm, parent); },
                  {QStringLiteral("BtnPato"), QStringLiteral("Patologie1")},
                  QStringLiteral("Gestione Patologie"),
                  [&dm](QWidget *) {
                      // Opened from the main window it shows every pathology
                      // and loads its lists again when activated.
                      dm.Condivisi().FarmacoCorrente = 0;
                      dm.Condivisi().NonRicaricare = false;
                  },
                  {}});
}

} // namespace prescribing
