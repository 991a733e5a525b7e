#!/usr/bin/env python3
"""Authors the battle tables' rows files under config/data/ (format in tools/tables/TableRows.cpp).

The fixed rows (the bonus row, the telling level rows, the spawn sets, the weapon rows ...) are written as
they stand; the rest (most level rows, rules, combinations and spawn rows) are authored here so that the
battle is playable and grows harder over the hundred levels. The output is committed; the build never runs
this script. Run it from anywhere: python3 tools/battle_tables/author_battle_tables.py

The script is deterministic (one seeded generator) and checks its own output with the same rules the
config tests check against the compiled tables.
"""

import math
import os
import random

ROOT = os.path.abspath(os.path.join(os.path.dirname(__file__), "..", ".."))
OUT = os.path.join(ROOT, "config", "data")
rng = random.Random(20261227)

BLUE, GREEN, RED = 1, 2, 3
BOMB, HARD, USUAL, FORT, TWOSIDEFORT, THORN, TRUEBOMB, AWL = 6, 7, 8, 9, 10, 11, 12, 13
LEFTFORT, RIGHTFORT, BLUETHORN, GREENTHORN, REDTHORN = 14, 15, 16, 17, 18
BANANA, GAS, BONUSBOMB = 19, 20, 21
COLOURS = [BLUE, GREEN, RED]


def colour():
    return rng.choice(COLOURS)


# ---------------------------------------------------------------- spawn rows (GamePatternInfo)

EMPTY_ROWS = {48, 63, 105, 327, 445, 469, 473, 474, 502, 519, 589, 630, 631} | set(range(594, 600)) | set(
    range(716, 729))

FIXED_ROWS = {
    1: [1, 1, 3, 0, 0, 0, 0, 0, 1, 0],
    27: [3, 3, 0, 0, 0, 0, 0, 0, 0, 0],
    125: [0, 0, 0, 0, 0, 0, 0, 0, 0, 6],
    223: [0, 0, 0, 15, 15, 0, 0, 0, 0, 0],
    262: [1, 101, 0, 0, 0, 0, 0, 0, 3, 0],
    452: [7, 0, 7, 0, 7, 0, 7, 0, 7, 12],
    590: [21, 1, 2, 2, 3, 1, 2, 1, 21, 1],
    650: [0, 0, 0, 1, 0, 0, 2, 2, 2, 2],
    800: [11, 11, 11, 0, 0, 0, 0, 0, 0, 0],
    904: [0, 0, 0, 0, 12, 0, 0, 0, 0, 0],
    933: [0, 0, 1, 20, 1, 1, 0, 0, 0, 0],
    983: [0, 0, 12, 9, 0, 0, 0, 0, 0, 0],
    990: [19, 1, 19, 0, 19, 1, 19, 1, 19, 1],
    1029: [0, 0, 0, 0, 0, 0, 0, 0, 2, 20],
}

PATTERN_KEYS = (list(range(1, 632)) + list(range(650, 684)) + list(range(700, 729)) + list(range(800, 805)) +
                list(range(900, 1030)))


def colour_layout(lo, hi, exclude=()):
    """A row of lo..hi colour cells at random columns, avoiding the given columns."""
    free = [c for c in range(10) if c not in exclude]
    n = rng.randint(lo, min(hi, len(free)))
    row = [0] * 10
    for c in rng.sample(free, n):
        row[c] = colour()
    return row


def add_colours(row, lo, hi):
    free = [c for c in range(10) if row[c] == 0]
    for c in rng.sample(free, min(len(free), rng.randint(lo, hi))):
        row[c] = colour()
    return row


def single(kind, col):
    row = [0] * 10
    row[col] = kind
    return row


def wall(with_thorn):
    """HARD walls with the odd TRUEBOMB (and THORN in the later sets): no colours, 1 to 6 cells."""
    n = rng.randint(1, 6)
    start = rng.choice([0, 1]) if n <= 5 else 0
    style = rng.choice(["alt", "block", "scatter"])
    if style == "alt" and n <= 5:
        cols = [start + 2 * i for i in range(n)]
    elif style == "block":
        first = rng.randint(0, 10 - n)
        cols = list(range(first, first + n))
    else:
        cols = sorted(rng.sample(range(10), n))
    row = [0] * 10
    for c in cols:
        row[c] = HARD
    if n >= 2 and rng.random() < 0.6:
        row[rng.choice(cols)] = TRUEBOMB
    if with_thorn and n >= 2 and rng.random() < 0.6:
        hard = [c for c in cols if row[c] == HARD]
        if len(hard) >= 2:  # a wall keeps at least one HARD block
            row[rng.choice(hard)] = THORN
    return row


