#!/usr/bin/env python3
# Draws the four key icons of the key selection dialog (22 x 22 PNG, anti-aliased by supersampling):
# a key whose colour tells the state, with a mark on the bow for the bad and unknown states.
import struct
import zlib

SIZE = 22
SCALE = 4


def inside_key(x, y):
    # bow: a ring centred at (7, 11); shaft from the bow to the right with two teeth
    dx, dy = x - 7.0, y - 11.0
    r2 = dx * dx + dy * dy
    if 2.2 ** 2 <= r2 <= 5.5 ** 2:
        return True
    if 11.5 <= x <= 20.5 and 9.8 <= y <= 12.2:
        return True
    if 16.0 <= x <= 17.6 and 12.2 <= y <= 15.5:
        return True
    if 19.0 <= x <= 20.5 and 12.2 <= y <= 14.5:
        return True
    return False


def mark(kind, x, y):
    # inside the bow's hole and just around it
    dx, dy = x - 7.0, y - 11.0
    if kind == 'bad':
        return (abs(dx - dy) < 0.9 or abs(dx + dy) < 0.9) and abs(dx) < 3.2 and abs(dy) < 3.2
    if kind == 'unknown':
        return dx * dx + dy * dy <= 1.4 ** 2
    return False


def png(path, colour, markColour, kind):
    rows = []
    for py in range(SIZE):
        row = bytearray([0])
        for px in range(SIZE):
            acc = [0, 0, 0, 0]
            for sy in range(SCALE):
                for sx in range(SCALE):
                    x = px + (sx + 0.5) / SCALE
                    y = py + (sy + 0.5) / SCALE
                    c = None
                    if mark(kind, x, y):
                        c = markColour
                    elif inside_key(x, y):
                        c = colour
                    if c:
                        for i in range(3):
                            acc[i] += c[i]
                        acc[3] += 255
            n = SCALE * SCALE
            covered = acc[3] // 255
            if covered:
                row += bytes([acc[0] // covered, acc[1] // covered, acc[2] // covered, acc[3] // n])
            else:
                row += bytes([0, 0, 0, 0])
        rows.append(bytes(row))

    def chunk(tag, data):
        return struct.pack('>I', len(data)) + tag + data + struct.pack('>I', zlib.crc32(tag + data) & 0xffffffff)

    data = b'\x89PNG\r\n\x1a\n'
    data += chunk(b'IHDR', struct.pack('>IIBBBBB', SIZE, SIZE, 8, 6, 0, 0, 0))
    data += chunk(b'IDAT', zlib.compress(b''.join(rows), 9))
    data += chunk(b'IEND', b'')
    with open(path, 'wb') as f:
        f.write(data)


png('key_ok.png', (40, 150, 60), None, 'ok')
png('key.png', (200, 160, 30), None, 'valid')
png('key_bad.png', (190, 40, 40), (190, 40, 40), 'bad')
png('key_unknown.png', (130, 130, 130), (130, 130, 130), 'unknown')
