#!/usr/bin/env bash
# Writes the seeds of the record pair target into corpus/recordpair: small file pairs made by
# velmo-data, their indexes packed into 512-byte pages, each seed NAME.DAT then NAME.IDX.
# Needs a normal build (VELMO_BUILD, default build/) and the sqlite3 shell.
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
bin=${VELMO_BUILD:-$here/../../build}/bin
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# pair SEED LENGTH KEYS RECORDS [SQL]: a pair of the records (one a line), the SQL run on its
# index afterwards.
pair() {
    local seed=$1 length=$2 keys=$3 records=$4 sql=${5:-}
    rm -rf "$work/data" && mkdir "$work/data"
    "$bin/velmo-data" create "$work/data" PAIR --length "$length" --key "$keys"
    printf '%s' "$records" > "$work/records.txt"
    "$bin/velmo-data" load "$work/data" PAIR "$work/records.txt"
    sqlite3 "$work/data/PAIR.IDX" "$sql PRAGMA page_size=512; VACUUM;"
    cat "$work/data/PAIR.DAT" "$work/data/PAIR.IDX" > "$here/corpus/recordpair/$seed"
}

pair empty 16 1:4,5:3 ''
pair three 16 1:4,5:3 $'AAAAxyz one\nBBBBxyz two\nCCCCabc three\n'
# Record 2 deleted (its slot zeroed, free), and a redo row that writes record 3 again.
pair freed 16 1:4,5:3 $'AAAAxyz one\nBBBBxyz two\nCCCCabc three\n' \
    "DELETE FROM key0 WHERE record = 2; DELETE FROM key1 WHERE record = 2;
     DELETE FROM records WHERE record = 2; INSERT INTO free VALUES(2, 1);
     INSERT INTO redo VALUES(3, CAST('CCCCabc again   ' AS BLOB), 7);"
dd if=/dev/zero of="$here/corpus/recordpair/freed" bs=1 seek=16 count=16 conv=notrunc status=none
# One key of two segments.
pair segments 8 5:4+1:2 $'AB..0001\nCD..0002\n'
