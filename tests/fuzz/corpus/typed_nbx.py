#!/usr/bin/env python3
# Writes a plain NBX document holding one value of every code the reader knows,
# and its zlib form: python3 typed_nbx.py zn_fuzz_nbx/typed.nbx zn_fuzz_load/typed.nbx.z
import struct, sys, zlib
def name(s): return s.encode() + b'\0'
def attr(n, code, payload): return b'A' + name(n) + code + payload
body = b'X' + name('typed')
body += attr('i8', b'1', struct.pack('<b', -5))
body += attr('i16', b'2', struct.pack('<h', 300))
body += attr('i32', b'4', struct.pack('<i', 100000))
body += attr('i64', b'8', struct.pack('<q', 1 << 40))
body += attr('f', b'f', struct.pack('<f', 1.5))
body += attr('d', b'd', struct.pack('<d', 3.141592653589793))
body += attr('s', b's', b'abc\xe9\0')
u = '\u20ac \u97f3'.encode()
body += attr('u', b'u', struct.pack('<i', len(u)) + u)
body += attr('b', b'b', struct.pack('<i', 3) + b'\x00\xff\x10')
z = zlib.compress(b'hello hello hello', 9)
body += attr('z', b'z', struct.pack('<i', len(z)) + z)
body += b'V1\x00'
body += b'X' + name('child') + b'A' + name('a b') + b's1\0' + b'/'
body += b'~'
doc = b'\0NBX' + body
open(sys.argv[1], 'wb').write(doc)
open(sys.argv[2], 'wb').write(zlib.compress(doc, 9))
