"""Small builders for Lottie JSON: values, keyframes, shapes, groups, layers.

Only the subset rlottie draws reliably is used: shape layers with groups of
ellipses, rectangles and paths, solid fills, strokes and trim paths.
"""

EASE_IN = {"x": [0.42], "y": [0]}
EASE_OUT = {"x": [0.58], "y": [1]}


def hexcolor(value, alpha=1.0):
    value = value.lstrip("#")
    return [round(int(value[i:i + 2], 16) / 255, 4) for i in (0, 2, 4)] + [alpha]


def _vec(v):
    return list(v) if isinstance(v, (list, tuple)) else [v]


def static(v):
    return {"a": 0, "k": v}


def keys(frames, linear=False):
    """An animated value from [(frame, value), ...]; eased unless linear."""
    out = []
    for n, (t, v) in enumerate(frames):
        k = {"t": t, "s": _vec(v)}
        if n + 1 < len(frames):
            if linear:
                k["i"] = {"x": [1], "y": [1]}
                k["o"] = {"x": [0], "y": [0]}
            else:
                k["i"] = EASE_OUT
                k["o"] = EASE_IN
        out.append(k)
    return {"a": 1, "k": out}


def value(v):
    """A value that is either plain or already animated."""
    return v if isinstance(v, dict) else static(v)


def loop(period, total, pattern, offset=0):
    """Repeats [(frame, value)] of one period over `total` frames, shifted by
    `offset`; the pattern must start and end on the same value."""
    frames = []
    start = -period + (offset % period) if offset else 0
    while start < total:
        for t, v in pattern:
            f = start + t
            if not frames or f > frames[-1][0]:
                frames.append((f, v))
        start += period
    return keys(frames)


def ellipse(x, y, w, h):
    return {"ty": "el", "d": 1, "p": value([x, y]) if not isinstance(x, dict) else x, "s": value([w, h])}


def ellipse_at(p, s):
    return {"ty": "el", "d": 1, "p": value(p), "s": value(s)}


def rect(x, y, w, h, r=0):
    return {"ty": "rc", "d": 1, "p": value([x, y]), "s": value([w, h]), "r": value(r)}


def bezier(points, closed=True, smooth=0.0):
    """A path through points; smooth > 0 rounds it with tangents of that
    fraction of the neighbour distance (Catmull-Rom style)."""
    n = len(points)
    ins, outs = [], []
    for k, (x, y) in enumerate(points):
        if smooth <= 0 or (not closed and (k == 0 or k == n - 1)):
            ins.append([0, 0])
            outs.append([0, 0])
            continue
        px, py = points[(k - 1) % n]
        nx, ny = points[(k + 1) % n]
        tx, ty = (nx - px) * smooth, (ny - py) * smooth
        ins.append([-tx, -ty])
        outs.append([tx, ty])
    return {"i": ins, "o": outs, "v": [list(p) for p in points], "c": closed}


def path(points=None, closed=True, smooth=0.0, shape=None):
    return {"ty": "sh", "d": 1, "ks": static(shape or bezier(points, closed, smooth))}


def morph(frames):
    """A path that changes shape: [(frame, bezier(...)), ...]; all shapes
    need the same number of points."""
    out = []
    for n, (t, shp) in enumerate(frames):
        k = {"t": t, "s": [shp]}
        if n + 1 < len(frames):
            k["i"] = EASE_OUT
            k["o"] = EASE_IN
        out.append(k)
    return {"ty": "sh", "d": 1, "ks": {"a": 1, "k": out}}


def fill(color, opacity=100):
    return {"ty": "fl", "c": value(hexcolor(color) if isinstance(color, str) else color), "o": value(opacity), "r": 1}


def stroke(color, width, opacity=100, cap=2, join=2):
    return {"ty": "st", "c": value(hexcolor(color) if isinstance(color, str) else color), "o": value(opacity),
            "w": value(width), "lc": cap, "lj": join, "ml": 4}


def trim(start=0, end=100, offset=0):
    return {"ty": "tm", "s": value(start), "e": value(end), "o": value(offset), "m": 1}


def transform(p=(0, 0), a=(0, 0), s=(100, 100), r=0, o=100):
    return {"ty": "tr", "p": value(list(p)) if not isinstance(p, dict) else p,
            "a": value(list(a)), "s": value(list(s)) if not isinstance(s, dict) else s,
            "r": value(r), "o": value(o)}


PAINTS = ("fl", "st")


def _runs(items):
    """Splits back-to-front items into runs: a nested group, or shapes with
    the modifiers and paints that follow them."""
    runs, current = [], []
    for item in items:
        if item["ty"] == "gr":
            if current:
                runs.append(current)
                current = []
            runs.append([item])
            continue
        if current and item["ty"] not in PAINTS + ("tm",) and current[-1]["ty"] in PAINTS:
            runs.append(current)
            current = []
        current.append(item)
    if current:
        runs.append(current)
    return runs


def _ordered(run):
    # Modifiers act on the paths above them and must come before the paints.
    shapes = [i for i in run if i["ty"] not in PAINTS + ("tm",)]
    mods = [i for i in run if i["ty"] == "tm"]
    paints = [i for i in run if i["ty"] in PAINTS]
    return shapes + mods + paints


def group(items, name="g", **tr):
    """A group of items listed back to front. Lottie draws the first item of
    a group on top and lets a paint fill every path above it, so each run of
    shapes and paints gets a group of its own and the runs are reversed."""
    runs = _runs(list(items))
    if len(runs) == 1 and runs[0][0]["ty"] != "gr":
        body = _ordered(runs[0])
    else:
        body = []
        for run in reversed(runs):
            if run[0]["ty"] == "gr":
                body.append(run[0])
            else:
                body.append({"ty": "gr", "nm": name, "it": _ordered(run) + [transform()]})
    return {"ty": "gr", "nm": name, "it": body + [transform(**tr)]}


def circle_shape(cx, cy, r):
    k = r * 0.5523
    return {"v": [[cx, cy - r], [cx + r, cy], [cx, cy + r], [cx - r, cy]],
            "i": [[-k, 0], [0, -k], [k, 0], [0, k]], "o": [[k, 0], [0, k], [-k, 0], [0, -k]], "c": True}


def layer(name, shapes, op, p=(0, 0), a=(0, 0), s=(100, 100), r=0, o=100, mask=None):
    """A shape layer; `mask` (a bezier) keeps only what lies inside it."""
    def v3(x):
        if isinstance(x, dict):
            return x
        return static(list(x) + [0] if len(x) == 2 else list(x))

    shapes = [group(shapes, name)]
    return {"ddd": 0, "ty": 4, "nm": name, "sr": 1, "ao": 0, "ip": 0, "op": op, "st": 0, "bm": 0,
            "ks": {"o": value(o), "r": value(r), "p": v3(p), "a": v3(a),
                   "s": s if isinstance(s, dict) else static(list(s) + [100])},
            "shapes": list(shapes)} | ({"hasMask": True, "masksProperties": [
                {"inv": False, "mode": "a", "pt": static(mask), "o": static(100), "x": static(0), "nm": "mask"}]}
                if mask else {})


def animation(name, w, h, op, layers, fr=30):
    """Layers are given back to front; Lottie lists them front first."""
    out = list(reversed(layers))
    for n, lay in enumerate(out):
        lay["ind"] = n + 1
    return {"v": "5.7.4", "fr": fr, "ip": 0, "op": op, "w": w, "h": h, "nm": name, "ddd": 0,
            "assets": [], "layers": out}
