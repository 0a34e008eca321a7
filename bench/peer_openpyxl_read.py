#!/usr/bin/python3
"""Reads a workbook the way a Python import would: openpyxl in read-only mode,
every value of the first sheet walked. Prints the best of three read times in
seconds (interpreter start-up not included) and how far the process's peak
resident memory rose above what it was before the first read, in megabytes;
or "peer not installed"."""
import resource
import sys
import time

try:
    import openpyxl
except ImportError:
    print("peer not installed")
    sys.exit(3)


def read(path):
    workbook = openpyxl.load_workbook(path, read_only=True, data_only=True)
    cells = 0
    for row in workbook.worksheets[0].iter_rows(values_only=True):
        for value in row:
            if value is not None:
                cells += 1
    workbook.close()
    return cells


def resident_megabytes():
    with open("/proc/self/status") as status:
        for line in status:
            if line.startswith("VmRSS:"):
                return int(line.split()[1]) / 1024
    return 0.0


def main():
    path = sys.argv[1]
    before = resident_megabytes()
    best = float("inf")
    for _ in range(3):
        start = time.perf_counter()
        read(path)
        best = min(best, time.perf_counter() - start)
    peak = resource.getrusage(resource.RUSAGE_SELF).ru_maxrss / 1024
    print(f"{best:.6f} {peak - before:.1f}")


if __name__ == "__main__":
    main()
