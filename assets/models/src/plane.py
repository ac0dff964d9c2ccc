# The airliner around the cabin: a chubby hull whose inner face is the cabin's side walls (with a
# window cut for every seat row, each with a frame), a white skin with a blue stripe, the nose with
# its dark flight-deck glass, swept wings with winglets and an engine under each, the tail fin and
# stabilisers, and boarding rails at the rear door. Game axes with the cabin's own numbers: the
# aisle's middle is x = 5.25, the floor's top y = 0, the rear wall z = 0, the nose wall z = 39.
import math
import os
import sys

import bpy
import bmesh

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from modelkit import E, box, cylinder, export, mat, mesh_from, node, reset  # noqa: E402

reset()
skin = mat("Skin", (0.97, 0.97, 0.98), emissive=(0.1, 0.1, 0.11), rough=0.35)
stripe = mat("Stripe", (0.10, 0.42, 0.90), rough=0.4)
interior = mat("Interior", (0.93, 0.92, 0.88), rough=0.8)
frame = mat("Frame", (0.80, 0.82, 0.86), rough=0.5)
glass = mat("Glass", (0.10, 0.16, 0.26), rough=0.1)
wingpaint = mat("Wing", (0.86, 0.87, 0.90), rough=0.4)
accent = mat("Accent", (1.0, 0.55, 0.10), rough=0.4)
dark = mat("Dark", (0.16, 0.17, 0.20), rough=0.6)
metal = mat("Metal", (0.62, 0.64, 0.68), rough=0.3)

CX = 5.25             # the cabin's centre line
INNER = 4.75          # half width between the inner wall faces
BELLY = -0.35         # flat underside
YC, A, B, N = 1.5, 5.6, 2.5, 4.0   # the skin: a rounded box |u/A|^N + |(y−YC)/B|^N = 1
STRIPE = (1.22, 2.08)
Z0, Z1 = -0.24, 39.2  # rear and nose ends of the straight hull (the rear just behind the rear wall)
ROWS = [7.0, 9.6, 12.2, 14.8, 17.4, 20.0, 22.6, 25.2, 27.8, 30.4]
WIN_Y, WIN_H, WIN_L = 1.65, 0.7, 0.8


def skin_u(y):
    t = min(1.0, abs((y - YC) / B))
    return A * (1.0 - t ** N) ** (1.0 / N)


def skin_side():
    """Points (u, y) of the skin's right side from the belly up to the crown."""
    ys = set()
    for k in range(0, 25):
        th = -math.pi / 2 + math.pi * k / 24
        s = math.sin(th)
        ys.add(round(YC + B * math.copysign(abs(s) ** (2.0 / N), s), 4))
    ys.update({BELLY, STRIPE[0], STRIPE[1]})
    pts = [(skin_u(y), y) for y in sorted(y for y in ys if y >= BELLY)]
    return pts


def inner_side():
    """The cabin wall's face on the right: straight up, then curving in to the ceiling."""
    pts = [(INNER, BELLY), (INNER, 1.9)]
    for k in range(1, 9):
        a = math.pi / 2 * k / 8
        pts.append((INNER - 1.2 * (1 - math.cos(a)), 1.9 + 1.1 * math.sin(a)))
    # Then up behind the ceiling panel: the cabin's own ceiling is seen there, not the hull.
    pts.append((INNER - 1.2, 3.25))
    return pts


def hull():
    outer = skin_side()
    inner = inner_side()
    # One closed section: the skin right side up and over to the left, then the inner face back.
    section = [(CX + u, y) for u, y in outer]
    section += [(CX - u, y) for u, y in reversed(outer)][1:]
    section += [(CX - u, y) for u, y in inner]
    section += [(CX + u, y) for u, y in reversed(inner)]
    bm = bmesh.new()
    front = [bm.verts.new(E(x, y, Z0)) for x, y in section]
    back = [bm.verts.new(E(x, y, Z1)) for x, y in section]
    n = len(section)
    for i in range(n):
        j = (i + 1) % n
        bm.faces.new([front[i], front[j], back[j], back[i]])
    bm.faces.new(front)
    bm.faces.new(list(reversed(back)))
    bmesh.ops.recalc_face_normals(bm, faces=bm.faces)
    me = bpy.data.meshes.new("hull")
    bm.to_mesh(me)
    bm.free()
    obj = bpy.data.objects.new("hull", me)
    bpy.context.scene.collection.objects.link(obj)
    for m in (skin, stripe, interior, frame):
        obj.data.materials.append(m)
    # Window cuts through both sides, one per seat row.
    cutters = []
    for z in ROWS:
        for x in (CX - 5.0, CX + 5.0):
            cutters.append(box((x, WIN_Y, z), (2.2, WIN_H, WIN_L), frame, bevel=0.18, segments=2))
    bpy.ops.object.select_all(action="DESELECT")
    for c in cutters:
        c.select_set(True)
    bpy.context.view_layer.objects.active = cutters[0]
    bpy.ops.object.join()
    cutter = bpy.context.view_layer.objects.active
    mod = obj.modifiers.new("windows", "BOOLEAN")
    mod.operation = "DIFFERENCE"
    mod.solver = "EXACT"
    mod.object = cutter
    bpy.context.view_layer.objects.active = obj
    bpy.ops.object.modifier_apply(modifier="windows")
    bpy.data.objects.remove(cutter)
    # Faces take their look from where they are: the cabin side, the window tunnels, the skin.
    for p in obj.data.polygons:
        cx, cy, cz = p.center  # Blender axes: game x, −z, y
        nx, ny, nz = p.normal
        u = abs(cx - CX)
        if u < INNER + 0.05 and cz > BELLY + 0.01 and (cx - CX) * nx < 0.0 or (u < INNER + 0.05 and cz >= 2.9 and cz < 3.1):
            p.material_index = 2
        elif u < skin_u(cz) - 0.03 and abs(nx) < 0.5:
            p.material_index = 3
        elif STRIPE[0] <= cz <= STRIPE[1] and u > INNER + 0.3:
            p.material_index = 1
        else:
            p.material_index = 0
        p.use_smooth = False
    return obj


