#!/usr/bin/env python3
"""Draws the app's still pictures: writes each one's SVG source into
scripts/pictures/svg/ and renders it at twice its logical size into
assets/images/ under the name and format the code loads.

  scripts/pictures/make_pictures.py [names...]

Both the sources and the renders are committed; run this again after changing
a picture. It builds the small Qt renderer next to it on first use."""

import math
import os
import random
import subprocess
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(os.path.dirname(HERE))
sys.path.insert(0, HERE)

import mascot as m  # noqa: E402
from mascot import ellipse, line, poly  # noqa: E402

PURPLE50, PURPLE100, PURPLE200 = "#EFEEFD", "#D7D3FA", "#B2A8F6"
PURPLE400, PURPLE500, PURPLE600, PURPLE800 = "#6F57ED", "#5131E8", "#4224C4", "#280F7D"
YELLOW, YELLOW300, GOLD = "#FFB939", "#FFCF6B", "#E9A93B"
RED300, GREY900 = "#FF8172", "#1E1C23"


def svg(w, h, body, defs=""):
    return ('<?xml version="1.0" encoding="UTF-8"?>\n'
            '<svg xmlns="http://www.w3.org/2000/svg" version="1.2" baseProfile="tiny" width="%d" height="%d" '
            'viewBox="0 0 %d %d">\n<defs>%s</defs>\n%s\n</svg>\n' % (w, h, w, h, defs, body))


def linear(gid, stops, x1=0, y1=0, x2=0, y2=1):
    s = "".join('<stop offset="%g" stop-color="%s" stop-opacity="%g"/>' % (o, c, a) for o, c, a in stops)
    return ('<linearGradient id="%s" x1="%g" y1="%g" x2="%g" y2="%g">%s</linearGradient>'
            % (gid, x1, y1, x2, y2, s))


def radial(gid, stops):
    s = "".join('<stop offset="%g" stop-color="%s" stop-opacity="%g"/>' % (o, c, a) for o, c, a in stops)
    return '<radialGradient id="%s" cx="0.5" cy="0.5" r="0.5">%s</radialGradient>' % (gid, s)


def place(x, y, scale, body, flip=False):
    sx = -scale if flip else scale
    return '<g transform="translate(%g %g) scale(%g %g)">%s</g>' % (x, y, sx, scale, body)


def sparkle(x, y, r, colour, opacity=1.0):
    """A four-pointed twinkle."""
    k = r * 0.28
    pts = [(x, y - r), (x + k, y - k), (x + r, y), (x + k, y + k), (x, y + r), (x - k, y + k), (x - r, y),
           (x - k, y - k)]
    return poly(pts, colour, extra=' opacity="%g"' % opacity)


def cloud(x, y, w, h, fill):
    """A soft cloud in the box (x, y, w, h): a flat base with three puffs."""
    base = '<rect x="%g" y="%g" width="%g" height="%g" rx="%g" fill="%s"/>' % (
        x, y + h * 0.45, w, h * 0.55, h * 0.275, fill)
    puffs = [ellipse(x + w * 0.3, y + h * 0.5, w * 0.36, h * 0.64, fill),
             ellipse(x + w * 0.56, y + h * 0.38, w * 0.44, h * 0.76, fill),
             ellipse(x + w * 0.78, y + h * 0.56, w * 0.3, h * 0.5, fill)]
    return base + "".join(puffs)


def gift(x, y, w, h, box, ribbon, lid=None):
    lid = lid or box
    lh = h * 0.26
    return "".join([
        '<rect x="%g" y="%g" width="%g" height="%g" rx="%g" fill="%s"/>' % (x + w * 0.05, y + lh, w * 0.9, h - lh,
                                                                       w * 0.08, box),
        '<rect x="%g" y="%g" width="%g" height="%g" rx="%g" fill="%s"/>' % (x, y, w, lh, w * 0.08, lid),
        '<rect x="%g" y="%g" width="%g" height="%g" fill="%s"/>' % (x + w * 0.42, y, w * 0.16, h, ribbon),
        line("M%g %g C%g %g %g %g %g %g" % (x + w * 0.5, y, x + w * 0.2, y - h * 0.35, x + w * 0.02, y - h * 0.05,
                                            x + w * 0.5, y), ribbon, w * 0.07),
        line("M%g %g C%g %g %g %g %g %g" % (x + w * 0.5, y, x + w * 0.8, y - h * 0.35, x + w * 0.98, y - h * 0.05,
                                            x + w * 0.5, y), ribbon, w * 0.07),
    ])


