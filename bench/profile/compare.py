#!/usr/bin/env python3
"""Times the profile benchmark and, on the same workbooks, Python's loaders alone.

usage: bench/profile/compare.py PATH/TO/profile_bench

Prints the time per build of both tables (zelvo_profile) beside the time openpyxl (.xlsx) and
odfpy (.ods) take merely to load the same file, and their ratio.
"""
import json
import os
import statistics
import subprocess
import sys
import tempfile
import time
from pathlib import Path


def timed(load, path, runs):
    """Median wall and processor time of `runs` loads, in milliseconds."""
    wall, cpu = [], []
    for _ in range(runs):
        w, c = time.perf_counter(), time.process_time()
        load(path)
        wall.append(time.perf_counter() - w)
        cpu.append(time.process_time() - c)
    return statistics.median(wall) * 1000, statistics.median(cpu) * 1000


def main():
    if len(sys.argv) != 2:
        sys.exit(__doc__)
    bench = sys.argv[1]
    try:
        import openpyxl
        from odf.opendocument import load as odf_load
    except ImportError:
        # Debian's python3-openpyxl and python3-odf belong to the system interpreter, which
        # another python3 on PATH may hide.
        system = "/usr/bin/python3"
        if Path(system).exists() and Path(sys.executable).resolve() != Path(system).resolve():
            os.execv(system, [system, *sys.argv])
        raise

    with tempfile.TemporaryDirectory() as tmp:
        result = subprocess.run(
            [bench, "--write-workbooks", tmp, "--benchmark_format=json",
             "--benchmark_repetitions=5", "--benchmark_report_aggregates_only=true"],
            check=True, capture_output=True, text=True)
        report = json.loads(result.stdout)
        ours = {}
        for b in report["benchmarks"]:
            if b.get("aggregate_name") == "median":
                ours[b["run_name"]] = (b["real_time"], b["cpu_time"])  # milliseconds
        xlsx = Path(tmp) / "bench.xlsx"
        ods = Path(tmp) / "bench.ods"
        py_xlsx = timed(lambda p: openpyxl.load_workbook(p, data_only=True), xlsx, 5)
        py_ods = timed(odf_load, ods, 3)

    print("workbook: 1,000 variables in five sections, Language 250 x 10 (medians; the machine's "
          f"load average: {os.getloadavg()[0]:.1f})")
    print(f"{'format':6} {'zelvo: both tables':>24} {'python: load only':>30} {'ratio wall/cpu':>16}")
    for fmt, key, (pw, pc), lib in (("xlsx", "BM_BuildXlsx", py_xlsx, "openpyxl"),
                                    ("ods", "BM_BuildOds", py_ods, "odfpy")):
        zw, zc = ours[key]
        goal = ("under 30 ms" if zw < 30 else
                "under 30 ms of processor time; wall time stretched by the load" if zc < 30 else
                "OVER 30 ms")
        print(f"{fmt:6} {zw:7.1f} ms wall {zc:6.1f} ms cpu"
              f" {pw:8.1f} ms wall {pc:8.1f} ms cpu ({lib})"
              f" {pw / zw:6.0f}x / {pc / zc:.0f}x  [{goal}]")


if __name__ == "__main__":
    main()
