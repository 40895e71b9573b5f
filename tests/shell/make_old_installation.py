#!/usr/bin/python3
"""Builds an older (version 8) installation with python3-dbf, a writer nobody here wrote:
its program file, its collections list and one collection whose tables are of the older,
narrower layout. Argument 1: a JSON file {"folder": ..., "layouts": {table: [[name, type,
width, dec], ...]}} with the current layouts; the older ones are derived from them."""
import json, os, sys
import dbf

spec = json.load(open(sys.argv[1], encoding="utf-8"))
top = spec["folder"]
os.makedirs(os.path.join(top, "data"), exist_ok=True)
open(os.path.join(top, "vaultix8.exe"), "wb").close()

# What version 8 lacked or held narrower.
narrower = {
    "vaultix": {"category": 20, "scategory": 20, "manuf": 20, "pattern": 20, "name": 40},
    "category": {"category": 20}, "subcat": {"scategory": 20, "desc": 20},
    "pattern": {"pattern": 20}, "manuf": {"manufactur": 20},
}
missing = {"vaultix": {"onlineid", "width", "height"}, "config": {"itemno"}}


def field_spec(table):
    out = []
    for name, ftype, width, dec in spec["layouts"][table]:
        if name in missing.get(table, ()):
            continue
        width = narrower.get(table, {}).get(name, width)
        if ftype == "C":
            out.append("%s C(%d)" % (name, width))
        elif ftype == "N":
            out.append("%s N(%d,%d)" % (name, width, dec))
        elif ftype == "B":
            out.append("%s B" % name)
        else:
            out.append("%s %s" % (name, ftype))
    return "; ".join(out)


def make(path, table, rows):
    t = dbf.Table(path, field_spec(table), dbf_type="vfp", codepage="cp1252")
    t.open(dbf.READ_WRITE)
    for r in rows:
        t.append(r)
    t.close()


make(os.path.join(top, "data", "database.dbf"), "database",
     [{"database": n, "descript": d} for n, d in
      [("Sample", "Sample items"), ("", ""), ("OLDSTOCK", "The old stock"), ("Bad1", "not a name"),
       ("MISSING", "no folder"), ("oldstock", "listed twice")]])

folder = os.path.join(top, "OLDSTOCK")
os.makedirs(folder, exist_ok=True)
make(os.path.join(folder, "vaultix.dbf"), "vaultix",
     [{"serialno": 1, "id": "V-1", "name": "Blue vase", "category": "Glass",
       "image1": "C:\\Heirloft8\\pictures\\vase.jpg"},
      {"serialno": 2, "id": "V-2", "name": "Green bowl", "category": "Glass"}])
make(os.path.join(folder, "category.dbf"), "category", [{"category": "Glass"}])
make(os.path.join(folder, "subcat.dbf"), "subcat", [{"scategory": "Vases"}])
make(os.path.join(folder, "pattern.dbf"), "pattern", [{"pattern": "None"}])
make(os.path.join(folder, "manuf.dbf"), "manuf", [{"manufactur": "None"}])
make(os.path.join(folder, "config.dbf"), "config", [{"serialno": 3}])
make(os.path.join(folder, "disposed.dbf"), "disposed", [])
make(os.path.join(folder, "label.dbf"), "label", [{}])
