#pragma once

#include <QString>
#include <QStringList>
#include <QVariantMap>

#include <optional>

class Presentation;
class QWidget;
class TDmFitox;
class TfrmRicerca;
class Transaction;

// One find-and-pick from start to end, in the search dialog's calling order:
// the dialog is made owned by the caller's window, given the lists, the
// connection and the flags, run, read and freed before the call returns,
// also when an error passes.
struct SearchRequest
{
    QString sql;
    QVariantMap params;
    // The presentation lists of the data-module query of the table searched;
    // none: every column under its own name, in the statement's order.
    const Presentation *lists = nullptr;
    // The ordering item in force, when not the one of the lists.
    std::optional<int> orderingItemNo;
    // The connection searched; none: the knowledge base.
    Transaction *transaction = nullptr;
    bool keepSqlCase = false;         // the statement and parameters as given
    bool ignoreFieldsVisible = false; // every column shown and returned
};

// The picked row's values as text, one per shown column in grid order;
// nothing when the user picked none (or there was no row to pick).
std::optional<QStringList> searchAndPick(TDmFitox &dm, QWidget *owner,
                                         const SearchRequest &request);

// The set-up part of searchAndPick: the lists, the connection and the flags
// of the request given to a dialog, which is not run.
void prepareSearch(TfrmRicerca &frm, const SearchRequest &request);
