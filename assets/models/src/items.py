# The cabin's loot, one node per catalog model name, each about the item's own origin (resting on
# y = 0 unless held at its middle) and the size of the item in a hand. Every item is one node so
# that the game draws it in one piece; colours are baked in (nothing is repainted).
import math
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from modelkit import box, cylinder, export, mat, mesh_from, node, reset, sphere  # noqa: E402

reset()
bun = mat("Bun", (0.84, 0.60, 0.30))
dough = mat("Dough", (0.80, 0.55, 0.30))
icing = mat("Icing", (0.95, 0.50, 0.70), rough=0.4)
bread = mat("Bread", (0.95, 0.85, 0.62))
crust = mat("Crust", (0.78, 0.55, 0.28))
lettuce = mat("Lettuce", (0.30, 0.70, 0.20))
ham = mat("Ham", (0.90, 0.45, 0.45))
cheese = mat("Cheese", (0.98, 0.80, 0.20))
red = mat("Red", (0.85, 0.10, 0.10))
white = mat("White", (0.95, 0.95, 0.93))
gold = mat("Gold", (0.95, 0.75, 0.20), rough=0.25)
gold_light = mat("GoldLight", (1.0, 0.85, 0.35), rough=0.2)
black = mat("Black", (0.08, 0.08, 0.09))
leather = mat("Leather", (0.40, 0.22, 0.10))
leather_dark = mat("LeatherDark", (0.30, 0.16, 0.07))
note = mat("Banknote", (0.40, 0.70, 0.45))
orange = mat("Orange", (1.0, 0.60, 0.10))
green = mat("Green", (0.30, 0.60, 0.25))
sock = mat("Sock", (0.82, 0.80, 0.60))
pink = mat("Pink", (0.95, 0.45, 0.60))
yellow = mat("Yellow", (0.98, 0.82, 0.20))
beak = mat("Beak", (1.0, 0.50, 0.10))
gem = mat("Gem", (0.75, 0.95, 1.0), rough=0.05)
stink = mat("Stink", (0.5, 0.8, 0.2), alpha=0.45)
sprinkles = [mat("SprinkleBlue", (0.3, 0.6, 1.0)), mat("SprinkleYellow", (1.0, 0.9, 0.3)), white]


def torus(center, R, r, material, segments=16, tube=8, squash=1.0, name="torus"):
    """A ring lying flat (in the xz plane) about `center`: radius R, tube radius r."""
    verts, faces = [], []
    for i in range(segments):
        a = 2 * math.pi * i / segments
        for j in range(tube):
            b = 2 * math.pi * j / tube
            d = R + r * math.cos(b)
            verts.append((center[0] + d * math.cos(a), center[1] + r * math.sin(b) * squash, center[2] + d * math.sin(a)))
    for i in range(segments):
        for j in range(tube):
            a0, a1 = i * tube, ((i + 1) % segments) * tube
            b0, b1 = j, (j + 1) % tube
            faces.append((a0 + b0, a1 + b0, a1 + b1, a0 + b1))
    return mesh_from(name, verts, faces, material, smooth=True)


def prism(outline, y0, y1, material, name="prism"):
    """An upright prism over a convex outline of (x, z) points, from y0 to y1."""
    n = len(outline)
    verts = [(x, y0, z) for x, z in outline] + [(x, y1, z) for x, z in outline]
    faces = [tuple(range(n)), tuple(range(2 * n - 1, n - 1, -1))]
    for i in range(n):
        j = (i + 1) % n
        faces.append((i, j, n + j, n + i))
    return mesh_from(name, verts, faces, material)


def wedge(y0, y1, material, size=0.11):
    h = size * 0.5
    return prism([(-h, -h), (h, -h), (-h, h)], y0, y1, material)


# ---- food ----
node("Donut", [
    torus((0, 0.018, 0), 0.036, 0.02, dough, segments=12, tube=6, squash=0.85),
    torus((0, 0.026, 0), 0.036, 0.016, icing, segments=12, tube=6, squash=0.7),
] + [box((0.036 * math.cos(k * 1.1), 0.04, 0.036 * math.sin(k * 1.1)), (0.012, 0.004, 0.004), sprinkles[k % 3],
         yaw=k * 47) for k in range(7)])
