#!/usr/bin/env python3
"""Times the profile benchmark and, on the same workbooks, Python's loaders alone.

usage: bench/profile/compare.py PATH/TO/profile_bench

Prints the time per build of both tables (zelvo_profile) beside the time openpyxl (.xlsx) and
odfpy (.ods) take merely to load the same file, and their ratio.
"""
import json
import statistics
import subprocess
import sys
import tempfile
import time
from pathlib import Path


def best_of(load, path, runs):
    times = []
    for _ in range(runs):
        start = time.perf_counter()
        load(path)
        times.append(time.perf_counter() - start)
    return min(times) * 1000, statistics.median(times) * 1000


def main():
    if len(sys.argv) != 2:
        sys.exit(__doc__)
    bench = sys.argv[1]
    import openpyxl
    from odf.opendocument import load as odf_load

    with tempfile.TemporaryDirectory() as tmp:
        result = subprocess.run(
            [bench, "--write-workbooks", tmp, "--benchmark_format=json",
             "--benchmark_repetitions=5", "--benchmark_report_aggregates_only=true"],
            check=True, capture_output=True, text=True)
        report = json.loads(result.stdout)
        ours = {}
        for b in report["benchmarks"]:
            if b.get("aggregate_name") == "median":
                ours[b["run_name"]] = b["real_time"]  # milliseconds
        xlsx = Path(tmp) / "bench.xlsx"
        ods = Path(tmp) / "bench.ods"
        py_xlsx = best_of(lambda p: openpyxl.load_workbook(p, read_only=False, data_only=True), xlsx, 5)
        py_ods = best_of(odf_load, ods, 3)

    print(f"workbook: 1,000 variables in five sections, Language 250 x 10; "
          f"{xlsx.name}, {ods.name}")
    print(f"{'format':6} {'zelvo build (median)':>22} {'python load (best/median)':>28} {'ratio':>8}")
    for fmt, key, (best, med), lib in (("xlsx", "BM_BuildXlsx", py_xlsx, "openpyxl"),
                                       ("ods", "BM_BuildOds", py_ods, "odfpy")):
        ms = ours[key]
        goal = "ok" if ms < 30 else "OVER 30 ms"
        print(f"{fmt:6} {ms:>18.2f} ms {best:>10.1f} / {med:.1f} ms ({lib}) {best / ms:>7.1f}x  [{goal}]")


if __name__ == "__main__":
    main()