def coin(x, y, r):
    return "".join([ellipse(x, y, 2 * r, 2 * r, GOLD), ellipse(x, y - r * 0.08, 1.8 * r, 1.8 * r, YELLOW300),
                    ellipse(x, y - r * 0.08, 1.1 * r, 1.1 * r, "none", ' stroke="%s" stroke-width="%g"' % (
                        GOLD, r * 0.14)),
                    sparkle(x, y - r * 0.08, r * 0.42, "#FFFFFF", 0.9)])


def envelope(x, y, w, h, paper, flap):
    return "".join([
        '<rect x="%g" y="%g" width="%g" height="%g" rx="%g" fill="%s"/>' % (x, y, w, h, w * 0.08, paper),
        poly([(x + 3, y + 3), (x + w / 2, y + h * 0.58), (x + w - 3, y + 3)], flap),
        heart(x + w / 2, y + h * 0.6, w * 0.14, RED300),
    ])


def heart(x, y, s, colour):
    return ('<path d="M%g %g C%g %g %g %g %g %g C%g %g %g %g %g %g Z" fill="%s"/>' % (
        x, y + s, x - s * 1.6, y, x - s * 0.7, y - s * 1.2, x, y - s * 0.35,
        x + s * 0.7, y - s * 1.2, x + s * 1.6, y, x, y + s, colour))


def confetti(seed, w, h, count, colours, avoid=None):
    rnd = random.Random(seed)
    out = []
    for _ in range(count):
        x, y = rnd.uniform(0, w), rnd.uniform(0, h)
        if avoid and (x - avoid[0]) ** 2 + (y - avoid[1]) ** 2 < avoid[2] ** 2:
            continue
        c = rnd.choice(colours)
        a = rnd.uniform(0, 180)
        if rnd.random() < 0.5:
            out.append('<rect x="%g" y="%g" width="%g" height="%g" rx="2" fill="%s" transform="rotate(%g %g %g)"/>'
                       % (x - 6, y - 2.5, 12, 5, c, a, x, y))
        else:
            out.append(ellipse(x, y, 7, 7, c))
    return "".join(out)


def stars(seed, w, h, count, colour="#FFFFFF", max_r=9, top_weight=1.0):
    rnd = random.Random(seed)
    out = []
    for _ in range(count):
        x = rnd.uniform(0, w)
        y = h * rnd.random() ** top_weight
        if rnd.random() < 0.3:
            out.append(sparkle(x, y, rnd.uniform(max_r * 0.6, max_r), colour, rnd.uniform(0.6, 1)))
        else:
            r = rnd.uniform(1.2, 3.2)
            out.append(ellipse(x, y, r * 2, r * 2, colour, ' opacity="%.2f"' % rnd.uniform(0.35, 0.9)))
    return "".join(out)


# --- the sign-up pages' background ---------------------------------------------------------------------------------

def cloud_defs(gid):
    return linear(gid, [(0, "#F6F4FF", 1), (1, PURPLE100, 1)])


def signin_cloud_right():
    w, h = 240, 152
    body = cloud(14, 26, 212, 112, "url(#c)") + cloud(40, 44, 150, 70, "#FFFFFF").replace(
        'fill="#FFFFFF"', 'fill="#FFFFFF" opacity="0.45"')
    body += sparkle(30, 30, 11, YELLOW300) + ellipse(212, 22, 7, 7, PURPLE200)
    return svg(w, h, body, cloud_defs("c"))


