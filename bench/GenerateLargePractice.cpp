// Lays out a practice folder with a knowledge base and a prescription
// database the size of a long-running practice, for the data-layer
// benchmarks:
//
//   knowledge base   50 groups, 5,000 remedies with about 20 KB of RTF each,
//                    200 diseases, 3,000 pathologies, 6,000 phrases,
//                    30,000 phrase links (10 per pathology), 15,000 remedy links
//   prescriptions    100,000 patients, 1,000,000 history rows over about
//                    400,000 prescription numbers (1 to 4 rows each)
//
// usage: generate_large_practice DIR
//
// The folder is made by scripts/make-practice.sh (empty databases plus the
// Italian towns), then filled through prepared positional INSERTs, bound
// per row with typed values, inside a few large transactions. DIR/Dati/.large-done
// marks a finished generation: a second run with it present does nothing.
// A run that stopped half way (DIR/Dati/.large-started still present) is
// thrown away and made again; a folder holding some other practice is refused.
//
// The same content comes out of every run: the random numbers have a fixed seed.
#include <QCoreApplication>
#include <QDate>
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QStandardPaths>
#include <QStringList>
#include <QVariant>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <random>
#include <stdexcept>
#include <vector>

namespace {

// Fills the empty practice that make-practice.sh lays down with generated rows, so the data-layer
// benchmarks have a large knowledge base and prescription database to work on. run decides from
// the marker files whether to do nothing, start again or refuse, then runs make-practice, switches
// forced writes off and hands one connection per database to a Generator. knowledgeBase and
// prescriptions fill the tables in a fixed order through insert, which batches rows into
// transactions; prescriptions also switches the plain indexes off around the load and rebuilds
// them. All values come from one seeded random engine per Generator, so the content depends on the
// exact order of the draws.
constexpr int kGroups = 50;
constexpr int kRemedies = 5000;
constexpr int kDiseases = 200;
constexpr int kPathologies = 3000;
constexpr int kPhrases = 6000;
constexpr int kPhrasesPerPathology = 10; // 30,000 PATPRES rows
constexpr int kRemediesPerPathology = 5; // 15,000 TB_PATFAR rows
constexpr int kPatients = 100000;
constexpr int kHistoryRows = 1000000;
// insert commits after this many rows: the 1,000,000 history rows go in 20 transactions, the
// 100,000 patients in 2, and every smaller table in one.
constexpr int kRowsPerTransaction = 50000;
constexpr int kRtfBytesPerColumn = 4000; // five columns: about 20 KB per remedy

const char *const kWords[] = {
    "estratto", "secco",    "tintura",  "madre",     "gocce",    "capsule",   "tisana",
    "infuso",   "decotto",  "radice",   "foglie",    "fiori",    "corteccia", "semi",
    "pianta",   "fresca",   "titolato", "principi",  "attivi",   "azione",    "calmante",
    "digestiva", "depurativa", "diuretica", "tonica", "lenitiva", "protettiva", "equilibrante",
    "mattino",  "sera",     "pasti",    "acqua",     "tiepida",  "cucchiaino", "settimane",
    "ciclo",    "pausa",    "bambini",  "adulti",    "gravidanza", "allattamento", "dosaggio",
    "sostiene", "favorisce", "riduce",  "migliora",  "contrasta", "accompagna", "stagione",
    "difese",   "sonno",    "stress",   "circolazione", "fegato", "stomaco", "intestino",
};
const char *const kPlants[] = {
    "Echinacea", "Camomilla", "Valeriana", "Passiflora", "Melissa",  "Tarassaco", "Carciofo",
    "Biancospino", "Ginkgo",  "Iperico",   "Calendula",  "Malva",    "Liquirizia", "Menta",
    "Salvia",    "Timo",      "Rosmarino", "Ortica",     "Equiseto", "Betulla",   "Mirtillo",
    "Ribes",     "Rodiola",   "Ginseng",   "Eleuterococco", "Curcuma", "Zenzero", "Finocchio",
    "Anice",     "Lavanda",   "Tiglio",    "Escolzia",   "Griffonia", "Uncaria",  "Artiglio",
    "Boswellia", "Cardo",     "Desmodio",  "Fumaria",    "Gramigna",
};
const char *const kForms[] = {"T.M.", "estratto secco", "olio essenziale", "macerato glicerico",
                              "capsule", "tisana", "gemmoderivato", "sciroppo"};
const char *const kSurnames[] = {
    "Rossi",    "Russo",    "Ferrari",  "Esposito", "Bianchi",  "Romano",   "Colombo",  "Ricci",
    "Marino",   "Greco",    "Bruno",    "Gallo",    "Conti",    "De Luca",  "Mancini",  "Costa",
    "Giordano", "Rizzo",    "Lombardi", "Moretti",  "Barbieri", "Fontana",  "Santoro",  "Mariani",
    "Rinaldi",  "Caruso",   "Ferrara",  "Galli",    "Martini",  "Leone",    "Longo",    "Gentile",
    "Martinelli", "Vitale", "Lombardo", "Serra",    "Coppola",  "De Santis", "D'Angelo", "Marchetti",
    "Parisi",   "Villa",    "Conte",    "Ferraro",  "Ferri",    "Fabbri",   "Bianco",   "Marini",
    "Grasso",   "Valentini", "Messina", "Sala",     "De Angelis", "Gatti",  "Pellegrini", "Palumbo",
    "Sanna",    "Farina",   "Rizzi",    "Monti",    "Cattaneo", "Morelli",  "Amato",    "Silvestri",
};
const char *const kNames[] = {
    "Giulia",  "Marco",    "Francesca", "Luca",    "Chiara",  "Alessandro", "Sara",    "Andrea",
    "Martina", "Matteo",   "Valentina", "Lorenzo", "Elena",   "Davide",     "Federica", "Simone",
    "Alessia", "Giorgio",  "Silvia",    "Paolo",   "Laura",   "Stefano",    "Anna",    "Roberto",
    "Paola",   "Francesco", "Elisa",    "Giuseppe", "Marta",  "Antonio",    "Cristina", "Nicola",
    "Barbara", "Riccardo", "Monica",    "Fabio",   "Roberta", "Massimo",    "Ilaria",  "Daniele",
};
const char *const kStreets[] = {"Via Roma", "Via Garibaldi", "Via Mazzini", "Corso Italia",
                                "Via Verdi", "Piazza della Repubblica", "Via Dante",
                                "Viale Europa", "Via Cavour", "Via XX Settembre",
                                "Via dei Mille", "Via Manzoni"};
const char *const kTherapists[] = {"Dott.ssa Elena Neri", "Dott. Paolo Serra",
                                   "Dott.ssa Laura Bianchi", "Dott. Marco Fabbri"};
// The last entry is null, so any(kSources) gives no source for about one patient in six, and
// COMECONO is then bound as NULL.
const char *const kSources[] = {"Passaparola", "Farmacia", "Internet", "Medico di base",
                                "Volantino", nullptr};
const char *const kDoses[] = {"30 gocce 3 volte al giorno", "1 capsula al mattino",
                              "1 tazza la sera", "2 compresse dopo i pasti",
                              "20 gocce in poca acqua prima dei pasti",
                              "1 cucchiaino in acqua tiepida 2 volte al giorno"};

// Length of a fixed array as an int, for the modulo arithmetic on ids, e.g. count(kPlants) is 40.
template<typename T, size_t N>
constexpr int count(const T (&)[N])
{
    return int(N);
}

class Failure : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

// Prefers the engine's own message and falls back to the driver's text; the Failure reaches main,
// which prints it and exits with 1.
[[noreturn]] void fail(const QString &what, const QSqlError &e)
{
    throw Failure((what + QStringLiteral(": ") + (e.databaseText().isEmpty() ? e.text() : e.databaseText()))
                      .toStdString());
}

void say(const QString &text)
{
    std::printf("%s\n", qPrintable(text));
    std::fflush(stdout);
}

// Milliseconds to seconds with one decimal, e.g. 1580 becomes "1.6 s".
QString seconds(qint64 ms)
{
    return QString::number(double(ms) / 1000.0, 'f', 1) + QStringLiteral(" s");
}

// Holds one connection and one random engine with a fixed seed. Every pick draws the next number,
// so adding, removing or reordering a draw anywhere changes all the content generated after it.
class Generator
{
public:
    explicit Generator(QSqlDatabase db) : m_db(std::move(db)) {}