node("Sandwich", [
    wedge(0.0, 0.018, bread), wedge(0.018, 0.026, lettuce, 0.116), wedge(0.026, 0.034, ham, 0.112),
    wedge(0.034, 0.038, cheese, 0.114), wedge(0.038, 0.056, bread),
])
node("Fries", [
    prism([(-0.035, -0.02), (0.035, -0.02), (0.042, 0.024), (-0.042, 0.024)], 0.0, 0.085, red),
    box((0, 0.055, 0.023), (0.03, 0.03, 0.004), cheese),
] + [box((0.02 * math.cos(k * 1.3), 0.095 + 0.01 * (k % 2), 0.01 * math.sin(k * 1.3)), (0.011, 0.085, 0.011),
         yellow, lean=(k - 3) * 4) for k in range(7)])
node("JuiceBottle", [
    box((0, 0.05, 0), (0.06, 0.1, 0.06), orange),
    mesh_from("gable", [(-0.03, 0.1, -0.03), (0.03, 0.1, -0.03), (0.03, 0.1, 0.03), (-0.03, 0.1, 0.03),
                        (-0.03, 0.13, 0), (0.03, 0.13, 0)],
              [(0, 1, 5, 4), (3, 4, 5, 2), (0, 4, 3), (1, 2, 5), (0, 3, 2, 1)], orange),
    box((0, 0.06, 0.031), (0.045, 0.05, 0.004), white),
    sphere((0, 0.062, 0.034), (0.026, 0.026, 0.006), orange, segments=8, rings=4),
    cylinder((0.012, 0.15, 0), 0.004, 0.06, "y", green, segments=6),
])
# ---- valuables ----
node("GoldBar", [
    prism([(-0.065, -0.03), (0.065, -0.03), (0.065, 0.03), (-0.065, 0.03)], 0.0, 0.012, gold),
    mesh_from("bar", [(-0.065, 0.012, -0.03), (0.065, 0.012, -0.03), (0.065, 0.012, 0.03), (-0.065, 0.012, 0.03),
                      (-0.05, 0.04, -0.02), (0.05, 0.04, -0.02), (0.05, 0.04, 0.02), (-0.05, 0.04, 0.02)],
              [(0, 1, 5, 4), (1, 2, 6, 5), (2, 3, 7, 6), (3, 0, 4, 7), (4, 5, 6, 7), (3, 2, 1, 0)], gold),
    box((0, 0.0405, 0), (0.05, 0.002, 0.02), gold_light),
])
node("Wallet", [
    box((0, 0.01, 0), (0.11, 0.02, 0.085), leather, bevel=0.006),
    box((0.033, 0.021, 0), (0.048, 0.004, 0.087), leather_dark, bevel=0.002),
    cylinder((0.035, 0.025, 0), 0.007, 0.004, "y", gold, segments=8),
    box((-0.025, 0.021, 0.0), (0.05, 0.003, 0.07), note),
])
node("DiamondRing", [
    torus((0, 0.0, 0), 0.02, 0.004, gold, segments=14, tube=6),
    cylinder((0, 0.024, 0), 0.007, 0.006, "y", gold, segments=6),
    cylinder((0, 0.033, 0), 0.004, 0.012, "y", gem, segments=8, radius2=0.011),
    cylinder((0, 0.043, 0), 0.011, 0.008, "y", gem, segments=8, radius2=0.006),
])
# ---- pranks ----
node("SmellySock", [
    cylinder((0, 0.075, 0), 0.025, 0.11, "y", sock, segments=8),
    cylinder((0, 0.128, 0), 0.027, 0.018, "y", red, segments=8),
    box((0, 0.018, 0.03), (0.05, 0.036, 0.1), sock, bevel=0.014),
    sphere((0.03, 0.16, 0), (0.04, 0.03, 0.04), stink, segments=8, rings=5),
    sphere((-0.02, 0.18, 0.01), (0.03, 0.025, 0.03), stink, segments=8, rings=5),
])
node("WhoopeeCushion", [
    sphere((0, 0.02, 0.0), (0.15, 0.04, 0.13), pink, segments=14, rings=6),
    cylinder((0, 0.015, -0.075), 0.012, 0.03, "z", pink, segments=8, radius2=0.016),
])
node("RubberChicken", [
    sphere((0, 0.035, -0.01), (0.05, 0.05, 0.1), yellow, segments=10, rings=6),
    cylinder((0, 0.06, 0.05), 0.013, 0.04, "y", yellow, segments=6),
    sphere((0, 0.085, 0.06), (0.038, 0.038, 0.042), yellow, segments=8, rings=5),
    box((0, 0.11, 0.06), (0.008, 0.02, 0.03), red),
    cylinder((0, 0.083, 0.088), 0.009, 0.022, "z", beak, segments=6, radius2=0.002),
    box((0.012, 0.0, -0.02), (0.006, 0.02, 0.006), beak),
    box((-0.012, 0.0, -0.02), (0.006, 0.02, 0.006), beak),
])
node("Cigar", [
    cylinder((0, 0, 0), 0.011, 0.13, "x", leather, segments=8),
    sphere((-0.065, 0, 0), (0.022, 0.022, 0.022), leather, segments=8, rings=4),
    cylinder((-0.04, 0, 0), 0.012, 0.015, "x", gold, segments=8),
    cylinder((0.067, 0, 0), 0.0105, 0.008, "x", mat("Ash", (0.55, 0.55, 0.55)), segments=8),
    sphere((0.073, 0, 0), (0.012, 0.012, 0.012), mat("Ember", (1.0, 0.35, 0.1), emissive=(0.9, 0.25, 0.05)),
           segments=6, rings=4),
])
for name, wrapper, stripe in (("Gum_Mint", (0.3, 0.8, 0.7), white), ("Gum_Berry", (0.75, 0.2, 0.5), white),
                              ("Gum_Lemon", (0.95, 0.9, 0.3), green)):
    w = mat("Wrap" + name, wrapper)
    node(name, [
        box((0, 0.008, 0), (0.075, 0.016, 0.03), w, bevel=0.004),
        box((0, 0.0165, 0), (0.076, 0.002, 0.012), stripe),
        box((0.03, 0.0165, 0), (0.01, 0.002, 0.031), white),
    ])

