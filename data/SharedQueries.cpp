/*
 * Holds one compile-time table describing all eighteen shared queries and hands it out through
 * sharedQueryTable. Each row is built by chaining SharedQueryRow's constexpr setters, each
 * returning a copy with one more field filled, so the array is constant-initialized and no code
 * runs at startup to build it. Two static asserts tie the table to the SharedQuery enum, one on
 * the row count and one on each row's position, so a caller can index the table directly by the
 * enum value.
 */
#include "SharedQueries.h"

#include <iterator>

namespace {

using Row = SharedQueryRow;
using Q = SharedQuery;
// Kb marks the first ten rows, IB_GrpFarm through IB_Cursor. The short aliases keep each row's
// opening on one line.
constexpr Row::Database Kb = Row::Database::Knowledge;
// Ric marks the eight rows from IB_Anag on, over ANAG, ANAMNESI, UTENTI, COMUNI, PROVINCE and
// V_PROVCOMU.
constexpr Row::Database Ric = Row::Database::Prescriptions;

// In ordered("COD_GRP DESCGRP", 1), the initial ordering is item 1, COD_GRP, and IB_Farmaci's 2
// selects DESCRIZIONE. IB_VistaPatFar lists column=expression pairs and starts with none. keyFrom
// statements alias the maximum as MaxCodTb, the default target, except IB_Anag, which aliases
// MaxCodCli and names that target. Four rows call cached, one per SharedCache value, while the
// rest keep CQ_GrpFarm with an empty cacheName. The QryGen and Cursor rows leave sql empty.
constexpr SharedQueryRow kRows[] = {
    // --- knowledge base
    Row(Q::IB_GrpFarm, "IB_GrpFarm", Kb, "SELECT *\nFROM GRPFARM")
        .edits("GRPFARM", "COD_GRP DESCGRP", "COD_GRP")
        .titles("COD_GRP=Cod.|DESCGRP=Descrizione")
        .withWidths("DESCGRP=500")
        .ordered("COD_GRP DESCGRP", 1)
        .keyFrom("Select max(COD_GRP) MaxCodTb from GRPFARM")
        .cached(SharedCache::CQ_GrpFarm, "CQ_GrpFarm", "COD_GRP", "DESCGRP"),

    Row(Q::IB_Farmaci, "IB_Farmaci", Kb, "SELECT *\nFROM FARMACI")
        .edits("FARMACI",
               "IDFARMACO DESCRIZIONE IDGRPFARMACO POSOLOGIA INDICAZIONE COMPOSIZIONE "
               "OSSERVAZIONI CODICE PREZZO PSICHE",
               "IDFARMACO")
        .titles("IDFARMACO=Id|DESCRIZIONE=Descrizione|IDGRPFARMACO=IdGrp|POSOLOGIA=Posologia|"
                "INDICAZIONE=indicazione|COMPOSIZIONE=Composizione|OSSERVAZIONI=Osservazioni|"
                "CODICE=Codice|PREZZO=Prezzo|PSICHE=Psiche")
        .withWidths("POSOLOGIA=137|DESCRIZIONE=600|IDFARMACO=30")
        .hiding("IDGRPFARMACO POSOLOGIA INDICAZIONE COMPOSIZIONE OSSERVAZIONI PSICHE")
        .ordered("IDFARMACO DESCRIZIONE IDGRPFARMACO CODICE PREZZO", 2)
        .inGridOrder("IDFARMACO CODICE DESCRIZIONE IDGRPFARMACO POSOLOGIA INDICAZIONE "
                     "COMPOSIZIONE OSSERVAZIONI PSICHE PREZZO")
        .upper("CODICE")
        .formatted("PREZZO=#,##0.00")
        .keyFrom("Select max(IDFARMACO) MaxCodTb from FARMACI"),

    Row(Q::IB_Malattie, "IB_Malattie", Kb, "SELECT *\nFROM MALATTIE")
        .edits("MALATTIE", "COD_MAL DESCMAL", "COD_MAL")
        .titles("COD_MAL=Cod.|DESCMAL=Descrizione")
        .withWidths("DESCMAL=500")
        .ordered("COD_MAL DESCMAL", 0)
        .keyFrom("Select max(COD_MAL) MaxCodTb from MALATTIE")
        .cached(SharedCache::CQ_Malattie, "CQ_Malattie", "COD_MAL", "DESCMAL"),

    Row(Q::IB_Patologie, "IB_Patologie", Kb, "SELECT *\nFROM PATOLOGIE")
        .edits("PATOLOGIE", "IDPATOLOGIA DESCRIZIONE IDMALATTIA", "IDPATOLOGIA")
        .titles("IDPATOLOGIA=Id|DESCRIZIONE=Descrizione|IDMALATTIA=Id_Mal")
        .withWidths("DESCRIZIONE=450|IDMALATTIA=60|IDPATOLOGIA=50")
        .hiding("IDMALATTIA IDPATOLOGIA")
        .ordered("IDPATOLOGIA DESCRIZIONE IDMALATTIA", 2)
        .keyFrom("Select max(IDPATOLOGIA) MaxCodTb from PATOLOGIE")
        .cached(SharedCache::CQ_Patologie, "CQ_Patologie", "IDPATOLOGIA", "DESCRIZIONE"),

    // The remedies of a pathology. Orderings are qualified by the statement's
    // own aliases: once a table has an alias the engine no longer accepts
    // its name as a qualifier.
    Row(Q::IB_VistaPatFar, "IB_VistaPatFar", Kb,
        "select a.*, b.* from tb_patfar a\n"
        "left join farmaci b on a.cod_far = b.idfarmaco\n"
        "where cod_pat = :CodPat")
        .withParams("CodPat=0")
        .edits("TB_PATFAR", "ID_PATFAR COD_PAT COD_FAR", "ID_PATFAR")
        .hiding("IDFARMACO IDGRPFARMACO POSOLOGIA INDICAZIONE COMPOSIZIONE OSSERVAZIONI PSICHE "
                "CODICE PREZZO")
        .ordered("ID_PATFAR=A.ID_PATFAR COD_PAT=A.COD_PAT COD_FAR=A.COD_FAR "
                 "IDFARMACO=B.IDFARMACO DESCRIZIONE=B.DESCRIZIONE IDGRPFARMACO=B.IDGRPFARMACO "
                 "CODICE=B.CODICE PREZZO=B.PREZZO",
                 0)
        .keyFrom("Select max(ID_PATFAR) MaxCodTb from TB_PATFAR"),

    Row(Q::IB_Prescr, "IB_Prescr", Kb, "SELECT *\nFROM PRESCRIZ")
        .edits("PRESCRIZ", "COD_PRESC DES_PRESC", "COD_PRESC")
        .titles("COD_PRESC=Cod.|DES_PRESC=Prescrizione")
        .withWidths("COD_PRESC=50|DES_PRESC=800")
        .ordered("COD_PRESC DES_PRESC", 2)
        .keyFrom("Select max(COD_PRESC) MaxCodTb from PRESCRIZ"),

    Row(Q::IB_PatPres, "IB_PatPres", Kb, "SELECT *\nFROM PATPRES")
        .edits("PATPRES", "ID_PP COD_PAT COD_PRE COD_ORD", "ID_PP")
        .ordered("ID_PP COD_PAT COD_PRE COD_ORD", 0)
        .keyFrom("Select max(ID_PP) MaxCodTb from PATPRES"),

    // The phrases of a pathology, in their order.
    Row(Q::IB_VistaPrescriz, "IB_VistaPrescriz", Kb,
        "SELECT A.*, B.*, C.* FROM PATPRES A\n"
        "LEFT JOIN PATOLOGIE B ON A.COD_PAT = B.IDPATOLOGIA\n"
        "LEFT JOIN PRESCRIZ C ON A.COD_PRE = C.COD_PRESC\n"
        "WHERE COD_PAT = :CodPatol\n"
        "order by a.cod_ord")
        .readOnlyRows(),

    Row(Q::IB_QryGen, "IB_QryGen", Kb),
    Row(Q::IB_Cursor, "IB_Cursor", Kb).readOnlyRows(),

    // --- prescription database
    Row(Q::IB_Anag, "IB_Anag", Ric, "SELECT *\nFROM ANAG")
        .edits("ANAG",
               "CODANAG COGNOME NOME INDIRIZZO CAP LOCALITA PROVINCIA TELEFONO CELLULARE FAX "
               "E_MAIL DATANASC NOTE COMPL PARTICOLARE CODFISC TERAPISTA COMECONO",
               "CODANAG")
        .titles("CODANAG=Cod.|COGNOME=Cognome|NOME=Nome|INDIRIZZO=Indirizzo|CAP=CAP|"
                "LOCALITA=Località|PROVINCIA=Prov|TELEFONO=Tel.|CELLULARE=Cell.|E_MAIL=Email|"
                "DATANASC=Data Nasc.|NOTE=note")
        .withWidths("CODANAG=1")
        .hiding("FAX COMPL PARTICOLARE CODFISC TERAPISTA COMECONO")
        .ordered("CODANAG COGNOME NOME INDIRIZZO CAP LOCALITA PROVINCIA TELEFONO CELLULARE "
                 "E_MAIL DATANASC",
                 2)
        .keyFrom("Select max(CODANAG) MaxCodCli from ANAG", Row::KeyInto::MaxCodCli),

    Row(Q::IB_Anamnesi, "IB_Anamnesi", Ric, "SELECT *\nFROM ANAMNESI")
        .edits("ANAMNESI", "IDTERAPIA IDPAZIENTE PATOLOGIA TERAPIA ALTRO DATATERAPIA NR_TERAPIA",
               "IDTERAPIA")
        .titles("IDTERAPIA=Id|IDPAZIENTE=Paz.|PATOLOGIA=Patologia|TERAPIA=Terapia|ALTRO=Altro|"
                "DATATERAPIA=Data Terap.|NR_TERAPIA=Nr.Ter.")
        .withWidths("IDTERAPIA=35|IDPAZIENTE=45|TERAPIA=600|PATOLOGIA=200|ALTRO=600|"
                    "DATATERAPIA=90|NR_TERAPIA=60")
        .hiding("IDTERAPIA IDPAZIENTE NR_TERAPIA")
        .ordered("IDTERAPIA IDPAZIENTE PATOLOGIA DATATERAPIA NR_TERAPIA", 0)
        .keyFrom("Select max(IDTERAPIA) MaxCodTb from ANAMNESI"),

    // Every column but the policy text, which the program never writes.
    Row(Q::IB_Utenti, "IB_Utenti", Ric, "SELECT *\nFROM UTENTI")
        .edits("UTENTI", "COD_UTE RAG_SOC TIPO_UTE PASSW INDIR CITTA PROV CAP TEL CELL E_MAIL ATTIVO",
               "COD_UTE")
        .titles("COD_UTE=Cod.|RAG_SOC=Ragione Sociale|TIPO_UTE=Tipo U.",
                "ATTIVO=Attivo|STRPOLICY=Encripted Policy")
        .withWidths("COD_UTE=50|RAG_SOC=200")
        .hiding("PASSW INDIR CITTA PROV CAP TEL CELL E_MAIL")
        .showing("TIPO_UTE")
        .ordered("COD_UTE RAG_SOC TIPO_UTE ATTIVO", 2)
        .boolean("ATTIVO=1/0"),

    Row(Q::IB_Comuni, "IB_Comuni", Ric, "SELECT *\nFROM COMUNI")
        .edits("COMUNI", "ID_COM COD_COM DES_COM PROV CODFISC CODISTCOM", "ID_COM")
        .titles("CODFISC=Cod. Fisc.|CODISTCOM=Istat", "ID_COM=Cod.|COD_COM=CAP|DES_COM=Comune|PROV=Prov.")
        .ordered("ID_COM COD_COM DES_COM PROV CODFISC CODISTCOM", 3),

    Row(Q::IB_Prov, "IB_Prov", Ric, "SELECT *\nFROM PROVINCE")
        .edits("PROVINCE", "COD_PROV DES_PROV", "COD_PROV")
        .titles("COD_PROV=Sigla|DES_PROV=Provincia")
        .ordered("COD_PROV DES_PROV", 2)
        .centering("COD_PROV")
        .cached(SharedCache::CQ_Prov, "CQ_Prov", "COD_PROV", "DES_PROV"),

    // Provinces with their towns; rows of the view are addressed by the
    // engine's row identifier.
    Row(Q::IB_VistaComu, "IB_VistaComu", Ric, "SELECT *\nFROM V_PROVCOMU")
        .edits("V_PROVCOMU", "COD_PROV DES_PROV COD_COM DES_COM PROV CODFISC CODISTCOM", "DB_KEY")
        .titles("COD_PROV=Prov|DES_PROV=Provincia|COD_COM=CAP|DES_COM=Comune|CODFISC=Cod. Fisc.")
        .withWidths("DES_COM=230")
        .hiding("PROV CODISTCOM DB_KEY")
        .ordered("COD_PROV DES_PROV COD_COM DES_COM PROV CODFISC CODISTCOM", 4),

    Row(Q::IB_QryGen1, "IB_QryGen1", Ric),
    Row(Q::IB_Cursor1, "IB_Cursor1", Ric).readOnlyRows(),
};

// Stops the build when a SharedQuery value is added or removed without a matching row. The enum
// currently yields 18 (IB_Cursor1 is 17, plus one).
static_assert(std::size(kRows) == kSharedQueryCount, "one row for every shared query");

// Checks that row i carries the SharedQuery whose value is i, so
// sharedQueryTable()[std::size_t(q)] is q's row. Swapping two rows keeps the count right and
// passes the size check, but fails here.
constexpr bool inEnumOrder()
{
    for (std::size_t i = 0; i < std::size(kRows); ++i) {
        // Casting the enum gives its position in the declaration, since SharedQuery assigns no
        // values of its own.
        if (std::size_t(kRows[i].id) != i)
            return false;
    }
    return true;
}
// The compiler evaluates this, so a misplaced row stops the build instead of serving the wrong
// query at run time.
static_assert(inEnumOrder(), "rows in the order of SharedQuery");

} // namespace

// Returns the first of kSharedQueryCount rows in a static array, so the pointer stays valid for
// the whole run. Callers index it with std::size_t(SharedQuery), and any index at or past
// kSharedQueryCount reads beyond the array.
const SharedQueryRow *sharedQueryTable()
{
    return kRows;
}
