"""Drive A: as a 1.44 MB FAT12 floppy image: made full, with the files a
run needs, and read back after the runs."""

import struct


def floppy(path, files):
    """A full 1.44 MB FAT12 floppy for drive A: holding files [(NAME, attributes,
    bytes)] and FILL.BIN over every cluster left."""
    total, fat_sectors, root_entries = 2880, 9, 224
    data0 = 1 + 2 * fat_sectors + root_entries * 32 // 512
    clusters = total - data0
    img = bytearray(total * 512)
    struct.pack_into("<3s8sHBHBHHBHHHLLBBBL11s8s", img, 0, b"\xEB\x3C\x90", b"ALDOMIX ", 512, 1, 1, 2,
                     root_entries, total, 0xF0, fat_sectors, 18, 2, 0, 0, 0, 0, 0x29, 0x19930512, b"NO NAME    ",
                     b"FAT12   ")
    img[510:512] = b"\x55\xAA"
    fat = [0xFF0, 0xFFF]
    used = sum((len(d) + 511) // 512 for _, _, d in files)
    files = list(files) + [("FILL.BIN", 0, b"\0" * ((clusters - used) * 512))]
    root = (1 + 2 * fat_sectors) * 512
    for k, (name, attributes, data) in enumerate(files):
        n = (len(data) + 511) // 512
        start = len(fat) if n else 0
        fat += [len(fat) + 1 + c if c < n - 1 else 0xFFF for c in range(n)]
        at = (data0 + start - 2) * 512
        img[at:at + len(data)] = data
        base, _, ext = name.partition(".")
        struct.pack_into("<8s3sB10sHHHL", img, root + 32 * k, base.ljust(8).encode(), ext.ljust(3).encode(),
                         attributes, b"", 0, 0x1A21, start, len(data))
    fat += [0] * (len(fat) % 2)
    table = bytearray()
    for i in range(0, len(fat), 2):
        table += bytes([fat[i] & 0xFF, (fat[i] >> 8) | ((fat[i + 1] & 0xF) << 4), fat[i + 1] >> 4])
    for copy in range(2):
        at = (1 + copy * fat_sectors) * 512
        img[at:at + len(table)] = table
    with open(path, "wb") as f:
        f.write(img)


def floppy_files(path):
    """Name -> bytes of the files in the root of a FAT12 floppy image."""
    img = open(path, "rb").read()
    fat_sectors, data0, root = 9, 33, 19 * 512
    table = img[512:512 + fat_sectors * 512]
    files = {}
    for k in range(224):
        e = img[root + 32 * k:root + 32 * k + 32]
        if e[0] in (0, 0xE5) or e[11] & 0x18:
            continue
        name = e[:8].decode("latin-1").rstrip() + "." + e[8:11].decode("latin-1").rstrip()
        start, size = struct.unpack_from("<HL", e, 26)
        data, c = bytearray(), start
        while 2 <= c < 0xFF8 and len(data) < size:
            data += img[(data0 + c - 2) * 512:][:512]
            v = struct.unpack_from("<H", table, c * 3 // 2)[0]
            c = v >> 4 if c & 1 else v & 0xFFF
        files[name.rstrip(".")] = bytes(data[:size])
    return files
