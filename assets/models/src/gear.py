# The crew's gear, each a node about its own origin in the frame of the game object that carries
# it: "Hammer" (handle along +y from the hand, head at the top), "Extinguisher" (the bottle
# standing on its middle, nozzle forward), "DoorGun" (the gun on its pitch pivot, barrel along +z,
# spade grips behind), "GunPost" (the post below the gun's pivot, base on the floor) and
# "ParachutePack" (a pack hanging from its top, straps towards +z).
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from modelkit import box, cylinder, export, mat, node, reset, sphere  # noqa: E402

reset()
wood = mat("Wood", (0.70, 0.45, 0.22), rough=0.8)
grip = mat("Grip", (0.90, 0.25, 0.12), rough=0.7)
steel = mat("Steel", (0.62, 0.65, 0.70), rough=0.35)
dark = mat("GunMetal", (0.20, 0.21, 0.24), rough=0.45)
olive = mat("Olive", (0.38, 0.45, 0.22), rough=0.7)
orange = mat("Orange", (1.0, 0.55, 0.10), rough=0.6)
red = mat("BottleRed", (0.88, 0.10, 0.08), rough=0.35)
white = mat("Label", (0.96, 0.96, 0.94), rough=0.6)
black = mat("Rubber", (0.08, 0.08, 0.09), rough=0.8)
pack = mat("PackBlue", (0.15, 0.45, 0.85), rough=0.8)
strap = mat("Strap", (0.98, 0.80, 0.15), rough=0.7)

node("Hammer", [
    cylinder((0, 0.13, 0), 0.02, 0.34, "y", wood, segments=8),
    cylinder((0, 0.0, 0), 0.027, 0.12, "y", grip, segments=8),
    box((0, 0.3, 0), (0.11, 0.075, 0.075), steel, bevel=0.01),
    cylinder((0.075, 0.3, 0), 0.042, 0.05, "x", steel, segments=10),
    box((-0.09, 0.315, 0), (0.08, 0.035, 0.06), steel, lean=0, yaw=0),
], (0, 0, 0))

node("Extinguisher", [
    cylinder((0, -0.01, 0), 0.062, 0.28, "y", red, segments=12),
    sphere((0, 0.13, 0), (0.124, 0.07, 0.124), red, segments=12, rings=6),
    cylinder((0, -0.03, 0), 0.064, 0.08, "y", white, segments=12),
    cylinder((0, 0.175, 0), 0.022, 0.05, "y", steel, segments=8),
    box((0, 0.205, -0.01), (0.03, 0.03, 0.1), black),
    box((0, 0.225, -0.05), (0.025, 0.015, 0.09), steel, lean=-15),
    cylinder((0, 0.19, 0.05), 0.014, 0.08, "z", black, segments=6),
    cylinder((0, 0.17, 0.09), 0.02, 0.05, "y", black, segments=6, radius2=0.028),
], (0, 0, 0))

node("DoorGun", [
    box((0, 0, -0.02), (0.18, 0.2, 0.44), dark, bevel=0.02),
    box((0, 0.115, -0.02), (0.12, 0.03, 0.3), dark),
    cylinder((0, 0.02, 0.38), 0.055, 0.36, "z", dark, segments=10),
    cylinder((0, 0.02, 0.7), 0.028, 0.34, "z", steel, segments=8),
    cylinder((0, 0.02, 0.86), 0.045, 0.06, "z", dark, segments=8),
    box((0, 0.1, 0.52), (0.02, 0.07, 0.02), orange),
    box((-0.17, -0.03, 0.02), (0.14, 0.16, 0.22), olive, bevel=0.015),
    box((-0.17, 0.055, 0.02), (0.15, 0.015, 0.23), orange),
    box((0, -0.02, -0.27), (0.3, 0.04, 0.04), dark),
    cylinder((0.13, -0.02, -0.31), 0.024, 0.13, "y", grip, segments=8),
    cylinder((-0.13, -0.02, -0.31), 0.024, 0.13, "y", grip, segments=8),
    box((0, -0.06, -0.31), (0.05, 0.05, 0.04), orange),
], (0, 0, 0))

node("GunPost", [
    cylinder((0, -0.6, 0), 0.045, 1.1, "y", steel, segments=8),
    cylinder((0, -0.06, 0), 0.07, 0.08, "y", dark, segments=10),
    cylinder((0, -1.18, 0), 0.18, 0.04, "y", dark, segments=12),
    cylinder((0, -1.1, 0), 0.07, 0.12, "y", dark, segments=10, radius2=0.05),
], (0, 0, 0))

node("ParachutePack", [
    box((0, -0.26, 0), (0.38, 0.48, 0.2), pack, bevel=0.06, segments=2),
    box((0, -0.22, 0.105), (0.26, 0.2, 0.04), pack, bevel=0.015),
    box((0.11, -0.26, 0.11), (0.05, 0.5, 0.02), strap),
    box((-0.11, -0.26, 0.11), (0.05, 0.5, 0.02), strap),
    box((0, -0.34, 0.12), (0.3, 0.05, 0.02), strap),
    sphere((0.13, -0.16, 0.13), (0.05, 0.05, 0.04), grip, segments=6, rings=4),
    cylinder((0, 0.0, -0.04), 0.012, 0.06, "y", steel, segments=6),
], (0, 0, 0))

export()
