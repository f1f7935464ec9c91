#pragma once

#include "DmFitox.h"
#include "FmMain.h"

// Start-up steps for a main window that skips the language choice and logs
// in a test administrator at once.
inline TFmMain::Steps loggedInSteps(TDmFitox &dm)
{
    TFmMain::Steps steps;
    steps.selectLanguage = [] { return false; };
    steps.login = [&dm] {
        dm.setNomeUtente(QStringLiteral("Tester"));
        dm.setTipoUtente(1);
        return true;
    };
    steps.endProgram = [] {};
    return steps;
}
