#!/usr/bin/env python3
"""One table of the figures the project watches, with their targets.

Reads the JSON files Google Benchmark writes (--benchmark_out) from a folder
and prints, for every figure below, what was measured, the target and
whether it is met. A figure whose benchmarks did not run reads "not
measured". Add a figure by adding a row to FIGURES.

    python3 scripts/bench-summary.py RESULTS_FOLDER
"""

import json
import os
import statistics
import sys

UNIT_MS = {"ns": 1e-6, "us": 1e-3, "ms": 1.0, "s": 1000.0}


def time(name):
    """A figure's time in ms: the benchmark named, or the first of a list."""
    return ("time", name if isinstance(name, list) else [name])


def ratio(numerator, denominator):
    return ("ratio", [numerator], [denominator])


def counter(name, key):
    """A figure a benchmark reports itself as a counter (no unit)."""
    return ("counter", name, key)


# (figure, measure, target): target is (operator, limit) or None (reported).
FIGURES = [
    ("Data module start-up with caches", time("BM_DataModuleStartup"), None),
    ("GetValues on CQ_Patologie: last / first loaded key",
     ratio("BM_CachePatologieGetValues/last:1", "BM_CachePatologieGetValues/last:0"), ("<", 2)),
    ("IB_Anag on 100,000 patients: dataset / bare fetch",
     ratio("BM_OpenAnagDataset", "BM_OpenAnagBareQuery"), ("<=", 1.3)),
    ("NuovoNrTerapia: 1,000,000 / 1,000 history rows",
     ratio("BM_NuovoNrTerapia/large:1", "BM_NuovoNrTerapia/large:0"), ("<=", 2)),
    ("Search dialog on all towns: list / bare fetch",
     ratio("BM_DialogOpenList/patients:0", "BM_BareFetch/patients:0"), ("<=", 1.5)),
    ("Search dialog on 100,000 patients: list / bare fetch",
     ratio("BM_DialogOpenList/patients:1", "BM_BareFetch/patients:1"), ("<=", 1.5)),
    ("Search dialog on all towns: first row painted",
     time("BM_FirstRowPainted/patients:0"), None),
    ("Search dialog on 100,000 patients: first row painted",
     time("BM_FirstRowPainted/patients:1"), None),
    ("Filing a 10-pathology prescription", time("BM_FileTenPathologies"), None),
    ("Printing the A4 prescription", time("BM_PrintA4"), None),
    ("A4 template: 1,000 / 10 rows (linear: 100)",
     ratio("BM_FillA4Template/1000", "BM_FillA4Template/10"), ("<=", 120)),
    ("Template block: 10,000 / 100 rows (linear: 100)",
     ratio("BM_FillRepeatedBlock/10000", "BM_FillRepeatedBlock/100"), ("<=", 120)),
    ("RTF reader: 200 KB / 20 KB (linear: 10)",
     ratio("BM_ReadRtf/204800", "BM_ReadRtf/20480"), ("<=", 12)),
    ("Remedy window on 5,000 remedies: open / bare fetch",
     ratio("BM_OpenRemedyWindow", "BM_BareFetchRemedies"), ("<=", 1.3)),
    ("Psyche search: search / bare fetch",
     ratio("BM_PsycheSearch", "BM_BarePsycheFetch"), ("<=", 1.5)),
    ("Showing a remedy's five 20 KB texts (ms)",
     time(["BM_ShowRemedyTexts", "BM_ShowFiveTexts/20480"]), ("<=", 30)),
    ("Surname prefix search on 100,000 patients: search / bare fetch",
     ratio("BM_SurnamePrefixSearch/large:1", "BM_SurnamePrefixBareFetch/large:1"), ("<=", 1.5)),
    ("Surname prefix search on 100,000 patients, in pairs: search / bare fetch",
     counter("BM_SurnamePrefixPaired", "ratio"), ("<=", 1.5)),
    ("Surname prefix search: 100,000 / 1,000 patients",
     ratio("BM_SurnamePrefixSearch/large:1", "BM_SurnamePrefixSearch/large:0"), ("<=", 2)),
    ("Patient history: 1,000,000 / 1,000 history rows",
     ratio("BM_OpenHistory/large:1", "BM_OpenHistory/large:0"), ("<=", 2)),
    ("Patient list printout: 100,000 / 1,000 patients (linear: 100)",
     ratio("BM_PatientListPrint/patients:100000", "BM_PatientListPrint/patients:1000"),
     ("<=", 120)),
    ("Deleting a patient with 5,000 history rows", time("BM_DeletePatientWith5000Rows"), None),
    ("Copying a 500 MB database with progress / cp",
     ratio("BM_CopyWithProgress", "BM_Cp"), ("<=", 1.2)),
]


