# The stylised character shared by the player, the crew mates and the passengers: a big round
# head with eyes and hair, a rounded body, arms and legs. Each piece is a node named after the
# bone that moves it ("hips", "spine", "head", "upperarm.R", "forearm.R", "hand.R", "thigh.R",
# "shin.R", "foot.R" and the ".L" side), with its origin at that bone's rest position, so the
# game's procedural poses turn the pieces. Materials "Body" and "Hair" are recoloured per person.
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from modelkit import box, cylinder, export, mat, node, reset, sphere  # noqa: E402

reset()
body = mat("Body", (0.26, 0.52, 0.86), rough=0.8, recolour=True)
skin = mat("Skin", (0.96, 0.80, 0.66), rough=0.7, recolour=True)
trousers = mat("Trousers", (0.18, 0.20, 0.30), rough=0.8, recolour=True)
shoes = mat("Shoes", (0.10, 0.10, 0.12), rough=0.5)
hair = mat("Hair", (0.30, 0.18, 0.10), rough=0.9, recolour=True)
eye = mat("Eye", (1.0, 1.0, 1.0), rough=0.3)
pupil = mat("Pupil", (0.05, 0.05, 0.08), rough=0.2)
collar = mat("Collar", (0.97, 0.97, 0.97), rough=0.8)

# Bone rest positions (feet on y = 0, facing +z), as the game's rig places them.
HIPS = (0.0, 0.95, 0.0)
SPINE = (0.0, 1.05, 0.0)
HEAD = (0.0, 1.71, 0.0)


def add(a, b):
    return (a[0] + b[0], a[1] + b[1], a[2] + b[2])


node("hips", [box(add(HIPS, (0, 0, 0)), (0.42, 0.22, 0.26), trousers, bevel=0.06)], HIPS)
node("spine", [
    box(add(SPINE, (0, 0.27, 0)), (0.46, 0.56, 0.28), body, bevel=0.1, segments=2),
    box(add(SPINE, (0, 0.54, 0.02)), (0.26, 0.06, 0.2), collar, bevel=0.02),
], SPINE)
node("head", [
    sphere(add(HEAD, (0, 0.2, 0)), (0.44, 0.44, 0.42), skin, segments=16, rings=10),
    sphere(add(HEAD, (0, 0.3, -0.03)), (0.47, 0.3, 0.46), hair, segments=16, rings=8),
    sphere(add(HEAD, (0.09, 0.21, 0.185)), (0.1, 0.12, 0.06), eye, segments=10, rings=6),
    sphere(add(HEAD, (-0.09, 0.21, 0.185)), (0.1, 0.12, 0.06), eye, segments=10, rings=6),
    sphere(add(HEAD, (0.09, 0.205, 0.212)), (0.05, 0.07, 0.03), pupil, segments=8, rings=6),
    sphere(add(HEAD, (-0.09, 0.205, 0.212)), (0.05, 0.07, 0.03), pupil, segments=8, rings=6),
    sphere(add(HEAD, (0, 0.14, 0.215)), (0.06, 0.05, 0.05), skin, segments=8, rings=6),
], HEAD)

for side, s in ((".R", 1.0), (".L", -1.0)):
    upper = (0.3 * s, 1.57, 0.0)
    fore = (0.3 * s, 1.27, 0.0)
    hand = (0.3 * s, 0.99, 0.0)
    thigh = (0.11 * s, 0.90, 0.0)
    shin = (0.11 * s, 0.45, 0.0)
    foot = (0.11 * s, 0.02, 0.04)
    node("upperarm" + side, [
        sphere(upper, (0.15, 0.15, 0.15), body, segments=10, rings=6),
        cylinder(add(upper, (0, -0.15, 0)), 0.07, 0.3, "y", body, segments=10),
    ], upper)
    node("forearm" + side, [
        cylinder(add(fore, (0, -0.13, 0)), 0.06, 0.26, "y", skin, segments=10, radius2=0.055),
    ], fore)
    node("hand" + side, [sphere(add(hand, (0, -0.05, 0.0)), (0.12, 0.14, 0.1), skin, segments=10, rings=6)], hand)
    node("thigh" + side, [
        cylinder(add(thigh, (0, -0.22, 0)), 0.09, 0.46, "y", trousers, segments=10, radius2=0.08),
    ], thigh)
    node("shin" + side, [
        cylinder(add(shin, (0, -0.2, 0)), 0.075, 0.42, "y", trousers, segments=10, radius2=0.065),
    ], shin)
    node("foot" + side, [box(add(foot, (0, -0.0, 0.06)), (0.13, 0.09, 0.26), shoes, bevel=0.04)], foot)

export()