def build_patterns():
    rows = {}
    # 1-67: colours only, 1 to 7 cells; 27-31 are pairs of like cells.
    for key in range(1, 68):
        if key in (28, 29, 30, 31):
            first = 2 * (key - 27)
            rows[key] = single(COLOURS[(key - 27) % 3], first)
            rows[key][first + 1] = rows[key][first]
        else:
            rows[key] = colour_layout(1, 7)
    # 68-114: colours with HARD, THORN, the forts and the coloured thorns.
    specials = [HARD, THORN, LEFTFORT, RIGHTFORT, BLUETHORN, GREENTHORN, REDTHORN]
    for key in range(68, 115):
        row = [0] * 10
        for c in rng.sample(range(10), rng.randint(1, 2)):
            row[c] = rng.choice(specials)
        rows[key] = add_colours(row, 1, 4)
    # 115-229: one kind per set, moved across the columns.
    sets = [(115, TRUEBOMB, True), (125, BOMB, False), (135, AWL, True), (145, USUAL, False),
            (155, TWOSIDEFORT, True), (165, BLUE, True), (175, GREEN, False), (185, RED, True)]
    for base, kind, rising in sets:
        for i in range(10):
            rows[base + i] = single(kind, i if rising else 9 - i)
    for base, kind, rising in [(195, BLUE, True), (200, GREEN, False), (205, RED, True)]:
        for i in range(5):
            first = 2 * i if rising else 8 - 2 * i
            rows[base + i] = single(kind, first)
            rows[base + i][first + 1] = kind
    for i in range(10):
        rows[210 + i] = single(THORN, i)
    for i in range(4):
        rows[220 + i] = single(RIGHTFORT, i)
    rows[223][4] = RIGHTFORT
    for i in range(6):
        rows[224 + i] = single(LEFTFORT, 4 + i)
    # 230-438: mixed layouts; 24 rows of 262-438 carry the 27 monster cells.
    mixed = specials + [TRUEBOMB, BOMB, AWL, USUAL, TWOSIDEFORT]
    monster_rows = [262 + round(i * (438 - 262) / 23) for i in range(24)]
    monster_rows = [k if k != 327 else 328 for k in monster_rows]
    doubles = set(monster_rows[5::8])  # three rows with two monsters
    code = 0
    for key in range(230, 439):
        row = [0] * 10
        for c in rng.sample(range(10), rng.randint(1, 2)):
            row[c] = rng.choice(mixed)
        add_colours(row, 1, 4)
        if key in monster_rows:
            free = [c for c in range(10) if row[c] == 0]
            for c in rng.sample(free, 2 if key in doubles else 1):
                row[c] = 101 + code % 6
                code += 1
        rows[key] = row
    # 439-588: walls; 439-470 keep to HARD and TRUEBOMB (the first sets a level with walls meets).
    for key in range(439, 589):
        rows[key] = wall(with_thorn=key > 470)
    # 589-599: the bonus rows, ten cells of colours with one or two BONUSBOMB.
    for key in (591, 592, 593):
        row = [colour() for _ in range(10)]
        for c in rng.sample(range(10), 1 if key == 592 else 2):
            row[c] = BONUSBOMB
        rows[key] = row
    # 600-631 and 650-683: colours only.
    for key in range(600, 632):
        rows[key] = colour_layout(3, 5) if rng.random() < 0.85 else colour_layout(2, 6)
    for key in range(650, 684):
        rows[key] = colour_layout(3, 6)
    # 700-715: HARD walls with TRUEBOMB, mostly repeats of 447-460.
    for i in range(14):
        rows[700 + i] = None  # filled after the fixed rows are in place
    for key in (714, 715):
        rows[key] = [HARD if c % 3 == key % 2 else 0 for c in range(10)]
        rows[key][4 + key % 2] = TRUEBOMB
    # 800-804: THORN only.
    for key in range(801, 805):
        n = rng.choice([3, 4])
        first = rng.randint(0, 10 - n)
        rows[key] = [THORN if first <= c < first + n else 0 for c in range(10)]
    # 900-1029: thirteen sets of ten, the k-th row with the set's kind in column k.
    for k in range(10):
        rows[900 + k] = single(TRUEBOMB, k)
        rows[910 + k] = add_colours(single(THORN, k), 2, 4)
        rows[920 + k] = single(BANANA, k)
        rows[930 + k] = gas_between(k)
        rows[940 + k] = add_colours(single(TRUEBOMB, k), 2, 4)
        row = single(TRUEBOMB, k)
        row[(k + rng.randint(2, 7)) % 10] = THORN
        rows[950 + k] = add_colours(row, 2, 3)
        row = single(BANANA, k)
        row[(k + rng.randint(2, 7)) % 10] = THORN
        rows[960 + k] = add_colours(row, 2, 3)
        rows[970 + k] = single(GAS, k)
        row = single(FORT, k)
        if k % 3 == 0:
            row[k - 1 if k > 0 else 1] = rng.choice([THORN, TRUEBOMB])
        rows[980 + k] = row
        row = single(BANANA, k)
        for c in rng.sample([c for c in range(10) if c != k], 2):
            row[c] = BANANA
        rows[990 + k] = add_colours(row, 2, 4)
        row = single(BANANA, k)
        row[(k + rng.randint(3, 6)) % 10] = GAS
        rows[1000 + k] = row
        rows[1020 + k] = gas_between(k)
    for k in range(10):
        # variants of 910-919: the thorn moved, or (four of them) left out
        row = list(rows[910 + k])
        row[k] = 0 if k in (1, 4, 6, 8) else row[k]
        if k not in (1, 4, 6, 8):
            row[k] = 0
            row[(k + 5) % 10] = THORN
        rows[1010 + k] = add_colours(row, 1, 1)
    rows.update({k: list(v) for k, v in FIXED_ROWS.items()})
    for i in range(14):
        rows[700 + i] = list(rows[447 + i])
    for key in EMPTY_ROWS:
        rows[key] = [0] * 10
    assert sorted(rows) == PATTERN_KEYS, "pattern keys"
    return rows


