#!/usr/bin/env python3
"""Two games on one data folder: pairs of autoplayed headless runs started a moment apart on the same folder,
again and again, the progress carried from pair to pair.

    tools/prefs_two_games.py build/skillet-sprint [--pairs 60] [--levels 3] [--workers 3] [--seed 1]

Counted: pairs, stores moved aside (a .damaged-N copy appeared), second games refused (exit 1 saying the folder is
in use). Exit 1 when a store was moved aside.
"""
import argparse
import os
import random
import shutil
import subprocess
import sys
import tempfile
import threading
import time


def damaged_copies(data):
    try:
        return sum(1 for n in os.listdir(data) if ".damaged-" in n and not n.endswith(("-wal", "-shm", "-journal")))
    except FileNotFoundError:
        return 0


def worker(binary, pairs, levels, rng, totals, lock, base):
    data = os.path.join(base, "data")
    os.makedirs(data, exist_ok=True)
    for _ in range(pairs):
        before = damaged_copies(data)
        cmd = [binary, "run", "--data-dir", data, "--autoplay", "--levels", str(levels)]
        first = subprocess.Popen(cmd, stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True)
        time.sleep(rng.uniform(0.0, 1.5))
        second = subprocess.Popen(cmd, stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True)
        first.communicate()
        _, err2 = second.communicate()
        with lock:
            totals["pairs"] += 1
            if damaged_copies(data) > before:
                totals["stores moved aside"] += 1
            if second.returncode == 1 and "in use" in err2:
                totals["second games refused"] += 1


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("binary")
    ap.add_argument("--pairs", type=int, default=60)
    ap.add_argument("--levels", type=int, default=3)
    ap.add_argument("--workers", type=int, default=3)
    ap.add_argument("--seed", type=int, default=1)
    a = ap.parse_args()
    totals = {"pairs": 0, "stores moved aside": 0, "second games refused": 0}
    lock = threading.Lock()
    root = tempfile.mkdtemp(prefix="skillet-two-games-")
    per = [a.pairs // a.workers + (1 if i < a.pairs % a.workers else 0) for i in range(a.workers)]
    threads = []
    for i in range(a.workers):
        base = os.path.join(root, "w%d" % i)
        os.makedirs(base)
        t = threading.Thread(target=worker, args=(a.binary, per[i], a.levels, random.Random(a.seed * 1000 + i),
                                                  totals, lock, base))
        t.start()
        threads.append(t)
    for t in threads:
        t.join()
    shutil.rmtree(root, ignore_errors=True)
    for k, v in totals.items():
        print("%-28s %d" % (k, v))
    return 1 if totals["stores moved aside"] else 0


if __name__ == "__main__":
    sys.exit(main())
