#!/usr/bin/env python3
"""The same amount texts through two builds of pavik-convert, compared byte for byte.

  differential.py generate FILE [--count N] [--seed S]
      writes N amount texts, one a line, the same ones for the same seed on every run;
  differential.py compare FILE SETTING --reference PROGRAM -- TARGET-COMMAND...
      converts FILE in both directions under the named SETTING (or every layout setting for
      "layouts") with both programs, and fails on the first difference in standard output,
      standard error or exit status, naming the first inputs whose results differ.

The reference is the host's build; the target command is the emulator and the target's build
(qemu-s390x -L /usr/s390x-linux-gnu .../pavik-convert). Each run reads the whole file from its
standard input and writes to files, so a million lines cost one process per run.
"""

import argparse
import os
import random
import struct
import subprocess
import sys
import tempfile
from decimal import Decimal, getcontext

RATE_CENTS = 193627  # the rate, 1936.27, in hundredths

# A symbol of 255 bytes, the most a setting holds: every printable ASCII byte, then bytes of
# 0x80 and above (the texts are bytes, not characters), then filler to the limit.
LONG_SYMBOL = bytes(range(0x21, 0x7F)) + bytes(range(0x80, 0x100))
LONG_SYMBOL = (LONG_SYMBOL + b"L" * 255)[:255]

SETTINGS = {
    # name: the settings options; every one given, so the system's locale plays no part.
    "plain": [b"--decimal-mark=.", b"--group-mark=,", b"--currency-symbol=\xe2\x82\xac",
              b"--currency-pattern=0", b"--neg-currency-pattern=0"],
    "no-group-mark": [b"--decimal-mark=,", b"--group-mark=", b"--currency-symbol=L.",
                      b"--currency-pattern=3", b"--neg-currency-pattern=8"],
    "long-symbol": [b"--decimal-mark=", b"--group-mark= ", b"--currency-symbol=" + LONG_SYMBOL,
                    b"--currency-pattern=2", b"--neg-currency-pattern=15"],
    "out-of-range-layouts": [b"--decimal-mark=\xb7", b"--group-mark=.", b"--currency-symbol=",
                             b"--currency-pattern=255", b"--neg-currency-pattern=255"],
}
# Every layout number: the positive ones 0 to 3 (4 acts as 3) with the negative ones 0 to 15
# (16 acts as 15), in the lire direction, the only one whose text has a layout. A layout only
# places the sign, symbol and blank around the digits, so these runs take the first
# LAYOUT_LINES inputs, where every kind of amount already occurs many times over.
LAYOUT_LINES = 200_000
LAYOUTS = [[b"--decimal-mark=,", b"--group-mark=.", b"--currency-symbol=EUR",
            b"--currency-pattern=%d" % (n % 5), b"--neg-currency-pattern=%d" % n]
           for n in range(17)]


# ---- The inputs ------------------------------------------------------------------------------

def exact(numerator, denominator):
    """The exact decimal text of a fraction whose denominator has only the factors 2 and 5."""
    getcontext().prec = 200
    return format(Decimal(numerator) / Decimal(denominator), "f")


def euro_tie(rng):
    # Lire amounts whose euro value is a whole number of cents and a half: (2c+1)/200 euro.
    cents = rng.choice([rng.randrange(0, 100), rng.randrange(0, 10**6), rng.randrange(0, 10**13)])
    return exact((2 * cents + 1) * RATE_CENTS, 20000)


def lire_tie(rng):
    # Euro amounts whose lire value ends in .5: only the odd multiples of 50 euro do.
    odd = 2 * rng.choice([rng.randrange(0, 50), rng.randrange(0, 10**9), rng.randrange(0, 10**14)]) + 1
    return str(50 * odd)


def near(rng, text):
    """A text a hair from `text`: a last digit moved, or digits appended past the 19th."""
    way = rng.randrange(6)
    if way == 0:
        return text + "0" * rng.randrange(1, 30) + "1"
    if way == 1:
        digits = "0123456789"
        head = text if "." in text else text + "."
        return head + "0" * rng.randrange(0, 12) + rng.choice(digits[1:])
    if way == 2 and "." in text:
        # just below: the last decimal one less, then nines
        value = Decimal(text)
        step = Decimal(1).scaleb(-len(text.split(".")[1]))
        return format(value - step, "f") + "9" * rng.randrange(1, 25)
    if way == 3:
        return text + "e0"
    if way == 4:
        # the same value with its mark moved into an exponent
        value = Decimal(text)
        shift = rng.randrange(1, 40)
        return format(value.scaleb(shift), "f") + "e-%d" % shift
    return "0" * rng.randrange(1, 8) + text


def signed(rng, text):
    return rng.choice(["", "", "-", "+"]) + text


def decimal_text(rng, digits, exponent):
    mantissa = "".join(rng.choice("0123456789") for _ in range(digits)).lstrip("0") or "1"
    point = rng.randrange(0, len(mantissa) + 1)
    body = mantissa[:point] + "." + mantissa[point:] if rng.randrange(2) else mantissa
    return body + ("e%d" % exponent if exponent else "")