def signin_cloud_left():
    w, h = 234, 140
    body = cloud(10, 24, 210, 104, "url(#c)") + cloud(34, 40, 140, 64, "#FFFFFF").replace(
        'fill="#FFFFFF"', 'fill="#FFFFFF" opacity="0.45"')
    body += sparkle(214, 24, 10, PURPLE200) + ellipse(22, 18, 6, 6, YELLOW300)
    return svg(w, h, body, cloud_defs("c"))


def signin_cat():
    w, h = 340, 248
    body = cloud(6, 150, 328, 94, "url(#c)")
    body += place(96, 122, 0.86, m.lying("happy"))
    body += sparkle(300, 38, 12, YELLOW300) + sparkle(46, 40, 8, PURPLE200) + ellipse(270, 76, 8, 8, PURPLE200)
    return svg(w, h, body, cloud_defs("c"))


# --- the invitation pages ----------------------------------------------------------------------------------------

def referral_banner_bg():
    w, h = 1200, 780
    cx, cy = 600, 470
    rays = []
    for i in range(16):
        a0 = math.radians(i * 22.5)
        a1 = a0 + math.radians(9)
        rays.append(poly([(cx, cy), (cx + 1400 * math.cos(a0), cy + 1400 * math.sin(a0)),
                          (cx + 1400 * math.cos(a1), cy + 1400 * math.sin(a1))], "#FFFFFF",
                         extra=' opacity="0.06"'))
    body = '<rect width="%d" height="%d" fill="url(#sky)"/>' % (w, h)
    body += "".join(rays)
    body += '<circle cx="%d" cy="%d" r="420" fill="url(#glow)"/>' % (cx, cy)
    body += stars(68, w, h * 0.8, 70, max_r=12, top_weight=1.4)
    body += cloud(-40, 640, 360, 160, PURPLE400) + cloud(880, 620, 380, 180, PURPLE400)
    defs = linear("sky", [(0, PURPLE800, 1), (0.45, PURPLE500, 1), (1, PURPLE400, 1)]) + radial(
        "glow", [(0, "#8E7BFF", 0.8), (1, "#8E7BFF", 0)])
    return svg(w, h, body, defs)


def referral_banner_center():
    w, h = 600, 600
    body = '<circle cx="300" cy="300" r="300" fill="url(#halo)"/>'
    for r, o in ((250, 0.18), (205, 0.26)):
        body += '<circle cx="300" cy="300" r="%d" fill="none" stroke="#FFFFFF" stroke-width="3" opacity="%g"/>' % (
            r, o)
    rnd = random.Random(7)
    for i in range(12):
        a = math.radians(i * 30 + 15)
        r = 250 if i % 2 else 205
        x, y = 300 + r * math.cos(a), 300 + r * math.sin(a)
        body += sparkle(x, y, rnd.uniform(9, 15), YELLOW300 if i % 3 == 0 else "#FFFFFF", 0.9)
    body += ellipse(300, 520, 300, 56, PURPLE800, ' opacity="0.35"')
    defs = radial("halo", [(0, "#FFF2B3", 0.55), (0.55, "#B2A8F6", 0.25), (1, "#B2A8F6", 0)])
    return svg(w, h, body, defs)


def referral_banner_side(flip):
    w, h = 160, 320
    body = gift(22, 182, 96, 92, PURPLE200, YELLOW, PURPLE100)
    body += envelope(40, 64, 84, 58, "#FFFFFF", PURPLE100).replace("<rect", '<rect transform="rotate(-12 82 93)"', 1)
    body += coin(128, 160, 20) + coin(30, 140, 14)
    body += confetti(11 if flip else 5, w, h, 14, [YELLOW300, RED300, "#FFFFFF", PURPLE200])
    if flip:
        body = '<g transform="translate(%d 0) scale(-1 1)">%s</g>' % (w, body)
    return svg(w, h, body)


def referral_banner_left():
    return referral_banner_side(False)