    // pick(n) is in 0..n-1 and needs n > 0; between is inclusive at both ends, e.g. between(1, 4)
    // is 1 + pick(4), so 1 to 4.
    int pick(int n) { return int(m_rng() % unsigned(n)); }
    int between(int lo, int hi) { return lo + pick(hi - lo + 1); }
    template<typename T, size_t N>
    const char *any(const T (&list)[N])
    {
        return list[pick(int(N))];
    }

    // Inserts rows 1..total through one prepared statement, committing every
    // kRowsPerTransaction rows; fill binds the values of one row.
    void insert(const QString &table, const QString &sql, int total,
                const std::function<void(QSqlQuery &, int)> &fill)
    {
        // Rows are numbered from 1, and the number is passed to fill as the key. Worked for
        // 1,000,000 rows: the first pass covers rows 1 to 50,000 (end = min(total, 1 + 50,000 -
        // 1)), the loop leaves row at 50,001, and the last pass ends at 1,000,000. With total 0 no
        // transaction starts and only the closing line is printed.
        QElapsedTimer timer;
        timer.start();
        int row = 1;
        while (row <= total) {
            if (!m_db.transaction())
                fail(QStringLiteral("start of a transaction on ") + table, m_db.lastError());
            // Prepared after the transaction starts, so it runs inside it.
            QSqlQuery q(m_db);
            if (!q.prepare(sql))
                fail(QStringLiteral("prepare of the insert into ") + table, q.lastError());
            const int end = qMin(total, row + kRowsPerTransaction - 1);
            for (; row <= end; ++row) {
                fill(q, row);
                if (!q.exec())
                    fail(QStringLiteral("insert of row %1 into %2").arg(row).arg(table),
                         q.lastError());
            }
            // Releases the statement before the commit that ends its transaction.
            q.clear();
            if (!m_db.commit())
                fail(QStringLiteral("commit on ") + table, m_db.lastError());
            // row <= total means more passes follow, so tables over 100,000 rows get a progress
            // line after each commit but the last: 19 for the history, none for the 100,000
            // patients.
            if (total > 100000 && row <= total)
                say(QStringLiteral("  %1: %2 rows, %3").arg(table).arg(row - 1).arg(
                    seconds(timer.elapsed())));
        }
        say(QStringLiteral("  %1: %2 rows in %3").arg(table).arg(total).arg(seconds(timer.elapsed())));
    }