def top_binade(rng):
    choices = [
        "1.7976931348623157e308", "1.7976931348623158e308", "1.7976931348623159e308",
        "1.797693134862315807e308", "1.79769313486231580793728971405301e308",
        "1e308", "8.98846567431158e307", "8.988465674311579e307", "8.98846567431158e307",
        "1.7976931348623160e308", "179769313486231570000" + "0" * 288,
        "9.284310219454498e304", "9.284310219454497e304", "9.2843102194544979e304",
        "9.2843102194544985e304",
    ]
    if rng.randrange(3):
        return rng.choice(choices)
    # anywhere in [2^1023, 2^1024) and just past it
    return decimal_text(rng, rng.randrange(1, 25), 0) + "e%d" % rng.randrange(307, 310)


def denormal(rng):
    choices = [
        "4.9406564584124654e-324", "4.94e-324", "2.4703282292062327e-324",
        "2.4703282292062328e-324", "2.47032822920623272e-324", "2.2250738585072014e-308",
        "2.2250738585072011e-308", "2.2250738585072009e-308", "4.9e-324", "5e-324", "3e-324",
        "1e-330", "2.2250738585072012e-308",
    ]
    if rng.randrange(3):
        return rng.choice(choices)
    return "%d.%de-%d" % (rng.randrange(1, 10), rng.randrange(0, 10**15), rng.randrange(308, 330))


def huge_exponent(rng):
    choices = [
        "1e4932", "1.18973149535723176e4932", "1.2e4932", "2e4932", "99999e4932", "1e4933",
        "1e-4933", "1e-4950", "1e-4951", "1e-5000", "1e99999", "1e-99999",
        "1e" + "9" * 40, "1e-" + "9" * 40, "0e99999", "0.0e-99999", "1e+4932", "1E4931",
        "0.0000001e4939", "100000000000000000000e4912",
    ]
    if rng.randrange(2):
        return rng.choice(choices)
    return decimal_text(rng, rng.randrange(1, 22), rng.choice([1, -1]) * rng.randrange(300, 5100))


JUNK_PIECES = ["", " ", "\t", "\x0b", "\x0c", "\r", "\xa0", ",", ".", "..", "e", "E", "e+",
               "e-", "+", "-", "+-", "0x1A", "abc", "1,5", "1.2.3", "5.", ".5", "\x00", "\x7f",
               "\xff", "\x80", "1e", "12e+", "- 5", "++1", "1_000", "1'000"]


def junk(rng):
    way = rng.randrange(4)
    if way == 0:
        return "".join(rng.choice(JUNK_PIECES) for _ in range(rng.randrange(1, 6)))
    if way == 1:
        return "".join(chr(rng.randrange(0, 256)) for _ in range(rng.randrange(0, 20))).replace("\n", "")
    if way == 2:
        # a number, then text that ends it
        return decimal_text(rng, rng.randrange(1, 12), 0) + rng.choice(JUNK_PIECES) + "7"
    return rng.choice(" \t\r\x0b\x0c") * rng.randrange(1, 5) + decimal_text(rng, 5, 0)


def words(rng):
    return rng.choice(["+INF", "-INF", "+NAN", "-NAN", "+INFINITY", "-INFINITE", "+Inf",
                       "-NaN", "INF", "NAN", "+IN", "-NA", "+I", "inf", "nan", "+INFx", " -INF",
                       "+NANx", "+NAN(1)", "-inf"])


def random_double(rng):
    # the shortest text of a double spread over the whole range, by its bits
    while True:
        bits = rng.getrandbits(64)
        value = struct.unpack("<d", bits.to_bytes(8, "little"))[0]
        if value == value and abs(value) != float("inf"):
            return repr(value)


def everyday(rng):
    whole = rng.choice([rng.randrange(0, 1000), rng.randrange(0, 10**7), rng.randrange(0, 10**12)])
    return "%d.%0*d" % (whole, 2, rng.randrange(100)) if rng.randrange(2) else str(whole)


def long_text(rng):
    # more than the 32767 characters examined, and just about that many
    length = rng.choice([32766, 32767, 32768, 40000])
    return "0." + "0" * (length - 3) + "1" if rng.randrange(2) else "1" * length


def amounts(count, seed):
    rng = random.Random(seed)
    makers = [
        (12, lambda: signed(rng, euro_tie(rng))),
        (8, lambda: signed(rng, lire_tie(rng))),
        (14, lambda: signed(rng, near(rng, euro_tie(rng)))),
        (8, lambda: signed(rng, near(rng, lire_tie(rng)))),
        (6, lambda: signed(rng, top_binade(rng))),
        (6, lambda: signed(rng, denormal(rng))),
        (6, lambda: signed(rng, huge_exponent(rng))),
        (8, lambda: junk(rng)),
        (2, lambda: words(rng)),
        (15, lambda: random_double(rng)),
        (8, lambda: signed(rng, decimal_text(rng, rng.randrange(1, 40), rng.randrange(-30, 30)))),
        (7, lambda: signed(rng, everyday(rng))),
    ]
    weights = [w for w, _ in makers]
    for i in range(count):
        if i % 100000 == 99999:
            yield long_text(rng)
            continue
        (_, make), = rng.choices(makers, weights)
        yield make()


