"""The onboarding and sign-up scenes: twinkling stars, the welcome planet
with the cat, the sign-up celebration, and the three tab icons."""

import math
import random

import cat
from lottie import animation, circle_shape, bezier, ellipse, fill, group, keys, layer, loop, path, rect, stroke, trim

PURPLE = "#5131E8"
PURPLE_LIGHT = "#B2A8F6"
PURPLE_DEEP = "#3518A1"
YELLOW = "#FFE29C"
GREEN = "#36B836"
CONFETTI = ["#FC1482", "#FFB939", "#57D6ED", "#58C656", "#8F7FF1"]


def star(size, color):
    s, k = size, size * 0.22
    pts = [(0, -s), (k, -k), (s, 0), (k, k), (0, s), (-k, k), (-s, 0), (-k, -k)]
    return [path(pts, smooth=0), fill(color)]


def twinkles(w, h, count, seed, op, avoid=None, band=None):
    """Stars spread over the page (only between the heights of `band` when
    given); each glows and shrinks on its own beat."""
    rng = random.Random(seed)
    top, bottom = band or (12, h - 12)
    out = []
    while len(out) < count:
        x, y = rng.uniform(12, w - 12), rng.uniform(top, bottom)
        if avoid and avoid[0] < x < avoid[2] and avoid[1] < y < avoid[3]:
            continue
        size = rng.choice((5, 6, 8, 10, 12))
        color = rng.choice(("#FFFFFF", YELLOW, PURPLE_LIGHT))
        offset = rng.randrange(op)
        glow = loop(op, op, [(0, [40, 40]), (op / 2, [100, 100]), (op, [40, 40])], offset)
        fade = loop(op, op, [(0, 25), (op / 2, 100), (op, 25)], offset)
        out.append(group(star(size, color), "star", p=(round(x, 1), round(y, 1)), s=glow, o=fade))
    return out


def twinkle_star(tablet):
    w, h = (768, 1024) if tablet else (375, 812)
    op = 90
    # The pages lay their title and text over the top and their buttons over
    # the bottom: the stars stay in the band between, around the artwork.
    band = (380, 880) if tablet else (300, 700)
    stars = twinkles(w, h, 34 if tablet else 22, 7 if tablet else 3, op, band=band)
    name = "twinkle_star-tablet" if tablet else "twinkle_star"
    return animation(name, w, h, op, [layer("stars", stars, op)])


def planet(r, op):
    spin = keys([(0, [0, 0]), (op, [-r * 2, 0])], linear=True)
    # Continents slide across the face; two copies one planet-width apart
    # keep the loop seamless, and the planet's outline masks them.
    lands = []
    for copy in (0, 1):
        dx = copy * r * 2
        for x, y, w, hgt in ((-0.3, -0.35, 0.5, 0.28), (0.35, 0.05, 0.42, 0.36), (-0.15, 0.42, 0.3, 0.2)):
            lands.append(group([ellipse((x + dx / r) * r, y * r, w * r, hgt * r), fill("#8F7FF1")], "land"))
    return [
        group([ellipse(0, 0, r * 2.9, r * 0.7), stroke(PURPLE_LIGHT, 5, 60)], "ring back", r=-12),
        group([ellipse(0, 0, r * 2, r * 2), fill(PURPLE)], "planet"),
        group(lands, "lands", p=spin, s=(100, 100), o=keys([(0, 100), (op, 100)])),
        group([ellipse(r * 0.32, r * 0.32, r * 1.9, r * 1.9), fill(PURPLE_DEEP, 45)], "shade"),
        group([ellipse(-r * 0.45, -r * 0.5, r * 0.35, r * 0.2), fill("#FFFFFF", 35)], "shine", r=-30),
    ]


