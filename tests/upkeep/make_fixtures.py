# Makes a data folder of an older program version with python3-dbf, for the upgrade
# tests: the template folder, the shared folder and two listed collections (and a listed
# one whose folder is gone), their tables in the current layouts (read from the JSON the
# test writes) less what the chosen family of upgrade steps brings in.
#   make_fixtures.py <layouts.json> <data folder> <family>
import datetime
import json
import os
import sys

import dbf

layouts = json.load(open(sys.argv[1]))
data = sys.argv[2]
family = sys.argv[3]

# What each family takes away from the current layouts, or changes back:
# table -> {"drop": [fields], "retype": {field: field type}}.
FAMILIES = {
    "current": {},
    "v911": {"config": {"drop": ["value"]}, "company": {"drop": ["multi"]}},
    "v912": {"vaultix": {"retype": {"barcode": "N(10,0)"}}},
    "v912big": {"vaultix": {"retype": {"barcode": "N(10,0)"}}},
    "v914": {"disposed": {"drop": ["saledate"]}},
    "v923": {"disposed": {"drop": ["stemp"], "retype": {"serialno": "C(6)"}}, "company": {"drop": ["itemftop"]}},
    "v927": {"config": {"drop": ["clstsearch"]}},
    "v930": {"company": {"drop": ["wstate", "wtop", "wwidth", "wheight", "wleft"]}},
    "v8": {
        "vaultix": {"drop": ["bprem", "sprem", "spremperc"], "retype": {"id": "C(15)"}},
        "disposed": {"drop": ["shipping", "bprem", "sprem", "spremperc"]},
        "config": {"drop": ["sellprice", "costprice"]},
        "company": {"drop": ["lastdb"]},
    },
}
change = FAMILIES[family]


def field_spec(f):
    t, w, d = f["type"], f["width"], f["dec"]
    if t in "CV":
        return "%s C(%d)" % (f["name"], w)
    if t in "NF":
        return "%s %s(%d,%d)" % (f["name"], t, w, d)
    if t == "I" and f.get("autoinc"):
        return "%s I" % f["name"]
    return "%s %s" % (f["name"], t)


def make(folder, table, rows):
    l = layouts[table]
    c = change.get(table, {})
    fields = []
    for f in l["fields"]:
        if f["name"] in c.get("drop", []):
            continue
        if f["name"] in c.get("retype", {}):
            fields.append("%s %s" % (f["name"], c["retype"][f["name"]]))
        else:
            fields.append(field_spec(f))
    os.makedirs(folder, exist_ok=True)
    t = dbf.Table(os.path.join(folder, table + ".dbf"), "; ".join(fields), dbf_type="vfp", codepage="cp1252")
    t.open(dbf.READ_WRITE)
    names = set(t.field_names)
    for r in rows:
        t.append({k: v for k, v in r.items() if k in names})
    t.close()


def serial(n):
    kind = change.get("disposed", {}).get("retype", {}).get("serialno", "")
    return n if not kind.startswith("C") else ("%06d" % n if n else "")


def barcode(n):
    return n


big = family == "v912big"
items = [
    {"name": "Oil lamp", "id": "A-1", "serialno": 1, "barcode": 123456, "cost": 12.5, "memo1": "A brass lamp"},
    {"name": "Clock", "id": "B-22", "serialno": 2, "barcode": 1234567 if big else 42, "cost": 0, "memo1": "Mantel clock"},
]
sold = [
    {"name": "Vase", "id": "C-3", "serialno": serial(123), "memo1": "Blue vase"},
    {"name": "Cup", "id": "C-4", "serialno": serial(0), "memo1": ""},
]
config = [{"serialno": 3, "startup": True}]
company = [{"orgname": "Smith Antiques", "firstname": "Ann", "lastname": "Smith", "lastdb": "ONE"}]

for folder in ["default", "one", "two"]:
    make(os.path.join(data, folder), "vaultix", items)
    make(os.path.join(data, folder), "disposed", sold)
    make(os.path.join(data, folder), "config", config)
make(os.path.join(data, "default"), "company", company)
shared = os.path.join(data, "sharedfiles")
make(shared, "company", company)
make(shared, "config", config)
make(shared, "database", [{"database": "ONE"}, {"database": "TWO"}, {"database": "GONE"}])