def generate(path, count, seed):
    with open(path, "wb") as out:
        for text in amounts(count, seed):
            out.write(text.encode("latin-1") + b"\n")


# ---- The comparison ----------------------------------------------------------------------------

def run(command, inputs, out_dir, name):
    stdout_path = os.path.join(out_dir, name + ".out")
    stderr_path = os.path.join(out_dir, name + ".err")
    env = dict(os.environ, PAVIK_LOCALE_CONFIG="", LC_ALL="C")
    env.pop("LOCPATH", None)
    with open(inputs, "rb") as stdin, open(stdout_path, "wb") as stdout, \
            open(stderr_path, "wb") as stderr:
        status = subprocess.run(command, stdin=stdin, stdout=stdout, stderr=stderr, env=env).returncode
    with open(stdout_path, "rb") as f:
        out = f.read()
    with open(stderr_path, "rb") as f:
        err = f.read()
    return out, err, status


def first_differences(inputs, ours, theirs, shown=5):
    """The first lines that differ, with the input line each belongs to."""
    with open(inputs, "rb") as f:
        texts = f.read().split(b"\n")
    a, b = ours.split(b"\n"), theirs.split(b"\n")
    report = []
    for i in range(max(len(a), len(b))):
        left = a[i] if i < len(a) else b"<missing>"
        right = b[i] if i < len(b) else b"<missing>"
        if left != right:
            text = texts[i] if i < len(texts) else b"<none>"
            report.append("  line %d: input %r\n    host   %r\n    target %r"
                          % (i + 1, text[:200], left[:300], right[:300]))
            if len(report) == shown:
                break
    return "\n".join(report)


def compare(inputs, setting, reference, target):
    runs = []
    if setting == "layouts":
        for n, options in enumerate(LAYOUTS):
            runs.append(("layout-%d to-lire" % n, [b"--to-lire"] + options))
    else:
        for direction in (b"--to-euro", b"--to-lire"):
            runs.append(("%s %s" % (setting, direction[2:].decode()), [direction] + SETTINGS[setting]))
    failed = False
    compared = 0
    with tempfile.TemporaryDirectory(prefix="pavik-differential-") as scratch:
        if setting == "layouts":
            with open(inputs, "rb") as f:
                head = b"".join(line for _, line in zip(range(LAYOUT_LINES), f))
            inputs = os.path.join(scratch, "layout-amounts.txt")
            with open(inputs, "wb") as f:
                f.write(head)
        with open(inputs, "rb") as f:
            line_count = f.read().count(b"\n")
        for name, options in runs:
            host = run([reference.encode()] + options, inputs, scratch, "host")
            emulated = run([part.encode() for part in target] + options, inputs, scratch, "target")
            problems = []
            if host[2] != emulated[2]:
                problems.append("exit status: host %d, target %d" % (host[2], emulated[2]))
            if host[0] != emulated[0]:
                problems.append("standard output differs:\n" + first_differences(inputs, host[0], emulated[0]))
            if host[1] != emulated[1]:
                problems.append("standard error differs (its lines name the input line):\n"
                                + first_differences(inputs, host[1], emulated[1]))
            if host[0].count(b"\n") != line_count:
                problems.append("the host gave %d lines for %d inputs" % (host[0].count(b"\n"), line_count))
            compared += line_count
            if problems:
                failed = True
                print("DIFFERENT: %s\n%s" % (name, "\n".join(problems)))
            else:
                print("same: %s, %d lines, %d bytes out, %d bytes of errors, status %d"
                      % (name, line_count, len(host[0]), len(host[1]), host[2]))
            sys.stdout.flush()
    print("%d result lines compared" % compared)
    return 1 if failed else 0


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    sub = parser.add_subparsers(dest="command", required=True)
    gen = sub.add_parser("generate")
    gen.add_argument("file")
    gen.add_argument("--count", type=int, default=1_000_000)
    gen.add_argument("--seed", type=int, default=1936_27)
    cmp = sub.add_parser("compare")
    cmp.add_argument("file")
    cmp.add_argument("setting", choices=sorted(SETTINGS) + ["layouts"])
    cmp.add_argument("--reference", required=True)
    cmp.add_argument("target", nargs="+")
    args = parser.parse_args()
    if args.command == "generate":
        generate(args.file, args.count, args.seed)
        return 0
    if not os.access(args.reference, os.X_OK):
        print("no host pavik-convert at %s: build it first (cmake --build --preset dev "
              "--target pavik-convert)" % args.reference)
        return 1
    return compare(args.file, args.setting, args.reference, args.target)


if __name__ == "__main__":
    sys.exit(main())
