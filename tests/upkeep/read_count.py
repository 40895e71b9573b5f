# Reads tables with two readers nobody here wrote, python3-dbf and dbfread, every field of
# every row (memos included), and prints for each table one line: the rows python3-dbf
# finds not marked deleted, and the rows dbfread lists.
#   read_count.py <table.dbf> ...
import sys

import dbf
import dbfread

for path in sys.argv[1:]:
    table = dbf.Table(path)
    table.open(dbf.READ_ONLY)
    alive = 0
    for record in table:
        for name in table.field_names:
            record[name]
        if not dbf.is_deleted(record):
            alive += 1
    table.close()
    listed = sum(1 for _ in dbfread.DBF(path, encoding="cp1252", char_decode_errors="strict"))
    print(alive, listed)
