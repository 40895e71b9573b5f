#!/usr/bin/python3
"""Reads table files back with python3-dbf, a reader written elsewhere, and compares
their fields with the layouts the program declares.

    check_tables.py <spec.json>

spec.json: {"layouts": {"<table>": [[field, type, width, decimals], ...]},
            "tables": ["<path>.dbf", ...]}   (each file's base name names its layout)
Prints one JSON object: {"errors": [...], "tables": {"<path>": {"count": n,
"records": [{field: text, ...}, ...]}}}; exits 1 when there is any error.
"""
import datetime
import decimal
import json
import os
import sys

import dbf


def text(v):
    if v is None:
        return ""
    if isinstance(v, bool):
        return "true" if v else "false"
    if isinstance(v, (datetime.datetime, datetime.date)):
        return v.isoformat()
    if isinstance(v, decimal.Decimal):
        return format(v.normalize(), "f") if v == v.to_integral() else str(v)
    if isinstance(v, float) and v.is_integer():
        return str(int(v))
    return str(v).rstrip()


def main():
    spec = json.load(open(sys.argv[1], encoding="utf-8"))
    errors, out = [], {}
    for path in spec["tables"]:
        name = os.path.splitext(os.path.basename(path))[0]
        want = spec["layouts"].get(name)
        if want is None:
            errors.append(f"{path}: no layout named {name}")
            continue
        try:
            t = dbf.Table(path)
            t.open(dbf.READ_ONLY)
        except Exception as e:  # the reader's own words name the fault
            errors.append(f"{path}: cannot be read: {e}")
            continue
        with t:
            got = []
            for f in t.field_names:
                info = t.field_info(f)
                got.append([f, chr(info[0]), info[1], info[2]])
            if [g[0] for g in got] != [w[0] for w in want]:
                errors.append(f"{path}: fields {[g[0] for g in got]} != {[w[0] for w in want]}")
            for g, w in zip(got, want):
                if g[0] != w[0]:
                    continue
                if g[1] != w[1] or g[2] != w[2] or (w[1] == "N" and g[3] != w[3]):
                    errors.append(f"{path}: field {g[0]} is {g[1]}({g[2]},{g[3]}), layout {w[1]}({w[2]},{w[3]})")
            if "1252" not in str(t.codepage):
                errors.append(f"{path}: code page {t.codepage}")
            records = []
            for r in t:
                if dbf.is_deleted(r):
                    continue
                records.append({f: text(r[f]) for f in t.field_names})
            out[path] = {"count": len(records), "records": records}
    print(json.dumps({"errors": errors, "tables": out}))
    return 1 if errors else 0


if __name__ == "__main__":
    sys.exit(main())