def load(folder):
    """name -> list of {"ms": time, "aggregate": name or None, "counters": {}}."""
    runs = {}
    for file in sorted(os.listdir(folder)):
        if not file.endswith(".json"):
            continue
        try:
            with open(os.path.join(folder, file), encoding="utf-8") as f:
                data = json.load(f)
        except (OSError, ValueError):
            continue  # a program that failed before writing its results
        for b in data.get("benchmarks", []):
            # Failed runs, and the fitted complexity rows, carry no time.
            if b.get("error_occurred") or "real_time" not in b:
                continue
            ms = b["real_time"] * UNIT_MS.get(b.get("time_unit", "ns"), 1e-6)
            name = b.get("run_name", b["name"])
            runs.setdefault(name, []).append(
                {"ms": ms, "aggregate": b.get("aggregate_name")
                 if b.get("run_type") == "aggregate" else None,
                 "counters": {k: v for k, v in b.items() if isinstance(v, (int, float))}})
    return runs


def measured(runs, key):
    """The time of the benchmark `key` names (its arguments may follow), the
    median when it was repeated; None when it did not run."""
    for name, entries in runs.items():
        if name == key or name.startswith(key + "/"):
            medians = [e["ms"] for e in entries if e["aggregate"] == "median"]
            if medians:
                return medians[0]
            plain = [e["ms"] for e in entries if e["aggregate"] is None]
            if plain:
                return statistics.median(plain)
    return None


def first(runs, keys):
    for key in keys:
        value = measured(runs, key)
        if value is not None:
            return value
    return None


def show_time(ms):
    if ms >= 1000:
        return "%.2f s" % (ms / 1000)
    if ms >= 1:
        return "%.1f ms" % ms
    if ms >= 1e-3:
        return "%.1f µs" % (ms * 1e3)
    return "%.0f ns" % (ms * 1e6)


def show_target(target):
    return "" if target is None else "%s %g" % (target[0].replace("<=", "≤"), target[1])


def counted(runs, key, name):
    """A counter of the benchmark `key` names; None when it did not run."""
    for run, entries in runs.items():
        if run == key or run.startswith(key + "/"):
            for e in entries:
                if e["aggregate"] is None and name in e["counters"]:
                    return e["counters"][name]
    return None


def row(runs, measure, target):
    if measure[0] == "counter":
        value = counted(runs, measure[1], measure[2])
        text = None if value is None else "%.2f ×" % value
    elif measure[0] == "time":
        value = first(runs, measure[1])
        text = None if value is None else show_time(value)
    else:
        top, bottom = first(runs, measure[1]), first(runs, measure[2])
        value = None if top is None or bottom is None or bottom == 0 else top / bottom
        text = None if value is None else "%.2f ×" % value
    if value is None:
        return "not measured", show_target(target), ""
    if target is None:
        return text, "(reported)", ""
    op, limit = target
    ok = value < limit if op == "<" else value <= limit
    return text, show_target(target), "met" if ok else "NOT MET"


def main():
    if len(sys.argv) != 2:
        sys.exit("usage: bench-summary.py RESULTS_FOLDER")
    runs = load(sys.argv[1])
    rows = [(figure,) + row(runs, measure, target) for figure, measure, target in FIGURES]
    heads = ("Figure", "Measured", "Target", "")
    widths = [max(len(r[i]) for r in rows + [heads]) for i in range(4)]
    line = "  ".join("%-" + str(w) + "s" for w in widths)
    print(line % heads)
    print(line % tuple("-" * w for w in widths))
    for r in rows:
        print((line % r).rstrip())


if __name__ == "__main__":
    main()