def referral_banner_right():
    return referral_banner_side(True)


def desktop_referral_banner():
    w, h = 720, 480
    body = '<rect width="%d" height="%d" fill="url(#ground)"/>' % (w, h)
    body += '<circle cx="370" cy="250" r="210" fill="url(#glow)"/>'
    body += '<circle cx="370" cy="250" r="170" fill="none" stroke="%s" stroke-width="3" opacity="0.5"/>' % PURPLE200
    body += stars(3, w, h, 26, PURPLE200, 12)
    body += cloud(120, 360, 500, 150, PURPLE100)
    body += place(330, 210, 1.35, m.sitting("happy", paw_up=True, head_tilt=-6,
                                            tail_d="M-40 96 Q-86 92 -72 48"))
    body += gift(430, 262, 120, 112, PURPLE500, YELLOW, PURPLE400)
    body += place(0, 0, 1, envelope(520, 120, 96, 66, "#FFFFFF", PURPLE100).replace(
        "<rect", '<rect transform="rotate(10 568 153)"', 1))
    body += place(0, 0, 1, envelope(150, 150, 80, 56, "#FFFFFF", PURPLE100).replace(
        "<rect", '<rect transform="rotate(-14 190 178)"', 1))
    body += coin(590, 300, 24) + coin(150, 300, 18) + heart(250, 100, 14, RED300) + heart(600, 60, 10, RED300)
    body += confetti(21, w, h * 0.7, 26, [YELLOW300, RED300, PURPLE400], avoid=(370, 250, 200))
    defs = linear("ground", [(0, "#F4F2FE", 1), (1, PURPLE100, 1)]) + radial(
        "glow", [(0, "#FFFFFF", 0.95), (1, "#FFFFFF", 0)])
    return svg(w, h, body, defs)


# --- membership cards ---------------------------------------------------------------------------------------------

CARDS = {
    "lottery_std_card": ("Standard", PURPLE100, "#9C8EF5", PURPLE800, "#FFFFFF"),
    "lottery_pro_card": ("Pro", PURPLE500, PURPLE800, "#FFFFFF", PURPLE200),
    "lottery_prem_card": ("Premium", "#3A3046", GREY900, YELLOW300, YELLOW300),
}


def card(name):
    label, top, bottom, ink, accent = CARDS[name]
    w, h = 600, 380
    body = '<rect width="%d" height="%d" rx="26" fill="url(#ground)"/>' % (w, h)
    # Soft waves across the card, the cat peeking over the lower right edge.
    body += ('<path d="M0 250 C150 200 300 300 600 210 L600 380 L0 380 Z" fill="#FFFFFF" opacity="0.08"/>'
             '<path d="M0 300 C200 260 360 340 600 280 L600 380 L0 380 Z" fill="#FFFFFF" opacity="0.08"/>')
    body += '<circle cx="470" cy="250" r="150" fill="url(#glow)"/>'
    body += stars(len(name), w, h * 0.6, 16, accent, 11)
    body += place(470, 330, 1.9, m.head("open", look=(-3, -1)))
    body += ('<text x="44" y="92" font-family="Manrope" font-weight="800" font-size="46" fill="%s">%s</text>'
             % (ink, label))
    body += '<rect x="44" y="122" width="64" height="8" rx="4" fill="%s"/>' % accent
    body += ('<text x="44" y="328" font-family="Manrope" font-weight="700" font-size="24" fill="%s" '
             'opacity="0.85">ZorvaVPN</text>' % ink)
    defs = linear("ground", [(0, top, 1), (1, bottom, 1)], 0, 0, 1, 1) + radial(
        "glow", [(0, accent, 0.45), (1, accent, 0)])
    return svg(w, h, body, defs)


def lottery_std_card():
    return card("lottery_std_card")


def lottery_pro_card():
    return card("lottery_pro_card")


def lottery_prem_card():
    return card("lottery_prem_card")