# ---- more food and drinks ----
patty = mat("Patty", (0.36, 0.20, 0.10))
silver = mat("Silver", (0.78, 0.80, 0.83), rough=0.3)
coffee = mat("Coffee", (0.55, 0.38, 0.22))
lid = mat("Lid", (0.20, 0.15, 0.12))
tea = mat("Tea", (0.60, 0.35, 0.12))
clear = mat("BottleClear", (0.6, 0.85, 1.0), alpha=0.55)
blue = mat("Blue", (0.10, 0.40, 0.85))
mould = mat("Mould", (0.35, 0.55, 0.35))
mouldy_bun = mat("MouldyBun", (0.62, 0.60, 0.38))
for name, top, spots in (("Burger", bun, False), ("MouldyBurger", mouldy_bun, True)):
    parts = [
        cylinder((0, 0.015, 0), 0.06, 0.03, "y", top, segments=12),
        cylinder((0, 0.04, 0), 0.0625, 0.02, "y", patty, segments=12),
        cylinder((0, 0.053, 0), 0.066, 0.006, "y", lettuce, segments=12),
        box((0, 0.058, 0), (0.1, 0.005, 0.1), cheese, yaw=45),
        sphere((0, 0.068, 0), (0.122, 0.07, 0.122), top, segments=12, rings=6),
    ]
    if spots:
        parts += [sphere((0.025, 0.095, 0.01), (0.035, 0.015, 0.03), mould, segments=6, rings=3),
                  sphere((-0.03, 0.09, -0.02), (0.028, 0.014, 0.024), mould, segments=6, rings=3)]
    else:
        parts += [box((0.03 * math.cos(k * 1.25), 0.1, 0.03 * math.sin(k * 1.25)), (0.008, 0.004, 0.012), white,
                      yaw=k * 70) for k in range(5)]
    node(name, parts)
