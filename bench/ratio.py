"""Runs two whole commands alternately and compares their medians of wall and CPU time.

Used by bench/ratio.sh (one comparison) and bench/run_all.sh (every comparison of the table
in bench/README.md). Each command runs through /bin/sh with the environment given; its CPU
time is the user and system time of the shell and everything it waited for.
"""

import glob
import os
import re
import shutil
import statistics
import subprocess
import sys
import time

# Outside tools run on one thread, as our program does, and read no stored statistics.
SINGLE_THREAD = {
    "GDAL_NUM_THREADS": "1",
    "MAGICK_THREAD_LIMIT": "1",
    "OMP_NUM_THREADS": "1",
    "OPENBLAS_NUM_THREADS": "1",
    "GDAL_PAM_ENABLED": "NO",
}


def run_once(command, env):
    """Wall and CPU seconds of one run of command; raises when it fails."""
    start = time.monotonic()
    proc = subprocess.Popen(["/bin/sh", "-c", command], env=env, stdout=subprocess.DEVNULL,
                            stderr=subprocess.PIPE)
    err = proc.stderr.read()
    _, status, usage = os.wait4(proc.pid, 0)
    wall = time.monotonic() - start
    proc.returncode = os.waitstatus_to_exitcode(status)
    if proc.returncode != 0:
        raise RuntimeError("failed (%d): %s\n%s" % (proc.returncode, command, err.decode(errors="replace")))
    return wall, usage.ru_utime + usage.ru_stime


def compare(ours, peer, rounds=5, env=None, log=None):
    """Runs ours and peer alternately; returns the medians and ratios as a dict."""
    rounds = max(5, int(rounds))
    e = dict(os.environ if env is None else env)
    e.update(SINGLE_THREAD)
    times = {"ours": [], "peer": []}
    for k in range(rounds):
        # Alternate which side starts, so that neither always finds the other's pages.
        order = ("ours", "peer") if k % 2 == 0 else ("peer", "ours")
        for side in order:
            times[side].append(run_once(ours if side == "ours" else peer, e))
            if log:
                w, c = times[side][-1]
                log("  round %d %-4s wall %8.3f s  cpu %8.3f s" % (k + 1, side, w, c))
    r = {}
    for side in ("ours", "peer"):
        r[side + "_wall"] = statistics.median(t[0] for t in times[side])
        r[side + "_cpu"] = statistics.median(t[1] for t in times[side])
    r["wall"] = r["ours_wall"] / r["peer_wall"]
    r["cpu"] = r["ours_cpu"] / r["peer_cpu"]
    r["rounds"] = rounds
    return r


def alone(ours, rounds=5, env=None, log=None):
    """Runs ours on its own; returns the medians of its wall and CPU time and their ratio,
    for a row without a peer whose goal is wall time against CPU time (the time it waits)."""
    rounds = max(5, int(rounds))
    e = dict(os.environ if env is None else env)
    e.update(SINGLE_THREAD)
    times = []
    for k in range(rounds):
        times.append(run_once(ours, e))
        if log:
            log("  round %d ours wall %8.3f s  cpu %8.3f s" % (k + 1, times[-1][0], times[-1][1]))
    r = {"ours_wall": statistics.median(t[0] for t in times),
         "ours_cpu": statistics.median(t[1] for t in times), "rounds": rounds}
    r["wall_cpu"] = r["ours_wall"] / r["ours_cpu"]
    return r


def per_unit(name, r):
    """For a row whose name counts what it makes ("(800 characters)"): wall and CPU time of
    one of them."""
    m = re.search(r"\((\d+) (\w+?)s\)", name)
    if not m:
        return ""
    n = int(m.group(1))
    return "; per %s: wall %.1f ms, cpu %.1f ms" % (m.group(2), 1000 * r["ours_wall"] / n,
                                                    1000 * r["ours_cpu"] / n)


def report(r):
    return ("ours: wall %.3f s, cpu %.3f s; peer: wall %.3f s, cpu %.3f s (medians of %d rounds)\n"
            "ratio ours/peer: wall %.2f, cpu %.2f" %
            (r["ours_wall"], r["ours_cpu"], r["peer_wall"], r["peer_cpu"], r["rounds"], r["wall"], r["cpu"]))


def table(readme, section="Comparisons"):
    """Rows of the table under the heading section: (name, ours, peer, data, goal)."""
    rows = []
    inside = False
    for line in open(readme, encoding="utf-8"):
        if line.startswith("## "):
            inside = line.strip() == "## " + section
            continue
        if not inside or not line.startswith("|"):
            continue
        cells = [c.strip() for c in line.strip().strip("|").split("|")]
        if len(cells) != 5 or cells[0] in ("comparison", "") or set(cells[0]) <= set("-: "):
            continue
        rows.append(tuple(c.strip("`") if i in (1, 2) else c for i, c in enumerate(cells)))
    return rows


def goal_value(goal):
    m = re.search(r"([0-9.]+)", goal)
    return float(m.group(1)) if m else None


def remove_results(work):
    """Removes what a row wrote (out-*, out.*, peer-*) so that the rows' results, a few
    hundred MB to 2 GB each, do not pile up in the work folder and fill the disk."""
    if not work:
        return
    for path in glob.glob(os.path.join(work, "out-*")) + glob.glob(os.path.join(work, "out.*")) + \
            glob.glob(os.path.join(work, "peer-*")) + glob.glob(os.path.join(work, "peer.*")):
        if os.path.isdir(path) and not os.path.islink(path):
            shutil.rmtree(path, ignore_errors=True)
        else:
            try:
                os.remove(path)
            except OSError:
                pass


def main(argv):
    if argv[1] == "pair":
        ours, peer = argv[2], argv[3]
        rounds = int(argv[4]) if len(argv) > 4 else 5
        print(report(compare(ours, peer, rounds, log=lambda s: print(s, file=sys.stderr))))
        return 0
    # all README ROUNDS [FILTER [SECTION]]
    readme, rounds = argv[2], int(argv[3])
    only = argv[4] if len(argv) > 4 else ""
    section = argv[5] if len(argv) > 5 else "Comparisons"
    missed = 0
    for name, ours, peer, data, goal in table(readme, section):
        if only and only.lower() not in name.lower():
            continue
        lone = peer.strip().lower() == "none"
        try:
            r = alone(ours, rounds) if lone else compare(ours, peer, rounds)
        except RuntimeError as e:
            print("%s: FAILED %s" % (name, e), flush=True)
            missed += 1
            continue
        finally:
            remove_results(os.environ.get("W", ""))
        g = goal_value(goal)
        if lone:
            # The goal bounds the wall time by a multiple of the CPU time: the waiting.
            met = g is None or r["wall_cpu"] <= g
            missed += not met
            verdict = "ratio only" if g is None else "met" if met else "missed"
            print("%-44s wall/cpu %5.2f  goal %-6s %s   (ours %.2f/%.2f s%s)" %
                  (name, r["wall_cpu"], goal, verdict, r["ours_wall"], r["ours_cpu"], per_unit(name, r)),
                  flush=True)
            continue
        # A row without a number as its goal is there for its ratios only.
        met = g is None or (r["wall"] <= g and r["cpu"] <= g)
        missed += not met
        verdict = "ratio only" if g is None else "met" if met else "missed"
        print("%-44s wall %5.2f  cpu %5.2f  goal %-6s %s   (ours %.2f/%.2f s, peer %.2f/%.2f s)" %
              (name, r["wall"], r["cpu"], goal, verdict, r["ours_wall"], r["ours_cpu"],
               r["peer_wall"], r["peer_cpu"]), flush=True)
    return 1 if missed else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
