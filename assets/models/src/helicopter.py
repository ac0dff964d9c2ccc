# The attack helicopter, nose along +z, in four nodes that the game moves on their own:
# "Body" (at the helicopter's origin: fuselage with a yellow band, glass canopy, engine housing,
# tail boom with fin, tail plane, skids, stub wings with rocket pods), "Rotor" (at the mast's top:
# hub, four blades and a faint disc that shows it turning), "TailRotor" (laid flat about its own
# origin, as the game's tail rotor node stands it on its side) and "Gun" (the nose turret, its
# barrel along +z).
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from modelkit import box, cylinder, export, mat, node, reset, sphere  # noqa: E402

reset()
red = mat("HullRed", (0.88, 0.22, 0.10), rough=0.5)
yellow = mat("Stripe", (0.98, 0.85, 0.15), rough=0.6)
dark = mat("Dark", (0.16, 0.17, 0.19), rough=0.6)
metal = mat("Metal", (0.55, 0.57, 0.60), rough=0.4)
glass = mat("Glass", (0.25, 0.75, 1.0), rough=0.1, alpha=0.8)
blade = mat("Blade", (0.12, 0.12, 0.13), rough=0.6)
disc = mat("RotorDisc", (0.25, 0.25, 0.28), rough=0.9, alpha=0.14)
light = mat("Beacon", (1.0, 0.2, 0.1), emissive=(1.0, 0.15, 0.05))

ROTOR = (0.0, 2.2, 0.2)
TAIL_ROTOR = (0.35, 1.6, -9.1)
GUN = (0.0, -1.5, 3.4)

body = [
    sphere((0, 0, 0.4), (3.2, 3.0, 7.0), red, segments=16, rings=10),
    sphere((0, -0.25, 3.3), (1.6, 1.4, 1.6), red, segments=12, rings=8),
    cylinder((0, 0, -1.4), 1.42, 0.6, "z", yellow, segments=16),
    sphere((0, 0.35, 2.5), (2.3, 1.9, 2.8), glass, segments=14, rings=8),
    box((0, 1.5, -0.3), (1.5, 0.7, 2.6), red, bevel=0.25, segments=2),
    cylinder((0, 1.55, -1.75), 0.32, 0.5, "z", dark, segments=10),
    cylinder((0, 0.5, -5.9), 0.5, 6.4, "z", red, segments=10, radius2=0.26),
    box((0, 1.55, -8.85), (0.2, 2.3, 1.3), yellow, bevel=0.06, lean=22),
    box((0, 0.55, -8.35), (2.6, 0.14, 0.8), red, bevel=0.05),
    box((0, -0.35, 0.6), (5.0, 0.18, 1.1), red, bevel=0.06),
    cylinder((0, 2.8, -8.9), 0.1, 0.2, "y", light, segments=6),
]
for s in (-1.0, 1.0):
    body += [
        cylinder((1.25 * s, -2.0, 0.3), 0.09, 5.0, "z", dark, segments=6),
        box((1.25 * s, -1.85, 3.0), (0.16, 0.16, 0.7), dark, lean=-40),
        box((1.1 * s, -1.55, 1.6), (0.12, 0.9, 0.12), dark),
        box((1.1 * s, -1.55, -1.0), (0.12, 0.9, 0.12), dark),
        cylinder((2.7 * s, -0.55, 0.6), 0.28, 1.8, "z", dark, segments=10),
        cylinder((2.7 * s, -0.55, 1.52), 0.22, 0.06, "z", metal, segments=10),
        sphere((2.7 * s, -0.55, -0.35), (0.56, 0.56, 0.5), dark, segments=10, rings=6),
    ]
node("Body", body, (0, 0, 0))
node("Mast", [cylinder((0, 1.95, 0.2), 0.15, 0.6, "y", dark, segments=8)], (0, 0, 0))

rotor = [
    cylinder(ROTOR, 0.32, 0.2, "y", dark, segments=10),
    cylinder((ROTOR[0], ROTOR[1] + 0.13, ROTOR[2]), 0.12, 0.1, "y", metal, segments=8),
    cylinder((ROTOR[0], ROTOR[1] - 0.05, ROTOR[2]), 6.5, 0.02, "y", disc, segments=24),
]
for dx, dz in ((1, 0), (-1, 0), (0, 1), (0, -1)):
    size = (6.2, 0.07, 0.5) if dx else (0.5, 0.07, 6.2)
    at = (ROTOR[0] + dx * 3.35, ROTOR[1] + 0.02, ROTOR[2] + dz * 3.35)
    rotor.append(box(at, size, blade, bevel=0.03))
    tip = (ROTOR[0] + dx * 6.2, ROTOR[1] + 0.03, ROTOR[2] + dz * 6.2)
    rotor.append(box(tip, (0.5 if dz else 0.3, 0.075, 0.3 if dz else 0.5), yellow))
node("Rotor", rotor, ROTOR)

tail = [cylinder(TAIL_ROTOR, 0.16, 0.14, "y", dark, segments=8)]
for dx, dz in ((1, 0), (-1, 0), (0, 1), (0, -1)):
    size = (1.0, 0.05, 0.22) if dx else (0.22, 0.05, 1.0)
    tail.append(box((TAIL_ROTOR[0] + dx * 0.55, TAIL_ROTOR[1], TAIL_ROTOR[2] + dz * 0.55), size, blade))
tail.append(cylinder((TAIL_ROTOR[0], TAIL_ROTOR[1] - 0.02, TAIL_ROTOR[2]), 1.1, 0.01, "y", disc, segments=16))
node("TailRotor", tail, TAIL_ROTOR)

node("Gun", [
    sphere(GUN, (0.8, 0.8, 0.8), dark, segments=10, rings=6),
    cylinder((GUN[0], GUN[1], GUN[2] + 0.8), 0.09, 1.2, "z", metal, segments=8),
    cylinder((GUN[0], GUN[1], GUN[2] + 1.4), 0.13, 0.2, "z", dark, segments=8),
    box((GUN[0], GUN[1] + 0.2, GUN[2] + 0.35), (0.3, 0.2, 0.5), dark),
], GUN)

export()
