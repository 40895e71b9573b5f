"""Reads an exported workbook back with openpyxl (a reader nobody here wrote) and prints
what the tests check as JSON: the header row, the number of rows, and every cell of the
rows after it with its type and number format."""
import datetime, json, sys
import openpyxl

book = openpyxl.load_workbook(sys.argv[1])
sheet = book.worksheets[0]
rows = list(sheet.iter_rows())
def cell(c):
    v = c.value
    if isinstance(v, datetime.datetime):
        v = v.date().isoformat()
    return {"value": v, "type": c.data_type, "format": c.number_format}
out = {
    "sheets": len(book.worksheets),
    "max_column": sheet.max_column,
    "rows": len(rows),
    "headers": [c.value for c in rows[0]] if rows else [],
    "items": [[cell(c) for c in r] for r in rows[1:]],
}
print(json.dumps(out))
