#!/usr/bin/python3
"""Round trips between dbftool and python3-dbf, an independent reader and writer.

usage: python_roundtrip.py DBFTOOL WORKDIR
1. python3-dbf writes a table with every field type, empty and extreme values, deleted
   rows, long memos and Windows-1252 characters; `dbftool dump` must give every value.
2. `dbftool load` writes a table from JSON; python3-dbf and dbfread must read back every value.
"""
import datetime
import decimal
import json
import os
import subprocess
import sys

import dbf
import dbfread

D = decimal.Decimal
TOOL, WORK = sys.argv[1], sys.argv[2]
os.makedirs(WORK, exist_ok=True)
for name in os.listdir(WORK):
    os.remove(os.path.join(WORK, name))
failures = []

SPEC = ('name C(30); wide C(254); num N(10,2); big N(20,0); flt F(20,10); ok L; dt D; ts T; '
        'cnt I; cost Y; dbl B; notes M')
CP = 'Caf\u00e9 \u20ac \u201cquoted\u201d \u0152uvre \u017e \u00ff \u2122 \u00df'
LONG = ('line with \u20ac and \u00e9\r\n' * 6000)[:100000]
ROWS = [
    (CP, 'x' * 254, -12.5, 12345678901234567890, 3.1415926535, True, datetime.date(2024, 2, 10),
     datetime.datetime(2024, 3, 15, 13, 45, 30, 123000), -5, D('-12.3400'), 2.5, 'short memo'),
    ('', '', None, None, None, None, None, None, 0, D('0'), 0.0, ''),
    ('max', ' leading blank', -99999.99, -999999999999999999, -123456.0000000001, False, datetime.date(1900, 1, 1),
     datetime.datetime(9999, 12, 31, 23, 59, 59, 999000), 2147483646, D('922337203685477.5807'), 1e308, LONG),
    ('min', 'z', 9999999.99, 0, 0.0000000001, None, datetime.date(9999, 12, 31),
     datetime.datetime(1970, 1, 1, 0, 0, 0), -2147483647, D('-922337203685477.5807'), -2.2250738585072014e-308, CP * 50),
    ('deleted one', 'gone', 1.0, 1, 1.0, True, datetime.date(2000, 2, 29), None, 1, D('0.0001'), -0.0, 'deleted memo'),
]
DELETED = {4}


def check(what, got, want):
    if got != want:
        failures.append('%s: got %r, want %r' % (what, got, want))


def dump(path):
    out = subprocess.run([TOOL, 'dump', path], capture_output=True, check=True).stdout
    return json.loads(out.decode('utf-8'), parse_float=D)


