#!/usr/bin/env python3
"""Writes ida_golden.txt: products and quotients of high-precision fixed-point numbers,
worked out with Python's decimal module as an independent reference.

A number of D decimal digits has D/2 digits before and D/2 after the point; products and
quotients keep D/2 digits after the point and truncate toward zero. A result of D/2 or more
integer digits does not fit and is marked OVERFLOW.

Line format: D op a b result   (op is MUL or DIV; numbers in plain decimal notation)
"""
import os
import random
from decimal import Decimal, ROUND_DOWN, getcontext, localcontext

random.seed(20240611)
# Operands are built exactly (negation and products round to the context precision).
getcontext().prec = 10000


def digits(n):
    return "".join(random.choice("0123456789") for _ in range(n))


def number(int_digits, frac_digits, negative=None, sparse=False):
    ip = digits(int_digits).lstrip("0") or "0"
    if sparse:
        fp = ["0"] * frac_digits
        for _ in range(min(3, frac_digits)):
            fp[random.randrange(frac_digits)] = random.choice("123456789")
        fp = "".join(fp)
    else:
        fp = digits(frac_digits)
    text = ip + ("." + fp if fp else "")
    if negative is None:
        negative = random.random() < 0.5
    value = Decimal(text)
    return value.copy_negate() if negative else value


def canonical(v):
    if v == 0:
        return "0"
    s = format(v, "f")
    if "." in s:
        s = s.rstrip("0").rstrip(".")
    return s


def reference(d, op, a, b):
    half = d // 2
    with localcontext() as ctx:
        ctx.prec = 4 * d + 40
        ctx.rounding = ROUND_DOWN
        exact = a * b if op == "MUL" else a / b
        r = exact.quantize(Decimal(1).scaleb(-half), rounding=ROUND_DOWN)
        if abs(r) >= Decimal(10) ** half:
            return "OVERFLOW"
        return canonical(r)


def cases(d):
    half = d // 2
    out = []
    # Products of dense numbers whose integer digits leave room, and sparse ones.
    for _ in range(12):
        ia = random.randint(0, half - 1)
        ib = random.randint(0, max(0, half - 1 - ia))
        out.append(("MUL", number(ia, half), number(ib, half)))
    for _ in range(4):
        out.append(("MUL", number(random.randint(0, half // 2), half, sparse=True),
                    number(random.randint(0, half // 2), half, sparse=True)))
    # Products at the edge of the range and beyond it.
    for _ in range(3):
        ia = random.randint(1, half)
        out.append(("MUL", number(ia, half), number(half - ia + 1, 4)))
    out.append(("MUL", number(half // 2, 0, False) + 1, number(half - half // 2 - 1, 0, False)))
    # Products that fall below the last digit kept.
    out.append(("MUL", Decimal(1).scaleb(-half), Decimal(1).scaleb(-half)))
    out.append(("MUL", Decimal("0." + "0" * (half // 2) + "7"), Decimal("-0." + "0" * (half // 2) + "3")))

    # Quotients of dense numbers.
    for _ in range(12):
        out.append(("DIV", number(random.randint(0, half - 1), half),
                    number(random.randint(0, half - 1), half)))
    # Dividends that fill every digit, divided by small numbers.
    for b in ("1", "-1", "3", "7", "0.5", "9999.0001"):
        out.append(("DIV", number(half, half), Decimal(b)))
    # Large quotients close to the top of the range.
    for _ in range(4):
        ia = random.randint(half - 8, half)
        out.append(("DIV", number(ia, half), number(0, random.randint(half - ia + 1, half))))
    # Exact quotients: a product divided by one of its factors.
    for _ in range(4):
        x = number(random.randint(0, half // 4), random.randint(0, half // 4))
        y = number(random.randint(0, half // 4), random.randint(0, half // 4))
        if y == 0:
            y = Decimal(3)
        out.append(("DIV", x * y, y))
    # Quotients too large for the format.
    for _ in range(3):
        out.append(("DIV", number(random.randint(half // 2, half), 4),
                    Decimal(1).scaleb(-random.randint(half // 2 + 1, half))))
    return out


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    with open(os.path.join(here, "ida_golden.txt"), "w", newline="\n") as f:
        f.write("# made by make_ida_golden.py with Python's decimal module; do not edit\n")
        for d in (80, 160, 320, 608):
            for op, a, b in cases(d):
                f.write(f"{d} {op} {canonical(a)} {canonical(b)} {reference(d, op, a, b)}\n")


if __name__ == "__main__":
    main()
