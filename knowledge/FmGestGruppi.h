#pragma once

#include <QDialog>

#include <memory>

class Dataset;
class DbLineEdit;
class FormPlacement;
class QAbstractButton;
class TDmFitox;

namespace Ui {
class TFmGestGruppi;
}

// The editor of the two short code lists of the knowledge base: remedy
// groups (GRPFARM, first page) and diseases (MALATTIE, second page), each
// with new, edit, save and delete-or-abandon. It edits the data module's
// shared queries IB_GrpFarm and IB_Malattie; writes go through
// KnowledgeStore. The dialog is Italian in every language.
class TFmGestGruppi : public QDialog
{
    Q_OBJECT

public:
    explicit TFmGestGruppi(TDmFitox &dm, QWidget *parent = nullptr);
    ~TFmGestGruppi() override;

    // --- handlers, callable directly by tests
    // Opens the groups' query. Runs when the dialog is shown.
    void FormActivate();
    // False (the page stays) while either list is being edited.
    bool PgCtrlGruppiChanging();
    // After a page change: only the query of the page in front is open.
    void PgCtrlGruppiChange();
    void BtnFarm_NwClick();
    void BtnFarm_EdClick();
    void BtnFarm_SvClick();
    void BtnFarm_DelClick();
    void BtnMal_NwClick();
    void BtnMal_EdClick();
    void BtnMal_SvClick();
    void BtnMal_DelClick();
    // False, after the message, while a change is neither saved nor abandoned.
    bool FormCloseQuery();

    // --- routines
    void AbilitaGruppi();
    void AbilitaMalattie();

public slots:
    // Every way out (Escape, the frame's close box) asks FormCloseQuery.
    void reject() override;

protected:
    void showEvent(QShowEvent *event) override;

private:
    // One page: its query, key column, edit box, buttons and enabling routine.
    struct Page
    {
        Dataset *query;
        const char *key;
        DbLineEdit *edit;
        QAbstractButton *nuovo, *modifica, *salva, *cancella;
    };
    Page farm() const;
    Page mal() const;
    void nuovo(const Page &page);
    void modifica(const Page &page);
    void salva(const Page &page);
    void cancella(const Page &page);
    void abilita(const Page &page);
    // Opens a page's query on its whole table, in its initial order.
    void openList(Dataset *query, const char *table);

    std::unique_ptr<Ui::TFmGestGruppi> ui;
    TDmFitox &m_dm;
    FormPlacement *FmPlaceGrp = nullptr;
    bool m_activated = false;
};
