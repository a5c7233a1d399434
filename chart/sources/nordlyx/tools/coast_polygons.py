#!/usr/bin/env python3
"""Land and water polygons of a chart from GSHHG's shorelines, for the sample Nordlyx charts.

    coast_polygons.py <west> <south> <east> <north> <resolution> <cell degrees> <fills.txt> <coast.txt>

GMT gives the shorelines of the region cut into pieces at its data bins. The pieces are joined
into whole shorelines again, each turned so that the inside of its level (level 1: land with its
lakes, 2: lakes, 3: islands in lakes, 4: ponds) lies on its left, as GMT's own point test says.
Then every cell of a grid over the region gets its polygons: the shorelines clipped to the cell
and closed along the cell's edge, or the whole cell where no shoreline crosses it and it lies
inside the level. A cell whose polygons hold more than MAX_POINTS points is split in four, so that
every polygon fits one chart item.

fills.txt gets the polygons, each segment headed "> Level N"; coast.txt the shorelines as lines.
Fill and outline are thus made of the same points. gmt runs in the current folder (the caller's
temporary folder).
"""

import subprocess
import sys

MAX_POINTS = 3000
LEVELS = (1, 2, 3, 4)
# gmt select -N: what counts as inside level N (ocean/land/lake/island/pond).
INSIDE = {1: "s/k/k/k/k", 2: "s/s/k/k/k", 3: "s/s/s/k/k", 4: "s/s/s/s/k"}


def read_pieces(text):
    pieces = []
    for line in text.splitlines():
        if line.startswith(">"):
            pieces.append((int(line.split()[-1]), []))
            continue
        parts = line.split()
        if len(parts) >= 2 and pieces:
            pieces[-1][1].append((float(parts[0]), float(parts[1])))
    return [(level, pts) for level, pts in pieces if len(pts) >= 2]


def join(pieces):
    """Whole shorelines from GMT's bin pieces: a piece that ends where another starts goes on
    in it."""
    chains = []
    for level in LEVELS:
        open_pieces = [pts for lv, pts in pieces if lv == level and pts[0] != pts[-1]]
        chains += [(level, pts) for lv, pts in pieces if lv == level and pts[0] == pts[-1]]
        by_start = {}
        for i, pts in enumerate(open_pieces):
            by_start.setdefault(pts[0], []).append(i)
        used = [False] * len(open_pieces)
        for i, pts in enumerate(open_pieces):
            if used[i]:
                continue
            used[i] = True
            chain = list(pts)
            # Backwards first: find pieces that end where this one starts.
            while True:
                prev = next((j for j, p in enumerate(open_pieces)
                             if not used[j] and p[-1] == chain[0]), None)
                if prev is None:
                    break
                used[prev] = True
                chain = open_pieces[prev][:-1] + chain
            while chain[0] != chain[-1]:
                nxt = next((j for j in by_start.get(chain[-1], []) if not used[j]), None)
                if nxt is None:
                    break
                used[nxt] = True
                chain += open_pieces[nxt][1:]
            chains.append((level, chain))
    return chains


def gmt_select(points, region, resolution, level):
    """Indexes of the points inside level (GMT's own point-in-polygon test on the same data)."""
    if not points:
        return set()
    text = "".join("%.10f %.10f %d\n" % (x, y, i) for i, (x, y) in enumerate(points))
    out = subprocess.run(["gmt", "select", "-R" + region, "-D" + resolution,
                          "-N" + INSIDE[level], "-fg"],
                         input=text, capture_output=True, text=True, check=True).stdout
    return {int(float(line.split()[2])) for line in out.splitlines() if line.strip()}


def left_point(pts):
    """A point just left of the chain's longest edge."""
    best, k = -1.0, 0
    for i in range(len(pts) - 1):
        dx, dy = pts[i + 1][0] - pts[i][0], pts[i + 1][1] - pts[i][1]
        if dx * dx + dy * dy > best:
            best, k = dx * dx + dy * dy, i
    (x0, y0), (x1, y1) = pts[k], pts[k + 1]
    length = best ** 0.5
    eps = min(length * 0.05, 1e-5)
    return ((x0 + x1) / 2 - (y1 - y0) / length * eps, (y0 + y1) / 2 + (x1 - x0) / length * eps)


def orient(chains, region, resolution):
    """Each chain turned so that the inside of its level is on its left."""
    out = []
    for level in LEVELS:
        mine = [pts for lv, pts in chains if lv == level]
        inside = gmt_select([left_point(p) for p in mine], region, resolution, level)
        out += [(level, p if i in inside else p[::-1]) for i, p in enumerate(mine)]
    return out


def clip(pts, cell):
    """The parts of a polyline inside the cell, each ending on the cell's edge where it leaves."""
    w, s, e, n = cell

    def inside(p):
        return w <= p[0] <= e and s <= p[1] <= n

    def crossing(a, b):
        # Liang-Barsky: the part of segment a-b inside the cell, as parameters t0 <= t1.
        t0, t1 = 0.0, 1.0
        dx, dy = b[0] - a[0], b[1] - a[1]
        for p, q in ((-dx, a[0] - w), (dx, e - a[0]), (-dy, a[1] - s), (dy, n - a[1])):
            if p == 0:
                if q < 0:
                    return None
            else:
                t = q / p
                if p < 0:
                    t0 = max(t0, t)
                else:
                    t1 = min(t1, t)
        return (t0, t1) if t0 <= t1 else None

    parts, cur = [], []
    for a, b in zip(pts, pts[1:]):
        c = crossing(a, b)
        if c is None:
            if cur:
                parts.append(cur)
                cur = []
            continue
        t0, t1 = c
        pa = a if t0 == 0 else (a[0] + (b[0] - a[0]) * t0, a[1] + (b[1] - a[1]) * t0)
        pb = b if t1 == 1 else (a[0] + (b[0] - a[0]) * t1, a[1] + (b[1] - a[1]) * t1)
        if not cur:
            cur = [pa]
        elif cur[-1] != pa:
            parts.append(cur)
            cur = [pa]
        cur.append(pb)
        if t1 < 1:
            parts.append(cur)
            cur = []
    if cur:
        parts.append(cur)
    closed = pts[0] == pts[-1]
    # A ring that starts inside the cell: its last part goes on in its first.
    if closed and len(parts) > 1 and parts[0][0] == parts[-1][-1] and inside(pts[0]):
        parts[0] = parts.pop()[:-1] + parts[0]
    return [p for p in parts if len(p) >= 2]


