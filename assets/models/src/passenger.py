# The seated passenger: a low-poly person (big round head, dot eyes, brows, mouth, rounded body,
# sleeves, hands, legs and shoes) cut into one node per bone of the passenger rig ("hips",
# "spine", "head", "upperarm.R", "forearm.R", "hand.R", "thigh.R", "shin.R", "foot.R" and the
# ".L" side), each with its origin at that bone's rest position. The face's moving parts are
# nodes of their own at the rig's face points: the eyes "Eye" (the right one) and "Eye (1)", the
# brows "Cube" and "Cube (1)". What sits on the head comes in variants, each a node with its
# origin at the head bone: "Hair.Short", "Hair.Long", "Hair.Bun", "Hat.Cap", "Hat.Hat".
# Materials "Shirt", "Trousers", "Skin", "Hair" and "Hat" are painted per passenger. Forty of
# them sit in the cabin at once, so every piece is kept to a few dozen triangles.
import os
import sys

import bmesh
import bpy

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from modelkit import E, box, cylinder, export, mat, node, reset, sphere  # noqa: E402

reset()
shirt = mat("Shirt", (0.78, 0.22, 0.20), rough=0.8, recolour=True)
skin = mat("Skin", (0.96, 0.82, 0.70), rough=0.7, recolour=True)
trousers = mat("Trousers", (0.18, 0.20, 0.30), rough=0.8, recolour=True)
hair = mat("Hair", (0.30, 0.18, 0.10), rough=0.9, recolour=True)
hat = mat("Hat", (0.85, 0.20, 0.20), rough=0.7, recolour=True)
shoes = mat("Shoes", (0.10, 0.10, 0.12), rough=0.5)
eye = mat("EyeDark", (0.04, 0.04, 0.06), rough=0.1)
white = mat("EyeWhite", (0.97, 0.97, 0.95), rough=0.4)
mouth = mat("Mouth", (0.55, 0.22, 0.20), rough=0.6)

# Rest positions of the rig's bones (feet on y = 0, facing +z) and the face points on the head
# bone; the game's rig (PassengerRig.cpp) uses the same numbers.
HIPS = (0.0, 0.95, 0.0)
SPINE = (0.0, 1.05, 0.0)
HEAD = (0.0, 1.71, 0.0)
EYE = (0.085, 0.21, 0.165)
BROW = (0.09, 0.285, 0.165)


def add(a, b):
    return (a[0] + b[0], a[1] + b[1], a[2] + b[2])


def cap(center, size, material, front, back, segments=10, rings=8, name="cap"):
    """The top of an ellipsoid: the part above a plane that runs from `front` (height above the
    centre at the face, +z) down to `back` (at the nape, −z)."""
    bm = bmesh.new()
    bmesh.ops.create_uvsphere(bm, u_segments=segments, v_segments=rings, radius=0.5)
    sx, sy, sz = size
    bmesh.ops.scale(bm, vec=(sx, sz, sy), verts=bm.verts)
    # Blender y is game −z; the cut height goes linearly from `back` at z = −sz/2 to `front`.
    gone = []
    for v in bm.verts:
        gz = -v.co.y
        t = (gz / sz) + 0.5
        if v.co.z < back + (front - back) * t - 1e-6:
            gone.append(v)
    bmesh.ops.delete(bm, geom=gone, context="VERTS")
    bmesh.ops.translate(bm, vec=E(*center), verts=bm.verts)
    me = bpy.data.meshes.new(name)
    bm.to_mesh(me)
    bm.free()
    obj = bpy.data.objects.new(name, me)
    bpy.context.scene.collection.objects.link(obj)
    obj.data.materials.append(material)
    for p in obj.data.polygons:
        p.use_smooth = True
    return obj


HEAD_C = add(HEAD, (0.0, 0.2, 0.0))
HEAD_SIZE = (0.42, 0.42, 0.40)
HAIR_SIZE = (0.455, 0.45, 0.44)
HAIR_C = add(HEAD, (0.0, 0.205, -0.012))

