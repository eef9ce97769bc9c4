"""The app's cat, one character style for every animation: a violet cat with
pale inner ears and muzzle, amber eyes and a pink nose. Parts are drawn around
the head's centre at (0, 0) on a head about 100 units wide; callers place and
scale them with group transforms."""

from lottie import bezier, ellipse, fill, group, keys, morph, path, stroke

FUR = "#6F57ED"        # purple400
FUR_DARK = "#4224C4"   # purple600
LINE = "#280F7D"       # purple800
INNER = "#B2A8F6"      # purple200
PALE = "#EFEEFD"       # purple50
EYE = "#FFCF6B"        # yellow300
PUPIL = "#1E1C23"      # grey900
NOSE = "#FF8172"       # red300
CHEEK = "#FFAEA1"      # red200
WHISKER = "#D7D3FA"    # purple100


def ears(perk=None):
    """Both ears; `perk` animates their tilt (degrees) when given."""
    out = []
    for side in (-1, 1):
        outer = bezier([(side * 46, -8), (side * 40, -60), (side * 8, -36)], smooth=0)
        inner = bezier([(side * 38, -18), (side * 36, -48), (side * 16, -34)], smooth=0)
        r = 0
        if perk is not None:
            r = keys([(t, side * v) for t, v in perk])
        out.append(group([path(shape=outer), stroke(FUR, 8), fill(FUR),
                          group([path(shape=inner), stroke(INNER, 3), fill(INNER)], "inner")],
                         "ear", p=(side * 30, -34), a=(side * 30, -34), r=r))
    return out


def head_shape():
    return [group([ellipse(0, 0, 104, 88), fill(FUR)], "head")]


def muzzle():
    # A small "w": two round strokes meeting under the nose.
    mouth = bezier([(-9, 18), (0, 17), (9, 18)], closed=False, smooth=0)
    mouth["i"] = [[0, 0], [-1, 5], [0, 0]]
    mouth["o"] = [[-1, 5], [1, 5], [1, 5]]
    mouth["i"] = [[0, 0], [-1, 6], [1, 6]]
    mouth["o"] = [[-1, 6], [1, 6], [0, 0]]
    parts = [
        group([ellipse(-30, 16, 16, 9), fill(CHEEK, 80)], "cheek"),
        group([ellipse(30, 16, 16, 9), fill(CHEEK, 80)], "cheek"),
        group([ellipse(0, 18, 34, 22), fill(PALE)], "muzzle"),
        group([path(shape=mouth), stroke(LINE, 2.5)], "mouth"),
        group([path([(-5, 9), (5, 9), (0, 15)], smooth=0), stroke(NOSE, 3), fill(NOSE)], "nose"),
    ]
    for side in (-1, 1):
        for dy in (-3, 5):
            parts.append(group([path([(side * 40, 14 + dy * 0.4), (side * 60, 10 + dy)], closed=False),
                                stroke(WHISKER, 2)], "whisker"))
    return parts


def closed_eyes(opacity=100):
    out = []
    for side in (-1, 1):
        arc = bezier([(side * 20 - 9, -4), (side * 20, 2), (side * 20 + 9, -4)], closed=False)
        arc["i"] = [[0, 0], [-5, 0], [0, 0]]
        arc["o"] = [[0, 0], [5, 0], [0, 0]]
        out.append(group([path(shape=arc), stroke(LINE, 3.5)], "closed eye", o=opacity))
    return out


def open_eyes(openness=100, look=(0, 0), opacity=100):
    """Amber eyes; `openness` (percent, may be animated) squeezes them
    vertically about their centre, `look` moves the pupils."""
    out = []
    for side in (-1, 1):
        cx = side * 20
        pupil = group([ellipse(0, 0, 8, 14), fill(PUPIL),
                       group([ellipse(-2, -4, 4, 4), fill("#FFFFFF")], "glint")], "pupil", p=look)
        out.append(group([ellipse(0, 0, 19, 21), fill(EYE), pupil], "eye",
                         p=(cx, -4), s=openness if isinstance(openness, dict) else (100, openness), o=opacity))
    return out


def face(eyes):
    return head_shape() + muzzle() + eyes


def sitting_body():
    return [
        group([ellipse(0, 66, 92, 84), fill(FUR)], "body"),
        group([ellipse(0, 74, 48, 56), fill(PALE)], "belly"),
        group([ellipse(-20, 106, 26, 14), fill(FUR_DARK)], "paw"),
        group([ellipse(20, 106, 26, 14), fill(FUR_DARK)], "paw"),
    ]


def tail_path(frames):
    """A thick tail stroke whose bend follows [(frame, [3 points])]."""
    if len(frames) == 1:
        shape = path(frames[0][1], closed=False, smooth=0.3)
    else:
        shape = morph([(t, bezier(pts, closed=False, smooth=0.3)) for t, pts in frames])
    return group([shape, stroke(FUR, 14)], "tail")
