/*
 * Holds the helpers the patient windows share: binding line edits to columns, styling boxes, and
 * the town lookup. The lookup runs searchAndPick on the town view's own lists, and the chosen town
 * is then written back into the patient row.
 */
#include "PatientForms.h"

#include "DmFitox.h"
#include "SearchAndPick.h"
#include "db/Dataset.h"
#include "dbwidgets/DbLineEdit.h"

namespace PatientForms {

void bindBoxes(Dataset *anag, std::initializer_list<BoundBox> boxes)
{
    for (const BoundBox &b : boxes)
        b.box->setDataField(anag, QLatin1String(b.column));
}

void showCodeBox(DbLineEdit *box, const char *tint)
{
    box->setAlwaysReadOnly(true);
    box->setStyleSheet(QStringLiteral("background-color: %1;").arg(QLatin1String(tint)));
}

void showAsLink(QLineEdit *box, const char *colour)
{
    box->setStyleSheet(QStringLiteral("color: %1;").arg(QLatin1String(colour)));
    QFont underlined = box->font();
    underlined.setUnderline(true);
    box->setFont(underlined);
}

std::optional<QStringList> cercaLocalita(TDmFitox &dm, QWidget *owner, const QString &sql,
                                         const QVariantMap &params)
{
    SearchRequest request;
    request.sql = sql;
    request.params = params;
    // The request points at the view's lists themselves, not at a copy.
    request.lists = &dm.IB_VistaComu()->presentation();
    request.orderingItemNo = 4; // the town's name
    request.transaction = dm.IBTransaction1();
    return searchAndPick(dm, owner, request);
}

void scriviLocalita(Dataset *anag, const QStringList &town)
{
    // Value 1, the province's name, is not stored. A missing value comes back as an empty string
    // and is therefore stored as NULL.
    anag->setValue(QStringLiteral("PROVINCIA"), textOrNull(town.value(0)));
    anag->setValue(QStringLiteral("CAP"), textOrNull(town.value(2)));
    anag->setValue(QStringLiteral("LOCALITA"), textOrNull(town.value(3)));
}

} // namespace PatientForms