def gas_between(k):
    row = single(GAS, k)
    for c in (k - 1, k + 1):
        if 0 <= c < 10:
            row[c] = colour()
    if rng.random() < 0.5:
        add_colours(row, 1, 1)
    return row


# ---------------------------------------------------------------- combinations and rules

# What the rules that levels name may reach, by theme; the union is the set that those rules reach.
THEME_ROWS = {
    "C": list(range(614, 617)) + list(range(650, 684)),
    "T": list(range(900, 910)),
    "H": list(range(439, 471)) + list(range(700, 710)),
    "W": list(range(471, 523)),
    "N": list(range(910, 920)) + list(range(1010, 1020)),
    "TN": list(range(950, 960)),
    "B": list(range(920, 930)) + list(range(990, 1000)),
    "BN": list(range(960, 970)),
    "G": list(range(930, 940)),
    "BG": list(range(1000, 1010)),
}
THEMES = list(THEME_ROWS)
REACHED = (set(range(439, 523)) | set(range(590, 594)) | set(range(600, 612)) | set(range(614, 617)) |
           set(range(650, 684)) | set(range(700, 710)) | set(range(900, 940)) | set(range(950, 970)) |
           set(range(990, 1020)))
# Rows no combination names: the monster sets, unused bonus and colour rows, the wall repeats, the thorn rows.
UNNAMED = (set(range(262, 439)) | {589} | set(range(594, 600)) | {613} | set(range(617, 632)) |
           set(range(710, 729)) | set(range(800, 805)))
COMBO_KEYS = list(range(1, 307)) + list(range(500, 512))
PAUSES_9 = set(range(22, 37)) | {217 + 4 * i for i in range(19)}


class Cursor:
    """Hands out a theme's rows round robin, so that every row of the theme is played somewhere."""

    def __init__(self, keys):
        self.keys = list(keys)
        self.i = 0

    def take(self):
        key = self.keys[self.i % len(self.keys)]
        self.i += 1
        return key


