#!/usr/bin/env python3
"""Writes the game's own art set: resources/Art/*/*.svg and resources/Art/pictures.json.

One flat style (resources/Art/README.md): solid fills from one palette, an ink outline, one lighter
highlight, no gradients, text or transparency. Run it from anywhere; it rewrites every file it owns.
"""
import json
import math
import os

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "resources", "Art")

INK = "#2b2140"
P = {
    "red": "#e8485a", "orange": "#f5902a", "yellow": "#f7cf3c", "green": "#5cc25a", "blue": "#3e9bea",
    "purple": "#9b5de5", "brown": "#a8703c", "grey": "#8d93a6", "white": "#ffffff", "cream": "#fff4dc",
    "gold": "#ffc531", "cyan": "#5bd8f0", "pink": "#f47fb0", "dark": "#3a3350", "navy": "#24304f",
    "steel": "#5d6478", "moss": "#3f8f47",
}
LIGHT = {  # the highlight of each fill
    "red": "#f6a0a9", "orange": "#fac68f", "yellow": "#fbe79d", "green": "#a9e0a8", "blue": "#9ecdf4",
    "purple": "#cdaef2", "brown": "#d3b08e", "grey": "#c6c9d2", "gold": "#ffe298", "cyan": "#adecf8",
    "pink": "#f9bfd8", "dark": "#6b6480", "steel": "#9ea3b3", "cream": "#ffffff", "white": "#ffffff",
    "navy": "#4a5a80", "moss": "#7fbf86",
}
OUT = 'stroke="%s" stroke-width="6" stroke-linejoin="round" stroke-linecap="round"' % INK

pictures = {}
files = {}


def svg(body, w=128, h=128):
    return ('<svg xmlns="http://www.w3.org/2000/svg" width="%d" height="%d" viewBox="0 0 %d %d">\n%s\n</svg>\n'
            % (w, h, w, h, body))


def put(file, body, names, w=128, h=128):
    files[file] = svg(body, w, h)
    for n in names:
        assert n not in pictures, n
        pictures[n] = file


def fill(c):
    return 'fill="%s" %s' % (P[c], OUT)


def pts(points):
    return " ".join("%.1f,%.1f" % p for p in points)


def star_points(cx, cy, outer, inner, n=5, turn=-90):
    out = []
    for i in range(2 * n):
        r = outer if i % 2 == 0 else inner
        a = math.radians(turn + i * 180 / n)
        out.append((cx + r * math.cos(a), cy + r * math.sin(a)))
    return out


def hexagon(cx, cy, r):
    return [(cx + r * math.cos(math.radians(30 + 60 * i)), cy + r * math.sin(math.radians(30 + 60 * i)))
            for i in range(6)]


# The emblem of each colour, used for match-3 items and battle blocks alike: centred on (64, 64)
# in a 128 box, `s` its scale.
def emblem(colour, s=1.0, c=None, outline=True):
    c = c or colour
    paint = "" if colour == "multicolor" else (fill(c) if outline else 'fill="%s"' % P[c])
    g = '<g transform="translate(64 64) scale(%.3f) translate(-64 -64)">%s</g>'
    if colour == "red":
        body = ('<path d="M64 112 C22 84 8 60 14 40 C20 18 50 12 64 34 C78 12 108 18 114 40 C120 60 106 84 64 112 Z" %s/>'
                % paint)
        hi = '<path d="M30 40 C32 30 42 26 50 30" fill="none" stroke="%s" stroke-width="7" stroke-linecap="round"/>'
    elif colour == "orange":
        body = '<circle cx="64" cy="64" r="58" %s/>' % paint
        hi = '<circle cx="44" cy="44" r="10" fill="%s"/>'
    elif colour == "yellow":
        body = '<polygon points="%s" %s/>' % (pts(star_points(64, 68, 60, 28)), paint)
        hi = '<circle cx="56" cy="56" r="7" fill="%s"/>'
    elif colour == "green":
        body = ('<path d="M20 108 C14 60 40 18 112 16 C114 84 76 114 20 108 Z" %s/>' % paint +
                '<path d="M28 100 L84 44" fill="none" stroke="%s" stroke-width="5" stroke-linecap="round"/>' % INK)
        hi = '<path d="M90 30 C98 30 100 34 100 40" fill="none" stroke="%s" stroke-width="6" stroke-linecap="round"/>'
    elif colour == "blue":
        body = '<path d="M64 8 C72 30 104 56 104 82 C104 104 86 120 64 120 C42 120 24 104 24 82 C24 56 56 30 64 8 Z" %s/>' % paint
        hi = '<path d="M42 84 C42 96 48 102 56 104" fill="none" stroke="%s" stroke-width="7" stroke-linecap="round"/>'
    elif colour == "purple":
        # A nut: the hole keeps it apart from the round and the star in grey.
        ring = "M" + " L".join("%.1f %.1f" % p for p in hexagon(64, 64, 50)) + " Z M" + " L".join(
            "%.1f %.1f" % p for p in reversed(hexagon(64, 64, 20))) + " Z"
        body = '<path d="%s" fill-rule="evenodd" %s/>' % (ring, paint)
        hi = '<path d="M40 30 L60 20" fill="none" stroke="%s" stroke-width="7" stroke-linecap="round"/>'
    elif colour == "multicolor":
        parts = []
        order = ["red", "orange", "yellow", "green", "blue", "purple"]
        for i, k in enumerate(order):
            a0, a1 = math.radians(-90 + 60 * i), math.radians(-30 + 60 * i)
            parts.append('<path d="M64 64 L%.1f %.1f A50 50 0 0 1 %.1f %.1f Z" fill="%s"/>'
                         % (64 + 50 * math.cos(a0), 64 + 50 * math.sin(a0), 64 + 50 * math.cos(a1),
                            64 + 50 * math.sin(a1), P[k]))
        body = ''.join(parts) + '<circle cx="64" cy="64" r="50" fill="none" %s/>' % OUT
        body += '<circle cx="64" cy="64" r="14" fill="%s" %s/>' % (P["white"], OUT)
        return g % (s, body)
    light = LIGHT[c]
    return g % (s, body + (hi % light if outline else ""))