def edge_param(p, cell):
    """Where a point on the cell's edge lies, counter-clockwise from the south-west corner."""
    w, s, e, n = cell
    W, H = e - w, n - s
    x, y = p
    tol = 1e-12 * max(W, H, 1.0)
    if abs(y - s) <= tol:
        return x - w
    if abs(x - e) <= tol:
        return W + (y - s)
    if abs(y - n) <= tol:
        return W + H + (e - x)
    return 2 * W + H + (n - y)


def close_in_cell(parts, cell):
    """Polygons from the parts that cross the cell, closed counter-clockwise along its edge."""
    w, s, e, n = cell
    W, H = e - w, n - s
    perimeter = 2 * (W + H)
    corners = [(W, (e, s)), (W + H, (e, n)), (2 * W + H, (w, n)), (perimeter, (w, s))]
    starts = [edge_param(p[0], cell) for p in parts]
    used = [False] * len(parts)
    polygons = []
    for first in range(len(parts)):
        if used[first]:
            continue
        poly, k = [], first
        while True:
            used[k] = True
            poly += parts[k]
            t_end = edge_param(parts[k][-1], cell)
            # The next part starts where the walk along the edge first meets one.
            best, nxt = None, None
            for j in range(len(parts)):
                if used[j] and j != first:
                    continue
                d = (starts[j] - t_end) % perimeter
                if best is None or d < best:
                    best, nxt = d, j
            # The corners passed on the way.
            t = t_end
            for c_t, c_p in corners + [(c + perimeter, p) for c, p in corners]:
                if t < c_t < t_end + best:
                    poly.append(c_p)
            if nxt == first:
                break
            k = nxt
        polygons.append(poly + [poly[0]])
    return polygons


def cell_polygons(chains, cell, level, empty_cells):
    w, s, e, n = cell
    parts, rings = [], []
    for lv, pts in chains:
        if lv != level:
            continue
        if pts[0] == pts[-1] and all(w <= x <= e and s <= y <= n for x, y in pts):
            rings.append(pts)  # a whole shoreline within the cell
        else:
            parts += clip(pts, cell)
    if not parts:
        empty_cells.append(cell)
    return close_in_cell(parts, cell) + rings


def polygons_of(chains, region_box, region, resolution, cell_deg):
    w, s, e, n = region_box
    out = []
    for level in LEVELS:
        cells = []
        x = w
        while x < e - 1e-12:
            y = s
            while y < n - 1e-12:
                cells.append((x, y, min(x + cell_deg, e), min(y + cell_deg, n)))
                y += cell_deg
            x += cell_deg
        empty = []
        while cells:
            cell = cells.pop()
            polys = cell_polygons(chains, cell, level, empty)
            if any(len(p) > MAX_POINTS for p in polys):
                cw, cs, ce, cn = cell
                mx, my = (cw + ce) / 2, (cs + cn) / 2
                if empty and empty[-1] == cell:
                    empty.pop()
                cells += [(cw, cs, mx, my), (mx, cs, ce, my), (cw, my, mx, cn), (mx, my, ce, cn)]
                continue
            out += [(level, p) for p in polys]
        # A cell that no shoreline of the level crosses is wholly inside it or wholly outside.
        probes = [(c[0] + 1e-7, c[1] + 1e-7) for c in empty]
        for i in sorted(gmt_select(probes, region, resolution, level)):
            cw, cs, ce, cn = empty[i]
            out.append((level, [(cw, cs), (ce, cs), (ce, cn), (cw, cn), (cw, cs)]))
    return out


def write(path, segments, header):
    with open(path, "w") as f:
        for level, pts in segments:
            f.write("> %s %d\n" % (header, level))
            for x, y in pts:
                f.write("%.10f\t%.10f\n" % (x, y))


def main(argv):
    if len(argv) != 9:
        sys.stderr.write(__doc__)
        return 2
    w, s, e, n = (float(v) for v in argv[1:5])
    resolution, cell_deg = argv[5], float(argv[6])
    region = "%s/%s/%s/%s" % (argv[1], argv[3], argv[2], argv[4])
    coast = subprocess.run(["gmt", "coast", "-R" + region, "-D" + resolution, "-W", "-M"],
                           capture_output=True, text=True, check=True).stdout
    chains = orient(join(read_pieces(coast)), region, resolution)
    for level, pts in chains:
        for x, y in (pts[0], pts[-1]):
            if pts[0] != pts[-1] and min(abs(x - w), abs(x - e), abs(y - s), abs(y - n)) > 1e-9:
                sys.stderr.write("shoreline of level %d ends inside the region at %f %f\n"
                                 % (level, x, y))
                return 1
    write(argv[7], polygons_of(chains, (w, s, e, n), region, resolution, cell_deg), "Level")
    write(argv[8], chains, "Shore Level")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
