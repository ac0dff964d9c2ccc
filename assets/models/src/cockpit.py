# The flight deck's fittings in the cabin's numbers: the instrument panel across the nose wall with
# glowing screens under a glare shield, a control column before each steering seat, and the centre
# pedestal with thrust levers and a radio panel beside the departure lever's mount (x = 5.25,
# z = 37). Only looks: the game keeps its boxes as the colliders of the panel and the pedestal.
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from modelkit import box, cylinder, export, mat, node, reset  # noqa: E402

reset()
panel = mat("Panel", (0.22, 0.24, 0.28), rough=0.6)
shield = mat("Shield", (0.12, 0.13, 0.15), rough=0.8)
screen = mat("Screen", (0.05, 0.2, 0.45), emissive=(0.1, 0.45, 0.9), rough=0.2)
screen2 = mat("ScreenGreen", (0.05, 0.3, 0.15), emissive=(0.15, 0.75, 0.35), rough=0.2)
amber = mat("Amber", (0.6, 0.4, 0.05), emissive=(1.0, 0.6, 0.1), rough=0.3)
grip = mat("Grip", (0.10, 0.10, 0.11), rough=0.5)
metal = mat("Metal", (0.62, 0.64, 0.68), rough=0.3)
white = mat("Knob", (0.92, 0.92, 0.9), rough=0.5)

NOSE = 39.0
body = [
    box((5.25, 0.45, NOSE - 0.5), (7.5, 0.9, 1.0), panel, bevel=0.04),                        # lower panel
    box((5.25, 1.0, NOSE - 0.42), (7.5, 0.22, 0.84), panel, bevel=0.04, lean=-25),              # sloped face
    box((5.25, 1.16, NOSE - 0.55), (7.6, 0.08, 0.7), shield, bevel=0.03),                      # glare shield
]
# Two screens before each seat and one in the middle.
for x in (2.9, 3.9, 6.6, 7.6):
    body.append(box((x, 0.98, NOSE - 0.86), (0.7, 0.36, 0.03), screen if x in (2.9, 7.6) else screen2, lean=-25))
body.append(box((5.25, 0.98, NOSE - 0.86), (0.9, 0.36, 0.03), screen, lean=-25))
for x in (2.0, 8.5):
    for k in range(4):
        body.append(box((x, 0.6 + k * 0.08, NOSE - 1.01), (0.3, 0.03, 0.02), amber))
node("panel", body)

for x, name in ((3.9, "column.L"), (6.6, "column.R")):
    node(name, [
        cylinder((x, 0.35, 37.55), 0.05, 0.7, "y", metal, segments=10),
        box((x, 0.75, 37.55), (0.5, 0.06, 0.06), grip, bevel=0.02),
        box((x - 0.24, 0.82, 37.55), (0.07, 0.2, 0.07), grip, bevel=0.02),
        box((x + 0.24, 0.82, 37.55), (0.07, 0.2, 0.07), grip, bevel=0.02),
    ])

ped = [
    box((5.25, 0.42, 36.6), (0.8, 0.84, 2.0), panel, bevel=0.04),
    box((5.25, 0.86, 36.3), (0.7, 0.04, 1.2), shield),
    box((5.25, 0.87, 35.95), (0.5, 0.02, 0.35), screen2),
]
for x in (5.0, 5.5):
    ped.append(box((x, 1.0, 36.3), (0.05, 0.28, 0.05), metal, lean=15))
    ped.append(box((x, 1.15, 36.26), (0.14, 0.07, 0.09), white, bevel=0.02))
node("pedestal", ped)
export()
