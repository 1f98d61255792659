"""Data set-up from Python: a 2000 x 2000 array handed to Plot3DSimpleSurface against one NumPy
copy of the same array, in turn, for float64, float32 and int32 (best of several runs)."""
import time

import numpy as np

import vorn3d


def best(work, runs=9):
    times = []
    for _ in range(runs):
        start = time.perf_counter()
        work()
        times.append(time.perf_counter() - start)
    return min(times)


def main():
    graph = vorn3d.Graph()
    base = np.random.default_rng(1).random((2000, 2000)) * 100
    for dtype in ("float64", "float32", "int32"):
        z = base.astype(dtype)
        copy = best(lambda: z.copy())
        plot = best(lambda: graph.Plot3DSimpleSurface(z))
        print(f"python set-up {dtype} 2000x2000: NumPy copy {copy * 1e3:.1f} ms, "
              f"Plot3DSimpleSurface {plot * 1e3:.1f} ms, x_copy {plot / copy:.1f}")


if __name__ == "__main__":
    main()