def window_frames():
    parts = []
    for z in ROWS:
        for s in (-1, 1):
            x = CX + s * (INNER - 0.02)
            parts.append(box((x, WIN_Y + WIN_H * 0.5 + 0.06, z), (0.06, 0.1, WIN_L + 0.2), frame))
            parts.append(box((x, WIN_Y - WIN_H * 0.5 - 0.06, z), (0.06, 0.1, WIN_L + 0.2), frame))
            parts.append(box((x, WIN_Y, z + WIN_L * 0.5 + 0.06), (0.06, WIN_H + 0.22, 0.1), frame))
            parts.append(box((x, WIN_Y, z - WIN_L * 0.5 - 0.06), (0.06, WIN_H + 0.22, 0.1), frame))
    return parts


def nose():
    """Rings of the skin's section shrinking to a rounded point ahead of the nose wall."""
    outer = skin_side()
    ring = [(u, y) for u, y in outer] + [(-u, y) for u, y in reversed(outer)][1:]
    length, steps = 5.5, 9
    bm = bmesh.new()
    rings = []
    for k in range(steps + 1):
        s = k / steps
        f = math.sqrt(max(0.0, 1.0 - s * s)) if k < steps else 0.0
        z = Z1 + length * s
        ylift = 0.5 * s          # the tip rides a little high
        if k == steps:
            rings.append([bm.verts.new(E(CX, YC + ylift, z))])
            break
        rings.append([bm.verts.new(E(CX + u * f, YC + ylift + (y - YC) * f, z)) for u, y in ring])
    n = len(ring)
    for k in range(steps - 1):
        a, b = rings[k], rings[k + 1]
        for i in range(n):
            j = (i + 1) % n
            bm.faces.new([a[i], a[j], b[j], b[i]])
    tip = rings[-1][0]
    last = rings[-2]
    for i in range(n):
        bm.faces.new([last[i], last[(i + 1) % n], tip])
    # Open towards the cabin: from the flight deck its window looks out through the nose, whose
    # inside faces are never drawn. The faces wind outwards, as recalculated on a closed shell.
    cap = bm.faces.new(rings[0])
    bmesh.ops.recalc_face_normals(bm, faces=bm.faces)
    bm.faces.remove(cap)
    me = bpy.data.meshes.new("nose")
    bm.to_mesh(me)
    bm.free()
    obj = bpy.data.objects.new("nose", me)
    bpy.context.scene.collection.objects.link(obj)
    for m in (skin, glass, stripe):
        obj.data.materials.append(m)
    for p in obj.data.polygons:
        cx, cy, cz = p.center
        z = -cy
        u = abs(cx - CX)
        if 39.9 < z < 41.9 and 2.05 < cz < 3.3 and u < 3.6 and p.normal[2] > 0.0:
            p.material_index = 1
        elif STRIPE[0] <= cz <= STRIPE[1] and z < 41.0:
            p.material_index = 2
    return obj


def wing(side):
    """A swept, tapered wing with a winglet; side −1 is the left."""
    root_x = CX + side * 5.0
    tip_x = CX + side * 21.0
    root = [(root_x, 0.25, 22.6), (root_x, 0.55, 20.5), (root_x, 0.25, 15.4), (root_x, -0.05, 20.5)]
    tip = [(tip_x, 1.35, 13.4), (tip_x, 1.45, 12.6), (tip_x, 1.35, 11.1), (tip_x, 1.28, 12.6)]
    verts = root + tip
    faces = [(0, 1, 5, 4), (1, 2, 6, 5), (2, 3, 7, 6), (3, 0, 4, 7), (3, 2, 1, 0), (4, 5, 6, 7)]
    parts = [mesh_from("wing", verts, faces, wingpaint)]
    # The winglet: a small fin up from the tip, in the accent colour.
    wl = [(tip_x, 1.35, 13.4), (tip_x, 1.35, 11.1), (tip_x + side * 0.4, 3.0, 11.0), (tip_x + side * 0.4, 3.0, 12.0)]
    wl2 = [(x + side * 0.12, y, z) for x, y, z in wl]
    parts.append(mesh_from("winglet", wl + wl2, [(0, 1, 2, 3), (7, 6, 5, 4), (0, 4, 5, 1), (1, 5, 6, 2),
                                                 (2, 6, 7, 3), (3, 7, 4, 0)], accent))
    return parts