    void exec(const QString &sql)
    {
        QSqlQuery q(m_db);
        // The failing SQL text itself is the context of the error.
        if (!q.exec(sql))
            fail(sql, q.lastError());
    }

    // The table's own indexes (not those of its constraints), which are
    // switched off during the load and rebuilt once at the end: one sort per
    // index instead of a million random inserts into it.
    QStringList plainIndexes(const QString &table)
    {
        // Names are trimmed because the catalog pads them with blanks. System indexes and indexes
        // that back a constraint are left out. The prepare result is not checked: a failed prepare
        // shows up as the exec failure below.
        QSqlQuery q(m_db);
        q.setForwardOnly(true);
        q.prepare(QStringLiteral(
            "SELECT TRIM(I.RDB$INDEX_NAME) FROM RDB$INDICES I\n"
            "WHERE I.RDB$RELATION_NAME = ? AND COALESCE(I.RDB$SYSTEM_FLAG, 0) = 0\n"
            "AND NOT EXISTS (SELECT 1 FROM RDB$RELATION_CONSTRAINTS C\n"
            "                WHERE C.RDB$INDEX_NAME = I.RDB$INDEX_NAME)"));
        q.addBindValue(table);
        if (!q.exec())
            fail(QStringLiteral("index list of ") + table, q.lastError());
        QStringList out;
        while (q.next())
            out << q.value(0).toString();
        return out;
    }

    void setIndexesActive(const QStringList &indexes, bool active)
    {
        // Making an index active again rebuilds it from the rows already in the table, which is
        // the single rebuild the load relies on.
        for (const QString &i : indexes)
            exec(QStringLiteral("ALTER INDEX %1 %2").arg(i, active ? QStringLiteral("ACTIVE")
                                                                   : QStringLiteral("INACTIVE")));
    }

