#!/usr/bin/env python3
"""One round of the whole-process comparison, on a running virtual desktop.

  measure.py NAME SETTLE_S IDLE_S -- COMMAND...

Starts COMMAND, times exec -> its icon embedded in the tray (a new window in
trayer's panel) -> painted (that window's pixels no longer one colour), as
seen by tray_watch (built beside this script's build, passed in TRAY_WATCH),
lets it
settle, then counts CPU time and voluntary context switches over IDLE_S seconds
and reads its memory. Prints one JSON line. Memory "desktop" counts each
mapping's private pages plus its shared pages divided by the processes of this
desktop that map the same file (so other programs on the machine do not
change the figure); RSS and USS (private pages only) from the kernel as well.
"""
import json
import os
import re
import signal
import subprocess
import sys
import time

PAGE_KB = os.sysconf("SC_PAGE_SIZE") // 1024


def tray_windows():
    out = subprocess.run(["xwininfo", "-root", "-tree"], capture_output=True, text=True).stdout.splitlines()
    found, panel = [], None
    for line in out:
        if '("panel" "trayer")' in line:
            panel = len(line) - len(line.lstrip())
            continue
        if panel is not None:
            indent = len(line) - len(line.lstrip())
            if indent <= panel and line.strip():
                break
            m = re.search(r"(0x[0-9a-f]+).*?(\d+)x(\d+)\+-?\d+\+-?\d+\s+\+(-?\d+)\+(-?\d+)", line)
            if m and int(m.group(2)) >= 8 and int(m.group(3)) >= 8:
                found.append(m.group(1))
    return found


def threads_status_sum(pid, key):
    total = 0
    for task in os.listdir(f"/proc/{pid}/task"):
        try:
            with open(f"/proc/{pid}/task/{task}/status") as s:
                for line in s:
                    if line.startswith(key + ":"):
                        total += int(line.split()[1])
        except OSError:
            pass
    return total


def cpu_ns(pid):
    """CPU time of all the process's threads, in nanoseconds (the scheduler's
    own count, finer than the 10 ms ticks of /proc/PID/stat)."""
    total = 0
    for task in os.listdir(f"/proc/{pid}/task"):
        try:
            with open(f"/proc/{pid}/task/{task}/schedstat") as s:
                total += int(s.read().split()[0])
        except OSError:
            pass
    return total


def per_thread(pid):
    """{thread id: (name, CPU ns, voluntary switches)} of the process."""
    threads = {}
    for task in os.listdir(f"/proc/{pid}/task"):
        try:
            with open(f"/proc/{pid}/task/{task}/comm") as c, open(f"/proc/{pid}/task/{task}/schedstat") as sc, \
                    open(f"/proc/{pid}/task/{task}/status") as st:
                switches = [int(l.split()[1]) for l in st if l.startswith("voluntary_ctxt_switches")]
                threads[task] = (c.read().strip(), int(sc.read().split()[0]), switches[0] if switches else 0)
        except OSError:
            pass
    return threads


def print_thread_deltas(before, after):
    for task, (name, ns, switches) in sorted(after.items()):
        ns0, sw0 = before.get(task, (name, 0, 0))[1:]
        print(f"  thread {name}: {(ns - ns0) / 1e6:.2f} ms, {switches - sw0} voluntary switches over the idle time",
              file=sys.stderr)


def desktop_pids(pid):
    names = {"Xvfb", "trayer", "dunst", "dbus-daemon"}
    pids = [pid]
    for p in os.listdir("/proc"):
        if p.isdigit() and int(p) != pid:
            try:
                with open(f"/proc/{p}/comm") as c:
                    if c.read().strip() in names:
                        pids.append(int(p))
            except OSError:
                pass
    return pids


def mapped_files(pid):
    files = set()
    try:
        with open(f"/proc/{pid}/maps") as m:
            for line in m:
                parts = line.split(None, 5)
                if len(parts) == 6 and parts[5].startswith("/"):
                    files.add(parts[5].strip())
    except OSError:
        pass
    return files


