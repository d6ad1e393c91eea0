#!/usr/bin/env python3
"""Writes function_golden.txt: values of the RTA numeric functions at regular arguments,
worked out with Python's math module as an independent reference, and the first values of
the instruction `random` after an assembly.

The functions use the language's own constants (3.14159265358979, its half
1.570796326794895, and 2.71828182845906 as the base of `exp`) and its own formulas (the
arcus functions through atan(t / sqrt(1 - t^2)), the hyperbolic ones through the exact e^x).
Arguments keep clear of every bound where a function substitutes a value or raises a code.

Line format: mnemonic a b c value   (numbers as Python's repr; RANDOM rows give the k-th
value of `random` after the assembly)
"""
import math
import os
import random

random.seed(19570401)

PI = 3.14159265358979
HALF_PI = 1.570796326794895
E = 2.71828182845906


def arc_sine(t):
    return math.atan(t / math.sqrt(1 - t * t))


def area_tangent(t):
    return (math.log(1 + t) - math.log(1 - t)) * 0.5


def power(a, b):
    # Regular arguments only: a > 0, or a < 0 with an integral exponent.
    sign = 1.0
    if a < 0:
        sign = 1.0 if abs(b) % 2 == 0 else -1.0
    r = abs(a) ** abs(b) * sign
    return 1 / r if b < 0 else r


def root(a, b):
    sign = -1.0 if a < 0 else 1.0  # negative a only with an odd integral b
    r = abs(a) ** (1 / abs(b)) * sign
    return 1 / r if b < 0 else r


def cmod(a, b, c):
    if b > c:
        b, c = c, b
    return (a - b) - math.floor((a - b) / (c - b)) * (c - b) + b


def clip(a, b, c):
    if b > c:
        b, c = c, b
    return b if a < b else (c if a > c else a)


FUNCTIONS = {
    "power": power,
    "root": root,
    "exp": lambda a, b, c: E ** a,
    "exp10": lambda a, b, c: 10.0 ** a,
    "exp2": lambda a, b, c: 2.0 ** a,
    "expx": lambda a, b, c: b ** a,
    "log": lambda a, b, c: math.log(a),
    "log10": lambda a, b, c: math.log(a) / math.log(10),
    "log2": lambda a, b, c: math.log(a) / math.log(2),
    "logx": lambda a, b, c: math.log(a) / math.log(b),
    "sin": lambda a, b, c: math.sin(a),
    "cos": lambda a, b, c: math.cos(a),
    "tan": lambda a, b, c: math.tan(a),
    "cot": lambda a, b, c: 1 / math.tan(a),
    "sec": lambda a, b, c: 1 / math.cos(a),
    "csc": lambda a, b, c: 1 / math.sin(a),
    "asin": lambda a, b, c: arc_sine(a),
    "acos": lambda a, b, c: HALF_PI - arc_sine(a),
    "atan": lambda a, b, c: math.atan(a),
    "acot": lambda a, b, c: math.atan(1 / a),
    "asec": lambda a, b, c: HALF_PI - arc_sine(1 / a),
    "acsc": lambda a, b, c: arc_sine(1 / a),
    "sinh": lambda a, b, c: (math.exp(a) - math.exp(-a)) / 2,
    "cosh": lambda a, b, c: (math.exp(-a) + math.exp(a)) / 2,
    "tanh": lambda a, b, c: (math.exp(a) - math.exp(-a)) / (math.exp(a) + math.exp(-a)),
    "coth": lambda a, b, c: (math.exp(a) + math.exp(-a)) / (math.exp(a) - math.exp(-a)),
    "sech": lambda a, b, c: 2 / (math.exp(a) + math.exp(-a)),
    "csch": lambda a, b, c: 2 / (math.exp(a) - math.exp(-a)),
    "asinh": lambda a, b, c: math.log(a + math.sqrt(a * a + 1)) if a >= 0
    else -math.log(-a + math.sqrt(a * a + 1)),
    "acosh": lambda a, b, c: math.log(a + math.sqrt(a - 1) * math.sqrt(a + 1)),
    "atanh": lambda a, b, c: area_tangent(a),
    "acoth": lambda a, b, c: area_tangent(1 / a),
    "asech": lambda a, b, c: math.log(1 / a + math.sqrt(1 / a + 1) * math.sqrt(1 / a - 1)),
    # The odd function taken of |a|: the literal ln(sqrt(t^2 + 1) + t) cancels for a < 0.
    "acsch": lambda a, b, c: math.copysign(
        math.log(math.sqrt((1 / abs(a)) ** 2 + 1) + 1 / abs(a)), a),
    "bin": lambda a, b, c: 1.0 if a != 0 else 0.0,
    "not": lambda a, b, c: 1.0 if a == 0 else 0.0,
    "and": lambda a, b, c: 1.0 if a != 0 and b != 0 else 0.0,
    "or": lambda a, b, c: 1.0 if a != 0 or b != 0 else 0.0,
    "inc": lambda a, b, c: a + 1,
    "dec": lambda a, b, c: a - 1,
    "sgn": lambda a, b, c: float((a > 0) - (a < 0)),
    "round": lambda a, b, c: float(round(a)),  # Python rounds halves to even
    "ceil": lambda a, b, c: float(math.floor(a + 1)),
    "floor": lambda a, b, c: float(math.floor(a)),
    "fix": lambda a, b, c: float(math.trunc(a)),
    "frac": lambda a, b, c: abs(a) - abs(math.trunc(a)),
    "clip": clip,
    "cmod": cmod,
}
FUNCTIONS["power"] = lambda a, b, c: power(a, b)
FUNCTIONS["root"] = lambda a, b, c: root(a, b)


