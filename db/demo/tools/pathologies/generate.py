#!/usr/bin/env python3
# Regenerate with: python3 db/demo/tools/pathologies/generate.py   (writes db/demo/knowledge/pathologies_*.sql and links.sql)
"""Writes the demo diseases, pathologies and prescription phrases as INSERT
files, one per language, and their links (the same in every language) as one
more file, from content.py. Keys are the same in every file; only the texts
change."""

import os
import sys

sys.dont_write_bytecode = True  # keep the source folder clean
from content import DISEASES, PATHOLOGIES, SHARED

LANGS = [("ITA", "Italian"), ("ENG", "English"), ("FRA", "French"),
         ("SPA", "Spanish"), ("OLA", "Dutch")]

# Italian names of the demo remedies, by id; a pathology's linked remedies
# must be named in its Italian phrases.
REMEDIES = [
    "Echinacea T.M.", "Calendula T.M.", "Valeriana T.M.", "Passiflora T.M.",
    "Biancospino T.M.", "Tarassaco T.M.", "Iperico T.M.", "Melissa T.M.",
    "Cardo mariano estratto secco", "Carciofo estratto secco",
    "Ginkgo biloba estratto secco", "Rodiola estratto secco",
    "Curcuma estratto secco", "Mirtillo nero estratto secco",
    "Uva ursina estratto secco", "Artiglio del diavolo estratto secco",
    "Ippocastano estratto secco", "Ginseng estratto secco",
    "Olio essenziale di Lavanda", "Olio essenziale di Tea tree",
    "Olio essenziale di Eucalipto", "Olio essenziale di Menta piperita",
    "Olio essenziale di Rosmarino", "Olio essenziale di Timo",
    "Olio essenziale di Limone",
    "Ribes nigrum M.G.", "Rosa canina M.G.", "Tilia tomentosa M.G.",
    "Ficus carica M.G.", "Betula pubescens M.G.", "Vitis vinifera M.G.",
    "Juniperus communis M.G.", "Abies pectinata M.G.",
    "Tisana digestiva", "Tisana depurativa", "Tisana rilassante",
    "Tisana pettorale", "Tisana diuretica", "Tisana di camomilla",
    "Oleolito di Iperico", "Unguento all'Arnica", "Crema alla Calendula",
    "Pomata all'Ippocastano", "Oleolito di Arnica", "Unguento di Consolida",
    "Sciroppo balsamico al Pino", "Sciroppo di Altea",
    "Miele di Eucalipto e Propoli", "Sciroppo di Sambuco",
    "Sciroppo di Piantaggine",
    "Propoli gocce", "Pappa reale", "Spirulina compresse", "Fermenti lattici",
    "Lievito di birra", "Equiseto compresse",
    "Mirtillo rosso americano capsule", "Griffonia capsule",
    "Olio di semi di lino", "Acerola vitamina C naturale",
]

MAX_LEN = {"DESCMAL": 100, "DESCRIZIONE": 200, "DES_PRESC": 4000}


def fail(msg):
    sys.exit("generate: " + msg)


def check_texts(texts, column, what):
    if len(texts) != len(LANGS) or not all(t and t.strip() for t in texts):
        fail(f"{what}: needs {len(LANGS)} non-empty texts: {texts!r}")
    for t in texts:
        if len(t) > MAX_LEN[column]:
            fail(f"{what}: text longer than {MAX_LEN[column]}: {t!r}")