def welcome(tablet):
    w, h = (768, 1024) if tablet else (375, 812)
    op = 120
    scale = 1.5 if tablet else 1.0
    # Below the title block the page lays over it.
    cx, cy = w / 2, h * (0.62 if tablet else 0.57)
    r = 92 * scale
    world = planet(r, op)
    lands = world.pop(2)
    lands["it"][-1]["p"] = keys([(0, [cx, cy]), (op, [cx - r * 2, cy])], linear=True)
    rest, up = cy - r - 70 * scale, cy - r - 84 * scale
    hop = keys([(0, [cx, rest]), (30, [cx, up]), (60, [cx, rest]), (120, [cx, rest])])
    wag = [(0, [(40, 96), (72, 84), (70, 46)]), (60, [(40, 96), (80, 72), (90, 40)]),
           (120, [(40, 96), (72, 84), (70, 46)])]
    blink = keys([(0, [100, 100]), (80, [100, 100]), (84, [100, 8]), (88, [100, 100]), (120, [100, 100])])
    kitty = group([cat.tail_path(wag)] + cat.sitting_body() + cat.ears() + cat.face(cat.open_eyes(blink, (2, -2))),
                  "cat", p=hop, s=(80 * scale, 80 * scale))
    orbit = []
    for n, color in enumerate(("#FFB939", "#57D6ED", "#FC1482")):
        track = []
        for k in range(25):
            a = math.radians(n * 120 + k * 15)
            track.append((k * op / 24, [round(cx + r * 1.45 * math.cos(a), 1),
                                        round(cy + r * 0.36 * math.sin(a), 1)]))
        orbit.append(group([ellipse(0, 0, 14 * scale, 14 * scale), fill(color)], "moon",
                           p=keys(track, linear=True)))
    shoot = group([path([(0, 0), (60 * scale, -20 * scale)], closed=False), stroke("#FFFFFF", 3),
                   trim(keys([(0, 0), (70, 0), (90, 100), (120, 100)]), keys([(0, 0), (70, 0), (80, 100),
                                                                               (120, 100)]))],
                  "shooting star", p=(w * 0.16, h * 0.3))
    glow = group([ellipse(cx, cy, r * 3.2, r * 3.2), fill(PURPLE, keys([(0, 14), (60, 24), (120, 14)]))], "glow")
    return animation("welcome-tablet" if tablet else "welcome", w, h, op,
                     [layer("glow", [glow], op), layer("planet", [group(world[:2], "world", p=(cx, cy))], op),
                      layer("lands", [lands, group(world[2:], "shade", p=(cx, cy))], op,
                            mask=circle_shape(cx, cy, r)),
                      layer("orbit", orbit, op), layer("cat", [kitty], op), layer("sky", [shoot], op)])


def signup_success():
    w, h = 220, 320
    op = 90
    jump = keys([(0, [110, 196]), (14, [110, 170]), (28, [110, 196]), (34, [110, 192]), (40, [110, 196]),
                 (90, [110, 196])])
    arms = [group([ellipse(0, -18, 18, 36), fill(cat.FUR), ellipse(0, -36, 18, 16), fill(cat.FUR_DARK)],
                  "arm", p=(side * 42, 52), a=(0, 0), r=keys([(0, side * 30), (14, side * 50), (28, side * 30),
                                                              (90, side * 30)])) for side in (-1, 1)]
    happy = cat.closed_eyes()
    for eye in happy:
        eye["it"][0]["ks"]["k"]["v"] = [[v[0], -v[1] - 6] for v in eye["it"][0]["ks"]["k"]["v"]]
        eye["it"][0]["ks"]["k"]["i"] = [[a, -b] for a, b in eye["it"][0]["ks"]["k"]["i"]]
        eye["it"][0]["ks"]["k"]["o"] = [[a, -b] for a, b in eye["it"][0]["ks"]["k"]["o"]]
    kitty = group([cat.tail_path([(0, [(40, 96), (72, 84), (70, 46)])])] + arms + cat.sitting_body() +
                  cat.ears() + cat.face(happy), "cat", p=jump, s=(80, 80))
    # The badge beats with each jump and sends out a ring.
    beat = keys([(0, [100, 100]), (14, [112, 112]), (28, [100, 100]), (90, [100, 100])])
    check = group([path([(-14, 0), (-4, 10), (16, -10)], closed=False), stroke("#FFFFFF", 7)], "check")
    ring = group([ellipse(0, 0, 70, 70), stroke("#A6E3A3", 5)], "ring",
                 s=keys([(0, [100, 100]), (40, [170, 170]), (90, [170, 170])]),
                 o=keys([(0, 100), (40, 0), (90, 0)]))
    badge = group([ring, group([ellipse(0, 0, 64, 64), fill(GREEN)], "disc"), check],
                  "badge", p=(110, 74), s=beat)
    rng = random.Random(11)
    bits = []
    for n in range(16):
        x = rng.uniform(16, w - 16)
        offset = rng.randrange(op)
        fall = loop(op, op, [(0, [x, -10]), (op, [x + rng.uniform(-20, 20), h + 10])], offset)
        spin = loop(op, op, [(0, 0), (op, rng.choice((-1, 1)) * 540)], offset)
        shape = rect(0, 0, 8, 12, 2) if n % 2 else ellipse(0, 0, 8, 8)
        bits.append(group([shape, fill(CONFETTI[n % len(CONFETTI)])], "confetti", p=fall, r=spin))
    return animation("signup_success", w, h, op,
                     [layer("confetti", bits, op), layer("cat", [kitty], op), layer("badge", [badge], op)])