def memory_kb(pid):
    sharers = {}
    for p in desktop_pids(pid):
        for f in mapped_files(p):
            sharers[f] = sharers.get(f, 0) + 1
    desktop = 0.0
    name = None
    private = shared = 0

    def close():
        nonlocal desktop
        if name is not None:
            share = private + shared / max(1, sharers.get(name, 1))
            desktop += share
            per_file[name or "[anon]"] = per_file.get(name or "[anon]", 0) + share

    per_file = {}
    with open(f"/proc/{pid}/smaps") as s:
        for line in s:
            head = line.split()
            if re.match(r"^[0-9a-f]+-[0-9a-f]+ ", line):
                close()
                name = head[5] if len(head) >= 6 else ""
                private = shared = 0
            elif head[0] in ("Private_Clean:", "Private_Dirty:"):
                private += int(head[1])
            elif head[0] in ("Shared_Clean:", "Shared_Dirty:"):
                shared += int(head[1])
        close()
    if os.environ.get("MEASURE_DETAIL"):
        for f, kb in sorted(per_file.items(), key=lambda x: -x[1])[:int(os.environ.get("MEASURE_DETAIL_LINES", "30"))]:
            print(f"  {kb:8.0f} KiB  {f}", file=sys.stderr)
    rollup = {}
    with open(f"/proc/{pid}/smaps_rollup") as s:
        for line in s:
            head = line.split()
            if head and head[0].endswith(":") and len(head) >= 2 and head[1].isdigit():
                rollup[head[0][:-1]] = int(head[1])
    return {"desktop_kb": round(desktop), "rss_kb": rollup.get("Rss", 0),
            "uss_kb": rollup.get("Private_Clean", 0) + rollup.get("Private_Dirty", 0),
            "libraries": sum(1 for f in mapped_files(pid) if ".so" in f)}


def main():
    name, settle, idle = sys.argv[1], float(sys.argv[2]), float(sys.argv[3])
    command = sys.argv[sys.argv.index("--") + 1:]
    watch = subprocess.Popen([os.environ["TRAY_WATCH"]], stdout=subprocess.PIPE, text=True)
    if watch.stdout.readline().strip() != "ready":
        sys.exit("tray_watch did not start")
    start = time.monotonic()
    proc = subprocess.Popen(command, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    embedded = painted = None
    window = None
    try:
        for line in watch.stdout:
            word = line.split()
            if word[0] == "embedded":
                embedded, window = float(word[1]) - start, word[2]
            elif word[0] == "painted":
                painted = float(word[1]) - start
        watch.wait()
        time.sleep(settle)
        threads0 = per_thread(proc.pid)
        ticks0, switches0 = cpu_ns(proc.pid), threads_status_sum(proc.pid, "voluntary_ctxt_switches")
        time.sleep(idle)
        ticks1, switches1 = cpu_ns(proc.pid), threads_status_sum(proc.pid, "voluntary_ctxt_switches")
        if os.environ.get("MEASURE_DETAIL"):
            print(f"{name}:", file=sys.stderr)
            print_thread_deltas(threads0, per_thread(proc.pid))
        result = {"name": name, "embedded_ms": embedded and round(embedded * 1000),
                  "painted_ms": painted and round(painted * 1000),
                  "cpu_ms": round((ticks1 - ticks0) / 1e6, 1),
                  "switches": switches1 - switches0}
        result.update(memory_kb(proc.pid))
        print(json.dumps(result), flush=True)
    finally:
        proc.send_signal(signal.SIGTERM)
        try:
            proc.wait(10)
        except subprocess.TimeoutExpired:
            proc.kill()
            proc.wait()
        # the tray takes a moment to drop the window
        for _ in range(100):
            if window is None or window not in tray_windows():
                break
            time.sleep(0.05)


if __name__ == "__main__":
    main()
