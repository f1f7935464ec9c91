#!/usr/bin/env bash
# Creates the two databases of a practice in DIR:
#   DBFitox.gdb      the knowledge base
#   DBFxRicette.gdb  the prescription database (towns and provinces included)
# With --demo it also loads the demo content and writes the language copies
# of the knowledge base, DBFitox_ITA.gdb ... DBFitox_OLA.gdb.
#
# It never overwrites a database file, and a failure leaves nothing behind:
# everything is built in a scratch folder inside DIR and moved in at the end.
set -euo pipefail

usage() { echo "usage: $0 [--demo] DIR" >&2; exit 2; }
die() { echo "make-databases: $*" >&2; exit 1; }

demo=0
case "${1:-}" in
    --demo) demo=1; shift ;;
    -h|--help) usage ;;
esac
[ $# -eq 1 ] || usage
dir=$1

here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
db_src=$(cd "${FITONEX_DB_SOURCE:-$here/../db}" && pwd)
langs=(ITA ENG FRA SPA OLA)
owner=${FITONEX_DB_USER:-SYSDBA}

command -v isql-fb >/dev/null 2>&1 || die "isql-fb is not installed (run scripts/setup.sh)"

mkdir -p "$dir" || die "cannot create folder $dir"
dir=$(cd "$dir" && pwd)

targets=(DBFitox.gdb DBFxRicette.gdb)
if [ $demo -eq 1 ]; then
    for l in "${langs[@]}"; do targets+=("DBFitox_$l.gdb"); done
fi
for t in "${targets[@]}"; do
    [ -e "$dir/$t" ] && die "$dir/$t already exists; refusing to overwrite it"
done

scratch=$(mktemp -d "$dir/.make-databases.XXXXXX") || die "cannot write in $dir"
trap 'rm -rf "$scratch"' EXIT

# make_db FILE SQL...: creates FILE and runs the SQL files in it, stopping at
# the first error.
make_db() {
    local file=$1; shift
    local script="$scratch/$(basename "$file").sql"
    {
        echo "SET NAMES UTF8;"
        echo "SET SQL DIALECT 3;"
        echo "CREATE DATABASE '$file' USER '$owner' PAGE_SIZE 16384 DEFAULT CHARACTER SET UTF8;"
        for sql in "$@"; do
            [ -f "$sql" ] || die "missing SQL file $sql"
            cat "$sql"
            echo
        done
        echo "COMMIT;"
    } > "$script" || die "cannot write $script (disk full?)"
    local log="$scratch/isql.log"
    if ! isql-fb -q -b -i "$script" > "$log" 2>&1 || grep -q -E '^(Statement failed|Dynamic SQL Error|SQLSTATE)' "$log"; then
        cat "$log" >&2
        die "creating $(basename "$file") failed"
    fi
}

kb_schema="$db_src/schema/knowledge.sql"
ric_schema="$db_src/schema/prescriptions.sql"
towns="$db_src/towns/towns.sql"

if [ $demo -eq 1 ]; then
    for l in "${langs[@]}"; do
        make_db "$scratch/DBFitox_$l.gdb" "$kb_schema" \
            "$db_src/demo/knowledge/remedies_$l.sql" "$db_src/demo/knowledge/pathologies_$l.sql" \
            "$db_src/demo/knowledge/links.sql"
    done
    cp "$scratch/DBFitox_ITA.gdb" "$scratch/DBFitox.gdb" || die "cannot copy the Italian knowledge base"
    make_db "$scratch/DBFxRicette.gdb" "$ric_schema" "$towns" "$db_src/demo/prescriptions.sql"
else
    make_db "$scratch/DBFitox.gdb" "$kb_schema"
    make_db "$scratch/DBFxRicette.gdb" "$ric_schema" "$towns"
fi

for t in "${targets[@]}"; do
    [ -e "$dir/$t" ] && die "$dir/$t appeared meanwhile; refusing to overwrite it"
    mv "$scratch/$t" "$dir/$t" || die "cannot move $t into $dir"
done
echo "make-databases: created ${targets[*]} in $dir"
