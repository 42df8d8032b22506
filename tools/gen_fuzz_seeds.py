#!/usr/bin/env python3
"""Writes the generated seed files of the gzip and keyed-dictionary fuzz targets.

    tools/gen_fuzz_seeds.py            # writes into fuzz/corpus/<target>/

The seeds cover what each reader must walk through: for gzip, members with every optional header
field (extra field, name, comment, header checksum) and deflate data in stored, fixed-Huffman and
dynamic-Huffman blocks, alone and mixed; for the keyed dictionary, entries of every padding length,
empty and long entries, replaced keys, extreme keys and the printer's own settings entries. The files
are committed; rerun this after changing it.
"""

import os
import struct
import sys
import zlib

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))

FTEXT, FHCRC, FEXTRA, FNAME, FCOMMENT = 1, 2, 4, 8, 16


def deflate(data, level=6, strategy=zlib.Z_DEFAULT_STRATEGY):
    compressor = zlib.compressobj(level, zlib.DEFLATED, -15, 9, strategy)
    return compressor.compress(data) + compressor.flush()


def deflate_pieces(pieces):
    """One deflate stream whose blocks are made by each (data, level, strategy) in turn: every piece but
    the last ends in a sync flush, which leaves it byte-aligned and not final, so the pieces join into
    one stream (each piece refers back only into itself)."""
    out = b""
    for i, (data, level, strategy) in enumerate(pieces):
        compressor = zlib.compressobj(level, zlib.DEFLATED, -15, 9, strategy)
        last = i == len(pieces) - 1
        out += compressor.compress(data) + compressor.flush(zlib.Z_FINISH if last else zlib.Z_SYNC_FLUSH)
    return out


def member(data, body, flags=0, extra=b"", name=b"", comment=b"", mtime=0x5F5E1000, os_byte=3):
    header = struct.pack("<BBBBIBB", 0x1F, 0x8B, 8, flags, mtime, 0, os_byte)
    if flags & FEXTRA:
        header += struct.pack("<H", len(extra)) + extra
    if flags & FNAME:
        header += name + b"\0"
    if flags & FCOMMENT:
        header += comment + b"\0"
    if flags & FHCRC:
        header += struct.pack("<H", zlib.crc32(header) & 0xFFFF)
    return header + body + struct.pack("<II", zlib.crc32(data), len(data) & 0xFFFFFFFF)