def engine(x):
    y, z = -0.55, 18.7
    return [
        cylinder((x, y, z), 0.95, 3.6, "z", metal, segments=20, radius2=0.8),        # nacelle
        cylinder((x, y, z + 1.85), 0.98, 0.2, "z", frame, segments=20),               # intake lip
        cylinder((x, y, z + 1.9), 0.78, 0.06, "z", dark, segments=20),               # fan face
        cylinder((x, y, z - 2.1), 0.55, 0.6, "z", dark, segments=16, radius2=0.25),  # exhaust cone
        box((x, 0.15, z - 0.2), (0.25, 0.6, 2.4), metal),                              # pylon
        cylinder((x, y, z + 0.6), 0.97, 0.5, "z", accent, segments=20),              # band
    ]


def tail():
    fin = [(CX - 0.18, 3.9, 7.5), (CX - 0.18, 3.9, -0.2), (CX - 0.12, 9.0, -2.2), (CX - 0.12, 9.0, 1.2)]
    fin2 = [(CX + (CX - x), y, z) for x, y, z in fin]
    parts = [mesh_from("fin", fin + fin2, [(0, 1, 2, 3), (7, 6, 5, 4), (0, 4, 5, 1), (1, 5, 6, 2), (2, 6, 7, 3),
                                           (3, 7, 4, 0)], accent)]
    for s in (-1, 1):
        r = CX + s * 4.5
        t = CX + s * 11.0
        v = [(r, 3.2, 5.0), (r, 3.35, 2.5), (r, 3.2, -0.2), (r, 3.05, 2.5),
             (t, 3.7, 0.0), (t, 3.75, -0.6), (t, 3.7, -1.4), (t, 3.65, -0.6)]
        parts.append(mesh_from("stab", v, [(0, 1, 5, 4), (1, 2, 6, 5), (2, 3, 7, 6), (3, 0, 4, 7), (3, 2, 1, 0),
                                           (4, 5, 6, 7)], wingpaint))
    return parts


def tail_cone():
    """The upper hull sweeping back over the rear door to the tail, in rings of the crown's arc."""
    top = [(u, y) for u, y in skin_side() if y >= 2.6]
    ring = top + [(-u, y) for u, y in reversed(top)][1:]
    length, steps = 4.5, 6
    bm = bmesh.new()
    rings = []
    for k in range(steps + 1):
        s = k / steps
        f = 1.0 - 0.82 * s
        bottom = 2.6 + 1.0 * s * s
        crown = YC + B - 0.15 * s
        z = Z0 - length * s
        rings.append([bm.verts.new(E(CX + u * f, bottom + (y - 2.6) / (YC + B - 2.6) * (crown - bottom), z))
                      for u, y in ring])
    n = len(ring)
    for k in range(steps):
        a, b = rings[k], rings[k + 1]
        for i in range(n):
            j = (i + 1) % n
            bm.faces.new([a[i], a[j], b[j], b[i]])
    bm.faces.new(rings[0])
    bm.faces.new(list(reversed(rings[-1])))
    bmesh.ops.recalc_face_normals(bm, faces=bm.faces)
    me = bpy.data.meshes.new("tailcone")
    bm.to_mesh(me)
    bm.free()
    obj = bpy.data.objects.new("tailcone", me)
    bpy.context.scene.collection.objects.link(obj)
    obj.data.materials.append(skin)
    return obj


def boarding_rails():
    parts = []
    for x in (CX - 1.2, CX + 1.2):
        for z in (-0.5, -1.5, -2.5):
            parts.append(cylinder((x, 0.45, z), 0.03, 0.9, "y", metal, segments=8))
        parts.append(cylinder((x, 0.92, -1.5), 0.035, 2.1, "z", accent, segments=8))
    parts.append(box((CX, 0.012, -1.5), (2.3, 0.02, 2.4), dark))
    for k in range(4):
        parts.append(box((CX, 0.025, -0.45 - k * 0.6), (2.3, 0.012, 0.08), frame))
    return parts


node("hull", [hull()] + window_frames())
node("nose", [nose()])
node("wing.L", wing(-1) + engine(CX - 9.75))
node("wing.R", wing(1) + engine(CX + 9.75))
node("tail", tail() + [tail_cone()])
node("stairs", boarding_rails())
export()
