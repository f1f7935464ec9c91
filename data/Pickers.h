#pragma once

#include <optional>

class QWidget;

// Windows that pick something for another feature answer through one of
// these interfaces. The feature that owns the window registers its
// implementation in the window registry (registerPicker); the feature that
// needs the pick asks the registry for it, and never includes the window.

// Chooses the patient of a prescription (the quick patient dialog).
class PatientPicker
{
public:
    virtual ~PatientPicker() = default;
    // Lets the user choose a patient, modally over `parent`: the CODANAG of
    // the patient chosen, or nothing when the user chose none (cancelled,
    // closed, or the dialog could not open).
    virtual std::optional<int> pickPatient(QWidget *parent) = 0;
};
