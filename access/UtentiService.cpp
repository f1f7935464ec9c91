/*
 * Carries out the user writes behind the dialogs on the data module's shared datasets. NuovoUtente
 * gets the next code from NuovoCodice before reopening IB_Utenti, because NuovoCodice closes
 * IB_Utenti. Salva and Cancella act on whatever row IB_Utenti currently holds, inside
 * IBTransaction1.
 */
#include "UtentiService.h"

#include "DmFitox.h"
#include "crypto/PasswordDigest.h"
#include "db/Dataset.h"
#include "db/DbError.h"
#include "db/Transaction.h"
#include "text/TextRules.h"

QString UtentiService::digest(const QString &password)
{
    return PasswordDigest::digest(password);
}

void UtentiService::SostituisciPassword(TDmFitox &dm,
                                        const QString &codUte,
                                        const QString &password)
{
    const QString hash = digest(password);
    // Both values travel as parameters; an empty code matches nobody.
    const QVariant code = codUte.isEmpty() ? QVariant() : QVariant(codUte);
    // The general query is closed before the update runs.
    dm.IB_QryGen1()->close();
    dm.IBTransaction1()->run([&] {
        Dataset::execute(dm.IB_Ricettario(),
                         QStringLiteral("UPDATE UTENTI SET PASSW = :Passw WHERE COD_UTE = :CodUte"),
                         {{QStringLiteral("Passw"), hash}, {QStringLiteral("CodUte"), code}});
    });
}

int UtentiService::NuovoCodice(TDmFitox &dm)
{
    // Read through the general cursor: the users query sorts what it opens,
    // and an aggregate cannot be sorted by a column.
    dm.IB_Utenti()->close();
    Dataset *c = dm.IB_Cursor1();
    c->close();
    c->setSql(QStringLiteral("Select max(Cod_Ute) MaxCod from Utenti"));
    c->open();
    // With codes 1, 2 and 7 the result is 8. On an empty table the maximum is null, reads as 0,
    // and gives 1.
    const int highest = c->isEmpty() ? 0 : c->value(QStringLiteral("MaxCod")).toInt();
    c->close();
    return highest + 1;
}

void UtentiService::NuovoUtente(TDmFitox &dm)
{
    const int code = NuovoCodice(dm);
    Dataset *u = dm.IB_Utenti();
    u->setSql(QStringLiteral("Select * from Utenti"));
    u->open();
    u->insert();
    u->setValue(QStringLiteral("COD_UTE"), code);
}

bool UtentiService::isSupervisor(const QString &name)
{
    QString compact;
    // For example " Super visor " compacts to "Supervisor" before the upper-case comparison.
    for (const QChar c : name) {
        if (!c.isSpace())
            compact += c;
    }
    return TextRules::upperAZ(compact) == QLatin1String("SUPERVISOR");
}

UtentiService::Esito UtentiService::Salva(TDmFitox &dm)
{
    Dataset *u = dm.IB_Utenti();
    if (!u->isEditing())
        return Esito::Done;
    const auto empty
        = [u](const char *column) { return u->text(QLatin1String(column)).trimmed().isEmpty(); };
    if (empty("PASSW") || empty("TIPO_UTE"))
        return Esito::MissingRequired;
    dm.IBTransaction1()->run([u] { u->applyUpdates(); });
    return Esito::Done;
}

UtentiService::Esito UtentiService::Cancella(TDmFitox &dm)
{
    Dataset *u = dm.IB_Utenti();
    // The check reads RAG_SOC of the current row before anything is deleted.
    if (isSupervisor(u->text(QStringLiteral("RAG_SOC"))))
        return Esito::Refused;
    dm.IBTransaction1()->run([u] {
        // The row is removed and the change applied within the same transaction run.
        u->deleteRow();
        u->applyUpdates();
    });
    return Esito::Done;
}