def gzip_seeds():
    text = b"The quick brown fox jumps over the lazy dog. " * 3
    prose = b"".join(b"line %d of a settings file: key%d = value %d\n" % (i, i % 7, i * i) for i in range(120))
    binary = bytes((i * 37 + (i >> 3)) & 0xFF for i in range(700))
    extra = b"AP" + struct.pack("<H", 6) + b"abcdef" + b"ZT" + struct.pack("<H", 0)
    seeds = {
        "stored": member(text, deflate(text, level=0)),
        "fixed": member(text, deflate(text, strategy=zlib.Z_FIXED)),
        "dynamic": member(prose, deflate(prose, level=9)),
        "dynamic_binary": member(binary, deflate(binary, level=9, strategy=zlib.Z_HUFFMAN_ONLY)),
        "run_length": member(b"\0" * 3000 + b"x" * 500, deflate(b"\0" * 3000 + b"x" * 500, strategy=zlib.Z_RLE)),
        "mixed_blocks": member(
            text + prose + binary,
            deflate_pieces(
                [
                    (text, 0, zlib.Z_DEFAULT_STRATEGY),
                    (prose, 9, zlib.Z_DEFAULT_STRATEGY),
                    (binary, 6, zlib.Z_FIXED),
                ]
            ),
        ),
        "stored_empty": member(b"", deflate(b"", level=0)),
        "all_fields": member(
            prose,
            deflate(prose),
            flags=FTEXT | FHCRC | FEXTRA | FNAME | FCOMMENT,
            extra=extra,
            name=b"settings.txt",
            comment=b"written by the seed generator",
        ),
        "name_only": member(text, deflate(text, strategy=zlib.Z_FIXED), flags=FNAME, name=b"fox.txt"),
        "comment_only": member(text, deflate(text, level=0), flags=FCOMMENT, comment=b"a stored block"),
        "extra_only": member(binary, deflate(binary), flags=FEXTRA, extra=extra),
        "header_crc_only": member(text, deflate(text), flags=FHCRC),
        "empty_fields": member(text, deflate(text), flags=FEXTRA | FNAME | FCOMMENT | FHCRC),
        "long_name": member(text, deflate(text), flags=FNAME, name=b"n" * 300),
        "two_members": member(text, deflate(text, level=0)) + member(prose, deflate(prose)),
    }
    bad = bytearray(seeds["all_fields"])
    crc_at = bad.index(b"generator\0") + len(b"generator\0")
    bad[crc_at] ^= 0xFF
    seeds["bad_header_crc"] = bytes(bad)
    body = deflate(prose)
    seeds["bad_length"] = member(prose, body)[:-4] + struct.pack("<I", len(prose) + 1)
    seeds["reserved_flags"] = member(text, deflate(text), flags=0xE0)
    seeds["truncated_dynamic"] = member(prose, body)[: 10 + len(body) // 2]
    return seeds


NMEA, W32A = 0x4E4D4541, 0x57333241


def dictionary(entries):
    body = b""
    for key, data in entries:
        body += struct.pack(">II", key, len(data)) + data + b"\0" * (-len(data) % 4)
    size = 12 + len(body)
    return b"QDCT" + struct.pack(">II", size, zlib.adler32(body)) + body


def dictionary_seeds():
    devmode = bytearray(220 + 16)
    devmode[0:64] = "Printer".encode("utf-16-le").ljust(64, b"\0")
    struct.pack_into("<HHHH", devmode, 64, 0x0401, 0x0401, 220, 16)
    seeds = {
        "printer_settings": dictionary([(W32A, bytes(devmode)), (NMEA, b"Office Printer \xe9")]),
        "printer_empty_settings": dictionary([(W32A, b""), (NMEA, b"")]),
        "every_padding": dictionary([(i, bytes(range(65, 65 + i))) for i in range(9)]),
        "extreme_keys": dictionary([(0, b"zero"), (0xFFFFFFFF, b"all ones"), (0x80000000, b"\0\0\0")]),
        "replaced_keys": dictionary([(7, b"first"), (8, b"other"), (7, b"second and longer"), (7, b"")]),
        # Longer than the 5552-byte run after which the checksum sums are reduced.
        "long_entry": dictionary([(1, bytes((i * 131) & 0xFF for i in range(12000))), (2, b"tail")]),
        "many_entries": dictionary([(i * 2654435761 & 0xFFFFFFFF, struct.pack(">I", i)) for i in range(200)]),
    }
    good = seeds["every_padding"]
    # The fuzz target mends the size and checksum of inputs whose first byte is even; these keep odd
    # first bytes (after "QDCT" is restored they are read as given) or break the entry walk itself.
    seeds["entry_past_end"] = dictionary([(1, b"abcd")])[:-2]
    short_tail = bytearray(dictionary([(1, b"abcd")]) + b"\0\0\0\0")
    struct.pack_into(">I", short_tail, 4, len(short_tail))
    struct.pack_into(">I", short_tail, 8, zlib.adler32(bytes(short_tail[12:])))
    seeds["short_tail"] = bytes(short_tail)
    seeds["wrong_size_field"] = good[:4] + struct.pack(">I", len(good) + 4) + good[8:]
    return seeds


def write(target, seeds):
    folder = os.path.join(ROOT, "fuzz", "corpus", target)
    os.makedirs(folder, exist_ok=True)
    for name, data in sorted(seeds.items()):
        with open(os.path.join(folder, name), "wb") as out:
            out.write(data)
    print("%s: %d seeds" % (target, len(seeds)))


def main():
    write("gzip_decompress", gzip_seeds())
    write("keyed_dictionary_unpickle", dictionary_seeds())
    return 0


if __name__ == "__main__":
    sys.exit(main())
