# The passenger seat: cushion, reclined backrest, white headrest cover, armrests on a steel frame.
# Origin: the floor under the middle of the seat; it faces +z. The seat's colliders are the
# game's own boxes; this is only its look. The "Fabric" material is recoloured per seat kind.
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from modelkit import E, box, cylinder, export, mat, node, reset  # noqa: E402

reset()
fabric = mat("Fabric", (0.12, 0.36, 0.78), rough=0.9, recolour=True)
cover = mat("Cover", (0.95, 0.95, 0.92), rough=0.8)
frame = mat("Frame", (0.55, 0.57, 0.62), rough=0.4)
arm = mat("Armrest", (0.22, 0.23, 0.27), rough=0.6)

parts = [
    box((0, 0.39, 0.12), (1.12, 0.22, 0.96), fabric, bevel=0.07),         # cushion, top at 0.5
    box((0, 1.0, -0.47), (1.12, 1.0, 0.2), fabric, bevel=0.07, lean=8),   # backrest
    box((0, 1.38, -0.52), (0.76, 0.26, 0.24), cover, bevel=0.06, lean=8), # headrest cover
    box((0, 0.24, 0.05), (1.0, 0.08, 0.8), frame),                        # seat pan
]
for s in (-1, 1):
    x = 0.6 * s
    parts.append(box((x, 0.7, 0.02), (0.1, 0.08, 0.78), arm, bevel=0.03))          # armrest
    parts.append(box((x, 0.45, -0.2), (0.06, 0.42, 0.08), frame))                   # armrest post
    parts.append(box((0.42 * s, 0.12, 0.0), (0.07, 0.24, 0.07), frame))            # leg
    parts.append(box((0.42 * s, 0.02, 0.0), (0.08, 0.04, 0.9), frame))             # foot rail
parts.append(cylinder((0, 0.2, 0.0), 0.04, 0.9, "x", frame, segments=8))            # cross bar
node("seat", parts)
export()