def build_combinations():
    combos = {}
    themes = {}
    colour = Cursor(THEME_ROWS["C"])
    cursors = {t: Cursor(rows) for t, rows in THEME_ROWS.items()}

    def themed(theme, length):
        """length steps: the theme's rows on the even steps, colour rows between them."""
        if theme == "C":
            return [colour.take() for _ in range(length)]
        return [cursors[theme].take() if s % 2 == 0 else colour.take() for s in range(length)]

    combos[1] = (10, [0, 600, 0, 601, 0, 603, 0, 605, 0, 606])
    combos[2] = (6, [602, 604, 607, 608, 609, 610])
    combos[3] = (4, [611, 600, 606, 601])
    combos[4] = (10, [614, 615, 616] + list(range(650, 657)))
    combos[5] = (14, list(range(657, 671)))
    combos[6] = (16, list(range(671, 684)) + [614, 615, 616])
    for key in range(1, 7):
        themes[key] = "C"
    for key in range(14, 22):  # the first TRUEBOMB rule: one bomb row between two colour rows
        combos[key] = (10, [cursors["T"].take() if s % 2 else colour.take() for s in range(10)])
        themes[key] = "T"
    for key in PAUSES_9:
        combos[key] = (9, [])
        themes[key] = "pause"
    combos[37] = (2, [])
    themes[37] = "pause"
    lengths = [6, 10, 14, 16, 20]
    for i, key in enumerate(range(38, 68)):
        theme = THEMES[i % len(THEMES)]
        combos[key] = (lengths[i % 5], themed(theme, lengths[i % 5]))
        themes[key] = theme
    free = [k for k in range(216, 297) if k not in PAUSES_9 and k != 256]
    for i, key in enumerate(free):
        theme = THEMES[i % len(THEMES)]
        n = lengths[(i // len(THEMES)) % 5]
        steps = themed(theme, n)
        if i % 7 == 3:  # a short rest at the end of some combinations
            n = {6: 9, 10: 14, 14: 16, 16: 20, 20: 20}[n]
        combos[key] = (n, steps)
        themes[key] = theme
    # 256, the one combination of rule 2007: a long mix of every kind a late level meets.
    steps = []
    for s in range(20):
        steps.append(colour.take() if s % 2 == 0 else cursors[THEMES[1 + (s // 2) % (len(THEMES) - 1)]].take())
    combos[256] = (20, steps)
    themes[256] = "all"
    combos[99] = (14, [cursors["BN"].take() if s % 2 else colour.take() for s in range(14)])
    themes[99] = "BN"
    # 100: the TRUEBOMB parade
    combos[100] = (10, list(range(900, 910)))
    themes[100] = "T"
    # 500-504 are empty; 505 is the bonus phase; 506-511 are the plain colour combinations of rule 2004.
    for key in range(500, 505):
        combos[key] = (0, [])
        themes[key] = "empty"
    combos[505] = (4, [590, 591, 592, 593])
    themes[505] = "bonus"
    for i, key in enumerate(range(506, 512)):
        n = [10, 14, 16, 20, 10, 14][i]
        combos[key] = (n, [colour.take() for _ in range(n)] if i % 2 == 0 else
                       [colour.take() if s % 3 else 600 + (s // 3) % 12 for s in range(n)])
        themes[key] = "C"
    # Every reached theme row must be played by some reached combination; top up where round robin fell short.
    # The remaining combinations (not reached by the levels' rules) name the other rows.
    other = sorted(set(PATTERN_KEYS) - REACHED - UNNAMED)
    parade = list(range(115, 230)) + list(range(230, 262)) + [523, 524, 525]
    combos[165] = (149, parade)
    themes[165] = "parade"
    rest = [k for k in COMBO_KEYS if k not in combos]
    cur = Cursor(other)
    for i, key in enumerate(rest):
        n = [4, 6, 10, 14, 16, 20, 1, 2][i % 8]
        combos[key] = (n, [cur.take() for _ in range(n)])
        themes[key] = "other"
    assert sorted(combos) == COMBO_KEYS
    return combos, themes


def build_rules(themes):
    rules = {key: [] for key in range(2000, 2101)}
    rules[2000] = [505]
    rules[2001] = [1, 2, 3]
    rules[2002] = [4, 5, 6]
    rules[2004] = list(range(506, 512))
    rules[2007] = [256]
    rules[2016] = list(range(14, 22))
    rules[2018] = [99]
    rules[2020] = list(range(38, 68))
    pool = list(range(14, 68)) + list(range(216, 297))
    pauses = [k for k in pool if themes[k] == "pause" and k != 37]

    def pick(wanted, rests):
        keys = [k for k in pool if themes[k] in wanted]
        return keys + pauses[rests[0]:rests[0] + rests[1]]

    rules[2003] = pick({"C"}, (0, 2))
    rules[2005] = pick({"T"}, (2, 2))
    rules[2006] = pick({"H"}, (4, 3))
    rules[2009] = [k for k in pool if themes[k] == "T" and k > 21] + pauses[7:9]
    rules[2010] = pick({"N"}, (9, 2))
    rules[2011] = pick({"B"}, (11, 2))
    rules[2012] = pick({"G"}, (13, 2))
    rules[2017] = pick({"TN"}, (15, 2))
    rules[2019] = pick({"W"}, (17, 3))
    rules[2021] = pick({"BG"}, (20, 2))
    # Rules no level names (kept for table files that point levels at them).
    rules[2008] = pick({"C", "T"}, (22, 2))
    rules[2013] = pick({"N", "TN"}, (24, 2))
    rules[2014] = pick({"B", "BN"}, (26, 2))
    rules[2015] = pick({"G", "BG"}, (28, 2))
    return rules


# ---------------------------------------------------------------- level rows (GameConf)

BONUS_ROW = [2000, 0, 0, 10, 25, 0, 25, 0, 0, 0.0, 0.0, 2000, 2000, 100, 0.0, 0, 100, 0, 0, "1,10|2,30|3,30",
             0, 0, 10, 6]
TELLING_LEVELS = {
    1: [1, 1, 30, 65, 0, 55, 0, 1, 0.0, 0.0, 2001, 2001, 100, 1.0, 0, 20, 4, 30, "1,10|2,10", 100, 80, 10, 6],
    3: [1, 3, 30, 70, 0, 55, 0, 1, 0.0, 0.0, 2005, 2005, 100, 1.1, 12, 20, 4, 50, "12,10", 80, 60, 10, 6],
    4: [1, 4, 30, 50, 0, 50, 0, 1, 0.01, 0.0, 2016, 2009, 50, 2.0, 0, 40, 2, 90, "", 90, 60, 10, 6],
    7: [1, 7, 30, 90, 5, 90, 0, 1, 0.01, 0.0, 2004, 2019, 70, 1.8, 0, 50, 3, 40, "", 120, 80, 10, 6],
    100: [1, 100, 30, 65, 5, 55, 0, 1, 0.01, 0.0, 2004, 2019, 60, 3.5, 0, 30, 3, 45, "", 200, 100, 10, 6],
}
TECH = {3: TRUEBOMB, 5: HARD, 6: THORN, 11: BANANA, 15: GAS}
FIRST_MODES = [4, 4, 4, 2, 4, 4, 3, 2, 4, 3]
BLOCK_A = [4, 2, 4, 3, 4, 3, 4, 2, 4, 3]
BLOCK_B = [4, 2, 4, 3, 4, 2, 4, 2, 4, 3]
DAMAGE = [1.0, 1.0, 1.1, 2.0, 1.5, 1.6, 1.8, 2.0, 2.2, 2.4, 2.6, 2.8, 3.0, 3.2, 3.3]
EARLY_RULES = {  # level: (fruitRule, spFruitRule, fruitRulePer)
    2: (2002, 2002, 100), 5: (2003, 2006, 70), 6: (2002, 2010, 60), 8: (2016, 2017, 60), 9: (2003, 2019, 50),
    10: (2004, 2010, 40), 11: (2003, 2011, 50), 12: (2004, 2018, 60), 13: (2002, 2011, 40),
    14: (2003, 2017, 50), 15: (2003, 2012, 50),
}
# (first level's, last level's) spawn spacing in frames by mode, the goals of modes 2 and 4, and the pull
# toward the hero's column (base, step a tenth of the way).
INTERVAL = {4: (85, 70), 2: (70, 60), 3: (92, 70)}
# The first ten levels' spacing beside the given rows of 1001, 1003 and 1004 (65, 70 and 50), by mode.
EARLY_INTERVAL = {4: 95, 2: 90}
MODE2_GOAL = (78, 100)
EARLY_MODE2_GOAL = 70  # level 8, beside the given 90 of level 4
MODE4_GOAL = (20, 36)
DEGREE = (14, 2)
EARLY_DEGREE = 0  # the first ten levels beside the given rows' 20, 40 and 50
# Levels set apart from their neighbours by a step: a negative one lets heal items be a twentieth of a broken
# group's awards a step (the battle takes the share as a whole percent: 0.05, 0.1, 0.15 and 0.2 are floats
# that keep theirs, where 0.01 gives none), a positive one shortens the spawn spacing by five frames a step.
# Chosen level by level from the battle bot's runs over eight seeds (kv_battle_winrates with every level at
# each step): every level won on two seeds or more, the decades' win shares falling from about nine in ten
# to under a half.
TUNE = {13: -1, 22: -1, 29: -1, 30: -1, 37: 1, 40: 1, 47: -1, 53: 1, 59: -1, 63: -4, 70: -1, 71: 1, 73: 1, 75: -1,
        77: -1, 78: -1, 85: -1, 86: -1, 87: -3, 89: 1, 90: -1, 91: 2, 92: 1, 95: -1, 96: 1, 97: -1, 98: 2, 99: -3}
HEAL_STEP, SPACING_STEP = 0.05, 5
# A colour asks at most this many of its blocks while the level spawns another colour to share the goal.
COLOUR_CAP = 20
LATE_FRUIT = [2004, 2020, 2003, 2007, 2002, 2016, 2020, 2004]
LATE_SP = [2019, 2012, 2021, 2011, 2017, 2018, 2010, 2006, 2009, 2005, 2021, 2012]


def modes():
    blocks = "ABAABAABA"
    out = list(FIRST_MODES)
    for b in blocks:
        out += BLOCK_A if b == "A" else BLOCK_B
    assert len(out) == 100 and out.count(4) == 51 and out.count(3) == 26 and out.count(2) == 23
    return out


def late_per(level):
    if level in (50, 75, 90):
        return 0
    if level in (33, 66):
        return 100
    if level <= 35:
        return [70, 60][level % 2]
    if level <= 60:
        return [60, 50, 40][level % 3]
    if level <= 85:
        return [50, 40, 35][level % 3]
    return [35, 30][level % 2]


def reachable_kinds(rule, rules, combos, patterns):
    kinds = set()
    for c in rules[rule]:
        n, steps = combos[c]
        for p in steps[:n]:
            if p:
                kinds |= {v for v in patterns[p] if 1 <= v <= 100}
    return kinds


def level_kinds(fr, sp, per, rules, combos, patterns):
    kinds = set()
    if per > 0:
        kinds |= reachable_kinds(fr, rules, combos, patterns)
    if per < 100:
        kinds |= reachable_kinds(sp, rules, combos, patterns)
    return kinds


# The goal-time check of config/BattleTablesCheck.h, mirrored here so that the authored goals pass it: for
# each kind a mode-4 goal asks for, the blocks of that kind the level is expected to spawn within
# GOAL_SECONDS must exceed the count by the count again and by SPREAD_MARGIN times their spread over runs.
GOAL_SECONDS, GOAL_MARGIN, SPREAD_MARGIN, FRAMES_PER_SECOND = 120, 2, 1.28, 45
MIN_SPECIAL = 3  # a special count below this is no goal worth naming
SPECIAL_SHARE = 0.08  # of a goal's total asked of its special kind: they come seldom and fight back
SPECIAL_ORDER = [BANANA, THORN, GAS, TRUEBOMB]


def special_share(per):
    """The chance that the rule draw (r from 1 to 9999, spFruitRule when r // 100 < 100 - per) takes spFruitRule."""
    below = 100 - min(max(per, 0), 100)
    return 0.0 if below <= 0 else (100.0 * below - 1.0) / 9999.0


def combination_shares(slots):
    """The chance of each combination of a rule: an index from r in 1..100n-2, down to the nearest filled slot."""
    filled = [i for i, v in enumerate(slots) if v]
    n = (filled[-1] if filled else 0) + 1
    top = 100 * n - 2
    shares = {}
    for k in range(n):
        draws = min(100 * k + 99, top) - max(100 * k, 1) + 1
        j = k
        while j >= 0 and slots[j] == 0:
            j -= 1
        if j >= 0 and draws > 0:
            shares[slots[j]] = shares.get(slots[j], 0.0) + draws / top
    return shares


def blocks_within(interval, fr, sp, per, rules, combos, patterns):
    """kind -> (expected, spread) of the blocks spawned within GOAL_SECONDS: combinations drawn one after
    another, each playing its steps one per tick (mean N mu, variance N / E[L] * E[(R - mu L)^2])."""
    special = special_share(per)
    rule_share = {}
    if special < 1.0:
        rule_share[fr] = rule_share.get(fr, 0.0) + 1.0 - special
    if special > 0.0:
        rule_share[sp] = rule_share.get(sp, 0.0) + special
    drawn = []
    for rule, rs in sorted(rule_share.items()):
        for combo, cs in sorted(combination_shares(rules[rule]).items()):
            n, keys = combos[combo]
            blocks = {}
            for p in keys[:n]:
                for v in (patterns[p] if p else []):
                    if 1 <= v <= 100:
                        blocks[v % 100] = blocks.get(v % 100, 0) + 1
            drawn.append((rs * cs, n, blocks))
    mean_steps = sum(share * n for share, n, _ in drawn)
    if mean_steps <= 0:
        return {}
    ticks = 1 + GOAL_SECONDS * FRAMES_PER_SECOND // interval
    out = {}
    for kind in sorted({k for _, _, b in drawn for k in b}):
        mu = sum(share * b.get(kind, 0) for share, _, b in drawn) / mean_steps
        scatter = sum(share * (b.get(kind, 0) - mu * n) ** 2 for share, n, b in drawn)
        out[kind] = (ticks * mu, math.sqrt(ticks / mean_steps * scatter))
    return out


def goal_room(interval, fr, sp, per, rules, combos, patterns):
    """The largest count of each kind that a mode-4 goal may ask for and pass the goal-time check."""
    room = {}
    for kind, (expected, spread) in blocks_within(interval, fr, sp, per, rules, combos, patterns).items():
        room[kind] = max(0, int(min(expected / GOAL_MARGIN, expected - SPREAD_MARGIN * spread) - 1e-9))
    return room


def spread(total, kinds, room):
    """total split over kinds in equal shares (the first kinds one more), or, when a share does not fit,
    as evenly as their room allows (the tightest kinds filled first); also what is left over."""
    even = [(k, total // len(kinds) + (1 if i < total % len(kinds) else 0)) for i, k in enumerate(kinds)]
    if all(c <= room.get(k, 0) for k, c in even):
        return even, 0
    out, left = {}, total
    order = sorted(kinds, key=lambda k: (room.get(k, 0), k))
    for i, k in enumerate(order):
        out[k] = min(room.get(k, 0), left // (len(order) - i) + (1 if left % (len(order) - i) else 0))
        left -= out[k]
    return [(k, out[k]) for k in kinds], left


def fit_goal(pairs, specials, colours, total, room, guided):
    """The drawn goal, mended where it asks for more than the level spawns in time: a special kind that
    does not fit its count gives way to the special kind the level spawns most (the kind of the level's
    guide page stays), the count is lowered to what fits, and a special with no room for MIN_SPECIAL is
    dropped; the colours take the rest of the total, with a further colour when the drawn ones cannot hold
    it."""
    special = [(k, c) for k, c in pairs if k not in COLOURS]
    chosen = [k for k, _ in pairs if k in COLOURS]
    if special:
        kind, count = special[0]
        if room.get(kind, 0) < count and kind != guided:
            kind = max(specials, key=lambda k: (room.get(k, 0), -k))
        special = [(kind, min(count, room.get(kind, 0)))] if room.get(kind, 0) >= MIN_SPECIAL else []
    left = total - sum(c for _, c in special)
    while True:
        split, short = spread(left, chosen, room)
        spare = [k for k in sorted(colours, key=lambda k: (-room.get(k, 0), k)) if k not in chosen]
        crowded = any(c > COLOUR_CAP for _, c in split)
        if not (short or crowded) or not spare or len(special) + len(chosen) >= 3:
            break
        chosen.append(spare[0])
    return special + [(k, c) for k, c in split if c > 0]


def blend(ends, t):
    """The value a share t of the way from the first level's to the last level's (a pair of ints)."""
    first, last = ends
    return first + (last - first) * t


def build_levels(rules, combos, patterns):
    mode_of = modes()
    rows = {2000: BONUS_ROW}
    for level in range(1, 101):
        if level in TELLING_LEVELS:
            rows[1000 + level] = [1000 + level] + TELLING_LEVELS[level]
            continue
        mode = mode_of[level - 1]
        t = (level - 1) / 99.0
        if level in EARLY_RULES:
            fr, sp, per = EARLY_RULES[level]
        else:
            fr = LATE_FRUIT[(level - 16) % len(LATE_FRUIT)]
            sp = LATE_SP[(level - 16) % len(LATE_SP)]
            per = late_per(level)
        # Spawn spacing, the pull toward the hero's column and the goals, eased so that a careful player
        # (the battle bot) wins every level now and then and the first levels nearly always.
        interval = round(blend(INTERVAL[mode], t))
        if level <= 10 and mode in EARLY_INTERVAL:
            interval = EARLY_INTERVAL[mode]
        step = TUNE.get(level, 0)
        interval -= SPACING_STEP * max(step, 0)
        dec = 0 if level <= 5 else 5
        limit = 55 if level <= 5 else interval - 10
        drop_hp = 0.0 if level <= 3 else 0.01 if step >= 0 else HEAL_STEP * -step
        damage = DAMAGE[level - 1] if level <= 15 else 3.5
        tech = TECH.get(level, 0)
        degree = EARLY_DEGREE if level <= 10 else DEGREE[0] + DEGREE[1] * round(10 * t)
        earnings = 10 * round((80 + 120 * t) / 10) + (20 if mode == 3 else 0)
        bonus = 10 * round((60 + 40 * t) / 10)
        juice_total = 2 if level == 50 else 1
        condition = ""
        if mode == 2:
            score = 10 * round(blend(MODE2_GOAL, t) / 10)
            if level <= 10:
                score = EARLY_MODE2_GOAL
        elif mode == 3:
            score = 5 * round((40 + 20 * (level - 7) / 93) / 5)
        else:
            kinds = level_kinds(fr, sp, per, rules, combos, patterns)
            special = sorted(kinds & {THORN, TRUEBOMB, BANANA, GAS})
            total = round(blend(MODE4_GOAL, t))  # grows steadily over the levels
            pairs = []
            if special and (level in TECH or rng.random() < 0.7):
                # The guided kind on its level; elsewhere the kind a careful player meets best (gas and
                # true bombs hurt whoever stands by them).
                kind = TECH.get(level) if TECH.get(level) in special else min(special, key=SPECIAL_ORDER.index)
                pairs.append((kind, max(MIN_SPECIAL, round(total * SPECIAL_SHARE))))
            colours = sorted(kinds & set(COLOURS))
            chosen = rng.sample(colours, min(len(colours), rng.randint(1, 3 - len(pairs))))
            left = total - sum(c for _, c in pairs)
            for i, kind in enumerate(chosen):
                share = left // len(chosen) + (1 if i < left % len(chosen) else 0)
                pairs.append((kind, share))
            room = goal_room(interval, fr, sp, per, rules, combos, patterns)
            pairs = fit_goal(pairs, special, colours, total, room, TECH.get(level))
            condition = "|".join(f"{k},{c}" for k, c in pairs)
            score = sum(c for _, c in pairs) + 10
        rows[1000 + level] = [1000 + level, 1, level, 30, interval, dec, limit, 0, juice_total, drop_hp, 0.0, fr,
                              sp, per, damage, tech, degree, mode, score, condition, earnings, bonus, 10, 6]
    return rows


# ---------------------------------------------------------------- fixed small tables

def block_info_rows():
    ids = [1, 2, 3, 0] + list(range(5, 21))
    weights = {
        1001: {0: 250, 1: 250, 2: 250, 3: 250, 11: 900},
        1002: {0: 250, 1: 250, 2: 250, 3: 250, 5: 400, 7: 400},
        1003: {0: 250, 1: 250, 2: 250, 3: 250, 4: 200, 5: 200, 7: 200, 8: 200},
        1004: dict([(s, 250) for s in range(4)] + [(s, 130) for s in range(4, 11)]),
    }
    return [[key, 600, 16, ids, [w.get(s, 0) for s in range(23)]] for key, w in weights.items()]


def monster_rows():
    weights = {1001: {0: 1000}, 1002: {0: 1000}, 1003: {1: 400}, 1004: {s: 200 for s in range(1, 6)}}
    return [[key, 6, [1, 2, 3, 4, 5, 6], [w.get(s, 0) for s in range(15)]] for key, w in weights.items()]


CONFX = {2001: [1, 2, 3, 4, 5, 6, 7], 2002: list(range(8, 15)), 2003: list(range(15, 22)),
         2004: [22, 23, 24, 25], 2005: [29, 30, 31, 32], 2006: [36, 37, 38, 39]}
WEAPONS = [[1001, "短弓", True, 10.0, [1.0, 1.5, 2.0, 2.5, 0.0]],
           [1002, "长弓", True, 12.5, [5.0, 5.5, 6.0, 6.5, 7.0]],
           [1003, "火铳", False, 15.3, [6.0, 6.5, 7.0, 7.5, 8.0]],
           [1004, "弹弓", False, 8.5, [7.0, 7.5, 8.0, 8.5, 9.0]]]


# ---------------------------------------------------------------- output

def cell(value, kind):
    """One cell in rows-file form; `kind` is the column's type, e.g. int, float, string, bool, int[66]."""
    if kind.endswith("]"):
        length = int(kind[kind.index("[") + 1:-1])
        value = list(value) + [0] * (length - len(value))
        assert len(value) == length, (kind, value)
        zeros = 0
        while zeros < len(value) and value[len(value) - 1 - zeros] == 0:
            zeros += 1
        items = [cell(v, kind[:kind.index("[")]) for v in value[:len(value) - zeros]]
        if zeros == 1:
            items.append("0")
        elif zeros > 1:
            items.append("0*%d" % zeros)
        return "[" + ", ".join(items) + "]"
    if kind == "bool":
        return "true" if value else "false"
    if kind == "string":
        assert all(ord(c) >= 0x20 for c in value), value
        return '"' + value.replace("\\", "\\\\").replace('"', '\\"') + '"'
    if kind == "float":
        return repr(round(value, 4))
    return str(value)


def write(name, header, rows):
    """config/data/<name>.rows: the column names, then one row a line with its cells aligned."""
    kinds = [h.split(":")[1] for h in header]
    lines = [[h.split(":")[0] for h in header]] + [[cell(v, k) for v, k in zip(row, kinds)] for row in rows]
    widths = [max(len(line[c]) for line in lines) for c in range(len(header))]
    os.makedirs(OUT, exist_ok=True)
    with open(os.path.join(OUT, name + ".rows"), "w", encoding="utf-8") as f:
        f.write("# Written by tools/battle_tables/author_battle_tables.py: edit that script and run it.\n")
        for line in lines:
            cells = [c.ljust(w) for c, w in zip(line[:-1], widths)] + [line[-1]]
            f.write("  ".join(cells) + "\n")


def check(levels, rules, combos, patterns):
    reached = set()
    named_rules = {r for row in levels.values() for r in (row[11], row[12])}
    assert named_rules == set(range(2000, 2008)) | set(range(2009, 2013)) | set(range(2016, 2022)), named_rules
    for r in named_rules:
        for c in rules[r]:
            n, steps = combos[c]
            reached |= {p for p in steps[:n] if p}
    assert reached == REACHED, sorted(reached ^ REACHED)
    named = {p for n, steps in combos.values() for p in steps if p}
    assert len(set(PATTERN_KEYS) - named) == 224 and not (named & UNNAMED), len(set(PATTERN_KEYS) - named)
    codes = {v for p in reached for v in patterns[p] if v}
    assert codes == {1, 2, 3, 7, 11, 12, 19, 20, 21}, codes
    for key in range(2001, 2022):
        if key not in (2001, 2002, 2004, 2007, 2016, 2018, 2020):
            assert 8 <= len(rules[key]) <= 45, (key, len(rules[key]))
            assert all(14 <= c <= 67 or 216 <= c <= 296 for c in rules[key]), key
    lens = {n for n, _ in combos.values()}
    assert lens == {0, 1, 2, 4, 6, 9, 10, 14, 16, 20, 149}, lens
    assert sum(1 for n, s in combos.values() if n == 9 and not s) == 34
    pers = {row[13] for k, row in levels.items() if k != 2000}
    assert pers == {0, 30, 35, 40, 50, 60, 70, 100}, pers
    # a kind with a guide page is not met before its level
    for level in range(1, 101):
        row = levels[1000 + level]
        kinds = level_kinds(row[11], row[12], row[13], rules, combos, patterns)
        for intro, kind in TECH.items():
            assert level >= intro or kind not in kinds, (level, kind)
        if row[17] == 4:
            for pair in row[19].split("|"):
                assert int(pair.split(",")[0]) in kinds, (level, row[19])
        if row[17] == 2:
            assert kinds & set(COLOURS), level
        if row[17] == 4:  # the goal-time check
            room = goal_room(row[4], row[11], row[12], row[13], rules, combos, patterns)
            for pair in row[19].split("|"):
                kind, count = map(int, pair.split(","))
                assert count <= room.get(kind, 0), (level, row[19], room)


def check_decades(levels):
    """Decade by decade the spawner gets no slower nor kinder and the goals no smaller (mode by mode)."""
    def mean(v):
        return sum(v) / len(v)
    prev = None
    for d in range(10):
        rows = [levels[1000 + level] for level in range(10 * d + 1, 10 * d + 11)]
        cur = {"degree": mean([r[16] for r in rows]), "damage": mean([r[14] for r in rows])}
        for mode in (2, 3, 4):
            cur[("interval", mode)] = mean([r[4] for r in rows if r[17] == mode])
        for mode in (2, 4):
            goals = [r[18] if mode == 2 else sum(int(p.split(",")[1]) for p in r[19].split("|"))
                     for r in rows if r[17] == mode]
            cur[("goal", mode)] = mean(goals)
        if prev:
            for key, value in cur.items():
                rising = isinstance(key, tuple) and key[0] == "interval"
                assert (value <= prev[key] + 1e-9) if rising else (value >= prev[key] - 1e-9), (d, key, prev[key], value)
        prev = cur


def main():
    patterns = build_patterns()
    combos, themes = build_combinations()
    rules = build_rules(themes)
    levels = build_levels(rules, combos, patterns)
    check(levels, rules, combos, patterns)
    check_decades(levels)
    conf_header = ["gameID:int", "chapter:int", "level:int", "rowBlockInterval:int", "blockInterval:int",
                   "blockIntervalDec:int", "blockIntervalLimit:int", "laserInterval:int", "levelJuiceTotal:int",
                   "dropHpProbability:float", "dropSpeedProbability:float", "fruitRule:int", "spFruitRule:int",
                   "fruitRulePer:int", "fruitDamage:float", "techType:int", "difficultDegree:int", "gameMode:int",
                   "levelUpScore:int", "limitedCondition:string", "earnings:int", "bonusEarnings:int",
                   "poisonDamagePer:int", "minFireInterval:int"]
    write("GameConf", conf_header, [levels[2000]] + [levels[k] for k in range(1001, 1101)])
    write("GamePatternConf", ["ID:int", "patternComs:int[66]"], [[k, rules[k]] for k in range(2000, 2101)])
    write("GamePatternCombineInfo", ["patternComId:int", "length:int", "patternIDs:int[154]"],
          [[k, combos[k][0], combos[k][1]] for k in COMBO_KEYS])
    write("GamePatternInfo", ["pattenID:int", "itemIDs:int[10]"], [[k, patterns[k]] for k in PATTERN_KEYS])
    write("GamePatternConfx", ["ID:int", "patternComs:int[25]"], [[k, v] for k, v in CONFX.items()])
    write("GameBlockInfo", ["blockID:int", "normalWeight:int", "blockNum:int", "blockIDs:int[23]",
                            "blockWeight:int[23]"], block_info_rows())
    write("GameBuffInfo", ["gameID:int", "buffTypes:int[15]", "buffWeight:int[15]"],
          [[k, [1], [1000]] for k in range(1001, 1005)])
    write("GameMonsterInfo", ["gameID:int", "monsterNum:int", "monsterTypes:int[15]", "monsterWeights:int[15]"],
          monster_rows())
    write("WeaponData", ["weaponID:int", "Name:string", "IsSpecial:bool", "Hp:float", "AtkArray:float[5]"],
          WEAPONS)


if __name__ == "__main__":
    main()
