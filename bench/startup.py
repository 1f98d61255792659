"""Start-up of a one-shot render: `vorn3d render` of a 100 x 100 CSV surface to a 640 x 480 PNG
against gnuplot (pngcairo, pm3d) drawing the same surface, run in turn so that both see the
same load; median wall times of the whole processes, and each run against the one beside it."""
import math
import os
import statistics
import subprocess
import sys
import tempfile
import time


def write_data(folder):
    csv = os.path.join(folder, "z100.csv")
    dat = os.path.join(folder, "z100.dat")
    rows = [[0.5 + 0.4 * math.sin(i * 0.12) * math.cos(j * 0.18) for j in range(100)]
            for i in range(100)]
    with open(csv, "w", encoding="ascii") as out:
        for row in rows:
            out.write(",".join(f"{v:.6f}" for v in row) + "\n")
    with open(dat, "w", encoding="ascii") as out:
        for i, row in enumerate(rows):
            for j, v in enumerate(row):
                out.write(f"{i} {j} {v:.6f}\n")
            out.write("\n")
    script = os.path.join(folder, "plot.gp")
    with open(script, "w", encoding="ascii") as out:
        out.write("set terminal pngcairo size 640,480\n"
                  f"set output '{os.path.join(folder, 'gnuplot.png')}'\n"
                  "set pm3d\nunset surface\nset view 60,30\n"
                  f"splot '{dat}' with pm3d notitle\n")
    return csv, script


def main():
    vorn3d = sys.argv[1]
    runs = int(sys.argv[2]) if len(sys.argv) > 2 else 20
    with tempfile.TemporaryDirectory() as folder:
        csv, script = write_data(folder)
        commands = {
            "vorn3d": [vorn3d, "render", "--simple", csv, "--size", "640x480", "-o",
                       os.path.join(folder, "vorn3d.png")],
            "gnuplot": ["gnuplot", script],
        }
        times = {name: [] for name in commands}
        for _ in range(runs):
            for name, command in commands.items():
                start = time.perf_counter()
                subprocess.run(command, check=True, stdout=subprocess.DEVNULL)
                times[name].append(time.perf_counter() - start)
    median = {name: statistics.median(t) * 1e3 for name, t in times.items()}
    # Each run of vorn3d against the gnuplot run beside it, which saw the same load.
    pairs = [v / g for v, g in zip(times["vorn3d"], times["gnuplot"])]
    faster = sum(ratio <= 1 for ratio in pairs)
    print(f"start-up 100x100 CSV to PNG: vorn3d render {median['vorn3d']:.0f} ms, "
          f"gnuplot {median['gnuplot']:.0f} ms, x_gnuplot {median['vorn3d'] / median['gnuplot']:.2f} "
          f"(run by run: median {statistics.median(pairs):.2f}, vorn3d at or below gnuplot in "
          f"{faster} of {runs})")


if __name__ == "__main__":
    main()