node("hips", [box(HIPS, (0.40, 0.18, 0.27), trousers)], HIPS)
node("spine", [box(add(SPINE, (0, 0.28, 0)), (0.44, 0.56, 0.27), shirt, bevel=0.09)], SPINE)
node("head", [
    sphere(HEAD_C, HEAD_SIZE, skin, segments=8, rings=6),
    cylinder(add(HEAD, (0, -0.02, 0)), 0.07, 0.16, "y", skin, segments=6),
    sphere(add(HEAD, (0, 0.15, 0.2)), (0.07, 0.06, 0.06), skin, segments=4, rings=3),
    box(add(HEAD, (0, 0.085, 0.17)), (0.09, 0.022, 0.04), mouth),
], HEAD)
for name, s in (("Eye", 1.0), ("Eye (1)", -1.0)):
    at = add(HEAD, (EYE[0] * s, EYE[1], EYE[2]))
    # A dark pupil on a white ground, so that the eyes read on every skin.
    node(name, [
        sphere(add(at, (0, 0, -0.008)), (0.085, 0.11, 0.045), white, segments=6, rings=4),
        sphere(add(at, (0, -0.005, 0.012)), (0.05, 0.07, 0.035), eye, segments=5, rings=3),
    ], at)
for name, s in (("Cube", 1.0), ("Cube (1)", -1.0)):
    # Turned to follow the round of the forehead, so that the outer end does not stand off it.
    at = add(HEAD, (BROW[0] * s, BROW[1], BROW[2]))
    node(name, [box(at, (0.09, 0.024, 0.035), hair, yaw=28 * s)], at)

# Head dressings: the hairline sits above the brows at the face and drops to the nape.
node("Hair.Short", [cap(HAIR_C, HAIR_SIZE, hair, front=0.1, back=-0.13)], HEAD)
node("Hair.Long", [
    cap(HAIR_C, HAIR_SIZE, hair, front=0.1, back=-0.13),
    box(add(HEAD, (0, 0.13, -0.16)), (0.38, 0.34, 0.1), hair),
], HEAD)
node("Hair.Bun", [
    cap(HAIR_C, HAIR_SIZE, hair, front=0.1, back=-0.13),
    sphere(add(HEAD, (0, 0.42, -0.1)), (0.15, 0.14, 0.15), hair, segments=5, rings=3),
], HEAD)
node("Hat.Cap", [
    cap(add(HEAD, (0, 0.215, -0.01)), (0.46, 0.44, 0.44), hat, front=0.08, back=-0.02),
    box(add(HEAD, (0, 0.3, 0.25)), (0.28, 0.025, 0.16), hat),
], HEAD)
node("Hat.Hat", [
    box(add(HEAD, (0, 0.2, -0.15)), (0.36, 0.16, 0.12), hair),
    cylinder(add(HEAD, (0, 0.355, 0)), 0.3, 0.025, "y", hat, segments=10),
    cylinder(add(HEAD, (0, 0.43, 0)), 0.17, 0.15, "y", hat, segments=7, radius2=0.15),
], HEAD)

for side, s in ((".R", 1.0), (".L", -1.0)):
    upper = (0.28 * s, 1.57, 0.0)
    fore = (0.28 * s, 1.27, 0.0)
    hand = (0.28 * s, 0.99, 0.0)
    thigh = (0.11 * s, 0.90, 0.0)
    shin = (0.11 * s, 0.45, 0.0)
    foot = (0.11 * s, 0.02, 0.04)
    node("upperarm" + side, [cylinder(add(upper, (0, -0.14, 0)), 0.075, 0.3, "y", shirt, segments=6, radius2=0.065)], upper)
    node("forearm" + side, [cylinder(add(fore, (0, -0.13, 0)), 0.055, 0.27, "y", skin, segments=6, radius2=0.05)], fore)
    node("hand" + side, [sphere(add(hand, (0, -0.05, 0.0)), (0.11, 0.13, 0.1), skin, segments=5, rings=3)], hand)
    node("thigh" + side, [cylinder(add(thigh, (0, -0.22, 0)), 0.095, 0.47, "y", trousers, segments=6, radius2=0.08)], thigh)
    node("shin" + side, [cylinder(add(shin, (0, -0.2, 0)), 0.075, 0.42, "y", trousers, segments=6, radius2=0.065)], shin)
    node("foot" + side, [box(add(foot, (0, -0.005, 0.05)), (0.13, 0.08, 0.25), shoes)], foot)

export()
