#!/usr/bin/python3
# Prints the visible rows of a table as JSON, read by dbfread (a reader we did not write).
import json, sys, datetime, decimal
import dbfread

def plain(v):
    if isinstance(v, (datetime.date, datetime.datetime)):
        return v.isoformat()
    if isinstance(v, decimal.Decimal):
        return str(v)
    return v

rows = [{k.lower(): plain(v) for k, v in r.items()} for r in dbfread.DBF(sys.argv[1], encoding='cp1252', char_decode_errors='strict')]
print(json.dumps(rows))
