# Draws the pictures of the splash, the chart notice (run from this folder).
import struct, zlib
def png(path, w, h, fn):
    raw = bytearray()
    for y in range(h):
        raw.append(0)
        for x in range(w):
            raw += bytes(fn(x, y))
    def chunk(t, d):
        c = struct.pack('>I', len(d)) + t + d
        return c + struct.pack('>I', zlib.crc32(t + d) & 0xffffffff)
    data = b'\x89PNG\r\n\x1a\n' + chunk(b'IHDR', struct.pack('>IIBBBBB', w, h, 8, 2, 0, 0, 0))
    data += chunk(b'IDAT', zlib.compress(bytes(raw), 9)) + chunk(b'IEND', b'')
    open(path, 'wb').write(data)
def inside_tri(x, y, a, b, c):
    def s(p, q, r): return (p[0]-r[0])*(q[1]-r[1]) - (q[0]-r[0])*(p[1]-r[1])
    d1, d2, d3 = s((x,y),a,b), s((x,y),b,c), s((x,y),c,a)
    neg = d1 < 0 or d2 < 0 or d3 < 0; pos = d1 > 0 or d2 > 0 or d3 > 0
    return not (neg and pos)
def seascape(w, h, sail):
    horizon = int(h * 0.68)
    def fn(x, y):
        if sail:
            (a, b, c), (d, e, f) = sail
            if inside_tri(x, y, a, b, c): return (245, 245, 240)
            if inside_tri(x, y, d, e, f): return (220, 226, 232)
        if y < horizon:
            t = y / horizon
            return (int(40 + 120 * t), int(90 + 110 * t), int(160 + 80 * t))
        t = (y - horizon) / max(1, h - horizon)
        return (int(10 + 20 * t), int(60 - 30 * t), int(110 - 50 * t))
    return fn
W, H = 597, 403
png('splash.png', W, H, seascape(W, H, (((300, 40), (300, 300), (190, 300)), ((310, 70), (310, 300), (390, 300)))))
png('notice-charts.png', 260, 115, seascape(260, 115, (((130, 10), (130, 75), (95, 75)), ((135, 20), (135, 75), (160, 75)))))
png('notice-suppliers.png', 260, 56, lambda x, y: (230 - y, 235 - y, 240) if (x // 20 + y // 14) % 2 else (200, 215, 235))
png('notice-cmap.png', 200, 81, seascape(200, 81, (((100, 6), (100, 52), (72, 52)), ((104, 14), (104, 52), (124, 52)))))
def compass(n):
    c = n / 2
    def fn(x, y):
        dx, dy = x - c + 0.5, y - c + 0.5
        r = (dx * dx + dy * dy) ** 0.5
        if r > c - 1: return (255, 255, 255)
        if abs(dx) < 2 and dy < 0: return (200, 30, 30)
        if abs(dx) < 2 or abs(dy) < 2: return (30, 30, 30)
        return (240, 236, 220) if r < c - 4 else (20, 60, 120)
    return fn
png('notice-warning.png', 64, 64, compass(64))
