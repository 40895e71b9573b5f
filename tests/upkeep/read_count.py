# Reads a table with python3-dbf, every field of every row (memos included), and prints
# how many rows are not marked deleted.
import sys
import dbf

table = dbf.Table(sys.argv[1])
table.open(dbf.READ_ONLY)
alive = 0
for record in table:
    for name in table.field_names:
        record[name]
    if not dbf.is_deleted(record):
        alive += 1
table.close()
print(alive)
