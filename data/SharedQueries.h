#pragma once

#include <cstddef>

// The queries the data module shares with every window, one row each: the
// statement, the table its edits write, how grids show it, how it sorts,
// the key an insert takes and the lookup cache read from it. The data
// module builds them all in one loop over this table.

enum class SharedQuery {
    // knowledge base
    IB_GrpFarm,
    IB_Farmaci,
    IB_Malattie,
    IB_Patologie,
    IB_VistaPatFar,
    IB_Prescr,
    IB_PatPres,
    IB_VistaPrescriz,
    IB_QryGen,
    IB_Cursor,
    // prescription database
    IB_Anag,
    IB_Anamnesi,
    IB_Utenti,
    IB_Comuni,
    IB_Prov,
    IB_VistaComu,
    IB_QryGen1,
    IB_Cursor1,
};
inline constexpr std::size_t kSharedQueryCount = std::size_t(SharedQuery::IB_Cursor1) + 1;

// The caches of descriptions, each read from a copy of a shared query.
enum class SharedCache { CQ_GrpFarm, CQ_Malattie, CQ_Patologie, CQ_Prov };
inline constexpr std::size_t kSharedCacheCount = std::size_t(SharedCache::CQ_Prov) + 1;

// One row of the table. Lists are written as text: names apart by spaces
// ("COD_GRP DESCGRP"), pairs apart by "|" ("COD_GRP=Cod.|DESCGRP=Descrizione").
// An empty text means "none".
struct SharedQueryRow
{
    enum class Database { Knowledge, Prescriptions };
    // Where an insert hook puts the highest key it read.
    enum class KeyInto { MaxCodTb, MaxCodCli };

    SharedQuery id;
    const char *name;
    Database database;
    const char *sql = ""; // lines apart by "\n"; empty: set by whoever uses it
    const char *params = ""; // default parameter values, "CodPat=0"
    bool readOnly = false;

    // Edits: the table written, its columns and key. A key of "DB_KEY" is
    // the engine's row identifier (rows of a view without a key of their own).
    const char *table = "";
    const char *columns = "";
    const char *key = "";

    // Presentation in grids.
    const char *gridLabels = "";
    const char *displayLabels = "";
    const char *widths = "";
    const char *hidden = "";
    const char *shown = "";
    const char *fieldsIndex = "";
    const char *upperCase = "";
    const char *formats = "";
    const char *centered = "";
    const char *booleans = ""; // "ATTIVO=1/0": true and false values

    // Orderings, apart by spaces: a column, or column=expression when the
    // statement's own alias must qualify it; the initial item (1-based, 0 none).
    const char *orderings = "";
    int initialOrdering = 0;

    // Run before an insert: its one value is the highest key so far.
    const char *nextKey = "";
    KeyInto nextKeyInto = KeyInto::MaxCodTb;

    // A cache of descriptions read from a copy of this query.
    SharedCache cache = SharedCache::CQ_GrpFarm;
    const char *cacheName = "";
    const char *cacheKey = "";
    const char *cacheValue = "";

    // --- building a row
    constexpr SharedQueryRow(SharedQuery i, const char *n, Database db, const char *statement = "")
        : id(i), name(n), database(db), sql(statement)
    {}
    constexpr SharedQueryRow withParams(const char *p) const { auto r = *this; r.params = p; return r; }
    constexpr SharedQueryRow readOnlyRows() const { auto r = *this; r.readOnly = true; return r; }
    constexpr SharedQueryRow edits(const char *t, const char *c, const char *k) const
    {
        auto r = *this;
        r.table = t;
        r.columns = c;
        r.key = k;
        return r;
    }
    constexpr SharedQueryRow titles(const char *grid, const char *display = "") const
    {
        auto r = *this;
        r.gridLabels = grid;
        r.displayLabels = display;
        return r;
    }
    constexpr SharedQueryRow withWidths(const char *w) const { auto r = *this; r.widths = w; return r; }
    constexpr SharedQueryRow hiding(const char *h) const { auto r = *this; r.hidden = h; return r; }
    constexpr SharedQueryRow showing(const char *s) const { auto r = *this; r.shown = s; return r; }
    constexpr SharedQueryRow inGridOrder(const char *f) const { auto r = *this; r.fieldsIndex = f; return r; }
    constexpr SharedQueryRow upper(const char *u) const { auto r = *this; r.upperCase = u; return r; }
    constexpr SharedQueryRow formatted(const char *f) const { auto r = *this; r.formats = f; return r; }
    constexpr SharedQueryRow centering(const char *c) const { auto r = *this; r.centered = c; return r; }
    constexpr SharedQueryRow boolean(const char *b) const { auto r = *this; r.booleans = b; return r; }
    constexpr SharedQueryRow ordered(const char *o, int initial) const
    {
        auto r = *this;
        r.orderings = o;
        r.initialOrdering = initial;
        return r;
    }
    constexpr SharedQueryRow keyFrom(const char *sql, KeyInto into = KeyInto::MaxCodTb) const
    {
        auto r = *this;
        r.nextKey = sql;
        r.nextKeyInto = into;
        return r;
    }
    constexpr SharedQueryRow cached(SharedCache c, const char *n, const char *k, const char *v) const
    {
        auto r = *this;
        r.cache = c;
        r.cacheName = n;
        r.cacheKey = k;
        r.cacheValue = v;
        return r;
    }
};

// The rows, in the order of SharedQuery.
const SharedQueryRow *sharedQueryTable();
