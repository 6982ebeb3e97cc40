"""Times the tool beside gcc on C files, each command in a fresh process.

Reads lines LIBRARY|DIRECTORY|FILE|INCLUDE DIRECTORIES|MACROS on the standard input (what
corpus_files of bench/realworld/corpus.sh prints) and runs, in each round, for every file:
    template   the tool writing a template          syntax   gcc -fsyntax-only
    prepro     the tool with -PREPRO_ONLY           gcc-E    gcc -E
with the same include directories and macros on both sides. Wall time, CPU time (user + system)
and peak resident memory come from the kernel's figures for the process and the children it
waited for (wait4). Each figure of a file is the median of its rounds; a file's ratio is its
median against gcc's median. Printed per library and over all files: the median and the largest
ratio, and the files whose peak memory is above gcc's.

    python3 measure_files.py TOOL DATA-DIRECTORY WORK-DIRECTORY ROUNDS [LABEL] < files
"""

import os
import statistics
import subprocess
import sys
import time

KINDS = ("template", "syntax", "prepro", "gcc-E")
PAIRS = (("template", "syntax"), ("prepro", "gcc-E"))


def measure(command, directory, environment, outputs):
    """One run: (wall seconds, CPU seconds, peak resident KB, exit status). The outputs of the
    previous run go first: the tool would keep a copy of a file it replaces."""
    for output in outputs:
        for path in (output, output + "_bck"):
            if os.path.exists(path):
                os.remove(path)
    start = time.perf_counter()
    with open(os.devnull, "wb") as null:
        process = subprocess.Popen(command, cwd=directory, env=environment, stdout=null, stderr=null)
        _, status, usage = os.wait4(process.pid, 0)
    wall = time.perf_counter() - start
    return wall, usage.ru_utime + usage.ru_stime, usage.ru_maxrss, os.waitstatus_to_exitcode(status)


def commands(tool, work, directory, file, includes, macros):
    incl = ",".join(includes)
    defs = ",".join(macros)
    options = ([f"-INCL={incl}"] if incl else []) + ([f"-DEFINE={defs}"] if defs else [])
    gcc = [f"-I{include}" for include in includes] + [f"-D{macro}" for macro in macros]
    return {
        "template": [tool, file, os.path.join(work, "out.ptu")] + options,
        "syntax": ["gcc", "-fsyntax-only"] + gcc + [file],
        "prepro": [tool, file, os.path.join(work, "out.i"), "-PREPRO_ONLY"] + options,
        "gcc-E": ["gcc", "-E"] + gcc + [file, "-o", os.path.join(work, "out.gcc.i")],
    }


def main():
    tool, data, work = (os.path.abspath(argument) for argument in sys.argv[1:4])
    rounds = int(sys.argv[4])
    label = sys.argv[5] if len(sys.argv) > 5 else "all files"
    os.makedirs(work, exist_ok=True)
    outputs = [os.path.join(work, name) for name in ("out.ptu", "out.i", "out.gcc.i")]
    pack = os.path.join(data, "targets", "host")
    environment = {"PATH": os.environ["PATH"], "LANG": "C", "QUORVODIR": data,
                   "TVLTGT": pack, "TVUTPDIR": pack}
    files = []
    for line in sys.stdin:
        fields = line.rstrip("\n").split("|")
        if len(fields) != 5:
            continue
        library, directory, file, includes, macros = fields
        files.append((library, directory, file, includes.split(),
                      [] if macros == "-" else macros.split()))

    # runs[index][kind] = list of (wall, cpu, peak, status); every round takes every file once, so
    # a slow spell of the machine weighs on all of them alike.
    runs = [{kind: [] for kind in KINDS} for _ in files]
    for _ in range(rounds):
        for index, (library, directory, file, includes, macros) in enumerate(files):
            for kind, command in commands(tool, work, directory, file, includes, macros).items():
                runs[index][kind].append(measure(command, directory, environment, outputs))

    def median(index, kind, field):
        return statistics.median(run[field] for run in runs[index][kind])

    rows = {}
    for index, (library, _, file, _, _) in enumerate(files):
        row = {"library": library, "file": file}
        for ours, peer in PAIRS:
            for name, field in (("wall", 0), ("cpu", 1)):
                peer_time = median(index, peer, field)
                row[f"{ours}-{name}"] = median(index, ours, field) / peer_time if peer_time > 0 else 0
        row["peak"] = max(median(index, "template", 2), median(index, "prepro", 2))
        row["gcc-peak"] = median(index, "syntax", 2)
        row["failed"] = any(run[3] != 0 for run in runs[index]["syntax"])
        row["template-time"] = median(index, "template", 0)
        row["syntax-time"] = median(index, "syntax", 0)
        rows.setdefault(library, []).append(row)

    def summary(name, group):
        def figures(key):
            values = [row[key] for row in group]
            return f"{statistics.median(values):5.2f} {max(values):5.2f}"
        above = sum(1 for row in group if row["peak"] > row["gcc-peak"])
        over = sum(1 for row in group if row["template-wall"] > 1.0)
        peaks = [row["peak"] / row["gcc-peak"] for row in group if row["gcc-peak"] > 0]
        print(f"{name:<18} {len(group):5d}   {figures('template-wall')}  {figures('template-cpu')}   "
              f"{figures('prepro-wall')}  {figures('prepro-cpu')}   "
              f"{statistics.median(peaks):5.2f} {max(peaks):5.2f}   {over:4d} {above:4d}   "
              f"{statistics.median(r['template-time'] for r in group) * 1000:6.1f} "
              f"{statistics.median(r['syntax-time'] for r in group) * 1000:6.1f}")

    print(f"{rounds} rounds, medians per file; ratios are ours against gcc on the same file with the same flags")
    print(f"{'':<18} {'':>5}   {'template/-fsyntax-only':^25}   {'-PREPRO_ONLY/gcc -E':^25}   "
          f"{'peak/gcc':^11}   {'files':^9}   {'median ms':^13}")
    print(f"{'library':<18} {'files':>5}   {'wall med   max':<11}  {'cpu med   max':<11}   "
          f"{'wall med   max':<11}  {'cpu med   max':<11}   {'med   max':<11}   {'>1.0 >mem':<9}   "
          f"{'ours    gcc':<13}")
    everything = []
    for library, group in rows.items():
        summary(library, group)
        everything += group
    if len(rows) > 1:
        summary(label, everything)
    failed = [f"{row['library']}/{row['file']}" for row in everything if row["failed"]]
    if failed:
        print("gcc failed on:", " ".join(failed))
    worst = sorted(everything, key=lambda row: row["template-wall"], reverse=True)[:5]
    print("slowest against gcc (template wall):",
          ", ".join(f"{row['library']}/{row['file']} {row['template-wall']:.2f}" for row in worst))


if __name__ == "__main__":
    main()
