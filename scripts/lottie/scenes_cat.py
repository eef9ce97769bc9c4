"""The cat's scenes: the connection header's four states, the referral banner,
the purchase banner's bath, the wheel's tail and the empty and loading states."""

import math

import cat
from lottie import (animation, bezier, ellipse, fill, group, keys, layer, loop, morph, path, rect, stroke,
                    trim)

PURPLE = "#5131E8"
GREEN = "#58C656"
CYAN = "#57D6ED"
YELLOW = "#FFB939"
GREY_LIGHT = "#E7E6EA"
GREY = "#C7C6CD"
GREY_DARK = "#A8A7B0"
WHITE = "#FFFFFF"

# The connection header shows its animation at 90 x 72 on a phone and
# 86.4 x 58 on the desktop card: one canvas of that shape serves both.
HEADER_W, HEADER_H = 180, 144


def sitting_cat(eyes, tail=None, ears=None, extra=()):
    """The whole sitting cat, head at (0, 0): tail, body, head, face."""
    tail = tail or [[(40, 96), (70, 80), (66, 44)]]
    parts = [cat.tail_path([(0, tail[0])] if len(tail) == 1 else tail)]
    parts += cat.sitting_body()
    parts += list(extra)
    parts += cat.ears(ears)
    parts += cat.face(eyes)
    return parts


def z_letter(x, y, size, offset, total):
    zig = [(-size, -size), (size, -size), (-size, size), (size, size)]
    rise = loop(total, total, [(0, [x, y]), (total, [x + 14, y - 28])], offset)
    fade = loop(total, total, [(0, 0), (total * 0.3, 100), (total * 0.8, 60), (total, 0)], offset)
    return group([path(zig, closed=False), stroke(PURPLE, 3.5)], "z", p=rise, o=fade)


def sleeping_cat():
    op = 90
    breathe = keys([(0, [100, 100]), (45, [103, 108]), (90, [100, 100])])
    bob = keys([(0, [62, 86]), (45, [62, 83]), (90, [62, 86])])
    body = [group([cat.tail_path([(0, [(156, 92), (158, 128), (96, 134)])]),
                   group([ellipse(104, 100, 118, 58), fill(cat.FUR)], "curl"),
                   group([ellipse(92, 112, 58, 22), fill(cat.PALE)], "belly"),
                   group([ellipse(58, 122, 34, 14), fill(cat.FUR_DARK)], "paw")],
                  "body", p=(104, 128), a=(104, 128), s=breathe)]
    head = [group(cat.ears() + cat.face(cat.closed_eyes()), "head", p=bob, s=(62, 62), r=-8)]
    zs = [z_letter(118, 62, 5, 0, op), z_letter(134, 56, 7, 30, op), z_letter(150, 50, 8, 60, op)]
    return animation("connection_sleeping_cat", HEADER_W, HEADER_H, op,
                     [layer("body", body, op), layer("head", head, op), layer("dreams", zs, op)])


def header_cat(name, eyes, tail, ears=None, back=(), front=(), op=60, bounce=None):
    placed = group(sitting_cat(eyes, tail, ears), "cat", p=bounce or (90, 52), s=(64, 64))
    return animation(name, HEADER_W, HEADER_H, op,
                     [layer("back", list(back) or [group([], "none")], op), layer("cat", [placed], op),
                      layer("front", list(front) or [group([], "none")], op)])


def opening_eyes():
    op = 60
    # Wakes, looks around, and drifts off again so the loop meets its start.
    openness = keys([(0, [100, 8]), (16, [100, 100]), (44, [100, 100]), (58, [100, 8]), (60, [100, 8])])
    look = keys([(0, [0, 2]), (18, [0, 0]), (28, [-3, 0]), (38, [3, 0]), (48, [0, 0]), (60, [0, 2])])
    closed_fade = keys([(0, 100), (8, 0), (52, 0), (58, 100), (60, 100)])
    eyes = cat.closed_eyes(closed_fade) + cat.open_eyes(openness, look)
    ears = [(0, 10), (16, -6), (24, 0), (50, 0), (60, 10)]
    # Three dots above the head show that something is on its way.
    dots = []
    for n in range(3):
        x = 128 + n * 14
        lift = loop(op, op, [(0, [x, 40]), (10, [x, 32]), (20, [x, 40]), (60, [x, 40])], n * 8)
        dots.append(group([ellipse(0, 0, 9, 9), fill(PURPLE if n != 1 else cat.INNER)], "dot", p=lift))
    return header_cat("connection_opening_eyes", eyes, [[(40, 96), (70, 80), (66, 44)]], ears, front=dots,
                      bounce=(90, 60))


