# Reads tables with python3-dbf and prints, as JSON, each one's fields (name, type,
# width, decimals) and rows (every field as text).
#   read_tables.py <table.dbf> ...
import datetime
import decimal
import json
import sys

import dbf


def text(v):
    if v is None:
        return None
    if isinstance(v, (datetime.date, datetime.datetime)):
        return v.isoformat()
    if isinstance(v, decimal.Decimal):
        return str(float(v))
    if isinstance(v, float) and v == int(v):
        return str(int(v))
    return str(v).rstrip()


out = {}
for path in sys.argv[1:]:
    t = dbf.Table(path)
    t.open(dbf.READ_ONLY)
    fields = []
    for name in t.field_names:
        info = t.field_info(name)
        fields.append([name, chr(info[0]) if isinstance(info[0], int) else str(info[0]), info[1], info[2]])
    rows = [{name: text(r[name]) for name in t.field_names} for r in t]
    out[path] = {"fields": fields, "rows": rows}
    t.close()
print(json.dumps(out))