COLOURS = ["red", "orange", "yellow", "green", "blue", "purple"]


def tile(c, inner):
    return ('<rect x="6" y="6" width="116" height="116" rx="18" %s/>' % fill(c) +
            '<rect x="16" y="14" width="60" height="10" rx="5" fill="%s"/>' % LIGHT[c] + inner)


def disc_button(c, icon):
    return ('<circle cx="64" cy="64" r="58" %s/>' % fill(c) +
            '<path d="M30 40 C38 24 54 16 70 16" fill="none" stroke="%s" stroke-width="7" stroke-linecap="round"/>'
            % LIGHT[c] + icon)


def face(c, icon):
    # A wide button face, its icon on the left; the label stands to the right.
    return ('<rect x="4" y="4" width="232" height="88" rx="30" %s/>' % fill(c) +
            '<rect x="30" y="12" width="120" height="10" rx="5" fill="%s"/>' % LIGHT[c] +
            '<g transform="translate(14 16) scale(0.5)">%s</g>' % icon)


def pill(icon):
    # A counter's backdrop: the number stands on the dark pill, its picture on the left.
    return ('<rect x="30" y="14" width="222" height="60" rx="30" %s/>' % fill("dark") +
            '<g transform="translate(0 0) scale(0.6875)">%s</g>' % icon)


WHITE = 'fill="#ffffff" %s' % OUT
ICONS = {
    "back": '<path d="M80 30 L44 64 L80 98" fill="none" stroke="#ffffff" stroke-width="16" stroke-linecap="round" stroke-linejoin="round"/>',
    "close": '<path d="M40 40 L88 88 M88 40 L40 88" fill="none" stroke="#ffffff" stroke-width="16" stroke-linecap="round"/>',
    "play": '<polygon points="48,32 96,64 48,96" %s/>' % WHITE,
    "pause": '<rect x="40" y="34" width="16" height="60" rx="4" %s/><rect x="72" y="34" width="16" height="60" rx="4" %s/>' % (WHITE, WHITE),
    "home": '<polygon points="64,26 102,60 92,60 92,98 36,98 36,60 26,60" %s/><rect x="56" y="72" width="16" height="26" fill="%s"/>' % (WHITE, INK),
    "settings": '<polygon points="%s" %s/><circle cx="64" cy="64" r="12" fill="%s"/>' % (pts(star_points(64, 64, 40, 28, 8, -90)), WHITE, INK),
    "note": '<path d="M52 92 L52 34 L92 26 L92 84" fill="none" stroke="#ffffff" stroke-width="10" stroke-linejoin="round"/><circle cx="44" cy="92" r="12" %s/><circle cx="84" cy="84" r="12" %s/>' % (WHITE, WHITE),
    "speaker": '<polygon points="30,50 48,50 70,30 70,98 48,78 30,78" %s/>' % WHITE,
    "wave1": '<path d="M82 52 C88 58 88 70 82 76" fill="none" stroke="#ffffff" stroke-width="8" stroke-linecap="round"/>',
    "wave2": '<path d="M92 40 C104 52 104 76 92 88" fill="none" stroke="#ffffff" stroke-width="8" stroke-linecap="round"/>',
    "cross": '<path d="M84 52 L104 76 M104 52 L84 76" fill="none" stroke="#ffffff" stroke-width="9" stroke-linecap="round"/>',
    "slash": '<path d="M30 100 L98 28" fill="none" stroke="%s" stroke-width="10" stroke-linecap="round"/>' % P["red"],
    "up": '<polygon points="64,30 100,78 28,78" %s/>' % WHITE,
    "down": '<polygon points="64,98 100,50 28,50" %s/>' % WHITE,
    "left": '<polygon points="30,64 78,28 78,100" %s/>' % WHITE,
    "right": '<polygon points="98,64 50,28 50,100" %s/>' % WHITE,
    "flame": '<path d="M64 20 C80 44 96 56 96 80 C96 100 82 110 64 110 C46 110 32 100 32 80 C32 64 44 56 50 42 C56 54 60 58 64 60 C66 46 64 32 64 20 Z" fill="%s" %s/>' % (P["orange"], OUT),
    "bolt": '<polygon points="72,18 36,72 60,72 52,110 92,52 68,52" fill="%s" %s/>' % (P["yellow"], OUT),
    "exit": '<rect x="34" y="24" width="44" height="80" rx="4" %s/><path d="M70 64 L104 64 M92 50 L106 64 L92 78" fill="none" stroke="#ffffff" stroke-width="10" stroke-linecap="round" stroke-linejoin="round"/>' % WHITE,
}


