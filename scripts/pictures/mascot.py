"""The violet cat of the animations as SVG: the same parts, sizes and colours
as scripts/lottie/cat.py (head about 100 units wide around (0, 0)), so the
still pictures show the very cat the animations do."""

import sys
import os

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "lottie"))

from cat import CHEEK, EYE, FUR, FUR_DARK, INNER, LINE, NOSE, PALE, PUPIL, WHISKER  # noqa: E402,F401


def ellipse(cx, cy, w, h, fill, extra=""):
    return '<ellipse cx="%g" cy="%g" rx="%g" ry="%g" fill="%s"%s/>' % (cx, cy, w / 2, h / 2, fill, extra)


def poly(points, fill, stroke=None, width=0, extra=""):
    d = "M" + " L".join("%g %g" % p for p in points) + " Z"
    s = ' stroke="%s" stroke-width="%g" stroke-linejoin="round"' % (stroke, width) if stroke else ""
    return '<path d="%s" fill="%s"%s%s/>' % (d, fill, s, extra)


def line(d, colour, width, extra=""):
    return ('<path d="%s" fill="none" stroke="%s" stroke-width="%g" stroke-linecap="round" '
            'stroke-linejoin="round"%s/>' % (d, colour, width, extra))


def ears(tilt=0):
    out = []
    for side in (-1, 1):
        outer = [(side * 46, -8), (side * 40, -60), (side * 8, -36)]
        inner = [(side * 38, -18), (side * 36, -48), (side * 16, -34)]
        out.append('<g transform="rotate(%g %g -34)">%s%s</g>' % (
            side * tilt, side * 30, poly(outer, FUR, FUR, 8), poly(inner, INNER, INNER, 3)))
    return "".join(out)


def muzzle():
    parts = [ellipse(-30, 16, 16, 9, CHEEK, ' opacity="0.8"'), ellipse(30, 16, 16, 9, CHEEK, ' opacity="0.8"'),
             ellipse(0, 18, 34, 22, PALE),
             line("M-9 18 C-10 24 -1 24 0 18 C1 24 10 24 9 18", LINE, 2.5),
             poly([(-5, 9), (5, 9), (0, 15)], NOSE, NOSE, 3)]
    for side in (-1, 1):
        for dy in (-3, 5):
            parts.append(line("M%g %g L%g %g" % (side * 40, 14 + dy * 0.4, side * 60, 10 + dy), WHISKER, 2))
    return "".join(parts)


def eyes(kind="open", look=(0, 0)):
    out = []
    for side in (-1, 1):
        cx = side * 20
        if kind == "open":
            out.append(ellipse(cx, -4, 19, 21, EYE))
            out.append(ellipse(cx + look[0], -4 + look[1], 8, 14, PUPIL))
            out.append(ellipse(cx + look[0] - 2, -8 + look[1], 4, 4, "#FFFFFF"))
        elif kind == "happy":
            # Smiling eyes: arcs bent upwards.
            out.append(line("M%g -2 Q%g -13 %g -2" % (cx - 9, cx, cx + 9), LINE, 3.5))
        else:
            out.append(line("M%g -4 Q%g 4 %g -4" % (cx - 9, cx, cx + 9), LINE, 3.5))
    return "".join(out)


def head(kind="open", look=(0, 0), tilt=0):
    return ears(tilt) + ellipse(0, 0, 104, 88, FUR) + muzzle() + eyes(kind, look)


def tail(d):
    return line(d, FUR, 14)


def sitting(kind="open", look=(0, 0), tail_d="M40 96 Q74 90 66 44", head_tilt=0, paw_up=False):
    """The whole sitting cat, head at (0, 0), paws resting at y = 106."""
    body = [tail(tail_d), ellipse(0, 66, 92, 84, FUR), ellipse(0, 74, 48, 56, PALE),
            ellipse(-20, 106, 26, 14, FUR_DARK)]
    if paw_up:
        body.append(line("M22 70 Q46 46 50 20", FUR, 16))
        body.append(ellipse(50, 16, 22, 18, FUR_DARK))
    else:
        body.append(ellipse(20, 106, 26, 14, FUR_DARK))
    return "".join(body) + '<g transform="rotate(%g 0 40)">%s</g>' % (head_tilt, head(kind, look))


def lying(kind="open", look=(0, 0)):
    """The cat lying on its front, head at (0, 0), front paws ahead of it."""
    return "".join([
        tail("M150 70 Q196 74 188 28"),
        ellipse(82, 60, 170, 66, FUR),
        ellipse(60, 76, 90, 26, PALE),
        ellipse(-14, 88, 34, 16, FUR_DARK),
        ellipse(22, 90, 34, 16, FUR_DARK),
        head(kind, look, tilt=0),
    ])
