#pragma once

#include "db/Dataset.h"
#include "db/Presentation.h"

#include <QDialog>
#include <QPointer>
#include <QStringList>
#include <QVariantMap>

#include <memory>

class FormPlacement;
class Transaction;

namespace Ui {
class TfrmRicerca;
}

// The one find-and-pick dialog: it runs a statement the caller hands it,
// shows the rows with the caller's presentation lists (titles, widths,
// hidden columns, sorting and searching definitions) in a grid with a
// seek-as-you-type box, and returns the values of the row the user picks.
// It knows nothing of any table and never writes.
//
// Calling order: create it; set the lists (setPresentation() from the
// data-module query of the table searched, or the single setters); pick the
// connection (setTransaction(); the knowledge base's by default); set a flag
// if needed; Execute(); when modalResult() is Ok read Results() by position.
// With no rows the dialog is never shown: the user gets one message and
// modalResult() stays None.
class TfrmRicerca : public QDialog
{
    Q_OBJECT

public:
    enum class ModalResult {
        None,   // no rows: the dialog was not shown (also before Execute)
        Ok,     // a row was chosen; Results() holds its values
        Cancel, // the user closed the dialog without choosing
    };

    // knowledgeBase: the transaction (and so the connection) used unless
    // setTransaction() picks another; lingua: the program's language code.
    TfrmRicerca(Transaction *knowledgeBase, int lingua, QWidget *parent = nullptr);
    ~TfrmRicerca() override;

    // --- presentation lists (column names in upper case, as in Presentation)
    // Copies the lists a search uses from a data-module query's presentation:
    // grid titles, ordering items, ordering and searching links, the
    // ordering item in force, visibility, widths; its BOOLEAN attributes are
    // held as ColumnAttributes. Column order (FieldsIndex), formats and the
    // other lists are not taken: Results() positions follow the statement.
    void setPresentation(const Presentation &source);
    QHash<QString, QString> &FieldsGridLabel() { return m_lists.gridLabels; }
    QList<Presentation::OrderingItem> &OrderingItems() { return m_lists.orderingItems; }
    QHash<QString, int> &OrderingLinks() { return m_lists.orderingLinks; }
    QHash<QString, QString> &SearchingLinks() { return m_lists.searchingLinks; }
    void setFieldsGridLabel(const QHash<QString, QString> &labels) { m_lists.gridLabels = labels; }
    void setOrderingItems(const QList<Presentation::OrderingItem> &items)
    {
        m_lists.orderingItems = items;
    }
    void setOrderingLinks(const QHash<QString, int> &links) { m_lists.orderingLinks = links; }
    void setSearchingLinks(const QHash<QString, QString> &links) { m_lists.searchingLinks = links; }
    void setOrderingItemNo(int itemNo) { m_lists.orderingItemNo = itemNo; }
    void setFieldsDisplayWidth(const QHash<QString, int> &widths)
    {
        m_lists.displayWidths = widths;
    }
    // Columns named in hidden are not shown (unless IgnoreFieldsVisible).
    void setFieldsVisible(const QSet<QString> &hidden) { m_lists.hidden = hidden; }
    // Accepted and held; the grid does not apply it.
    void setColumnAttributes(const QHash<QString, Presentation::BooleanColumn> &attributes)
    {
        m_lists.booleans = attributes;
    }

    // --- connection and flags
    void setTransaction(Transaction *transaction);
    Transaction *transaction() const { return m_transaction; }
    bool KeepSqlCase = false;         // run the statement and parameters as given
    bool IgnoreFieldsVisible = false; // show (and return) every column

    // --- the search
    // Runs the statement with its named parameters and shows the dialog
    // modally. Unless KeepSqlCase is set, the statement and every text
    // parameter are upper-cased first (letters a to z only). A DbError from
    // the engine reaches the caller and the dialog is not shown.
    void Execute(const QString &sql, const QVariantMap &params = {});
    // The first half of Execute: runs the statement and fills the list, but
    // does not show the dialog. False, after the no-rows message, when the
    // statement returned nothing. A caller that shows the dialog itself
    // (non-modally, or to time the list) starts here.
    bool openList(const QString &sql, const QVariantMap &params = {});
    ModalResult modalResult() const { return m_modalResult; }
    // The chosen row's values as text, one per shown column in grid order.
    QStringList &Results() { return m_results; }
    // The statement last run, after case handling.
    QString sqlText() const { return m_sql; }
    Dataset *IB_QryElenco() const { return m_query; }

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void chooseRow();
    Dataset *query();

    std::unique_ptr<Ui::TfrmRicerca> ui;
    FormPlacement *FmPlaceRicArt = nullptr;
    QPointer<Transaction> m_transaction;
    QPointer<Dataset> m_query;
    int m_lingua = 0;
    Presentation m_lists;
    QStringList m_results;
    QString m_sql;
    ModalResult m_modalResult = ModalResult::None;
};