# --- the purchase banner: a night sky and the bathroom's plants over black -----------------------------------------

def purchase_banner_starts():
    w, h = 750, 800
    # Pulled past its top, the banner shows this picture's upper part: the
    # sky fills the whole height.
    body = '<ellipse cx="375" cy="260" rx="420" ry="300" fill="url(#nebula)"/>'
    body += stars(1750, w, h * 0.75, 90, "#FFFFFF", 14, top_weight=1.3)
    body += stars(17, w, h * 0.6, 12, YELLOW300, 12)
    defs = radial("nebula", [(0, PURPLE500, 0.55), (0.6, PURPLE600, 0.25), (1, PURPLE800, 0)])
    return svg(w, h, body, defs)


def leaf(x, y, length, angle, width, colour):
    a = math.radians(angle)
    ex, ey = x + length * math.cos(a), y + length * math.sin(a)
    nx, ny = -math.sin(a) * width, math.cos(a) * width
    mx, my = (x + ex) / 2, (y + ey) / 2
    return ('<path d="M%g %g Q%g %g %g %g Q%g %g %g %g Z" fill="%s"/>' % (
        x, y, mx + nx, my + ny, ex, ey, mx - nx, my - ny, x, y, colour))


def plant(x, base, flip):
    s = -1 if flip else 1
    out = []
    specs = [(-100, 380, 70, PURPLE600), (-125, 330, 64, PURPLE400), (-75, 320, 60, "#5B45D6"),
             (-148, 270, 54, PURPLE500), (-52, 260, 52, PURPLE400), (-168, 210, 44, "#5B45D6"),
             (-30, 200, 40, PURPLE500), (-110, 420, 60, PURPLE800)]
    for ang, length, width, colour in specs:
        a = ang if not flip else -180 - ang
        out.append(leaf(x, base, length, a, width, colour))
    out.append(line("M%g %g Q%g %g %g %g" % (x, base, x + s * 40, base - 180, x + s * 10, base - 330), "#3B2AA8", 8))
    return "".join(out)


def purchase_banner_plant():
    w, h = 750, 720
    body = plant(90, 760, False) + plant(660, 760, True)
    body += plant(20, 780, False).replace("#3B2AA8", "#2F1D93") + plant(730, 780, True).replace("#3B2AA8", "#2F1D93")
    # The foot of the plants sinks into the black of the banner below.
    body += '<rect x="0" y="%d" width="%d" height="%d" fill="url(#fade)"/>' % (h - 260, w, 260)
    defs = linear("fade", [(0, "#000000", 0), (0.7, "#000000", 0.85), (1, "#000000", 1)])
    return svg(w, h, body, defs)


# --- payment methods: each brand's name on a badge in its colours ---------------------------------------------------

def badge(background, words, border=None, size=22, weight=800):
    """A 72 x 56 card badge; `words` are (text, colour) runs set on one line."""
    w, h = 72, 56
    stroke = ' stroke="%s" stroke-width="2"' % border if border else ""
    body = '<rect x="1" y="5" width="70" height="46" rx="8" fill="%s"%s/>' % (background, stroke)
    spans = "".join('<tspan fill="%s">%s</tspan>' % (c, t) for t, c in words)
    body += ('<text x="36" y="%g" text-anchor="middle" font-family="Manrope" font-weight="%d" font-size="%g">%s'
             '</text>' % (28 + size * 0.36, weight, size, spans))
    return svg(w, h, body)


def visa():
    return badge("#1A1F71", [("VISA", "#FFFFFF")], size=24)


def mastercard():
    return badge("#FFFFFF", [("master", "#EB001B"), ("card", "#F79E1B")], "#E7E6EA", size=11.5)


def discover():
    return badge("#FFFFFF", [("DISC", "#231F20"), ("O", "#FF6000"), ("VER", "#231F20")], "#E7E6EA", size=12)


def amex():
    return badge("#006FCF", [("AMEX", "#FFFFFF")], size=21)


