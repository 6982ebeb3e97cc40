"""The fixed cost of a short run: builds of the tool side by side, each run a fresh process.

The cases are an empty file and a file of five includes (stdio.h stdlib.h string.h pthread.h
sys/stat.h), each as a template run and as a -PREPRO_ONLY run, beside gcc -fsyntax-only and
gcc -E on the same file, and two programs that show what no run can go below: one that only
links the toolkit's core library (the dynamic loader's share), and one that also builds the
application object.

The tools are run in turns (the first, the second, ..., then in the reverse order), so that a
change in the machine's load weighs on all of them alike. Printed for each case and tool: the
median wall time, the median CPU time (user + system) and the median count of page faults, and
each tool's wall time (and gcc's) against the first tool's.

    python3 startup.py DATA-DIRECTORY ROUNDS TOOL [TOOL...]

DATA-DIRECTORY is the QUORVODIR of the builds (its targets/host pack is used).
"""

import os
import statistics
import subprocess
import sys
import tempfile
import time

FIVE_INCLUDES = "".join(f"#include <{name}>\n"
                        for name in ("stdio.h", "stdlib.h", "string.h", "pthread.h", "sys/stat.h"))

LINKED_ONLY = "int main() { return 0; }\n"
WITH_APPLICATION = ("#include <QCoreApplication>\n"
                    "int main(int argc, char **argv) { QCoreApplication application(argc, argv); return 0; }\n")


def run(command, directory, environment):
    """One run: (wall seconds, CPU seconds, page faults)."""
    start = time.perf_counter()
    with open(os.devnull, "wb") as null:
        process = subprocess.Popen(command, cwd=directory, env=environment, stdout=null, stderr=null)
        _, _, usage = os.wait4(process.pid, 0)
    return time.perf_counter() - start, usage.ru_utime + usage.ru_stime, usage.ru_minflt + usage.ru_majflt


def build_baselines(work):
    """The two programs of the toolkit alone, or none when they cannot be built here."""
    flags = subprocess.run(["pkg-config", "--cflags", "--libs", "Qt5Core"], capture_output=True, text=True)
    if flags.returncode != 0:
        return []
    programs = []
    for name, text in (("toolkit linked", LINKED_ONLY), ("toolkit application", WITH_APPLICATION)):
        source = os.path.join(work, name.replace(" ", "_") + ".cpp")
        binary = source[:-4]
        with open(source, "w") as stream:
            stream.write(text)
        built = subprocess.run(["g++", "-O2", "-fPIC", source, "-o", binary, "-Wl,--no-as-needed"]
                               + flags.stdout.split(), capture_output=True)
        if built.returncode == 0:
            programs.append((name, [binary]))
    return programs


def main():
    data = os.path.abspath(sys.argv[1])
    rounds = int(sys.argv[2])
    tools = [os.path.abspath(tool) for tool in sys.argv[3:]]
    pack = os.path.join(data, "targets", "host")
    environment = {"PATH": os.environ["PATH"], "LANG": "C", "QUORVODIR": data,
                   "TVLTGT": pack, "TVUTPDIR": pack}
    with tempfile.TemporaryDirectory() as work:
        for name, text in (("empty.c", ""), ("five.c", FIVE_INCLUDES)):
            with open(os.path.join(work, name), "w") as stream:
                stream.write(text)
        cases = [("toolkit only", None, program) for program in build_baselines(work)]
        for file in ("empty.c", "five.c"):
            cases.append((f"{file} template", ["gcc", "-fsyntax-only", file],
                          [[tool, file, "out.ptu"] for tool in tools]))
            cases.append((f"{file} -PREPRO_ONLY", ["gcc", "-E", file, "-o", "out.gcc.i"],
                          [[tool, file, "out.i", "-PREPRO_ONLY"] for tool in tools]))
        print(f"{rounds} rounds; tools: " + ", ".join(tools))
        print(f"{'case':28s} {'command':22s} {'wall ms':>8s} {'cpu ms':>8s} {'faults':>7s} {'ratio':>6s}")
        for label, peer, commands in cases:
            if peer is None:
                name, command = commands
                entries = [(name, command)]
            else:
                entries = [(f"tool {index + 1}", command) for index, command in enumerate(commands)]
                entries.append((peer[0] + " " + peer[1], peer))
            figures = [[] for _ in entries]
            for round_number in range(rounds + 2):
                order = range(len(entries)) if round_number % 2 == 0 else reversed(range(len(entries)))
                for index in order:
                    result = run(entries[index][1], work, environment)
                    if round_number >= 2:  # the first two rounds warm the caches
                        figures[index].append(result)
            first_wall = statistics.median(f[0] for f in figures[0])
            for (name, _), runs in zip(entries, figures):
                wall = statistics.median(f[0] for f in runs)
                cpu = statistics.median(f[1] for f in runs)
                faults = statistics.median(f[2] for f in runs)
                ratio = f"{wall / first_wall:6.3f}" if peer is not None else ""
                print(f"{label:28s} {name:22s} {wall * 1e3:8.2f} {cpu * 1e3:8.2f} {faults:7.0f} {ratio:>6s}")


if __name__ == "__main__":
    main()
