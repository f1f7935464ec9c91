#pragma once

// Values the remedy and pathology windows share with the main window: the
// filters each opens the other with, and the pathology window's reload guard.
struct SharedState
{
    int PatologiaCorrente = 0; // remedies of this pathology only, when 1 or more
    int FarmacoCorrente = 0;   // pathologies of this remedy only, when 1 or more
    bool NonRicaricare = false;
};