def flow_lanes(op, opacity=100):
    """Dashes that stream past behind the cat: each lane repeats every 120
    units and travels exactly that far per loop, so the loop is seamless."""
    lanes = []
    for n, (y, color, width, length) in enumerate(
            [(40, CYAN, 5, 34), (70, GREEN, 6, 48), (100, cat.INNER, 5, 28), (126, GREEN, 4, 40)]):
        dashes = []
        start = (n * 37) % 120
        for k in range(3):
            x = start + k * 120 - 60
            dashes.append(group([path([(x, y), (x + length, y)], closed=False), stroke(color, width)], "dash"))
        shift = keys([(0, [0, 0]), (op, [-120, 0])], linear=True)
        lanes.append(group(dashes, "lane", p=shift, o=opacity))
    return lanes


def flow_awake():
    op = 60
    wag = [(0, [(40, 96), (72, 84), (70, 46)]), (15, [(40, 96), (76, 70), (86, 40)]),
           (30, [(40, 96), (72, 84), (70, 46)]), (45, [(40, 96), (64, 78), (54, 42)]),
           (60, [(40, 96), (72, 84), (70, 46)])]
    look = keys([(0, [2, 0]), (30, [3, -1]), (60, [2, 0])])
    bounce = keys([(0, [90, 54]), (15, [90, 50]), (30, [90, 54]), (45, [90, 50]), (60, [90, 54])])
    eyes = cat.open_eyes(100, look)
    return header_cat("connection_flow_awake", eyes, wag, back=flow_lanes(op), bounce=bounce)


def disconnect():
    op = 60
    # Nodding off: the eyes sink shut, the head drops, then it starts up
    # half awake again while the stream thins out.
    openness = keys([(0, [100, 50]), (30, [100, 8]), (44, [100, 8]), (60, [100, 50])])
    closed = keys([(0, 0), (26, 0), (32, 100), (42, 100), (48, 0), (60, 0)])
    eyes = cat.open_eyes(openness, (0, 3), keys([(0, 100), (28, 100), (32, 0), (42, 0), (48, 100), (60, 100)]))
    eyes += cat.closed_eyes(closed)
    droop = [(0, 6), (36, 16), (60, 6)]
    fade = keys([(0, 50), (30, 20), (60, 50)])
    sink = keys([(0, [90, 56]), (36, [90, 64]), (60, [90, 56])])
    return header_cat("connection_disconnect", eyes, [[(40, 96), (64, 100), (90, 104)]], droop,
                      back=flow_lanes(op, fade), bounce=sink)


def loading():
    op = 45
    turn = keys([(0, 0), (op, 360)], linear=True)
    follow = []
    for n in range(9):
        a = math.radians(n * 45 - 90)
        follow.append((n * op / 8, [round(3.5 * math.cos(a), 2), round(3.5 * math.sin(a), 2)]))
    look = keys(follow, linear=True)
    yarn = group([ellipse(0, -46, 20, 20), fill(YELLOW),
                  group([path([(-7, -50), (7, -44)], closed=False), stroke("#D57905", 2),
                         path([(-6, -42), (4, -52)], closed=False), stroke("#D57905", 2)], "threads"),
                  group([path([(0, -36), (8, -26), (-2, -18)], closed=False, smooth=0.4),
                         stroke("#D57905", 2)], "loose end")],
                 "yarn", p=(60, 64), s=(84, 84), r=turn)
    head = group(cat.ears() + cat.face(cat.open_eyes(100, look)), "cat", p=(60, 68), s=(48, 48))
    ring = group([ellipse(60, 64, 78, 78), stroke(cat.PALE, 6)], "track")
    return animation("loading", 120, 120, op, [layer("track", [ring], op), layer("cat", [head], op),
                                               layer("yarn", [yarn], op)])


