#!/usr/bin/python3
# Prints the rows of tables as JSON, read by python3-dbf (a reader nobody here wrote):
# {path: [{field: value}]}, rows marked deleted left out; texts trimmed, dates ISO.
import datetime, decimal, json, sys
import dbf

def plain(v):
    if v is None:
        return None
    if isinstance(v, (datetime.date, datetime.datetime)):
        return v.isoformat()
    if isinstance(v, decimal.Decimal):
        return str(v.normalize())
    if isinstance(v, float):
        return round(v, 6)
    if isinstance(v, bytes):
        return v.decode('cp1252')
    if isinstance(v, str):
        return v.rstrip()
    return v

out = {}
for path in sys.argv[1:]:
    t = dbf.Table(path, codepage='cp1252')
    t.open(dbf.READ_ONLY)
    names = t.field_names
    out[path] = [{n: plain(r[n]) for n in names} for r in t if not dbf.is_deleted(r)]
    t.close()
print(json.dumps(out))
