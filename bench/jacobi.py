#!/usr/bin/python3
"""The differentiator's type 5 (angular and areal distortion) in numpy, for the comparison.

Usage: jacobi.py GENERATOR.fix X Y SCALE OUT.raw
Reads bands 1 (longitude) and 2 (latitude) of a SINGLE Fix file of X x Y pixels in metres,
forms the halved central differences (previous minus next) over the pixel grid, inverts the
Jacobian and writes 2 omega and S as two Float32 bands (-9999 on the outermost pixels).
"""
import sys

import numpy as np

src, X, Y, scale, out = sys.argv[1], int(sys.argv[2]), int(sys.argv[3]), float(sys.argv[4]), sys.argv[5]
PI = 3.14159265358979
R = 6371004.202957195
slot = (X * 4 + 31) // 32 * 32 // 4
m = np.memmap(src, dtype="<f4", mode="r", offset=512, shape=(2, Y, slot))
lon = m[0, :, :X].astype(np.float64)
lat = m[1, :, :X].astype(np.float64)
fx = R / scale / 180 * PI
fy = R / scale / 180 * PI
cphi = np.cos(lat[1:-1, 1:-1] / 180 * PI)
A = (lon[1:-1, :-2] - lon[1:-1, 2:]) / 2 * fx
B = (lat[1:-1, :-2] - lat[1:-1, 2:]) / 2 * fx
C = (lon[:-2, 1:-1] - lon[2:, 1:-1]) / 2 * fy
D = (lat[:-2, 1:-1] - lat[2:, 1:-1]) / 2 * fy
det = D * A - C * B
det[det == 0] = 1e-100
xl, yl, xp, yp = D / det, -(B / det), -(C / det), A / det
P = np.sqrt((xp - yl / cphi) ** 2 + (xl / cphi + yp) ** 2)
Q = np.sqrt((xp + yl / cphi) ** 2 + (yp - xl / cphi) ** 2)
a = np.abs((Q + P) / 2)
b = np.abs((P - Q) / 2)
w = 2 * np.sqrt(b * a)
w[w == 0] = 1e-12
result = np.full((2, Y, X), -9999, dtype=np.float32)
result[0, 1:-1, 1:-1] = np.clip(2 * np.arctan((a - b) / w) * 180 / PI, -1e36, 1e36)
result[1, 1:-1, 1:-1] = np.clip(np.abs((yl * xp - xl * yp) / cphi), -1e36, 1e36)
result.tofile(out)
