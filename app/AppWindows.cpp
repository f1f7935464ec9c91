/*
 * Registers the main window's own commands in the window registry. The calculator is a modal
 * window that the registry builds on demand. The documentation page and the manual are commands
 * that read the program directory, the report directory and the language from dm at each use, then
 * open the file through the desktop service. dm is captured by reference, so it must outlive these
 * entries.
 */
#include "AppWindows.h"

#include "Calcolatrice.h"
#include "DmFitox.h"
#include "Documentazione.h"
#include "ui/DesktopService.h"
#include "ui/WindowRegistry.h"

#include <QUrl>

namespace app {

void registerWindows(WindowRegistry &registry, TDmFitox &dm)
{
    using Kind = WindowRegistry::Kind;
    registry.add({QStringLiteral("Calcolatrice"), Kind::Modal,
                  [](QWidget *parent) { return new TCalcolatrice(parent); },
                  {QStringLiteral("Calcolatrice1")}, QString(), {}, {}});

    // The URL is handed to DesktopService as a string, and its boolean result tells
    // ApriDocumentazione and ApriIstruzioni whether some program took the file.
    const auto openUrl = [](const QUrl &url) {
        return DesktopService::instance().openUrl(url.toString());
    };
    registry.add({QStringLiteral("Documentazione"), Kind::Command, {},
                  {QStringLiteral("Documentazione1")}, QString(), {},
                  [&dm, openUrl](QWidget *) { ApriDocumentazione(dm.DirPrg(), dm.Lingua(), openUrl); }});
    registry.add({QStringLiteral("Istruzioni"), Kind::Command, {},
                  {QStringLiteral("Istruzioni1")}, QString(), {},
                  [&dm, openUrl](QWidget *) { ApriIstruzioni(dm.DirReport(), dm.Lingua(), openUrl); }});
}

} // namespace app
