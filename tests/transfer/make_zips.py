#!/usr/bin/python3
# Writes hostile and damaged variants of a good transfer set, with Python's own zip
# writer (not the program's): make_zips.py good.zip outdir absolute-target
import os, shutil, sys, tempfile, zipfile
import dbf

good, outdir, absolute = sys.argv[1], sys.argv[2], sys.argv[3]
src = zipfile.ZipFile(good)
members = [(i.filename, src.read(i.filename)) for i in src.infolist()]

def write(name, extra=(), drop=(), replace=None):
    with zipfile.ZipFile(os.path.join(outdir, name + '.zip'), 'w', zipfile.ZIP_DEFLATED) as z:
        for name, data in members:
            if name in drop:
                continue
            if replace and name in replace:
                data = replace[name]
            z.writestr(name, data)
        for info, data in extra:
            z.writestr(info, data)

def header_with(**fields):
    d = tempfile.mkdtemp()
    for n in ('transfer.dbf', 'transfer.fpt'):
        with open(os.path.join(d, n), 'wb') as f:
            f.write(src.read(n))
    t = dbf.Table(os.path.join(d, 'transfer.dbf'))
    t.open(dbf.READ_WRITE)
    for r in t:
        with r:
            for k, v in fields.items():
                r[k] = v
    t.close()
    out = {n: open(os.path.join(d, n), 'rb').read() for n in ('transfer.dbf', 'transfer.fpt')}
    shutil.rmtree(d)
    return out

link = zipfile.ZipInfo('shared/customer.dbf')
link.create_system = 3
link.external_attr = (0o120777 << 16)

write('dotdot', extra=[(zipfile.ZipInfo('../evil.txt'), b'evil')])
write('backslash', extra=[(zipfile.ZipInfo('shared\\..\\..\\evil.txt'), b'evil')])
write('absolute', extra=[(zipfile.ZipInfo(absolute), b'evil')])
write('symlink', drop=('shared/customer.dbf',), extra=[(link, b'/etc/passwd')])
write('outside', extra=[(zipfile.ZipInfo('notes/readme.txt'), b'not part of a set')])
write('control1', extra=[(zipfile.ZipInfo('transfer_pictures/bell\x07.jpg'), b'picture')])
write('control2', extra=[(zipfile.ZipInfo('transfer_pictures/rub\x7fout.jpg'), b'picture')])
write('control3', extra=[(zipfile.ZipInfo('transfer_pictures/next\u0085line.jpg'), b'picture')])
write('badheader', replace={'transfer.dbf': b'this is no table at all' * 10})
write('noheader', drop=('transfer.dbf', 'transfer.fpt'))
write('version', replace=header_with(ver='1.0'))
write('badname', replace=header_with(appraisal='../Evil'))
data = open(good, 'rb').read()
with open(os.path.join(outdir, 'truncated.zip'), 'wb') as f:
    f.write(data[:len(data) // 2])
