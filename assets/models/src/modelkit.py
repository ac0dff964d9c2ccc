# Small helpers shared by the model scripts. Every script works in the game's own axes
# (x right, y up, z forward) and this module turns them into Blender's (x right, y back, z up),
# which the glTF exporter turns back into the game's.
import math
import sys

import bpy
import bmesh


def out_path():
    argv = sys.argv
    if "--" not in argv or argv.index("--") + 1 >= len(argv):
        raise SystemExit("usage: blender --background --python SCRIPT -- OUT.glb")
    return argv[argv.index("--") + 1]


def reset():
    bpy.ops.wm.read_factory_settings(use_empty=True)


def E(x, y, z):
    """A point in game axes, as Blender coordinates."""
    return (x, -z, y)


_materials = {}


def mat(name, rgb, emissive=None, rough=0.7, alpha=None, recolour=False):
    """A material; recolour marks it as one the game paints per object (it stays a piece of its
    own instead of being merged into its node's mesh)."""
    if name in _materials:
        return _materials[name]
    m = bpy.data.materials.new(name)
    m.use_nodes = True
    bsdf = m.node_tree.nodes["Principled BSDF"]
    bsdf.inputs["Base Color"].default_value = (rgb[0], rgb[1], rgb[2], 1.0)
    bsdf.inputs["Roughness"].default_value = rough
    bsdf.inputs["Metallic"].default_value = 0.0
    m.use_backface_culling = True  # exported as a one-sided material: back faces are not drawn
    if emissive is not None:
        bsdf.inputs["Emission"].default_value = (emissive[0], emissive[1], emissive[2], 1.0)
        bsdf.inputs["Emission Strength"].default_value = 1.0
    if alpha is not None:
        bsdf.inputs["Alpha"].default_value = alpha
        m.blend_method = "BLEND"
    if recolour:
        m["recolour"] = True
    _materials[name] = m
    return m


def _finish(obj, material, smooth=False):
    obj.data.materials.append(material)
    for p in obj.data.polygons:
        p.use_smooth = smooth
    return obj


def _new(name, bm):
    me = bpy.data.meshes.new(name)
    bm.to_mesh(me)
    bm.free()
    obj = bpy.data.objects.new(name, me)
    bpy.context.scene.collection.objects.link(obj)
    return obj


def box(center, size, material, bevel=0.0, lean=0.0, yaw=0.0, name="box", segments=1):
    """A box by centre and size in game axes; bevel rounds its edges; lean tips its top towards
    −z by that many degrees (about its centre), yaw then turns its front (+z) towards +x."""
    import mathutils
    bm = bmesh.new()
    bmesh.ops.create_cube(bm, size=1.0)
    sx, sy, sz = size
    bmesh.ops.scale(bm, vec=(sx, sz, sy), verts=bm.verts)
    if bevel > 0.0:
        bmesh.ops.bevel(bm, geom=list(bm.edges), offset=min(bevel, min(size) * 0.45), segments=segments,
                        affect="EDGES", profile=0.5)
    if lean:
        # Game +y is Blender +z and game −z is Blender +y: a turn about Blender x by −lean.
        bmesh.ops.transform(bm, matrix=mathutils.Matrix.Rotation(math.radians(-lean), 4, "X"), verts=bm.verts)
    if yaw:
        # Game +z (Blender −y) towards game +x (Blender +x): a turn about Blender z by +yaw.
        bmesh.ops.transform(bm, matrix=mathutils.Matrix.Rotation(math.radians(yaw), 4, "Z"), verts=bm.verts)
    bmesh.ops.translate(bm, vec=E(*center), verts=bm.verts)
    return _finish(_new(name, bm), material)


def sphere(center, size, material, segments=12, rings=8, name="sphere"):
    bm = bmesh.new()
    bmesh.ops.create_uvsphere(bm, u_segments=segments, v_segments=rings, radius=0.5)
    sx, sy, sz = size
    bmesh.ops.scale(bm, vec=(sx, sz, sy), verts=bm.verts)
    bmesh.ops.translate(bm, vec=E(*center), verts=bm.verts)
    return _finish(_new(name, bm), material, smooth=True)


def cylinder(center, radius, length, axis, material, segments=12, radius2=None, name="cyl", smooth=True):
    """A cylinder (or cone, with radius2) along a game axis 'x', 'y' or 'z'."""
    import mathutils
    bm = bmesh.new()
    r2 = radius if radius2 is None else radius2
    bmesh.ops.create_cone(bm, cap_ends=True, cap_tris=False, segments=segments, radius1=radius, radius2=r2,
                          depth=length)
    # Blender's cone runs along its z, which is the game's y.
    if axis == "x":
        bmesh.ops.rotate(bm, verts=bm.verts, cent=(0, 0, 0), matrix=mathutils.Matrix.Rotation(math.radians(90), 3, "Y"))
    elif axis == "z":
        bmesh.ops.rotate(bm, verts=bm.verts, cent=(0, 0, 0), matrix=mathutils.Matrix.Rotation(math.radians(-90), 3, "X"))
    bmesh.ops.translate(bm, vec=E(*center), verts=bm.verts)
    return _finish(_new(name, bm), material, smooth=smooth)


def mesh_from(name, verts_game, faces, material, smooth=False):
    """A mesh from game-axis vertices and faces (each listed counter-clockwise seen from outside
    in Blender's right-handed view, which is what the exporter keeps)."""
    bm = bmesh.new()
    vs = [bm.verts.new(E(*v)) for v in verts_game]
    for f in faces:
        bm.faces.new([vs[i] for i in f])
    bmesh.ops.recalc_face_normals(bm, faces=bm.faces)
    return _finish(_new(name, bm), material, smooth=smooth)


def node(name, parts, origin=(0.0, 0.0, 0.0)):
    """Joins parts into one object called name whose origin is the game-axis point `origin`."""
    bpy.ops.object.select_all(action="DESELECT")
    for p in parts:
        p.select_set(True)
    bpy.context.view_layer.objects.active = parts[0]
    if len(parts) > 1:
        bpy.ops.object.join()
    obj = bpy.context.view_layer.objects.active
    obj.name = name
    obj.data.name = name
    bpy.context.scene.cursor.location = E(*origin)
    bpy.ops.object.origin_set(type="ORIGIN_CURSOR")
    bpy.context.scene.cursor.location = (0, 0, 0)
    return obj


def export():
    path = out_path()
    bpy.ops.export_scene.gltf(filepath=path, export_format="GLB", export_apply=True, export_yup=True,
                              export_normals=True, export_texcoords=False, export_colors=False,
                              export_materials="EXPORT", export_cameras=False, export_lights=False,
                              export_extras=True, export_animations=False)