    // About `bytes` of generated rich text in the program's RTF dialect.
    QString rtf(int bytes, const QString &title)
    {
        // Header, bold title, then sentences of 8 to 18 words until the length reaches bytes. Each
        // sentence starts with a plant, about one word in 12 is bold, and about one sentence in
        // four ends the paragraph. The text can overshoot bytes by one sentence, which the extra
        // 200 of the reserve is meant to cover.
        QString s;
        s.reserve(bytes + 200);
        s += QStringLiteral("{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Arial;}}\\f0\\fs20 {\\b ");
        s += title;
        s += QStringLiteral("}\\par ");
        while (s.size() < bytes) {
            const int words = between(8, 18);
            for (int w = 0; w < words; ++w) {
                const bool bold = pick(12) == 0;
                if (bold)
                    s += QStringLiteral("{\\b ");
                s += QLatin1String(w == 0 ? any(kPlants) : any(kWords));
                if (bold)
                    s += QLatin1Char('}');
                s += QLatin1Char(w + 1 == words ? '.' : ' ');
            }
            s += pick(4) == 0 ? QStringLiteral("\\par\n") : QStringLiteral(" ");
        }
        s += QStringLiteral("\\par}");
        return s;
    }

    QString sentence(int minWords, int maxWords)
    {
        // The first word is a plant and the total count is drawn between the bounds, e.g.
        // sentence(6, 14) gives 6 to 14 words ending in a full stop.
        QString s = QLatin1String(any(kPlants));
        const int words = between(minWords, maxWords);
        for (int w = 1; w < words; ++w)
            s += QLatin1Char(' ') + QLatin1String(any(kWords));
        return s + QLatin1Char('.');
    }

