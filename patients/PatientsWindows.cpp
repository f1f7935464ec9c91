/*
 * Registers the two patient windows with the window registry and installs a picker that runs the
 * quick patient dialog. The registry window is top-level and opened from the BtnPaz button, with a
 * hook that puts its PagCtrlAnag tab widget back on the first page. The quick dialog is registered
 * as modal. The picker builds the same dialog itself, runs it and turns its selected code into a
 * patient number.
 */
#include "PatientsWindows.h"

#include "DmFitox.h"
#include "FmClienti.h"
#include "FmGestAnagrCli.h"
#include "Pickers.h"
#include "ui/WindowRegistry.h"

#include <QPointer>
#include <QTabWidget>

namespace patients {

namespace {

// The composer's patient picker is the quick patient dialog.
class QuickPatientPicker : public PatientPicker
{
public:
    explicit QuickPatientPicker(TDmFitox &dm)
        : m_dm(dm)
    {
    }

    std::optional<int> pickPatient(QWidget *parent) override
    {
        // QPointer goes null if the dialog is destroyed while exec() runs, for instance together
        // with its parent; that case is read as no choice.
        QPointer<TFmGestAnagrCli> dialog = new TFmGestAnagrCli(m_dm, parent);
        dialog->exec();
        if (!dialog)
            return std::nullopt;
        const QString code = dialog->CodAnagSelezionato();
        // The dialog has a parent, so without this delete it would stay alive until the parent is
        // destroyed.
        delete dialog;
        bool ok = false;
        const int number = code.toInt(&ok);
        // A code that is empty, not a number or "0" means no patient, so "123" gives 123 and "" or
        // "0" give nullopt.
        return ok && number != 0 ? std::optional<int>(number) : std::nullopt;
    }

private:
    TDmFitox &m_dm;
};

} // namespace

// The factories and the picker keep dm by reference, so dm must outlive every window and pick the
// registry makes from them.
void registerWindows(WindowRegistry &registry, TDmFitox &dm)
{
    // The patient registry: a window of its own, opened once; every opening
    // starts on the patient page.
    registry.add({QStringLiteral("FmClienti"),
                  WindowRegistry::Kind::TopLevel,
                  [&dm](QWidget *parent) { return new TFmClienti(dm, parent); },
                  {QStringLiteral("BtnPaz")},
                  QStringLiteral("Gestione Pazienti"),
                  [](QWidget *window) {
                      if (auto *pages
                          = window->findChild<QTabWidget *>(QStringLiteral("PagCtrlAnag")))
                          pages->setCurrentIndex(0);
                  },
                  {}});
    registry.add({QStringLiteral("FmGestAnagrCli"),
                  WindowRegistry::Kind::Modal,
                  [&dm](QWidget *parent) { return new TFmGestAnagrCli(dm, parent); },
                  {},
                  QString(),
                  {},
                  {}});
    registry.registerPicker<PatientPicker>(std::make_shared<QuickPatientPicker>(dm));
}

} // namespace patients
