#include "KnowledgeWindows.h"

#include "DmFitox.h"
#include "FmFarmaci.h"
#include "FmGestGruppi.h"
#include "FmGestPatologie.h"
#include "ui/WindowRegistry.h"

namespace knowledge {

void registerWindows(WindowRegistry &registry, TDmFitox &dm)
{
    // The remedy window: from the main window it lists every remedy (the
    // composer's pathology filter is dropped); the composer opens it by name
    // with its filter set.
    registry.add({QStringLiteral("FmFarmaci"), WindowRegistry::Kind::InFrame,
                  [&dm](QWidget *parent) { return new TFmFarmaci(dm, parent); },
                  {QStringLiteral("BtnFarm"), QStringLiteral("AnagFarm1")},
                  QStringLiteral("Gestione Farmaci"),
                  [&dm](QWidget *) { dm.Condivisi().PatologiaCorrente = 0; },
                  {}});
    // The two editors of the Editor menu: modal, made for each use.
    registry.add({QStringLiteral("FmGestPatologie"), WindowRegistry::Kind::Modal,
                  [&dm](QWidget *parent) { return new TFmGestPatologie(dm, parent); },
                  {QStringLiteral("GestionePatologie1")}, QStringLiteral("Gestione Patologie"),
                  {}, {}});
    registry.add({QStringLiteral("FmGestGruppi"), WindowRegistry::Kind::Modal,
                  [&dm](QWidget *parent) { return new TFmGestGruppi(dm, parent); },
                  {QStringLiteral("GestioneGruppi1")}, QStringLiteral("Gestione Gruppi"), {}, {}});
}

} // namespace knowledge