def no_data():
    op = 90
    # Peeks out, looks around, ducks into the box and pops up again.
    rise = keys([(0, [120, 124]), (54, [120, 124]), (64, [120, 170]), (72, [120, 170]), (84, [120, 118]),
                 (90, [120, 124])])
    openness = keys([(0, [100, 100]), (40, [100, 100]), (44, [100, 8]), (48, [100, 100]), (90, [100, 100])])
    look = keys([(0, [0, 0]), (16, [-3, 1]), (32, [3, 1]), (50, [0, 0]), (90, [0, 0])])
    head = group(cat.ears() + cat.face(cat.open_eyes(openness, look)), "cat", p=rise, s=(82, 82))
    back = [group([path([(52, 150), (188, 150), (204, 126), (36, 126)], smooth=0), fill(GREY)], "box inside"),
            group([ellipse(120, 216, 170, 14), fill(GREY_LIGHT)], "shadow")]
    flap_l = keys([(0, -22), (64, -22), (70, -8), (84, -30), (90, -22)])
    flap_r = keys([(0, 22), (64, 22), (70, 8), (84, 30), (90, 22)])
    front = [group([rect(120, 180, 152, 64, 8), fill(GREY_LIGHT)], "box"),
             group([rect(120, 176, 40, 10, 5), fill(GREY)], "label"),
             group([path([(0, 0), (-40, 0), (-46, 16), (-4, 16)], smooth=0), fill(GREY)], "flap",
                   p=(46, 150), a=(0, 0), r=flap_l),
             group([path([(0, 0), (40, 0), (46, 16), (4, 16)], smooth=0), fill(GREY)], "flap",
                   p=(194, 150), a=(0, 0), r=flap_r)]
    dust = []
    for n, (x, y) in enumerate([(66, 100), (176, 92), (160, 60)]):
        drift = loop(op, op, [(0, [x, y]), (45, [x + 4, y - 12]), (90, [x, y])], n * 30)
        twinkle = loop(op, op, [(0, 30), (45, 100), (90, 30)], n * 30)
        dust.append(group([ellipse(0, 0, 8, 8), fill(GREY_DARK)], "dust", p=drift, o=twinkle))
    return animation("no_data", 240, 240, op, [layer("back", back, op), layer("cat", [head], op),
                                               layer("box", front + dust, op)])


def wifi(op):
    out = [group([ellipse(0, 0, 12, 12), fill(GREY_DARK)], "dot")]
    for n, r in enumerate((22, 40, 58)):
        arc = bezier([(-r * 0.7, -r * 0.7), (0, -r), (r * 0.7, -r * 0.7)], closed=False)
        arc["i"] = [[0, 0], [-r * 0.38, 0], [0, 0]]
        arc["o"] = [[0, 0], [r * 0.38, 0], [0, 0]]
        fade = loop(op, op, [(0, 25), (15, 100), (40, 25), (op, 25)], n * 10)
        out.append(group([path(shape=arc), stroke(GREY_DARK, 9)], "arc", o=fade))
    slash = group([path([(-40, -66), (40, 8)], closed=False), stroke("#FF5043", 8), trim(0, keys(
        [(0, 0), (20, 100), (90, 100)]))], "cut")
    return out + [slash]


def no_connection():
    op = 90
    disc = group([ellipse(120, 120, 200, 200), fill("#F9F9F9")], "disc")
    sign = group(wifi(op), "wifi", p=(96, 110))
    tilt = keys([(0, 0), (30, -10), (60, -10), (90, 0)])
    look = keys([(0, [0, 0]), (30, [-3, -3]), (60, [-3, -3]), (90, [0, 0])])
    kitty = group(sitting_cat(cat.open_eyes(100, look), [[(40, 96), (66, 100), (84, 88)]], [(0, 8), (90, 8)]),
                  "cat", p=(172, 128), s=(60, 60), r=tilt)
    return animation("no_connection", 240, 240, op,
                     [layer("disc", [disc], op), layer("wifi", [sign], op), layer("cat", [kitty], op)])


def referral_cat():
    op = 60
    wave = keys([(0, -20), (15, -48), (30, -20), (45, -48), (60, -20)])
    paw = group([group([ellipse(0, -16, 18, 34), fill(cat.FUR)], "arm"),
                 group([ellipse(0, -32, 18, 16), fill(cat.FUR_DARK)], "pad")], "waving paw",
                p=(-50, 52), a=(0, 0), r=wave)
    gift = [group([rect(0, 86, 56, 40, 6), fill(YELLOW)], "gift"),
            group([rect(0, 86, 10, 40, 0), fill("#FC1482")], "ribbon"),
            group([rect(0, 64, 64, 10, 4), fill("#FFCF6B")], "lid"),
            group([ellipse(-9, 54, 16, 12), stroke("#FC1482", 4), ellipse(9, 54, 16, 12), stroke("#FC1482", 4)],
                  "bow")]
    kitty = group(sitting_cat(cat.open_eyes(100, (0, 1))) + gift + [paw], "cat", p=(72, 64), s=(76, 76))
    hearts = []
    for n, x in enumerate((26, 118)):
        heart = bezier([(0, 6), (-8, -2), (-4, -8), (0, -4), (4, -8), (8, -2)], smooth=0.25)
        rise = loop(op, op, [(0, [x, 70]), (op, [x + 6, 14])], n * 30)
        fade = loop(op, op, [(0, 0), (15, 100), (45, 80), (op, 0)], n * 30)
        hearts.append(group([path(shape=heart), fill("#FC1482")], "heart", p=rise, o=fade, s=(140, 140)))
    return animation("referral_cat", 144, 174, op, [layer("cat", [kitty], op), layer("hearts", hearts, op)])


