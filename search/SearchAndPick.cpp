/*
 * Runs a whole search in one call. It builds the dialog on the knowledge-base transaction, applies
 * the request and executes it. It returns the chosen row's values, or nothing when no row was
 * chosen.
 */
#include "SearchAndPick.h"

#include "DmFitox.h"
#include "FrmRicerca.h"

#include <QPointer>
#include <QScopeGuard>

std::optional<QStringList> searchAndPick(TDmFitox &dm, QWidget *owner,
                                         const SearchRequest &request)
{
    // The owner may close while the dialog runs and free it with itself.
    QPointer<TfrmRicerca> frm = new TfrmRicerca(dm.IBTransaction(), dm.Lingua(), owner);
    // Deleting a null QPointer's data does nothing, so the guard also covers a dialog already
    // freed along with its owner.
    const auto freeIt = qScopeGuard([frm] { delete frm.data(); });
    prepareSearch(*frm, request);
    frm->Execute(request.sql, request.params);
    if (!frm || frm->modalResult() != TfrmRicerca::ModalResult::Ok)
        return std::nullopt;
    return frm->Results();
}

void prepareSearch(TfrmRicerca &frm, const SearchRequest &request)
{
    if (request.lists)
        frm.setPresentation(*request.lists);
    if (request.orderingItemNo)
        frm.setOrderingItemNo(*request.orderingItemNo);
    if (request.transaction)
        frm.setTransaction(request.transaction);
    frm.KeepSqlCase = request.keepSqlCase;
    frm.IgnoreFieldsVisible = request.ignoreFieldsVisible;
    frm.Results().clear();
}
