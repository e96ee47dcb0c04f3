#!/usr/bin/env python3
"""Kill loop: the real game, headless and autoplayed, killed with SIGKILL at random moments, again and again.

After every kill the store is read back with `skillet-sprint prefs` and held against what the killed run had
reported done: levels completed (its --levels lines on standard output) and upgrades bought (the custom events
in the data folder's analytics.jsonl, written and flushed as they happen). Every tenth round starts from an
empty data folder and is killed within its first 300 ms, as a first launch may be.

    tools/prefs_kill_loop.py build/skillet-sprint [--kills 500] [--workers 4] [--seed 1]

Counted per kill: an unreadable or damaged store, a store moved aside by the next launch, a completed level
lost, a purchase lost. Exit 1 when any of them is not 0.
"""
import argparse
import json
import os
import random
import shutil
import signal
import subprocess
import sys
import tempfile
import threading
import time

GRACE_S = 0.05  # what counts as done is what was reported at least this long before the kill


def prefs(binary, data):
    p = subprocess.run([binary, "prefs", "--data-dir", data], capture_output=True, text=True)
    if p.returncode != 0:
        return None, (p.stderr or p.stdout).strip()
    return json.loads(p.stdout), ""


def purchases(data):
    n = 0
    try:
        with open(os.path.join(data, "analytics.jsonl")) as f:
            for line in f:
                line = line.strip()
                if not line:
                    continue
                try:
                    e = json.loads(line)
                except ValueError:
                    continue  # a line cut by the kill
                if e.get("event") == "custom" and str(e.get("name", "")).endswith("_upgrade"):
                    n += 1
    except FileNotFoundError:
        pass
    return n


class Totals:
    def __init__(self):
        self.lock = threading.Lock()
        self.c = {"kills": 0, "first-launch kills": 0, "store unreadable or damaged": 0,
                  "store moved aside at the next launch": 0, "levels completed": 0, "completed levels lost": 0,
                  "purchases": 0, "purchases lost": 0}
        self.examples = []

    def add(self, key, n=1, example=None):
        with self.lock:
            self.c[key] += n
            if example and len(self.examples) < 10:
                self.examples.append(example)


def damaged_copies(data):
    try:
        return sum(1 for n in os.listdir(data) if ".damaged-" in n and not n.endswith(("-wal", "-shm", "-journal")))
    except FileNotFoundError:
        return 0


def worker(binary, kills, rng, totals, base):
    data = os.path.join(base, "data")
    done_levels = 0     # levels the store must hold as completed (CURRENT_LEVEL - 1)
    done_purchases = 0  # purchases the store must hold
    seen_purchases = 0
    for k in range(kills):
        first = k % 10 == 0
        if first:
            shutil.rmtree(data, ignore_errors=True)
            done_levels = done_purchases = seen_purchases = 0
        os.makedirs(data, exist_ok=True)
        copies = damaged_copies(data)
        delay = rng.uniform(0.0, 0.3) if first else rng.uniform(0.05, 3.0)
        proc = subprocess.Popen([binary, "run", "--data-dir", data, "--autoplay", "--levels", "100000"],
                                stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True)
        reports = []  # (time seen, level)

        def read_out():
            for line in proc.stdout:
                try:
                    reports.append((time.monotonic(), json.loads(line)["level"]))
                except (ValueError, KeyError):
                    pass

        reader = threading.Thread(target=read_out)
        reader.start()
        time.sleep(delay)
        purchases_before_grace = purchases(data)
        time.sleep(GRACE_S)
        kill_at = time.monotonic()
        proc.send_signal(signal.SIGKILL)
        proc.wait()
        reader.join()
        totals.add("kills")
        if first:
            totals.add("first-launch kills")
        if damaged_copies(data) > copies:
            totals.add("store moved aside at the next launch", example="round %d: the launch moved the store aside" % k)
        reported = [lvl for (t, lvl) in reports if t <= kill_at - GRACE_S]
        if reported:
            done_levels = max(done_levels, max(reported))
        totals.add("levels completed", len(reports))
        now_purchases = purchases(data)
        totals.add("purchases", max(0, now_purchases - seen_purchases))
        seen_purchases = now_purchases
        done_purchases = max(done_purchases, purchases_before_grace)

        copies = damaged_copies(data)
        stored, problem = prefs(binary, data)
        if stored is None or damaged_copies(data) > copies:
            totals.add("store unreadable or damaged", example="round %d: %s" % (k, problem or "prefs moved it aside"))
            shutil.rmtree(data, ignore_errors=True)  # start again from nothing so that the loop goes on measuring
            done_levels = done_purchases = seen_purchases = 0
            continue
        if stored.get("CURRENT_LEVEL", 1) - 1 < done_levels:
            totals.add("completed levels lost", example="level %d reported, CURRENT_LEVEL %d" %
                       (done_levels, stored.get("CURRENT_LEVEL", 1)))
            done_levels = stored.get("CURRENT_LEVEL", 1) - 1  # count each loss once
        bought = max(0, stored.get("incomeUpgradeLevel", 1) - 1) + max(0, stored.get("bonusUpgradeLevel", 1) - 1)
        if bought < done_purchases:
            totals.add("purchases lost", done_purchases - bought,
                       example="%d purchases in analytics, upgrade levels hold %d" % (done_purchases, bought))
            done_purchases = bought


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("binary")
    ap.add_argument("--kills", type=int, default=500)
    ap.add_argument("--workers", type=int, default=4)
    ap.add_argument("--seed", type=int, default=1)
    a = ap.parse_args()
    totals = Totals()
    root = tempfile.mkdtemp(prefix="skillet-kill-loop-")
    threads = []
    per = [a.kills // a.workers + (1 if i < a.kills % a.workers else 0) for i in range(a.workers)]
    for i in range(a.workers):
        base = os.path.join(root, "w%d" % i)
        os.makedirs(base)
        t = threading.Thread(target=worker, args=(a.binary, per[i], random.Random(a.seed * 1000 + i), totals, base))
        t.start()
        threads.append(t)
    for t in threads:
        t.join()
    shutil.rmtree(root, ignore_errors=True)
    for k, v in totals.c.items():
        print("%-40s %d" % (k, v))
    for e in totals.examples:
        print("  e.g. " + e)
    bad = totals.c["store unreadable or damaged"] + totals.c["store moved aside at the next launch"] + \
        totals.c["completed levels lost"] + totals.c["purchases lost"]
    return 1 if bad else 0


if __name__ == "__main__":
    sys.exit(main())