def pulse(op, center=(12, 12)):
    return group([ellipse(center[0], center[1], 20, 20), stroke(PURPLE_LIGHT, 2)], "pulse",
                 p=center, a=center, s=keys([(0, [50, 50]), (op, [130, 130])]),
                 o=keys([(0, 0), (4, 90), (op, 0)]))


def connection_icon():
    op = 24
    arc = bezier([(7.2, 6.5), (12, 19), (16.8, 6.5)], closed=False)
    arc["o"] = [[-3.6, 3.3], [5.2, 0], [0, 0]]
    arc["i"] = [[0, 0], [-5.2, 0], [3.6, 3.3]]
    ring = group([path(shape=arc), stroke(PURPLE, 2.2), trim(keys([(0, 50), (14, 0), (24, 0)]),
                                                              keys([(0, 50), (14, 100), (24, 100)]))], "ring")
    bar = group([path([(12, 3), (12, 11)], closed=False), stroke(PURPLE, 2.2)], "bar",
                p=keys([(0, [0, -6]), (10, [0, 1]), (16, [0, 0]), (24, [0, 0])]))
    return animation("connection_animation", 24, 24, op, [layer("pulse", [pulse(op)], op),
                                                          layer("icon", [ring, bar], op)])


def device_icon():
    op = 24
    screen = group([rect(12, 10.5, 18, 11, 2), fill(PURPLE)], "screen", p=(12, 16), a=(12, 16),
                   s=keys([(0, [60, 20]), (10, [110, 110]), (16, [100, 100]), (24, [100, 100])]))
    shine = group([path([(7, 14), (11, 7)], closed=False), stroke("#FFFFFF", 2, 70)], "shine",
                  p=keys([(0, [-6, 0]), (8, [-6, 0]), (20, [10, 0]), (24, [10, 0])]),
                  o=keys([(0, 0), (8, 100), (18, 100), (22, 0), (24, 0)]))
    stand = group([path([(12, 16), (12, 20)], closed=False), path([(8, 20), (16, 20)], closed=False),
                   stroke(PURPLE, 2.2), trim(0, keys([(0, 0), (8, 0), (18, 100), (24, 100)]))], "stand")
    return animation("device_animation", 24, 24, op, [layer("pulse", [pulse(op, (12, 10.5))], op),
                                                      layer("icon", [stand, screen, shine], op)])


def profile_icon():
    op = 24
    head = group([ellipse(12, 8.5, 8.4, 8.4), fill(PURPLE)], "head",
                 p=keys([(0, [0, -8]), (9, [0, 1]), (14, [0, 0]), (24, [0, 0])]),
                 o=keys([(0, 0), (4, 100), (24, 100)]))
    shoulders = bezier([(4.5, 20.5), (12, 15), (19.5, 20.5)], smooth=0)
    shoulders["o"] = [[1.2, -3.6], [3.5, 0], [0, 0]]
    shoulders["i"] = [[0, 0], [-3.5, 0], [-1.2, -3.6]]
    body = group([path(shape=shoulders), stroke(PURPLE, 2), fill(PURPLE)], "body", p=(12, 20.5), a=(12, 20.5),
                 s=keys([(0, [100, 0]), (12, [100, 112]), (18, [100, 100]), (24, [100, 100])]))
    return animation("profile_animation", 24, 24, op, [layer("pulse", [pulse(op, (12, 8.5))], op),
                                                       layer("icon", [body, head], op)])


SCENES = {
    "twinkle_star": lambda: twinkle_star(False),
    "twinkle_star-tablet": lambda: twinkle_star(True),
    "welcome": lambda: welcome(False),
    "welcome-tablet": lambda: welcome(True),
    "signup_success": signup_success,
    "connection_animation": connection_icon,
    "device_animation": device_icon,
    "profile_animation": profile_icon,
}
