#!/usr/bin/python3
# Prints serialno, id and name of the live rows of an item table as JSON lines, read by
# python3-dbf (a reader we did not write).
import json, sys
import dbf

t = dbf.Table(sys.argv[1], codepage='cp1252')
t.open(dbf.READ_ONLY)
rows = []
for r in t:
    if dbf.is_deleted(r):
        continue
    rows.append({'serialno': int(r.serialno or 0), 'id': (r.id or '').strip(), 'name': (r.name or '').strip(),
                 'image1': (r.image1 or '').strip(), 'memo1': (r.memo1 or '').strip()})
t.close()
print(json.dumps(rows))
