/*
 * Registers with a window registry the two modal administration dialogs and five database
 * commands, each under a name, a kind, a factory or runner, and the command names that trigger it.
 * The data module is captured by reference in the lambdas, so it must outlive the registry's
 * entries. The commands share one table of name, command and member-function pointer, and the loop
 * turns each row into a Command entry.
 */
#include "AdminWindows.h"

#include "AboutBox.h"
#include "ComandiDatabase.h"
#include "FmDatiDitta.h"
#include "ui/WindowRegistry.h"

namespace admin {

void registerWindows(WindowRegistry &registry, TDmFitox &dm)
{
    using Kind = WindowRegistry::Kind;
    registry.add({QStringLiteral("AboutBox"), Kind::Modal,
                  [](QWidget *parent) { return new TAboutBox(parent); },
                  {QStringLiteral("About1")}, QString(), {}, {}});
    registry.add({QStringLiteral("FmDatiDitta"), Kind::Modal,
                  [&dm](QWidget *parent) { return new TFmDatiDitta(dm, parent); },
                  {QStringLiteral("DatiAzienda1")}, QStringLiteral("Gestione Dati Azienda"), {},
                  {}});

    // The database commands have no window of their own.
    const struct
    {
        const char *name;
        const char *command;
        // This is the ComandiDatabase method that the entry runs.
        void (ComandiDatabase::*run)();
    } commands[] = {
        {"EsportazioneAnagrafiche", "EsportazioneAnagrafiche1",
         &ComandiDatabase::EsportazioneAnagrafiche1},
        {"ImportazioneAnagrafiche", "ImportazioneAnagrafiche1",
         &ComandiDatabase::ImportazioneAnagrafiche1},
        {"ImportazioneAggDatabase", "ImportazioneAggDatabase1",
         &ComandiDatabase::ImportazioneAggDatabase1},
        {"UtilizzoSupportoEsterno", "UtilizzoSupportoEsterno1",
         &ComandiDatabase::UtilizzoSupportoEsterno1},
        {"PosizioneDatabase", "Database1", &ComandiDatabase::Database1},
    };
    for (const auto &c : commands) {
        // run is copied out of the table so that the lambda holds the member pointer itself. The
        // table is local and is gone once this function returns.
        const auto run = c.run;
        registry.add({QLatin1String(c.name), Kind::Command, {}, {QLatin1String(c.command)},
                      QString(), {}, [&dm, run](QWidget *parent) {
                          // Each run builds a fresh ComandiDatabase on the stack for the given
                          // parent, so nothing is kept between runs.
                          ComandiDatabase commands(dm, parent);
                          (commands.*run)();
                      }});
    }
}

} // namespace admin