def build():
    """Returns the rows, keys from 1 without gaps."""
    if len(REMEDIES) != 60:
        fail("the remedy list must hold 60 names")
    for i, texts in enumerate(DISEASES, 1):
        check_texts(texts, "DESCMAL", f"disease {i}")

    phrases = []        # index + 1 = COD_PRESC
    shared_key = {}     # SHARED name -> COD_PRESC
    seen_it = {}        # Italian text -> COD_PRESC, to catch copies
    patpres, patfar = [], []

    def phrase_id(item, where):
        if isinstance(item, str):
            if item not in SHARED:
                fail(f"{where}: unknown shared phrase {item}")
            if item in shared_key:
                return shared_key[item]
            texts = SHARED[item]
        else:
            texts = item
        check_texts(texts, "DES_PRESC", where)
        if texts[0] in seen_it:
            fail(f"{where}: phrase written twice, share it instead: {texts[0]!r}")
        phrases.append(texts)
        seen_it[texts[0]] = len(phrases)
        if isinstance(item, str):
            shared_key[item] = len(phrases)
        return len(phrases)

    for pid, (disease, names, items, remedies) in enumerate(PATHOLOGIES, 1):
        where = f"pathology {pid} ({names[0]})"
        if not 1 <= disease <= len(DISEASES):
            fail(f"{where}: no disease {disease}")
        check_texts(names, "DESCRIZIONE", where)
        if not 3 <= len(items) <= 8:
            fail(f"{where}: {len(items)} phrases, wanted 3 to 8")
        if not 2 <= len(remedies) <= 6 or len(set(remedies)) != len(remedies):
            fail(f"{where}: wants 2 to 6 distinct remedies, has {remedies}")
        ids = [phrase_id(item, where) for item in items]
        if len(set(ids)) != len(ids):
            fail(f"{where}: the same phrase is listed twice")
        for order, cod in enumerate(ids, 1):
            patpres.append((pid, cod, order))
        italian = " ".join(phrases[i - 1][0] for i in ids).lower()
        for far in remedies:
            if not 1 <= far <= 60:
                fail(f"{where}: remedy id {far} out of range")
            if REMEDIES[far - 1].lower() not in italian:
                fail(f"{where}: remedy {far} ({REMEDIES[far - 1]}) is not in its phrases")
            patfar.append((pid, far))

    unused = set(SHARED) - set(shared_key)
    if unused:
        fail("shared phrases never used: " + ", ".join(sorted(unused)))
    by_disease = [sum(1 for p in PATHOLOGIES if p[0] == d)
                  for d in range(1, len(DISEASES) + 1)]
    return phrases, patpres, patfar, by_disease


def q(text):
    return "'" + text.replace("'", "''") + "'"


def write_lines(path, lines):
    with open(path, "w", encoding="utf-8", newline="\n") as f:
        f.write("\n".join(lines) + "\n")


def write_texts(path, lang_index, lang_name, phrases):
    out = [f"-- Demo knowledge base ({lang_name}): diseases, pathologies and prescription",
           "-- phrases. Generated by db/demo/tools/pathologies/generate.py from content.py;",
           "-- edit those and regenerate rather than editing this file.",
           ""]
    for i, texts in enumerate(DISEASES, 1):
        out.append(f"INSERT INTO MALATTIE (COD_MAL, DESCMAL) VALUES ({i}, {q(texts[lang_index])});")
    out.append("")
    for i, (disease, names, _, _) in enumerate(PATHOLOGIES, 1):
        out.append("INSERT INTO PATOLOGIE (IDPATOLOGIA, DESCRIZIONE, IDMALATTIA) "
                   f"VALUES ({i}, {q(names[lang_index])}, {disease});")
    out.append("")
    for i, texts in enumerate(phrases, 1):
        out.append(f"INSERT INTO PRESCRIZ (COD_PRESC, DES_PRESC) VALUES ({i}, {q(texts[lang_index])});")
    write_lines(path, out)


def write_links(path, patpres, patfar):
    """The links carry no text: one file serves every language."""
    out = ["-- Demo knowledge base, every language: the ordered phrases and the remedies",
           "-- of each pathology. Generated by db/demo/tools/pathologies/generate.py from",
           "-- content.py; edit those and regenerate rather than editing this file.",
           ""]
    for i, (pat, pre, order) in enumerate(patpres, 1):
        out.append("INSERT INTO PATPRES (ID_PP, COD_PAT, COD_PRE, COD_ORD) "
                   f"VALUES ({i}, {pat}, {pre}, {order});")
    out.append("")
    for i, (pat, far) in enumerate(patfar, 1):
        out.append(f"INSERT INTO TB_PATFAR (ID_PATFAR, COD_PAT, COD_FAR) VALUES ({i}, {pat}, {far});")
    write_lines(path, out)


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    target = os.path.normpath(os.path.join(here, "..", "..", "knowledge"))
    phrases, patpres, patfar, by_disease = build()
    os.makedirs(target, exist_ok=True)
    for index, (code, name) in enumerate(LANGS):
        write_texts(os.path.join(target, f"pathologies_{code}.sql"), index, name, phrases)
    write_links(os.path.join(target, "links.sql"), patpres, patfar)
    print(f"{len(DISEASES)} diseases, {len(PATHOLOGIES)} pathologies "
          f"(per disease {by_disease}), {len(phrases)} phrases, "
          f"{len(patpres)} phrase links, {len(patfar)} remedy links -> {target}")


if __name__ == "__main__":
    main()