def u(lo, hi):
    return random.uniform(lo, hi)


def args(name):
    """Regular arguments (a, b, c) of a function: a few by hand, the rest drawn."""
    n = 6
    if name == "power":
        return ([(2.0, 10.0, 0), (1.5, -2.5, 0), (-3.0, 5.0, 0), (-2.0, -4.0, 0), (7.25, 0.5, 0)]
                + [(u(0.01, 50), u(-20, 20), 0) for _ in range(n)])
    if name == "root":
        return ([(27.0, 3.0, 0), (-32.0, 5.0, 0), (10.0, -2.0, 0), (2.0, 0.25, 0)]
                + [(u(0.01, 1e6), u(-12, 12), 0) for _ in range(n)])
    if name == "exp":
        return [(1.0, 0, 0), (-3.5, 0, 0)] + [(u(-600, 230), 0, 0) for _ in range(n)]
    if name == "exp10":
        return [(2.5, 0, 0)] + [(u(-250, 99), 0, 0) for _ in range(n)]
    if name == "exp2":
        return [(0.5, 0, 0)] + [(u(-900, 330), 0, 0) for _ in range(n)]
    if name == "expx":
        return [(0.5, 9.0, 0), (3.0, 0.5, 0)] + [(u(-30, 30), u(0.05, 20), 0) for _ in range(n)]
    if name in ("log", "log10", "log2"):
        return [(2.0, 0, 0), (1e-300, 0, 0), (1e300, 0, 0)] + [(u(1e-6, 1e6), 0, 0)
                                                               for _ in range(n)]
    if name == "logx":
        return [(8.0, 2.0, 0), (0.001, 0.1, 0)] + [(u(1e-3, 1e3), u(0.05, 0.95), 0)
                                                  for _ in range(n // 2)] + \
            [(u(1e-3, 1e3), u(1.05, 50), 0) for _ in range(n // 2)]
    if name in ("sin", "cos", "tan", "cot", "sec", "csc"):
        return [(0.5, 0, 0), (-2.0, 0, 0), (1e5 + 0.25, 0, 0)] + [(u(-10, 10), 0, 0)
                                                                  for _ in range(n)]
    if name in ("asin", "acos"):
        return [(0.5, 0, 0), (-0.999, 0, 0)] + [(u(-0.99, 0.99), 0, 0) for _ in range(n)]
    if name in ("atan", "acot"):
        return [(1.0, 0, 0), (-1e10, 0, 0)] + [(u(-100, 100), 0, 0) for _ in range(n)]
    if name in ("asec", "acsc"):
        return [(2.0, 0, 0), (-1.001, 0, 0)] + [(u(1.01, 100) * random.choice((-1, 1)), 0, 0)
                                                for _ in range(n)]
    if name in ("sinh", "cosh"):
        return [(1.0, 0, 0), (-224.0, 0, 0)] + [(u(-50, 50), 0, 0) for _ in range(n)]
    if name in ("tanh", "sech"):
        return [(0.5, 0, 0), (-699.0, 0, 0)] + [(u(-20, 20), 0, 0) for _ in range(n)]
    if name in ("coth", "csch"):
        return [(0.5, 0, 0), (-699.0, 0, 0), (1e-6, 0, 0)] + [(u(-20, 20), 0, 0)
                                                             for _ in range(n)]
    if name == "asinh":
        return [(1.0, 0, 0), (-1e100, 0, 0)] + [(u(-1e4, 1e4), 0, 0) for _ in range(n)]
    if name == "acosh":
        return [(2.0, 0, 0), (1e100, 0, 0)] + [(u(1.01, 1e4), 0, 0) for _ in range(n)]
    if name == "atanh":
        return [(0.5, 0, 0), (-0.999, 0, 0)] + [(u(-0.99, 0.99), 0, 0) for _ in range(n)]
    if name == "acoth":
        return [(2.0, 0, 0), (-1.001, 0, 0)] + [(u(1.01, 1e4) * random.choice((-1, 1)), 0, 0)
                                                for _ in range(n)]
    if name == "asech":
        return [(0.5, 0, 0), (1e-100, 0, 0)] + [(u(0.01, 0.99), 0, 0) for _ in range(n)]
    if name == "acsch":
        return [(0.5, 0, 0), (-0.5, 0, 0), (-1e-7, 0, 0), (-1e-9, 0, 0), (1e-100, 0, 0)] + \
            [(u(-1e3, 1e3), 0, 0) for _ in range(n)]
    if name in ("bin", "not"):
        return [(0.0, 0, 0), (-2.5, 0, 0), (1e-300, 0, 0)]
    if name in ("and", "or"):
        return [(0.0, 0.0, 0), (0.0, -1.0, 0), (3.0, 0.0, 0), (3.0, 1e-300, 0)]
    if name in ("inc", "dec"):
        return [(0.5, 0, 0), (-1e16, 0, 0)] + [(u(-1e3, 1e3), 0, 0) for _ in range(n)]
    if name in ("sgn", "round", "ceil", "floor", "fix", "frac"):
        return ([(2.5, 0, 0), (3.5, 0, 0), (-2.5, 0, 0), (-0.75, 0, 0), (7.0, 0, 0),
                 (-7.0, 0, 0), (123456.789, 0, 0)] + [(u(-1e3, 1e3), 0, 0) for _ in range(n)])
    if name == "clip":
        return [(5.0, 0.0, 10.0, ), (-5.0, 10.0, 0.0), (15.0, 10.0, 0.0), (3.0, 3.0, 3.0)] + \
            [(u(-20, 20), u(-10, 10), u(-10, 10)) for _ in range(n)]
    if name == "cmod":
        return [(370.0, -180.0, 180.0), (-190.0, 180.0, -180.0), (7.5, 0.0, 2.0),
                (-0.5, 0.0, 1.0)] + [(u(-1e3, 1e3), u(-100, 0), u(0.5, 100)) for _ in range(n)]
    raise KeyError(name)


MASK = (1 << 64) - 1


def random_values(count):
    """The instruction's values: four single-precision draws of splitmix64 from the fixed
    start state 19570401, each the top 24 bits scaled by 2^-24."""
    state = 19570401

    def draw():
        nonlocal state
        state = (state + 0x9E3779B97F4A7C15) & MASK
        z = state
        z = ((z ^ (z >> 30)) * 0xBF58476D1CE4E5B9) & MASK
        z = ((z ^ (z >> 27)) * 0x94D049BB133111EB) & MASK
        z ^= z >> 31
        return (z >> 40) / 2.0 ** 24

    out = []
    for _ in range(count):
        r1, r2, r3, r4 = draw(), draw(), draw(), draw()
        out.append(r1 + r2 / 1e4 + r3 / 1e8 + r4 / 1e13)
    return out


def main():
    path = os.path.join(os.path.dirname(os.path.abspath(__file__)), "function_golden.txt")
    with open(path, "w", newline="\n") as f:
        f.write("# made by make_function_golden.py with Python's math module; do not edit\n")
        for name, fn in FUNCTIONS.items():
            for a in args(name):
                a, b, c = (list(a) + [0, 0])[:3]
                a, b, c = float(a), float(b), float(c)
                f.write(f"{name} {a!r} {b!r} {c!r} {fn(a, b, c)!r}\n")
        for k, v in enumerate(random_values(8)):
            f.write(f"RANDOM {k} 0.0 0.0 {v!r}\n")


if __name__ == "__main__":
    main()
