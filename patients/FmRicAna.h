#pragma once

#include "SearchAndPick.h"
#include "db/Presentation.h"

#include <QDialog>
#include <QString>

#include <memory>

class QButtonGroup;
class TDmFitox;

namespace Ui {
class TFmRicAna;
}

// The small search behind the registry's Find: a text, what it is compared
// with (surname, town, first name or phone), and the patient picked from the
// matches the search dialog lists. Enter searches and Escape closes from any
// control. Without a pick the dialog stays open for another try.
//
// The caller creates it, runs exec() and, when it returns Accepted, reads
// CodiceTrovato.
class TFmRicAna : public QDialog
{
    Q_OBJECT

public:
    explicit TFmRicAna(TDmFitox &dm, QWidget *parent = nullptr);
    ~TFmRicAna() override;

    // CODANAG of the patient picked, as text; set together with Accepted.
    QString CodiceTrovato;

    // The criterion chosen (PatientSearch::Criterion).
    int criterio() const;
    void setCriterio(int criterion);

    // --- handlers, callable directly by tests
    // Lists the patients matching the text and, when one is picked, ends
    // the dialog with its code. The text is cleared afterwards.
    void BtnAttRicercaClick();
    // Escape closes; Enter searches when there is text. True when the key
    // was the dialog's.
    bool FormKeyDown(int key);

    void Traduci(int lingua);

    // What a search of this dialog asks of the search dialog for a criterion
    // and a text: the statement, on the prescription database, shown with
    // the patient query's lists ordered by surname. `lists` receives those
    // lists; the request points to it.
    static SearchRequest searchRequest(TDmFitox &dm, int criterion, const QString &text,
                                       Presentation &lists);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void FormCreate();

    std::unique_ptr<Ui::TFmRicAna> ui;
    TDmFitox &m_dm;
    QButtonGroup *m_criteri = nullptr;
};