def json_of(ftype, v):
    """The value as dbftool's JSON gives it."""
    if ftype in 'CM':
        return v
    if ftype in 'NF':
        return None if v is None else D(repr(v)) if isinstance(v, float) else D(v)
    if ftype == 'B':
        return D(repr(float(v)))
    if ftype == 'I':
        return v
    if ftype == 'Y':
        return format(D(v), '.4f')
    if ftype == 'L':
        return v
    if ftype == 'D':
        return '' if v is None else v.isoformat()
    if ftype == 'T':
        return '' if v is None else v.strftime('%Y-%m-%dT%H:%M:%S.') + '%03d' % (v.microsecond // 1000)
    raise ValueError(ftype)


def same_number(a, b):
    if a is None or b is None:
        return a is b
    return D(a) == D(b)


# 1. python3-dbf writes, dbftool reads.
p1 = os.path.join(WORK, 'written_by_python.dbf')
t = dbf.Table(p1, SPEC, dbf_type='vfp', codepage='cp1252')
t.open(dbf.READ_WRITE)
for i, r in enumerate(ROWS):
    t.append(r)
    if i in DELETED:
        dbf.delete(t[-1])
t.close()

t = dbf.Table(p1)
t.open()
want_rows = [(dbf.is_deleted(r), [r[f] for f in t.field_names]) for r in t]
types = [t.field_info(f).field_type.decode() if isinstance(t.field_info(f).field_type, bytes)
         else chr(t.field_info(f).field_type) for f in t.field_names]
names = list(t.field_names)
t.close()

got = dump(p1)
check('field names', [f['name'] for f in got['fields']], names)
check('field types', [f['type'] for f in got['fields']], types)
check('row count', len(got['records']), len(want_rows))
for i, (rec, (deleted, values)) in enumerate(zip(got['records'], want_rows)):
    check('row %d deleted' % (i + 1), rec['deleted'], deleted)
    for name, ftype, v in zip(names, types, values):
        g = rec['values'][name]
        w = json_of(ftype, v)
        if ftype in 'NFB':
            if not same_number(g, w):
                failures.append('row %d %s: got %r, want %r' % (i + 1, name, g, w))
        else:
            check('row %d %s' % (i + 1, name), g, w)

# 2. dbftool writes, python3-dbf and dbfread read.
fields = [
    {'name': 'name', 'type': 'C', 'width': 30, 'dec': 0},
    {'name': 'num', 'type': 'N', 'width': 10, 'dec': 2},
    {'name': 'serialno', 'type': 'N', 'width': 6, 'dec': 0},
    {'name': 'flt', 'type': 'F', 'width': 12, 'dec': 4},
    {'name': 'ok', 'type': 'L', 'width': 1, 'dec': 0},
    {'name': 'dt', 'type': 'D', 'width': 8, 'dec': 0},
    {'name': 'ts', 'type': 'T', 'width': 8, 'dec': 0},
    {'name': 'cnt', 'type': 'I', 'width': 4, 'dec': 0},
    {'name': 'cost', 'type': 'Y', 'width': 8, 'dec': 4},
    {'name': 'dbl', 'type': 'B', 'width': 8, 'dec': 2},
    {'name': 'notes', 'type': 'M', 'width': 4, 'dec': 0},
]
records = [
    {'deleted': False, 'values': {'name': CP[:30], 'num': -12.34, 'serialno': 999999, 'flt': 0.0001, 'ok': True,
                                  'dt': '2024-02-10', 'ts': '2024-03-15T13:45:30.123', 'cnt': -2147483648,
                                  'cost': '-12.3400', 'dbl': 1.5e300, 'notes': LONG}},
    {'deleted': True, 'values': {'name': 'deleted', 'num': 9999999.99, 'serialno': 0, 'flt': -9999.9999, 'ok': False,
                                 'dt': '1900-01-01', 'ts': '1970-01-01T00:00:00.000', 'cnt': 2147483647,
                                 'cost': '922337203685477.5807', 'dbl': -0.5, 'notes': 'deleted memo'}},
    {'deleted': False, 'values': {'name': '', 'num': None, 'serialno': None, 'flt': None, 'ok': None, 'dt': '',
                                  'ts': '', 'cnt': 0, 'cost': '0.0000', 'dbl': 0, 'notes': ''}},
    {'deleted': False, 'values': {'name': 'trailing  ', 'num': 0.5, 'serialno': -99999, 'flt': 12.5, 'ok': True,
                                  'dt': '9999-12-31', 'ts': '9999-12-31T23:59:59.999', 'cnt': 7,
                                  'cost': '-922337203685477.5808', 'dbl': -2.5, 'notes': CP * 40}},
]
jp = os.path.join(WORK, 'load.json')
with open(jp, 'w', encoding='utf-8') as f:
    json.dump({'fields': fields, 'records': records}, f)
p2 = os.path.join(WORK, 'written_by_dbftool.dbf')
subprocess.run([TOOL, 'load', jp, p2], check=True)


def expect_python(ftype, width, v):
    if ftype == 'C':
        return (v or '').ljust(width)
    if ftype == 'M':
        return v
    if ftype in 'NF':
        return v
    if ftype == 'Y':
        return D(v)
    if ftype == 'D':
        return datetime.date.fromisoformat(v) if v else None
    if ftype == 'T':
        return datetime.datetime.strptime(v, '%Y-%m-%dT%H:%M:%S.%f') if v else None
    return v


t = dbf.Table(p2)
t.open()
check('python3-dbf field names', list(t.field_names), [f['name'] for f in fields])
check('python3-dbf row count', len(t), len(records))
for i, (r, rec) in enumerate(zip(t, records)):
    check('python3-dbf row %d deleted' % (i + 1), dbf.is_deleted(r), rec['deleted'])
    for f in fields:
        g = r[f['name']]
        w = expect_python(f['type'], f['width'], rec['values'][f['name']])
        if f['type'] in 'NFB' and g is not None and w is not None:
            if abs(float(g) - float(w)) > abs(float(w)) * 1e-15:
                failures.append('python3-dbf row %d %s: got %r, want %r' % (i + 1, f['name'], g, w))
        else:
            check('python3-dbf row %d %s' % (i + 1, f['name']), g, w)
t.close()

rows = list(dbfread.DBF(p2, encoding='cp1252', load=True, char_decode_errors='strict').records)
deleted = list(dbfread.DBF(p2, encoding='cp1252', load=True).deleted)
check('dbfread live rows', len(rows), 3)
check('dbfread deleted rows', len(deleted), 1)
check('dbfread memo', rows[0]['NOTES'], LONG)
check('dbfread text', rows[0]['NAME'], CP[:30])
check('dbfread currency', D(str(rows[2]['COST'])), D('-922337203685477.5808'))
check('dbfread datetime', rows[0]['TS'], datetime.datetime(2024, 3, 15, 13, 45, 30, 123000))

# The header as the format wants it: code page mark, no structural index flag, exact size.
with open(p2, 'rb') as f:
    head = f.read(32)
    size = os.path.getsize(p2)
check('version byte', head[0], 0x30)
check('code page mark', head[29], 0x03)
check('flags', head[28], 0x02)
hl = int.from_bytes(head[8:10], 'little')
rl = int.from_bytes(head[10:12], 'little')
check('header length', hl, 296 + 32 * len(fields))
check('file size', size, hl + rl * len(records) + 1)

if failures:
    print('\n'.join(failures))
    sys.exit(1)
print('round trips agree')