def tail():
    op = 24
    # The wheel lays this box over the disc's lower right rim: the tail rises
    # from behind the rim and stays in the corner beyond it in every frame,
    # off the prize segments.
    rest = [(44, 100), (74, 90), (90, 62), (98, 36)]
    swing = [(44, 100), (80, 96), (98, 70), (100, 44)]
    back = [(44, 100), (72, 84), (88, 56), (94, 30)]
    frames = [(0, rest), (8, swing), (16, back), (24, rest)]
    shapes = [(t, bezier(pts, closed=False, smooth=0.3)) for t, pts in frames]
    body = group([morph(shapes), stroke(cat.FUR, 16)], "tail")
    tip = group([morph(shapes), stroke(cat.PALE, 16), trim(82, 100)], "tip")
    stripes = group([morph(shapes), stroke(cat.FUR_DARK, 16), trim(40, 48)], "stripe")
    stripes2 = group([morph(shapes), stroke(cat.FUR_DARK, 16), trim(60, 67)], "stripe")
    return animation("tail", 110, 110, op, [layer("tail", [body, stripes, stripes2, tip], op)])


def bathing_cat():
    op = 90
    bob = keys([(0, [100, 100]), (45, [100, 96]), (90, [100, 100])])
    foam_bob = keys([(0, [0, 0]), (45, [0, -4]), (90, [0, 0])])
    kitty = group(cat.ears() + cat.face(cat.closed_eyes()), "cat", p=bob, s=(66, 66), r=-6)
    foam = [group([ellipse(x, y, d, d), fill(WHITE)], "foam") for x, y, d in [(88, 70, 20), (100, 64, 24),
                                                                                (112, 70, 18)]]
    water = [group([rect(100, 130, 156, 24, 12), fill("#A8C6F6")], "water")]
    tub = [group([path([(20, 128), (180, 128), (168, 170), (32, 170)], smooth=0), fill(WHITE),
                  stroke(GREY_LIGHT, 3)], "tub"),
           group([rect(100, 128, 172, 12, 6), fill(GREY_LIGHT)], "rim"),
           group([rect(52, 176, 10, 14, 4), fill(GREY), rect(148, 176, 10, 14, 4), fill(GREY)], "feet")]
    duck_bob = keys([(0, [150, 118]), (30, [150, 114]), (60, [150, 120]), (90, [150, 118])])
    duck = group([ellipse(0, 0, 26, 18), fill("#FFE368"), ellipse(8, -12, 14, 14), fill("#FFE368"),
                  path([(14, -13), (22, -11), (14, -8)], smooth=0), fill("#FF9F08"),
                  ellipse(10, -14, 3, 3), fill("#1E1C23")], "duck", p=duck_bob)
    bubbles = []
    for n, (x, d) in enumerate([(40, 14), (62, 10), (132, 12), (168, 16), (150, 8), (80, 8)]):
        rise = loop(op, op, [(0, [x, 124]), (op, [x + (6 if n % 2 else -6), 30])], n * 15)
        fade = loop(op, op, [(0, 0), (10, 100), (70, 80), (op, 0)], n * 15)
        bubbles.append(group([ellipse(0, 0, d, d), fill("#EEFBFD", 70), stroke("#7FE2F1", 2),
                              ellipse(-d * 0.2, -d * 0.2, d * 0.25, d * 0.25), fill(WHITE)], "bubble",
                             p=rise, o=fade))
    return animation("subscription_cat_bathing", 200, 200, op,
                     [layer("cat", [kitty], op), layer("foam", [group(foam, "foam", p=foam_bob)], op),
                      layer("water", water, op), layer("tub", tub, op), layer("duck", [duck], op),
                      layer("bubbles", bubbles, op)])


SCENES = {
    "connection_sleeping_cat": sleeping_cat,
    "connection_opening_eyes": opening_eyes,
    "connection_flow_awake": flow_awake,
    "connection_disconnect": disconnect,
    "loading": loading,
    "no_data": no_data,
    "no_connection": no_connection,
    "referral_cat": referral_cat,
    "tail": tail,
    "subscription_cat_bathing": bathing_cat,
}