node("ColaCan", [
    cylinder((0, 0.06, 0), 0.033, 0.11, "y", red, segments=12),
    cylinder((0, 0.1175, 0), 0.029, 0.005, "y", silver, segments=12),
    cylinder((0, 0.0025, 0), 0.029, 0.005, "y", silver, segments=12),
    cylinder((0, 0.07, 0), 0.0335, 0.015, "y", white, segments=12),
    box((0.01, 0.121, 0), (0.02, 0.002, 0.01), silver),
])
node("CoffeeCup", [
    cylinder((0, 0.05, 0), 0.033, 0.1, "y", white, segments=12, radius2=0.0385),
    cylinder((0, 0.05, 0), 0.0375, 0.04, "y", coffee, segments=12, radius2=0.039),
    cylinder((0, 0.106, 0), 0.041, 0.012, "y", lid, segments=12),
    cylinder((0.02, 0.114, 0), 0.006, 0.006, "y", lid, segments=6),
])
node("TeaCup", [
    cylinder((0, 0.004, 0), 0.06, 0.008, "y", white, segments=14),
    cylinder((0, 0.038, 0), 0.028, 0.06, "y", white, segments=12, radius2=0.036),
    cylinder((0, 0.066, 0), 0.032, 0.003, "y", tea, segments=12),
    box((0.042, 0.04, 0), (0.012, 0.03, 0.008), white),
])
node("WaterBottle", [
    cylinder((0, 0.08, 0), 0.03, 0.16, "y", clear, segments=10),
    cylinder((0, 0.08, 0), 0.031, 0.05, "y", blue, segments=10),
    cylinder((0, 0.17, 0), 0.012, 0.02, "y", clear, segments=8),
    cylinder((0, 0.183, 0), 0.014, 0.015, "y", blue, segments=8),
])
node("GoldWatch", [
    box((0, 0, 0), (0.022, 0.004, 0.2), gold),
    cylinder((0, 0.006, 0), 0.0225, 0.012, "y", gold, segments=14),
    cylinder((0, 0.0125, 0), 0.019, 0.002, "y", white, segments=14),
    box((0, 0.0145, 0.006), (0.002, 0.001, 0.014), black),
    box((0.004, 0.0145, 0), (0.01, 0.001, 0.002), black),
])
node("FakeSpider", [
    sphere((0, 0.025, -0.02), (0.05, 0.035, 0.06), black, segments=8, rings=5),
    sphere((0, 0.02, 0.025), (0.03, 0.025, 0.03), black, segments=8, rings=4),
    sphere((0.006, 0.03, 0.04), (0.008, 0.008, 0.008), red, segments=4, rings=3),
    sphere((-0.006, 0.03, 0.04), (0.008, 0.008, 0.008), red, segments=4, rings=3),
] + [box((0.045 * side, 0.012, 0.03 - 0.02 * k), (0.07, 0.005, 0.005), black, yaw=20.0 * (k - 1.5) * side)
     for side in (-1, 1) for k in range(4)])
node("Firecracker", [
    cylinder((0, 0.06, 0), 0.015, 0.12, "y", red, segments=8),
    cylinder((0, 0.096, 0), 0.0155, 0.01, "y", gold, segments=8),
    cylinder((0, 0.024, 0), 0.0155, 0.01, "y", gold, segments=8),
    cylinder((0, 0.14, 0), 0.002, 0.04, "y", mat("Fuse", (0.55, 0.45, 0.30)), segments=4),
])
node("BugSpray", [
    cylinder((0, 0.08, 0), 0.0275, 0.16, "y", green, segments=10),
    cylinder((0, 0.17, 0), 0.0225, 0.02, "y", white, segments=10),
    box((0, 0.183, 0.018), (0.012, 0.008, 0.012), white),
    box((0, 0.08, 0.028), (0.04, 0.06, 0.002), cheese),
])
for name, can, k in (("AirHorn", red, 1.0), ("MiniHorn", yellow, 0.6)):
    node(name, [
        cylinder((0, 0.06 * k, 0), 0.03 * k, 0.12 * k, "y", can, segments=10),
        cylinder((0, 0.13 * k, 0), 0.016 * k, 0.02 * k, "y", black, segments=8),
        cylinder((0, 0.175 * k, 0), 0.016 * k, 0.07 * k, "y", black, segments=10, radius2=0.04 * k),
        box((0, 0.07 * k, 0.031 * k), (0.04 * k, 0.05 * k, 0.002), white),
    ])
popper = [cylinder((0, 0.065, 0), 0.012, 0.13, "y", gold, segments=10, radius2=0.05)]
for k, band in enumerate((red, mat("Sky", (0.2, 0.6, 0.95)), cheese)):
    y = 0.03 + 0.035 * k
    r = 0.012 + (0.05 - 0.012) * (y / 0.13)
    popper.append(cylinder((0, y, 0), r + 0.001, 0.012, "y", band, segments=10, radius2=r + 0.004))
popper.append(cylinder((0, -0.015, 0), 0.002, 0.04, "y", white, segments=4))
node("PartyPopper", popper)

export()