def jcb():
    return badge("#FFFFFF", [("J", "#0E4C96"), ("C", "#E21836"), ("B", "#007B40")], "#E7E6EA", size=24)


def union():
    return badge("#FFFFFF", [("Union", "#E21836"), ("Pay", "#00447C")], "#E7E6EA", size=13.5)


def square_badge(background, top, bottom):
    w = h = 48
    body = '<rect width="48" height="48" rx="11" fill="%s"/>' % background
    body += ('<text x="24" y="22" text-anchor="middle" font-family="Manrope" font-weight="800" font-size="15" '
             'fill="#FFFFFF">%s</text>' % top)
    body += ('<text x="24" y="38" text-anchor="middle" font-family="Manrope" font-weight="800" font-size="13" '
             'fill="#FFFFFF">%s</text>' % bottom)
    return svg(w, h, body)


def alipay():
    return square_badge("#1677FF", "Ali", "pay")


def wechat():
    return square_badge("#07C160", "We", "Chat")


# name: (drawing, shipped file, rendered width, height)
PICTURES = {
    "signin_cat": (signin_cat, "signin_cat.webp", 340, 248),
    "signin_cloud_left": (signin_cloud_left, "signin_cloud_left.webp", 234, 140),
    "signin_cloud_right": (signin_cloud_right, "signin_cloud_right.webp", 240, 152),
    "referral_banner_bg": (referral_banner_bg, "referral_banner_bg.webp", 1200, 780),
    "referral_banner_center": (referral_banner_center, "referral_banner_center.webp", 600, 600),
    "referral_banner_left": (referral_banner_left, "referral_banner_left.webp", 160, 320),
    "referral_banner_right": (referral_banner_right, "referral_banner_right.webp", 160, 320),
    "desktop_referral_banner": (desktop_referral_banner, "desktop_referral_banner.png", 720, 480),
    "lottery_std_card": (lottery_std_card, "lottery_std_card.webp", 600, 380),
    "lottery_pro_card": (lottery_pro_card, "lottery_pro_card.webp", 600, 380),
    "lottery_prem_card": (lottery_prem_card, "lottery_prem_card.webp", 600, 380),
    "purchase_banner_starts": (purchase_banner_starts, "purchase_banner_starts.webp", 750, 800),
    "purchase_banner_plant": (purchase_banner_plant, "purchase_banner_plant.webp", 750, 720),
    "visa": (visa, "visa.webp", 72, 56),
    "mastercard": (mastercard, "mastercard.webp", 72, 56),
    "discover": (discover, "discover.webp", 72, 56),
    "amex": (amex, "amex.webp", 72, 56),
    "jcb": (jcb, "jcb.webp", 72, 56),
    "union": (union, "union.webp", 72, 56),
    "alipay": (alipay, "alipay.webp", 48, 48),
    "wechat": (wechat, "wechat.webp", 48, 48),
}


def renderer():
    tool = os.path.join(os.environ.get("XDG_CACHE_HOME", os.path.expanduser("~/.cache")), "zorvavpn-pictures",
                        "render_svg")
    source = os.path.join(HERE, "render_svg.cpp")
    if not os.path.exists(tool) or os.path.getmtime(tool) < os.path.getmtime(source):
        os.makedirs(os.path.dirname(tool), exist_ok=True)
        flags = subprocess.check_output(["pkg-config", "--cflags", "--libs", "Qt6Svg", "Qt6Gui"], text=True).split()
        subprocess.check_call(["g++", "-std=c++17", "-O1", "-fPIC", "-o", tool, source] + flags)
    return tool


def main():
    names = sys.argv[1:] or sorted(PICTURES)
    tool = renderer()
    for name in names:
        draw, shipped, w, h = PICTURES[name]
        source = os.path.join(HERE, "svg", name + ".svg")
        with open(source, "w") as f:
            f.write(draw())
        subprocess.check_call([tool, source, os.path.join(ROOT, "assets", "images", shipped), str(w), str(h)])


if __name__ == "__main__":
    main()