    void knowledgeBase()
    {
        // Keys of every table run from 1 to its count, so the random references below (1 +
        // pick(n)) always name an existing row of the table filled before.
        insert(QStringLiteral("GRPFARM"),
               QStringLiteral("INSERT INTO GRPFARM (COD_GRP, DESCGRP) VALUES (?, ?)"), kGroups,
               [this](QSqlQuery &q, int id) {
                   q.bindValue(0, id);
                   q.bindValue(1, QStringLiteral("Gruppo %1 - %2").arg(id, 2, 10, QLatin1Char('0'))
                                      .arg(QLatin1String(any(kWords))));
               });

        static const char *const columns[] = {"Posologia", "Indicazione", "Composizione",
                                              "Osservazioni", "Psiche"};
        insert(QStringLiteral("FARMACI"),
               QStringLiteral("INSERT INTO FARMACI (IDFARMACO, DESCRIZIONE, IDGRPFARMACO, POSOLOGIA,"
                              " INDICAZIONE, COMPOSIZIONE, OSSERVAZIONI, CODICE, PREZZO, PSICHE)"
                              " VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
               kRemedies, [this](QSqlQuery &q, int id) {
                   // The plant cycles with the id and the form moves on every 40 ids; the id at
                   // the end keeps names unique. For id 45: plant 45 % 40 = 5, Tarassaco; form (45
                   // / 40) % 8 = 1, estratto secco; name "Tarassaco estratto secco 45".
                   const QString name = QStringLiteral("%1 %2 %3")
                                            .arg(QLatin1String(kPlants[id % count(kPlants)]),
                                                 QLatin1String(kForms[(id / count(kPlants))
                                                                      % count(kForms)]))
                                            .arg(id);
                   q.bindValue(0, id);
                   q.bindValue(1, name);
                   // Groups 1 to 50, matching the GRPFARM keys; id 50 and id 100 both go to group
                   // 1.
                   q.bindValue(2, 1 + id % kGroups);
                   q.bindValue(3, rtf(kRtfBytesPerColumn, QLatin1String(columns[0])));
                   q.bindValue(4, rtf(kRtfBytesPerColumn, QLatin1String(columns[1])));
                   q.bindValue(5, rtf(kRtfBytesPerColumn, QLatin1String(columns[2])));
                   q.bindValue(6, rtf(kRtfBytesPerColumn, QLatin1String(columns[3])));
                   // Five-digit zero-padded code, e.g. FX-00045.
                   q.bindValue(7, QStringLiteral("FX-%1").arg(id, 5, 10, QLatin1Char('0')));
                   // Quarters are exact in binary: no rounding on the way to NUMERIC(15,2).
                   q.bindValue(8, double(between(14, 199)) * 0.25);
                   q.bindValue(9, rtf(kRtfBytesPerColumn, QLatin1String(columns[4])));
               });

        insert(QStringLiteral("MALATTIE"),
               QStringLiteral("INSERT INTO MALATTIE (COD_MAL, DESCMAL) VALUES (?, ?)"), kDiseases,
               [this](QSqlQuery &q, int id) {
                   q.bindValue(0, id);
                   q.bindValue(1, QStringLiteral("Disturbi %1 %2").arg(QLatin1String(any(kWords))).arg(id));
               });

        // Descriptions are unique, so the order the pathology cache loads
        // them in (by description) is the same on every run.
        insert(QStringLiteral("PATOLOGIE"),
               QStringLiteral("INSERT INTO PATOLOGIE (IDPATOLOGIA, DESCRIZIONE, IDMALATTIA)"
                              " VALUES (?, ?, ?)"),
               kPathologies, [this](QSqlQuery &q, int id) {
                   q.bindValue(0, id);
                   // The id padded to four digits ends each description, which makes it unique
                   // even when the two random words repeat; all 3,000 ids fit in four digits.
                   q.bindValue(1, QStringLiteral("%1 %2 %3")
                                      .arg(QLatin1String(any(kWords)), QLatin1String(any(kWords)))
                                      .arg(id, 4, 10, QLatin1Char('0')));
                   // Each pathology points to a random disease among the 200 keys.
                   q.bindValue(2, 1 + pick(kDiseases));
               });

        insert(QStringLiteral("PRESCRIZ"),
               QStringLiteral("INSERT INTO PRESCRIZ (COD_PRESC, DES_PRESC) VALUES (?, ?)"), kPhrases,
               [this](QSqlQuery &q, int id) {
                   q.bindValue(0, id);
                   q.bindValue(1, QStringLiteral("%1 %2: %3. %4")
                                      .arg(QLatin1String(any(kPlants)), QLatin1String(any(kForms)),
                                           QLatin1String(any(kDoses)), sentence(6, 14)));
               });

        insert(QStringLiteral("PATPRES"),
               QStringLiteral("INSERT INTO PATPRES (ID_PP, COD_PAT, COD_PRE, COD_ORD) VALUES (?, ?, ?, ?)"),
               kPathologies * kPhrasesPerPathology, [this](QSqlQuery &q, int id) {
                   q.bindValue(0, id);
                   // Ten consecutive ids per pathology: ids 1 to 10 belong to pathology 1 with
                   // order 1 to 10, id 11 starts pathology 2. The phrase is random, so one
                   // pathology can list the same phrase twice.
                   q.bindValue(1, 1 + (id - 1) / kPhrasesPerPathology);
                   q.bindValue(2, 1 + pick(kPhrases));
                   q.bindValue(3, 1 + (id - 1) % kPhrasesPerPathology);
               });

        insert(QStringLiteral("TB_PATFAR"),
               QStringLiteral("INSERT INTO TB_PATFAR (ID_PATFAR, COD_PAT, COD_FAR) VALUES (?, ?, ?)"),
               kPathologies * kRemediesPerPathology, [this](QSqlQuery &q, int id) {
                   q.bindValue(0, id);
                   // Five consecutive ids per pathology, same scheme as the phrase links; the
                   // remedy is random and can repeat within a pathology.
                   q.bindValue(1, 1 + (id - 1) / kRemediesPerPathology);
                   q.bindValue(2, 1 + pick(kRemedies));
               });
    }

    struct Town
    {
        QString cap, name, province;
    };

    // Ordered by ID_COM so the list, and so each town picked by position, is the same on every
    // run. An empty list is refused because pick would then take a value modulo zero.
    std::vector<Town> towns()
    {
        std::vector<Town> out;
        QSqlQuery q(m_db);
        q.setForwardOnly(true);
        if (!q.exec(QStringLiteral("SELECT COD_COM, DES_COM, PROV FROM COMUNI ORDER BY ID_COM")))
            fail(QStringLiteral("reading the towns"), q.lastError());
        while (q.next())
            out.push_back({q.value(0).toString(), q.value(1).toString(), q.value(2).toString()});
        if (out.empty())
            throw Failure("the prescription database holds no towns");
        return out;
    }

    void prescriptions()
    {
        // Towns and index names are read before anything is loaded; both tables' indexes stay off
        // through the patient and history loads and are rebuilt together at the end.
        const std::vector<Town> places = towns();
        const QStringList anagIndexes = plainIndexes(QStringLiteral("ANAG"));
        const QStringList historyIndexes = plainIndexes(QStringLiteral("ANAMNESI"));
        setIndexesActive(anagIndexes, false);
        setIndexesActive(historyIndexes, false);

        insert(QStringLiteral("ANAG"),
               QStringLiteral("INSERT INTO ANAG (CODANAG, COGNOME, NOME, INDIRIZZO, CAP, LOCALITA,"
                              " PROVINCIA, TELEFONO, CELLULARE, FAX, E_MAIL, DATANASC, NOTE, COMPL,"
                              " PARTICOLARE, CODFISC, TERAPISTA, COMECONO)"
                              " VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
               kPatients, [this, &places](QSqlQuery &q, int id) {
                   QString surname = QLatin1String(any(kSurnames));
                   // About one patient in five gets a double surname, e.g. "De Luca Rossi".
                   if (pick(5) == 0)
                       surname += QLatin1Char(' ') + QLatin1String(any(kSurnames));
                   const QString name = QLatin1String(any(kNames));
                   const Town &town = places[size_t(pick(int(places.size())))];
                   QString mail = (name + QLatin1Char('.') + surname).toLower();
                   mail.remove(QLatin1Char(' '));
                   mail.remove(QLatin1Char('\''));
                   // Birth dates from 1 January 1930 to 27,374 days later, late 2004.
                   const QDate born = QDate(1930, 1, 1).addDays(pick(365 * 75));
                   q.bindValue(0, id);
                   q.bindValue(1, surname);
                   q.bindValue(2, name);
                   q.bindValue(3, QStringLiteral("%1 %2").arg(QLatin1String(any(kStreets))).arg(between(1, 180)));
                   q.bindValue(4, town.cap);
                   q.bindValue(5, town.name);
                   q.bindValue(6, town.province);
                   q.bindValue(7, QStringLiteral("0%1 %2").arg(between(10, 99)).arg(between(100000, 9999999)));
                   q.bindValue(8, QStringLiteral("3%1 %2").arg(between(20, 99)).arg(between(1000000, 9999999)));
                   // A null of string type, so the column gets NULL rather than an empty string;
                   // the same for the other typed nulls below.
                   q.bindValue(9, QVariant(QMetaType::fromType<QString>()));
                   q.bindValue(10, mail + QString::number(id) + QStringLiteral("@example.com"));
                   q.bindValue(11, born);
                   // About one patient in eight has a note.
                   q.bindValue(12, pick(8) == 0 ? QVariant(sentence(5, 12))
                                                : QVariant(QMetaType::fromType<QString>()));
                   q.bindValue(13, QVariant(QMetaType::fromType<QString>()));
                   q.bindValue(14, QVariant(QMetaType::fromType<QString>()));
                   // Three letters of surname and name, two digits of the birth year, seven of the
                   // id: Rossi Marco born 1975 with id 42 gives ROSMAR750000042.
                   q.bindValue(15, QStringLiteral("%1%2%3%4")
                                       .arg(surname.left(3).toUpper(), name.left(3).toUpper())
                                       .arg(born.year() % 100, 2, 10, QLatin1Char('0'))
                                       .arg(id, 7, 10, QLatin1Char('0')));
                   q.bindValue(16, QLatin1String(any(kTherapists)));
                   const char *source = any(kSources);
                   q.bindValue(17, source ? QVariant(QLatin1String(source))
                                          : QVariant(QMetaType::fromType<QString>()));
               });

        // Prescription numbers follow each other; each has 1 to 4 rows of
        // one patient on one day, the days growing with the number.
        int number = 0;
        // These live across calls and across transactions, captured by reference by the fill
        // below, so a prescription number can span a commit.
        int rowsLeft = 0;
        int patient = 0;
        QDateTime when;
        const QDateTime start(QDate(2005, 1, 10), QTime(9, 0));
        insert(QStringLiteral("ANAMNESI"),
               QStringLiteral("INSERT INTO ANAMNESI (IDTERAPIA, IDPAZIENTE, PATOLOGIA, TERAPIA, ALTRO,"
                              " DATATERAPIA, NR_TERAPIA) VALUES (?, ?, ?, ?, ?, ?, ?)"),
               kHistoryRows, [&, this](QSqlQuery &q, int id) {
                   // A new number starts when the previous one has used its drawn 1 to 4 rows, 2.5
                   // on average, so about 400,000 numbers. The time steps 1,580 s per number plus
                   // under 1,200 s of jitter, so times never go back; 400,000 * 1,580 s is about
                   // 20 years. The last number may get fewer rows than drawn, since the table
                   // stops at kHistoryRows.
                   if (rowsLeft == 0) {
                       ++number;
                       rowsLeft = between(1, 4);
                       patient = 1 + pick(kPatients);
                       // About 20 years of prescriptions over 400,000 numbers.
                       when = start.addSecs(qint64(number) * 1580 + pick(1200));
                   }
                   --rowsLeft;
                   QString therapy;
                   // One to four therapy lines, joined by CRLF.
                   const int lines = between(1, 4);
                   for (int l = 0; l < lines; ++l) {
                       if (l)
                           therapy += QStringLiteral("\r\n");
                       therapy += QStringLiteral("%1 %2: %3").arg(QLatin1String(any(kPlants)),
                                                                  QLatin1String(any(kForms)),
                                                                  QLatin1String(any(kDoses)));
                   }
                   q.bindValue(0, id);
                   q.bindValue(1, patient);
                   q.bindValue(2, QStringLiteral("%1 %2").arg(QLatin1String(any(kWords)),
                                                              QLatin1String(any(kWords))));
                   q.bindValue(3, therapy);
                   // About one row in three carries an extra remark.
                   q.bindValue(4, pick(3) == 0 ? QVariant(sentence(4, 9))
                                               : QVariant(QMetaType::fromType<QString>()));
                   q.bindValue(5, when);
                   q.bindValue(6, number);
               });
        say(QStringLiteral("  %1 prescription numbers").arg(number));

        QElapsedTimer timer;
        timer.start();
        // Rebuilding here, after the last commit, sorts each index once over all the rows.
        setIndexesActive(anagIndexes, true);
        setIndexesActive(historyIndexes, true);
        say(QStringLiteral("  indexes rebuilt in %1").arg(seconds(timer.elapsed())));
    }

private:
    QSqlDatabase m_db;
    std::mt19937 m_rng{20240611u};
};

QSqlDatabase connectTo(const QString &name, const QString &path)
{
    // The connection is registered under name, which run later uses to close and remove it.
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QIBASE"), name);
    db.setDatabaseName(path);
    db.setUserName(QStringLiteral("SYSDBA"));
    db.setPassword(QStringLiteral("bluecrown"));
    if (!db.open())
        fail(QStringLiteral("opening ") + path, db.lastError());
    return db;
}

// Forced writes make the engine wait for the disk on every page it writes;
// the load runs without them and the files get them back at the end.
void setForcedWrites(const QString &path, bool on)
{
    // Without gfix on the path nothing changes and the file keeps its current setting; a gfix that
    // fails or does not finish stops the run.
    const QString gfix = QStandardPaths::findExecutable(QStringLiteral("gfix"));
    if (gfix.isEmpty())
        return;
    QProcess p;
    p.setProcessChannelMode(QProcess::ForwardedChannels);
    p.start(gfix, {QStringLiteral("-user"), QStringLiteral("SYSDBA"), QStringLiteral("-write"),
                   on ? QStringLiteral("sync") : QStringLiteral("async"), path});
    if (!p.waitForFinished(-1) || p.exitCode() != 0)
        throw Failure(("gfix -write failed on " + path).toStdString());
}

// Missing files are skipped; any other file in the folder is left where it is.
void removeUnfinished(const QDir &dir)
{
    // Only what make-practice wrote and this program filled.
    for (const char *file : {"Fitox.ini", "Dati/DBFitox.gdb", "Dati/DBFxRicette.gdb",
                             "Dati/.large-started"}) {
        const QString path = dir.filePath(QLatin1String(file));
        if (QFileInfo::exists(path) && !QFile::remove(path))
            throw Failure(("cannot remove " + path).toStdString());
    }
}

void touch(const QString &path)
{
    // Creates the file or empties an existing one; it is closed when f goes out of scope.
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly))
        throw Failure(("cannot write " + path).toStdString());
}

int run(const QString &folder)
{
    QDir dir(folder);
    const QString ini = dir.filePath(QStringLiteral("Fitox.ini"));
    const QString done = dir.filePath(QStringLiteral("Dati/.large-done"));
    const QString started = dir.filePath(QStringLiteral("Dati/.large-started"));
    // Ready only when both the ini and the done marker exist; a done marker without an ini falls
    // through to a fresh generation.
    if (QFileInfo::exists(ini) && QFileInfo::exists(done)) {
        say(QStringLiteral("generate_large_practice: %1 is ready").arg(dir.absolutePath()));
        return 0;
    }
    if (QFileInfo::exists(started)) {
        say(QStringLiteral("generate_large_practice: starting again an unfinished generation"));
        removeUnfinished(dir);
    } else if (QFileInfo::exists(ini)) {
        throw Failure((folder + " holds a practice this program did not make; refusing to touch it")
                          .toStdString());
    }

    QElapsedTimer total;
    total.start();
    // Marked before anything is made, so a run stopped at any point is
    // recognised as ours and made again.
    if (!dir.mkpath(QStringLiteral("Dati")))
        throw Failure(("cannot create " + folder + "/Dati").toStdString());
    // Written before make-practice runs, so even a run stopped inside make-practice leaves the
    // marker behind.
    touch(started);
    {
        QProcess p;
        p.setProcessChannelMode(QProcess::ForwardedChannels);
        p.start(QStringLiteral(FITONEX_MAKE_PRACTICE), {folder});
        // A crash or a non-zero exit of the script both count as failure.
        if (!p.waitForFinished(-1) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
            throw Failure("make-practice.sh failed");
    }
    say(QStringLiteral("empty practice made in %1").arg(seconds(total.elapsed())));

    const QString kbPath = dir.absoluteFilePath(QStringLiteral("Dati/DBFitox.gdb"));
    const QString ricPath = dir.absoluteFilePath(QStringLiteral("Dati/DBFxRicette.gdb"));
    // Forced writes are off for the whole load and back on only after both connections are closed.
    setForcedWrites(kbPath, false);
    setForcedWrites(ricPath, false);
    {
        say(QStringLiteral("knowledge base:"));
        // The Generators, and with them their copies of the connections, end with this block, so
        // the close and removeDatabase calls below find no other copy still in use.
        Generator kb(connectTo(QStringLiteral("kb"), kbPath));
        kb.knowledgeBase();
        say(QStringLiteral("prescription database:"));
        Generator ric(connectTo(QStringLiteral("ric"), ricPath));
        ric.prescriptions();
    }
    QSqlDatabase::database(QStringLiteral("kb"), false).close();
    QSqlDatabase::database(QStringLiteral("ric"), false).close();
    QSqlDatabase::removeDatabase(QStringLiteral("kb"));
    QSqlDatabase::removeDatabase(QStringLiteral("ric"));
    setForcedWrites(kbPath, true);
    setForcedWrites(ricPath, true);

    // The done marker is written before the started one is removed: a run stopped between the two
    // leaves both, which the next run reads as ready.
    touch(done);
    QFile::remove(started);
    say(QStringLiteral("generate_large_practice: %1 ready in %2")
            .arg(dir.absolutePath(), seconds(total.elapsed())));
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    // Exactly one argument that does not look like an option; anything else is a usage error with
    // exit code 2.
    if (args.size() != 2 || args.at(1).startsWith(QLatin1Char('-'))) {
        std::fprintf(stderr, "usage: generate_large_practice DIR\n");
        return 2;
    }
    try {
        return run(args.at(1));
    } catch (const Failure &e) {
        std::fprintf(stderr, "generate_large_practice: %s\n", e.what());
        return 1;
    }
}
