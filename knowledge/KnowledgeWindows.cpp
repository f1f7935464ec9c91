/*
 * Registers the two knowledge-base editors with the window registry. Each entry gives a name, the
 * modal kind, a factory that builds the window on the shared data module for a given parent, a
 * one-name list and a caption.
 */
#include "KnowledgeWindows.h"

#include "DmFitox.h"
#include "FmGestGruppi.h"
#include "FmGestPatologie.h"
#include "ui/WindowRegistry.h"

namespace knowledge {

// Both factories capture dm by reference, so the data module has to outlive every use of the
// registered entries.
void registerWindows(WindowRegistry &registry, TDmFitox &dm)
{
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