def write_all():
    # --- Match-3 items: one silhouette per colour.
    for c in COLOURS:
        put("match3/item_%s.svg" % c, emblem(c), ["Item_%s" % c] + (["Item_violet"] if c == "purple" else []))
    put("match3/item_multicolor.svg", emblem("multicolor"), ["Item_multicolor"])
    # Marks over an item: bands across, bands down, a frame, a jam drop, a fuse.
    put("match3/mark_bands_across.svg",
        ''.join('<rect x="10" y="%d" width="108" height="18" rx="9" %s/>' % (y, WHITE) for y in (24, 55, 86)),
        ["StripedH_*_mark"])
    put("match3/mark_bands_down.svg",
        ''.join('<rect x="%d" y="10" width="18" height="108" rx="9" %s/>' % (x, WHITE) for x in (24, 55, 86)),
        ["StripedV_*_mark"])
    put("match3/mark_frame.svg",
        '<rect x="10" y="10" width="108" height="108" rx="14" fill="none" stroke="%s" stroke-width="22"/>'
        '<rect x="10" y="10" width="108" height="108" rx="14" fill="none" stroke="#ffffff" stroke-width="12"/>'
        '<path d="M64 10 L64 118 M10 64 L118 64" stroke="#ffffff" stroke-width="8"/>' % INK,
        ["Package_*_mark"])
    put("match3/mark_jam.svg",
        '<path d="M64 12 C72 34 100 56 100 80 C100 102 84 116 64 116 C44 116 28 102 28 80 C28 56 56 34 64 12 Z" fill="%s" %s/>'
        '<circle cx="52" cy="84" r="9" fill="#ffffff"/>' % (P["pink"], OUT),
        ["Marmalade_*_mark"])
    put("match3/mark_fuse.svg",
        '<circle cx="56" cy="76" r="36" fill="%s" %s/>'
        '<path d="M80 50 C90 36 98 30 108 26" fill="none" stroke="%s" stroke-width="8" stroke-linecap="round"/>'
        '<polygon points="%s" fill="%s" %s/>' % (P["dark"], OUT, INK, pts(star_points(110, 22, 16, 7, 6)), P["yellow"], OUT),
        ["TimeBomb_*_mark"])
    put("match3/plus_five.svg",
        '<rect x="4" y="24" width="120" height="80" rx="30" %s/>'
        '<path d="M22 64 L50 64 M36 50 L36 78" fill="none" stroke="#ffffff" stroke-width="10" stroke-linecap="round"/>'
        '<path d="M98 40 L70 40 L68 62 C84 56 100 62 98 76 C96 92 76 94 66 86" fill="none" stroke="#ffffff" stroke-width="10" stroke-linecap="round" stroke-linejoin="round"/>'
        % fill("green"), ["PlusFive"])
    # Blockers and board parts.
    put("match3/jelly.svg", '<rect x="8" y="8" width="112" height="112" rx="26" %s/>'
        '<path d="M26 36 C30 26 40 22 50 22" fill="none" stroke="%s" stroke-width="9" stroke-linecap="round"/>'
        % (fill("pink"), LIGHT["pink"]), ["Blocks/JellyBlock", "JellyBlock"])
    put("match3/sugar.svg", '<rect x="10" y="10" width="108" height="108" rx="10" %s/>' % fill("cream") +
        ''.join('<rect x="%d" y="%d" width="12" height="12" rx="3" fill="%s"/>' % (x, y, P[k])
                for x, y, k in [(30, 32, "pink"), (70, 28, "cyan"), (50, 60, "yellow"), (84, 72, "green"),
                                (28, 84, "blue")]), ["Blocks/SugarSquare", "SugarSquare"])
    put("match3/stone.svg", '<rect x="8" y="8" width="112" height="112" rx="12" %s/>'
        '<path d="M30 8 L46 44 L36 70 M84 120 L76 86 L98 64" fill="none" stroke="%s" stroke-width="6" stroke-linejoin="round"/>'
        % (fill("grey"), INK), ["Blocks/SolidBlock", "SolidBlock"])
    chain = ''.join('<rect x="%d" y="%d" width="40" height="24" rx="12" fill="none" stroke="%s" stroke-width="14"/>'
                    '<rect x="%d" y="%d" width="40" height="24" rx="12" fill="none" stroke="%s" stroke-width="6"/>'
                    % (x, y, INK, x, y, P["steel"]) for x, y in [(4, 16), (44, 40), (84, 64), (4, 88), (84, 16)])
    put("match3/wire.svg", chain, ["Blocks/WireBlock", "WireBlock"])
    put("match3/thriving.svg", ''.join('<circle cx="%d" cy="%d" r="%d" %s/>' % (x, y, r, fill("moss"))
                                       for x, y, r in [(40, 76, 34), (88, 76, 34), (64, 46, 36)]) +
        '<circle cx="52" cy="40" r="8" fill="%s"/>' % LIGHT["moss"], ["Blocks/ThrivingBlock", "ThrivingBlock"])
    put("match3/steel.svg", '<rect x="8" y="8" width="112" height="112" rx="10" %s/>' % fill("steel") +
        ''.join('<circle cx="%d" cy="%d" r="8" fill="%s"/>' % (x, y, LIGHT["steel"]) for x, y in
                [(28, 28), (100, 28), (28, 100), (100, 100)]), ["Blocks/UndestrBlock", "UndestrBlock"])
    put("match3/crate.svg", '<rect x="6" y="6" width="116" height="116" rx="8" %s/>'
        '<path d="M14 14 L114 114 M114 14 L14 114" stroke="%s" stroke-width="10"/>'
        '<rect x="6" y="6" width="116" height="116" rx="8" fill="none" stroke="%s" stroke-width="14"/>'
        % (fill("brown"), INK, LIGHT["brown"]), ["Blocks/BigBlock", "BigBlock"])
    put("match3/stone_paw.svg", '<rect x="8" y="8" width="112" height="112" rx="12" %s/>' % fill("grey") +
        '<ellipse cx="64" cy="78" rx="22" ry="18" fill="%s"/>' % INK +
        ''.join('<circle cx="%d" cy="%d" r="9" fill="%s"/>' % (x, y, INK) for x, y in [(36, 50), (54, 38), (74, 38), (92, 50)]),
        ["Blocks/SolidAnimalBlock", "SolidAnimalBlock"])
    put("match3/spiral.svg", '<circle cx="64" cy="64" r="54" %s/>' % fill("purple") +
        '<path d="M64 64 C64 56 76 56 76 66 C76 80 54 80 52 64 C50 44 80 40 88 60 C96 84 70 98 52 90 C30 80 30 50 44 38"'
        ' fill="none" stroke="#ffffff" stroke-width="8" stroke-linecap="round"/>', ["Spiral", "Blocks/Spiral"])
    put("match3/acorn.svg", '<path d="M30 56 C30 96 50 116 64 118 C78 116 98 96 98 56 Z" %s/>'
        '<path d="M22 58 C22 34 42 26 64 26 C86 26 106 34 106 58 Z" %s/>'
        '<path d="M64 26 L70 10" stroke="%s" stroke-width="8" stroke-linecap="round"/>'
        % (fill("orange"), fill("brown"), INK), ["Ingredient_1", "Ingredient_0"])
    put("match3/mushroom.svg", '<rect x="48" y="60" width="32" height="54" rx="12" %s/>'
        '<path d="M12 68 C12 30 40 14 64 14 C88 14 116 30 116 68 Z" %s/>'
        '<circle cx="44" cy="42" r="8" fill="#ffffff"/><circle cx="82" cy="36" r="7" fill="#ffffff"/>'
        % (fill("cream"), fill("red")), ["Ingredient_2"])
    put("match3/animal.svg", '<ellipse cx="42" cy="30" rx="12" ry="26" %s/><ellipse cx="86" cy="30" rx="12" ry="26" %s/>'
        '<circle cx="64" cy="76" r="44" %s/><circle cx="48" cy="70" r="7" fill="%s"/><circle cx="80" cy="70" r="7" fill="%s"/>'
        '<ellipse cx="64" cy="90" rx="10" ry="7" fill="%s"/>'
        % (fill("cream"), fill("cream"), fill("cream"), INK, INK, P["pink"]), ["Animal", "IngredientsAnimal"])
    put("match3/animal_health.svg", '<circle cx="64" cy="64" r="40" %s/><path d="M64 44 L64 84 M44 64 L84 64" stroke="#ffffff" stroke-width="12" stroke-linecap="round"/>'
        % fill("green"), ["AnimalHealth"])
    put("match3/square.svg", '<rect x="3" y="3" width="122" height="122" rx="14" fill="%s"/>' % P["navy"], ["Square"])
    put("match3/border.svg", '<rect x="3" y="3" width="122" height="122" rx="14" fill="none" stroke="%s" stroke-width="6"/>'
        % P["cream"], ["Border"])
    put("match3/enter_arrow.svg", '<polygon points="40,14 88,14 88,60 112,60 64,114 16,60 40,60" %s/>' % WHITE, ["EnterArrow"])
    put("match3/teleport_enter.svg", '<ellipse cx="64" cy="64" rx="56" ry="30" fill="none" stroke="%s" stroke-width="20"/>'
        '<ellipse cx="64" cy="64" rx="56" ry="30" fill="none" stroke="%s" stroke-width="10"/>' % (INK, P["blue"]), ["TeleportEnter"])
    put("match3/teleport_exit.svg", '<ellipse cx="64" cy="64" rx="56" ry="30" fill="none" stroke="%s" stroke-width="20"/>'
        '<ellipse cx="64" cy="64" rx="56" ry="30" fill="none" stroke="%s" stroke-width="10"/>' % (INK, P["orange"]), ["TeleportExit"])
    put("match3/selected.svg", '<rect x="6" y="6" width="116" height="116" rx="18" fill="none" stroke="%s" stroke-width="16"/>'
        '<rect x="6" y="6" width="116" height="116" rx="18" fill="none" stroke="%s" stroke-width="8"/>' % (INK, P["gold"]), ["SelectedItem"])
    put("match3/hand.svg", '<path d="M46 112 L40 70 C36 60 28 56 24 62 C20 68 30 80 34 90 L46 112 Z" %s/>'
        '<path d="M46 112 L44 30 C44 18 60 18 60 30 L60 60 L96 66 C104 68 108 74 106 84 L98 112 Z" %s/>'
        % (fill("cream"), fill("cream")), ["TutorialHand"])
    gold_star = '<polygon points="%s" %s/><circle cx="54" cy="52" r="7" fill="%s"/>' % (
        pts(star_points(64, 68, 60, 26)), fill("gold"), LIGHT["gold"])
    put("match3/rating_star.svg", gold_star, ["ui://Match3/star", "ui://Match3/Star"])
    put("match3/target_check.svg", '<circle cx="64" cy="64" r="54" %s/><path d="M36 66 L56 86 L94 42" fill="none" stroke="#ffffff" stroke-width="14" stroke-linecap="round" stroke-linejoin="round"/>'
        % fill("green"), ["ui://Match3/target_check"])
    put("match3/target_uncheck.svg", '<circle cx="64" cy="64" r="50" fill="none" stroke="%s" stroke-width="20"/>'
        '<circle cx="64" cy="64" r="50" fill="none" stroke="%s" stroke-width="10"/>' % (INK, P["grey"]), ["ui://Match3/target_uncheck"])
    # The limits are the backdrops their numbers stand on: a badge, its kind in the corner.
    put("match3/limit_moves.svg", '<rect x="4" y="4" width="132" height="82" rx="16" %s/>'
        '<rect x="16" y="12" width="70" height="8" rx="4" fill="%s"/>'
        '<path d="M110 64 L126 64 M120 58 L126 64 L120 70" fill="none" stroke="#ffffff" stroke-width="5" stroke-linecap="round" stroke-linejoin="round"/>'
        % (fill("red"), LIGHT["red"]), ["ui://Match3/limit_moves"], 140, 90)
    put("match3/limit_time.svg", '<rect x="4" y="4" width="132" height="82" rx="16" %s/>'
        '<rect x="16" y="12" width="70" height="8" rx="4" fill="%s"/>'
        '<circle cx="118" cy="66" r="10" fill="#ffffff"/><path d="M118 60 L118 66 L122 69" fill="none" stroke="%s" stroke-width="3" stroke-linecap="round"/>'
        % (fill("blue"), LIGHT["blue"], INK), ["ui://Match3/limit_time"], 140, 90)
    put("match3/video.svg", '<rect x="10" y="28" width="108" height="72" rx="16" %s/><polygon points="52,44 84,64 52,84" %s/>'
        % (fill("red"), WHITE), ["ui://Match3/video"])
    put("match3/off.svg", '<circle cx="64" cy="64" r="50" %s/><path d="M30 98 L98 30" stroke="%s" stroke-width="14" stroke-linecap="round"/>'
        % (fill("grey"), INK), ["ui://Match3/off"])

    # --- Boosters: marmalade, package, multicolour.
    put("boosters/marmalade.svg", '<rect x="26" y="40" width="76" height="78" rx="16" %s/><rect x="20" y="18" width="88" height="26" rx="8" %s/>'
        '<path d="M48 70 C52 60 60 58 66 62" fill="none" stroke="%s" stroke-width="8" stroke-linecap="round"/>'
        % (fill("pink"), fill("cream"), LIGHT["pink"]), ["ui://Home/p101", "item_101", "ui://Home/item_101", "ui://HeroPause/prop101", "Hero/prop_p101",
                                            "ui://Match3/boost_marmalade"])
    put("boosters/package.svg", '<rect x="14" y="44" width="100" height="72" rx="8" %s/><rect x="8" y="30" width="112" height="24" rx="6" %s/>'
        '<rect x="56" y="30" width="16" height="86" fill="%s"/><path d="M64 30 C50 8 30 14 40 30 M64 30 C78 8 98 14 88 30" fill="none" stroke="%s" stroke-width="8"/>'
        % (fill("blue"), fill("blue"), P["gold"], INK), ["ui://Home/p102", "item_102", "ui://Home/item_102", "ui://HeroPause/prop102", "Hero/prop_p102",
                                          "ui://Match3/boost_packages"])
    put("boosters/multicolour.svg", emblem("multicolor"), ["ui://Home/p103", "item_103", "ui://Home/item_103", "ui://HeroPause/prop103", "ui://HeroResult/prop103", "Hero/prop_p103",
                                                              "ui://Match3/boost_multicolor"])

    # --- The level's own boosters (the bar under the board) and the blasts of the two bombs.
    put("boosters/bomb.svg", '<circle cx="58" cy="72" r="44" %s/><rect x="70" y="18" width="22" height="22" rx="4" %s/>'
        '<path d="M92 22 C104 10 112 14 116 6" fill="none" stroke="%s" stroke-width="6" stroke-linecap="round"/>'
        '<circle cx="40" cy="56" r="9" fill="%s"/>' % (fill("dark"), fill("steel"), P["orange"], LIGHT["dark"]),
        ["ui://Match3/boost_bomb"])
    burst = '<polygon points="%s" %s/><polygon points="%s" fill="%s"/>' % (
        pts(star_points(64, 64, 58, 30, 8)), fill("orange"), pts(star_points(64, 64, 34, 18, 8)), P["yellow"])
    put("boosters/area_blast.svg", burst + '<rect x="44" y="44" width="40" height="40" fill="none" stroke="%s" stroke-width="6"/>'
        % INK, ["ui://Match3/boost_explode_area"])
    put("boosters/blast.svg", burst, ["Boosts/simple_explosion", "Boosts/area_explosion"])
    put("boosters/free_move.svg", '<circle cx="64" cy="64" r="54" %s/><path d="M34 52 L86 52 L74 40 M94 76 L42 76 L54 88" '
        'fill="none" stroke="#ffffff" stroke-width="10" stroke-linecap="round" stroke-linejoin="round"/>' % fill("green"),
        ["ui://Match3/boost_free_move"])
    put("boosters/extra_moves.svg", '<circle cx="64" cy="64" r="54" %s/><path d="M64 36 L64 92 M36 64 L92 64" '
        'stroke="#ffffff" stroke-width="14" stroke-linecap="round"/>' % fill("blue"), ["ui://Match3/boost_extra_moves"])
    put("boosters/stripes.svg", '<rect x="16" y="16" width="96" height="96" rx="22" %s/><path d="M30 44 L98 44 M30 64 L98 64 M30 84 L98 84" '
        'stroke="#ffffff" stroke-width="9" stroke-linecap="round"/>' % fill("red"), ["ui://Match3/boost_stripes"])
    put("match3/sound.svg", '<polygon points="18,48 44,48 74,20 74,108 44,80 18,80" %s/><path d="M90 44 C102 56 102 72 90 84 M102 30 C122 50 122 78 102 98" '
        'fill="none" stroke="%s" stroke-width="8" stroke-linecap="round"/>' % (fill("white"), INK), ["ui://Match3/sound"])
    put("match3/music.svg", '<path d="M50 96 L50 26 L106 14 L106 84" fill="none" stroke="%s" stroke-width="9" stroke-linejoin="round"/>'
        '<ellipse cx="38" cy="98" rx="18" ry="14" %s/><ellipse cx="94" cy="86" rx="18" ry="14" %s/>' % (INK, fill("white"), fill("white")),
        ["ui://Match3/music"])
    put("boosters/extra_time.svg", '<circle cx="64" cy="68" r="50" %s/><rect x="54" y="6" width="20" height="14" rx="4" %s/>'
        '<path d="M64 36 L64 70 L86 82" fill="none" stroke="%s" stroke-width="9" stroke-linecap="round"/>'
        % (fill("white"), fill("steel"), INK), ["ui://Match3/boost_extra_time"])

    # --- Counters: juice, diamond, coin, fragment, lives.
    juice = ('<path d="M30 30 L98 30 L88 116 L40 116 Z" %s/><path d="M36 56 L92 56 L86 110 L42 110 Z" fill="%s"/>'
             '<path d="M70 30 L86 6" stroke="%s" stroke-width="8" stroke-linecap="round"/>' % (fill("white"), P["orange"], INK))
    # The hero lottery's nine items and prizes: coins (0-2), diamonds (3-5) and juice (6-8).
    def lottery(first):
        return ["Hero/lottery/%s%d" % (k, i) for k in ("item", "prize") for i in range(first, first + 3)]
    put("counters/juice.svg", juice, ["ui://Home/juicy_white"] + lottery(6))
    diamond = ('<polygon points="34,20 94,20 120,50 64,114 8,50" %s/><polygon points="34,20 94,20 80,50 48,50" fill="%s"/>'
               '<path d="M8 50 L120 50 M48 50 L64 114 L80 50" fill="none" stroke="%s" stroke-width="4"/>' % (fill("cyan"), LIGHT["cyan"], INK))
    put("counters/diamond.svg", diamond, ["ui://Home/icon_diamonds60"] + ["ui://Home/dia%d" % i for i in range(1, 7)] +
        ["ui://HeroPause/diamond", "Hero/diamond", "Hero/DimandFlyPoint", "Hero/shop/diamondFly", "ui://Match3/diamond"] +
        lottery(3))
    coin = ('<circle cx="64" cy="64" r="54" %s/><circle cx="64" cy="64" r="36" fill="none" stroke="%s" stroke-width="6"/>'
            '<rect x="56" y="42" width="16" height="44" rx="6" fill="%s"/>' % (fill("gold"), INK, LIGHT["gold"]))
    put("counters/coin.svg", coin, ["Hero/coin", "Hero/CoinFlyPoint", "Hero/shop/coinFly", "Hero/sell/coinFly"] + lottery(0))
    frag = ('<polygon points="60,8 112,52 84,120 20,92 28,36" %s/><polygon points="60,8 28,36 56,56" fill="%s"/>'
            '<path d="M56 56 L84 120 M56 56 L112 52" fill="none" stroke="%s" stroke-width="4"/>' % (fill("purple"), LIGHT["purple"], INK))
    put("counters/fragment.svg", frag, ["Hero/frag", "Hero/FragFlyPoint"])
    put("counters/life.svg", '<path d="M64 112 C22 84 8 60 14 40 C20 18 50 12 64 34 C78 12 108 18 114 40 C120 60 106 84 64 112 Z" %s/>'
        '<path d="M64 48 L64 88 M44 68 L84 68" stroke="#ffffff" stroke-width="12" stroke-linecap="round"/>' % fill("pink"),
        ["ui://Home/icon_life"])
    for name, icon in [("fragment", frag), ("diamond", diamond), ("coin", coin)]:
        put("counters/%s_pill.svg" % name, pill(icon),
            ["Hero/top/%s" % name, "Hero/%sBoard" % name] + (["Hero/sell/coinBoard", "Hero/shop/coinBoard"] if name == "coin" else []),
            256, 88)

    # --- Battle: blocks with the colours' emblems, hazards, pick-ups, the hero, the controls.
    def block(c, emb):
        return tile(c, emblem(emb, 0.55, "white"))
    for c, emb, names in [("blue", "blue", ["Hero/Block/blueSpr", "Hero/Block/f1", "Hero/f1"]),
                          ("green", "green", ["Hero/Block/greenSpr", "Hero/Block/f2", "Hero/f2"]),
                          ("red", "red", ["Hero/Block/redSpr", "Hero/Block/f3", "Hero/f3"]),
                          ("yellow", "yellow", ["Hero/Block/bananaSpr", "Hero/Block/f19", "Hero/f19"]),
                          ("purple", "purple", ["Hero/Block/gasSpr", "Hero/Block/f20", "Hero/f20"])]:
        put("battle/block_%s.svg" % c, block(c, emb), names)
    put("battle/block_brown.svg", tile("brown", '<rect x="40" y="40" width="48" height="48" rx="6" %s/>' % WHITE),
        ["Hero/Block/brownSpr", "Hero/Block/f4", "Hero/f4"])
    put("battle/block_hard.svg", tile("steel", ''.join('<circle cx="%d" cy="%d" r="9" %s/>' % (x, y, WHITE) for x, y in
                                                      [(36, 40), (92, 40), (36, 92), (92, 92)])),
        ["Hero/Block/hardSpr", "Hero/Block/hardBlock"])
    put("battle/block_awl.svg", tile("grey", '<polygon points="64,18 84,104 44,104" %s/>' % WHITE),
        ["Hero/Block/awlSpr", "Hero/Block/awlBlock"])
    thorns = ''.join('<polygon points="%d,44 %d,8 %d,44" fill="%s" %s/>' % (x, x + 12, x + 24, P["grey"], OUT) for x in (8, 40, 72, 96))
    put("battle/block_thorn.svg", thorns + '<rect x="6" y="40" width="116" height="82" rx="14" %s/>' % fill("moss"),
        ["Hero/Block/thornSpr", "Hero/Block/thornBlock", "Hero/Block/f11", "Hero/f11"])
    put("battle/thorn_head.svg", ''.join('<polygon points="%d,120 %d,20 %d,120" fill="%s" %s/>' % (x, x + 16, x + 32, P["grey"], OUT)
                                         for x in (0, 32, 64, 96)), ["Hero/Block/thornHead"])
    bomb = ('<circle cx="60" cy="72" r="44" %s/><rect x="72" y="18" width="22" height="20" rx="4" transform="rotate(35 83 28)" %s/>'
            '<circle cx="44" cy="58" r="10" fill="%s"/>' % (fill("dark"), fill("grey"), LIGHT["dark"]))
    put("battle/bomb.svg", bomb + '<polygon points="%s" fill="%s" %s/>' % (pts(star_points(100, 16, 14, 6, 6)), P["orange"], OUT),
        ["Hero/Block/bombBlock", "Hero/Block/TrueBombBlock", "Hero/Block/f12", "Hero/f12"])
    put("battle/bonus_bomb.svg", bomb.replace(P["dark"], P["gold"]) + '<polygon points="%s" %s/>' % (pts(star_points(60, 74, 22, 10)), WHITE),
        ["Hero/Block/BonusBombBlock"])
    put("battle/block_plain.svg", tile("cream", ""), ["Hero/Block/usualBlock"])
    put("battle/mire.svg", '<path d="M8 100 C8 70 40 60 64 66 C90 58 120 70 120 100 Z" %s/><circle cx="44" cy="84" r="6" fill="%s"/>'
        % (fill("brown"), LIGHT["brown"]), ["Hero/Block/mire"])
    cloud = '<path d="M24 96 C6 96 6 66 28 64 C28 36 64 28 74 50 C86 36 112 44 108 68 C126 72 122 98 104 96 Z" %s/>'
    put("battle/gas.svg", cloud % fill("green"), ["Hero/Block/gas"])
    put("battle/gas_other.svg", cloud % fill("purple"), ["Hero/Block/otherGas"])
    put("battle/shadow.svg", '<ellipse cx="64" cy="64" rx="60" ry="22" fill="%s"/>' % P["dark"], ["Hero/Block/shadow", "Hero/hero_shadow"])
    hero = ('<ellipse cx="64" cy="70" rx="46" ry="48" %s/><ellipse cx="64" cy="80" rx="30" ry="26" fill="%s"/>'
            '<circle cx="50" cy="62" r="8" fill="%s"/><circle cx="78" cy="62" r="8" fill="%s"/>'
            '<path d="M18 34 L40 20 L46 36 Z" %s/><path d="M110 34 L88 20 L82 36 Z" %s/>'
            '<path d="M54 88 C60 94 68 94 74 88" fill="none" stroke="%s" stroke-width="5" stroke-linecap="round"/>')
    put("battle/hero.svg", hero % (fill("orange"), P["cream"], INK, INK, fill("orange"), fill("orange"), INK),
        ["Hero/hero_%s" % a for a in ("idle", "run", "jump", "attack", "die")])
    for i, (code, c) in enumerate([("1001", "orange"), ("2001", "blue"), ("3001", "green"), ("4001", "purple")]):
        put("battle/hero_%s.svg" % code, '<rect x="4" y="4" width="120" height="120" rx="20" %s/>' % fill("navy") +
            '<g transform="translate(12 14) scale(0.8)">%s</g>' % (hero % (fill(c), P["cream"], INK, INK, fill(c), fill(c), INK)),
            ["Hero/hero/%s" % code, "ui://HeroResult/hero%d" % (i + 1)])
    put("battle/hpbar_bg.svg", '<rect x="3" y="3" width="250" height="26" rx="13" %s/>' % fill("dark"), ["Hero/hero_hpbar_bg"], 256, 32)
    put("battle/hpbar.svg", '<rect x="3" y="3" width="250" height="26" rx="13" fill="%s"/><rect x="14" y="7" width="120" height="6" rx="3" fill="%s"/>'
        % (P["green"], LIGHT["green"]), ["Hero/hero_hpbar"], 256, 32)
    put("battle/heal.svg", '<circle cx="64" cy="64" r="54" %s/><path d="M64 34 L64 94 M34 64 L94 64" stroke="%s" stroke-width="18" stroke-linecap="round"/>'
        % (fill("white"), P["green"]), ["Hero/healItem"])
    put("battle/wild.svg", '<polygon points="%s" fill="%s" %s/>' % (pts(star_points(64, 66, 58, 36, 8)), P["pink"], OUT) +
        emblem("multicolor", 0.55), ["Hero/wildItem"])
    put("battle/stick_bg.svg", '<circle cx="64" cy="64" r="58" fill="none" stroke="%s" stroke-width="10"/><circle cx="64" cy="64" r="58" fill="none" stroke="%s" stroke-width="4"/>'
        % (INK, P["grey"]), ["Hero/stick_bg"])
    put("battle/stick.svg", '<circle cx="64" cy="64" r="50" %s/><circle cx="48" cy="48" r="12" fill="%s"/>' % (fill("grey"), LIGHT["grey"]), ["Hero/stick"])
    for d in ("up", "down", "left", "right"):
        put("battle/stick_%s.svg" % d, ICONS[d].replace('fill="#ffffff"', 'fill="%s"' % P["cream"]), ["Hero/stick_%s" % d])
    for name, c, icon in [("jump", "green", ICONS["up"]), ("fire", "red", ICONS["flame"]),
                          ("autoFire", "orange", '<g transform="translate(-14 0)">%s</g><g transform="translate(14 8) scale(0.8) translate(16 16)">%s</g>' % (ICONS["flame"], ICONS["flame"])),
                          ("skill", "purple", ICONS["bolt"]), ("left", "blue", ICONS["left"]), ("right", "blue", ICONS["right"]),
                          ("pause", "grey", ICONS["pause"]), ("exit", "grey", ICONS["exit"])]:
        put("battle/button_%s.svg" % name, disc_button(c, icon), ["Hero/%sBtn" % name])

    # --- The battle's head-up display: the goal's board and bar, and the emblems beside its figures.
    board = '<rect x="4" y="4" width="248" height="56" rx="28" %s/>' % fill("dark")
    put("battle/goal_board.svg", board, ["Hero/stageScoreBoard", "Hero/stageTimeBoard", "Hero/stageLimitBoard"],
        256, 64)
    bar = '<rect x="2" y="2" width="252" height="16" rx="8" fill="%s" %s/>'
    put("battle/goal_bar.svg", bar % (P["gold"], OUT), ["Hero/stageScoreBoardProgress"], 256, 20)
    put("battle/time_bar.svg", bar % (P["green"], OUT), ["Hero/stageTimeBoardProgress"], 256, 20)
    put("battle/goal.svg", '<path d="M34 116 L34 14" fill="none" stroke="%s" stroke-width="12" stroke-linecap="round"/>'
        '<path d="M40 18 L106 36 L40 62 Z" %s/><path d="M50 30 L70 36" fill="none" stroke="%s" stroke-width="6" '
        'stroke-linecap="round"/>' % (INK, fill("red"), LIGHT["red"]), ["Hero/goalIcon"])
    put("battle/clock.svg", '<circle cx="64" cy="66" r="54" %s/><path d="M64 66 L64 34 M64 66 L86 78" fill="none" '
        'stroke="%s" stroke-width="10" stroke-linecap="round"/><circle cx="64" cy="66" r="7" fill="%s"/>'
        % (fill("cream"), INK, INK), ["Hero/timeIcon"])
    put("battle/combo.svg", '<polygon points="%s" %s/><circle cx="56" cy="58" r="7" fill="%s"/>'
        % (pts(star_points(64, 68, 60, 30, 6)), fill("orange"), LIGHT["orange"]), ["Hero/comboTopIcon"])

    # --- The battle's scenery, in field units (a unit a pixel): each scene's sky over the floor line
    # (169 from its top) and the ground below it, and two layers that shift against the hero, wider
    # than the scene so that no edge shows: hills and bushes on the floor line near, clouds far.
    skies = {"scene1": "blue", "scene2": "orange", "scene3": "purple", "scene4": "cyan"}
    for scene, sky in skies.items():
        put("battle/%s.svg" % scene, '<rect x="0" y="0" width="172" height="306" fill="%s"/>' % LIGHT[sky] +
            '<rect x="0" y="169" width="172" height="137" fill="%s"/>' % P["moss"] +
            '<rect x="0" y="230" width="172" height="76" fill="%s"/>' % P["brown"] +
            ''.join('<circle cx="%d" cy="%d" r="5" fill="%s"/>' % (x, y, LIGHT["brown"])
                    for x, y in [(20, 250), (64, 276), (110, 244), (150, 286), (86, 296)]),
            ["Hero/%s" % scene], 172, 306)
    thin = 'stroke="%s" stroke-width="2" stroke-linejoin="round"' % INK  # the scenery's outline, at field scale
    hills = ('<path d="M-10 175 C10 120 40 118 62 150 C80 110 120 104 140 146 C156 126 186 122 210 175 Z" fill="%s" %s/>'
             % (P["green"], thin) + '<path d="M40 134 C46 128 54 128 58 132" fill="none" stroke="%s" '
             'stroke-width="3" stroke-linecap="round"/>' % LIGHT["green"])
    put("battle/back_near.svg", hills, ["Hero/back_near"], 200, 306)
    clouds = ''.join('<path d="M%d %d c-6 0 -8 -7 -2 -9 c1 -6 9 -7 12 -2 c5 -4 12 0 10 6 c5 1 4 5 -1 5 Z" '
                     'fill="#ffffff" %s/>' % (x, y, thin) for x, y in [(30, 40), (120, 24), (170, 70), (70, 96)])
    put("battle/back_far.svg", clouds, ["Hero/back_far"], 200, 306)
    # Blasts: a burst the size of what it hurts.
    burst = '<polygon points="%s" %s/><polygon points="%s" fill="%s"/>' % (
        pts(star_points(64, 64, 60, 34, 10)), fill("orange"), pts(star_points(64, 64, 34, 18, 10)), P["yellow"])
    put("battle/burst.svg", burst, ["Hero/TrueBombHurt", "Hero/BonusBombHurt", "Hero/blockBomb", "Hero/bombeffect",
                                    "Hero/bombeffect2"])

    # --- Common buttons: round icons, and wide faces with the icon on the left.
    for name, c, icon in [("back", "blue", ICONS["back"]), ("close", "red", ICONS["close"]),
                          ("settings", "grey", ICONS["settings"]), ("play", "green", ICONS["play"]),
                          ("pause", "grey", ICONS["pause"]), ("home", "blue", ICONS["home"]),
                          ("music_on", "purple", ICONS["note"]), ("music_off", "grey", ICONS["note"] + ICONS["slash"]),
                          ("sound_on", "purple", ICONS["speaker"] + ICONS["wave1"] + ICONS["wave2"]),
                          ("sound_off", "grey", ICONS["speaker"] + ICONS["cross"])]:
        extra = {"play": ["Hero/guideBtn", "Hero/guide3Btn"],
                 "music_on": ["Hero/setting/bgm1", "ui://HeroPause/bgm_on"],
                 "music_off": ["Hero/setting/bgm0", "ui://HeroPause/bgm_off"],
                 "sound_on": ["Hero/setting/sound0", "ui://HeroPause/sound0"]}.get(name, [])
        put("buttons/icon_%s.svg" % name, disc_button(c, icon), ["ui://Public/icon_%s" % name] + extra)
    put("buttons/icon_sound_low.svg", disc_button("purple", ICONS["speaker"] + ICONS["wave1"]),
        ["Hero/setting/sound1", "ui://HeroPause/sound1"])
    put("buttons/icon_sound_silent.svg", disc_button("grey", ICONS["speaker"] + ICONS["cross"]),
        ["Hero/setting/sound2", "ui://HeroPause/sound2"])
    put("buttons/face_back.svg", face("blue", ICONS["back"]),
        ["Hero/button/backButton", "Hero/shop/backButton", "Hero/lottery/backButton", "Hero/award/backButton",
         "Hero/hero/back", "Hero/shop/back", "Hero/house/back"], 240, 96)
    put("buttons/face_settings.svg", face("grey", ICONS["settings"]), ["Hero/sell/settingButton"], 240, 96)
    put("buttons/face_play.svg", face("green", ICONS["play"]), ["Hero/stage/playButton", "Hero/button/start"], 240, 96)
    put("buttons/face_home.svg", face("blue", ICONS["home"]), ["Hero/lottery/homeButton"], 240, 96)


def main():
    write_all()
    for file, text in files.items():
        path = os.path.join(ROOT, file)
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, "w") as f:
            f.write(text)
    manifest = {"format": 1, "colours": ["red", "orange", "yellow", "green", "blue", "purple", "violet", "multicolor"],
                "pictures": dict(sorted(pictures.items()))}
    with open(os.path.join(ROOT, "pictures.json"), "w") as f:
        json.dump(manifest, f, indent=1, ensure_ascii=False)
        f.write("\n")
    print("%d pictures, %d names" % (len(files), len(pictures)))


if __name__ == "__main__":
    main()
