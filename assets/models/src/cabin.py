# The cabin's fittings in the cabin's own numbers (aisle middle x = 5.25, floor y = 0, rear wall
# z = 0): overhead racks with a lit edge and reading lights, the aisle carpet, ceiling light
# strips, and the two galley blocks behind the first row. Only looks: the game keeps its own
# boxes as the colliders of racks and galleys.
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from modelkit import box, cylinder, export, mat, node, reset  # noqa: E402

reset()
bin_shell = mat("Rack", (0.92, 0.92, 0.94), rough=0.6)
bin_under = mat("RackUnder", (0.80, 0.82, 0.86), rough=0.7)
glow = mat("Glow", (1.0, 0.93, 0.78), emissive=(1.0, 0.86, 0.62), rough=0.5)
lamp = mat("Lamp", (1.0, 0.95, 0.8), emissive=(0.9, 0.8, 0.55), rough=0.5)
carpet = mat("Carpet", (0.52, 0.12, 0.22), rough=1.0)
carpet_edge = mat("CarpetEdge", (0.95, 0.72, 0.20), rough=0.8)
steel = mat("Steel", (0.74, 0.76, 0.80), rough=0.25)
cabinet = mat("Cabinet", (0.95, 0.94, 0.90), rough=0.6)
handle = mat("Handle", (0.30, 0.31, 0.35), rough=0.4)
coffee = mat("Coffee", (0.18, 0.18, 0.20), rough=0.4)
red = mat("Red", (0.88, 0.18, 0.14), rough=0.5)

SHELF_TOP = 2.22
RACKS = [(6.2, 19.0), (19.0, 32.0)]
ROWS = [7.0, 9.6, 12.2, 14.8, 17.4, 20.0, 22.6, 25.2, 27.8, 30.4]

racks = []
for z0, z1 in RACKS:
    zc, zl = (z0 + z1) * 0.5, z1 - z0 - 0.04
    for lo, hi, edge in ((0.5, 3.3, 3.3), (7.2, 10.0, 7.2)):
        xc, w = (lo + hi) * 0.5, hi - lo
        racks.append(box((xc, SHELF_TOP - 0.06, zc), (w, 0.12, zl), bin_shell, bevel=0.02))       # shelf
        racks.append(box((xc, SHELF_TOP - 0.15, zc), (w - 0.1, 0.06, zl - 0.1), bin_under))          # underside
        s = -1.0 if edge > 5.25 else 1.0
        racks.append(box((edge - 0.03 * s, SHELF_TOP + 0.09, zc), (0.06, 0.18, zl), bin_shell, bevel=0.02))  # lip
        racks.append(box((edge - 0.02 * s, SHELF_TOP - 0.2, zc), (0.05, 0.04, zl - 0.2), glow))       # lit edge
        for z in ROWS:
            if z0 < z < z1:
                for dx in (-0.45, 0.45):
                    x = (lo + 1.05 if edge > 5.25 else hi - 1.05) + dx * 0.6
                    racks.append(cylinder((x, SHELF_TOP - 0.185, z - 0.45), 0.06, 0.02, "y", lamp, segments=10))
node("racks", racks)

floor = [box((5.25, 0.006, 16.4), (2.3, 0.012, 32.6), carpet)]
for x in (4.12, 6.38):
    floor.append(box((x, 0.008, 16.4), (0.06, 0.016, 32.6), carpet_edge))
node("carpet", floor)

lights = []
for x in (4.2, 6.3):
    lights.append(box((x, 2.985, 16.4), (0.09, 0.03, 32.0), glow))
lights.append(box((5.25, 2.99, 16.4), (1.4, 0.02, 32.0), bin_under))
node("lights", lights)

galley = []
for lo, hi in ((0.5, 3.7), (6.8, 10.0)):
    xc, w = (lo + hi) * 0.5, hi - lo
    galley.append(box((xc, 0.5, 5.4), (w, 1.0, 1.8), cabinet, bevel=0.03))                      # cabinets
    galley.append(box((xc, 1.05, 5.4), (w + 0.04, 0.1, 1.84), steel, bevel=0.02))              # worktop
    galley.append(box((xc, 0.04, 5.4), (w - 0.04, 0.08, 1.76), handle))                           # kick plate
    for k in range(3):
        x = lo + w * (k + 0.5) / 3
        galley.append(box((x, 0.55, 6.31), (w / 3 - 0.08, 0.85, 0.02), cabinet))                  # door
        galley.append(box((x, 0.9, 6.33), (0.3, 0.04, 0.03), handle))                              # handle
    # A coffee maker and a red carafe on the worktop.
    galley.append(box((xc - 0.6, 1.35, 5.2), (0.45, 0.5, 0.5), coffee, bevel=0.04))
    galley.append(cylinder((xc - 0.6, 1.2, 5.52), 0.09, 0.2, "y", red, segments=12))
    galley.append(box((xc + 0.6, 1.16, 5.3), (0.6, 0.12, 0.4), steel, bevel=0.02))               # tray stack
node("galley", galley)

export()
