#!/usr/bin/env python3
"""Prints the scalable heap's figures against malloc from a kx_bench JSON run.

    build/release/kx_bench --benchmark_filter='Pairs_|Window_' \
        --benchmark_repetitions=5 --benchmark_format=json > run.json
    bench/summarise.py run.json

For each pattern and thread count: nanoseconds per operation of all threads
together (1e9 / items per second) for malloc and the heap, the heap's time as
a multiple of malloc's, its throughput as a multiple of its own one-thread
throughput, and its throughput as a fraction of malloc's. With repetitions the
medians are used.
"""
import json
import re
import statistics
import sys
from collections import defaultdict


def main(path):
    with open(path) as f:
        run = json.load(f)
    samples = defaultdict(list)
    medians = {}
    for entry in run["benchmarks"]:
        match = re.match(r"BM_(\w+?)_(\w+)/real_time/threads:(\d+)", entry["run_name"])
        if not match or "items_per_second" not in entry:
            continue
        key = (match.group(1), match.group(2), int(match.group(3)))
        if entry.get("run_type") == "aggregate":
            if entry.get("aggregate_name") == "median":
                medians[key] = entry["items_per_second"]
        else:
            samples[key].append(entry["items_per_second"])
    rate = {key: statistics.median(values) for key, values in samples.items()}
    rate.update(medians)

    print(f"{'pattern':8} {'thr':>3} {'malloc ns':>10} {'heap ns':>9} {'heap/malloc time':>17}"
          f" {'heap x 1-thread':>16} {'heap/malloc thru':>17}")
    for pattern in ("Pairs", "Window"):
        heap_one = rate.get((pattern, "Unit", 1))
        for threads in (1, 2, 4, 8):
            heap = rate.get((pattern, "Unit", threads))
            malloc = rate.get((pattern, "Malloc", threads))
            if heap is None or malloc is None:
                continue
            print(f"{pattern:8} {threads:3} {1e9 / malloc:10.1f} {1e9 / heap:9.1f} {malloc / heap:17.2f}"
                  f" {heap / heap_one:16.2f} {heap / malloc:17.2f}")
    for threads in (1, 8):
        empty = rate.get(("PairsOnEmptyHeap", "Unit", threads))
        warm = rate.get(("Pairs", "Unit", threads))
        if empty is not None:
            against = f", {warm / empty:.2f} x the warm heap's time" if warm is not None else ""
            print(f"Pairs on an empty heap (every block opens a page), {threads} thread(s):"
                  f" {1e9 / empty:.1f} ns{against}")
        fresh = rate.get(("PairsOnFreshHeap", "Unit", threads))
        malloc = rate.get(("Pairs", "Malloc", threads))
        if fresh is not None and malloc is not None:
            print(f"Pairs on a fresh heap, {threads} thread(s): {1e9 / fresh:.1f} ns,"
                  f" {malloc / fresh:.2f} x malloc's time, {fresh / malloc:.2f} of malloc's throughput")


if __name__ == "__main__":
    main(sys.argv[1])
