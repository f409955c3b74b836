#!/usr/bin/python3
"""Quillbox against the floor on an XEmbed tray host: fails when it got slower or bigger.

    bench/tray_guard.py [-n RUNS] [-m CLICKS] [--launch 2.5] [--clicks 1.5] [--pss 1.6] QUILLBOX FLOOR

Starts Xvfb and trayer, then each program in turn (a warm-up of each first, not
counted; then RUNS of each, interleaved), each time from a folder of its own
that keeps Quillbox.ini between runs. Figures: launch -> icon reparented into
the tray; PSS a second later; button press on the icon -> the menu mapped (the
first click, and the later ones, Escape between them). The machine is shared
and noisy, so only the ratios of medians of one run count, and the bounds on
them sit well above what Quillbox does today (launch about 1.6 times the
floor's, PSS 1.3, later clicks 1.0). A time counts as over its bound only when
it is also more than --slack-ms over: at a few milliseconds, the scheduler
alone doubles a figure. Over a bound, the whole comparison is measured once
more before the guard fails (exit status 1). Needs Debian's python3-xlib and
python3-dbus, xvfb and trayer; run with /usr/bin/python3.
"""
import argparse
import os
import random
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

# Nothing of the source tree is written to by a test: no __pycache__ beside sni_clicks.py.
sys.dont_write_bytecode = True
from Xlib import X, XK, display as xdisplay, error as xerror
from Xlib.ext import xtest

from sni_clicks import next_menu_map, next_unmap, pss_kib, wait_for

FIGURES = ("launch -> icon embedded (ms)", "PSS (MiB)", "first click -> menu (ms)", "later click -> menu (ms)")
TRAYER = ["trayer", "--edge", "top", "--align", "right", "--widthtype", "request", "--height", "32",
          "--SetDockType", "true", "--SetPartialStrut", "false", "--transparent", "false"]


class Tray:
    """Xvfb with trayer on it; the root window reports every top-level's
    reparenting (an icon embedded) and mapping (a menu opened)."""

    def __init__(self):
        self.server, self.name, self.x = _start_server()
        self.host = subprocess.Popen(TRAYER, env=dict(os.environ, DISPLAY=self.name), stdout=subprocess.DEVNULL,
                                     stderr=subprocess.DEVNULL)
        selection = self.x.intern_atom("_NET_SYSTEM_TRAY_S0")
        if not wait_for(lambda: self.x.get_selection_owner(selection) != X.NONE, 10):
            self.close()
            raise SystemExit("tray_guard: trayer did not start")
        self.root = self.x.screen().root
        self.root.change_attributes(event_mask=X.SubstructureNotifyMask)
        self.pid_atom = self.x.intern_atom("_NET_WM_PID")
        self.x.sync()

    def drain(self):
        while self.x.pending_events():
            self.x.next_event()

    def embedded_icon(self, pid, timeout):
        """The window of the process reparented into the tray, and when."""
        end = time.monotonic() + timeout
        while time.monotonic() < end:
            while self.x.pending_events():
                event = self.x.next_event()
                if event.type == X.ReparentNotify and event.parent.id != self.root.id and self._owner(event.window) == pid:
                    return event.window, time.monotonic()
            time.sleep(0.0005)
        return None, None

    def _owner(self, window):
        try:
            value = window.get_full_property(self.pid_atom, X.AnyPropertyType)
            return int(value.value[0]) if value else None
        except xerror.XError:
            return None

    def move_to(self, window):
        place = self.root.translate_coords(window, 0, 0)
        size = window.get_geometry()
        xtest.fake_input(self.x, X.MotionNotify, x=place.x + size.width // 2, y=place.y + size.height // 2)
        self.x.sync()

    def move_away(self):
        xtest.fake_input(self.x, X.MotionNotify, x=2, y=700)
        self.x.sync()

    def click(self):
        xtest.fake_input(self.x, X.ButtonPress, 1)
        xtest.fake_input(self.x, X.ButtonRelease, 1)
        self.x.sync()

    def escape(self):
        key = self.x.keysym_to_keycode(XK.string_to_keysym("Escape"))
        xtest.fake_input(self.x, X.KeyPress, key)
        xtest.fake_input(self.x, X.KeyRelease, key)
        self.x.sync()

    def close(self):
        for process in (self.host, self.server):
            process.terminate()
            process.wait()


def run_once(tray, program, folder, clicks):
    tray.move_away()
    tray.drain()
    env = dict(os.environ, HOME=folder, DISPLAY=tray.name, QT_QPA_PLATFORM="xcb", XDG_RUNTIME_DIR=folder,
               XDG_CONFIG_HOME=os.path.join(folder, "config"),
               # No session bus, so no StatusNotifierItem host: the icon goes to trayer.
               DBUS_SESSION_BUS_ADDRESS="unix:path=" + os.path.join(folder, "no-bus"))
    env.pop("WAYLAND_DISPLAY", None)
    log = open(os.path.join(folder, "program.log"), "w")
    started = time.monotonic()
    process = subprocess.Popen([program], cwd=folder, env=env, stdout=log, stderr=log)
    try:
        icon, embedded = tray.embedded_icon(process.pid, 20)
        if icon is None:
            raise SystemExit("tray_guard: %s put no icon into the tray: %s" % (program, open(log.name).read()))
        # PSS once start-up's last work is done, a second on.
        wait_for(lambda: process.poll() is not None, 1)
        if process.poll() is not None:
            raise SystemExit("tray_guard: %s ended: %s" % (program, open(log.name).read()))
        pss = pss_kib(process.pid)
        opened = []
        for _ in range(clicks):
            tray.move_to(icon)
            tray.drain()
            clicked = time.monotonic()
            tray.click()
            mapped = next_menu_map(tray.x, 5)
            opened.append((mapped - clicked) * 1000 if mapped else float("nan"))
            tray.escape()
            next_unmap(tray.x, 5)
            tray.move_away()
            time.sleep(0.2)
        return (embedded - started) * 1000, pss / 1024, opened
    finally:
        process.terminate()
        process.wait()
        log.close()


def compare(tray, programs, folders, args):
    """Medians of each figure for each program over RUNS interleaved runs."""
    runs = [[], []]
    for _ in range(args.n):
        for index, program in enumerate(programs):
            runs[index].append(run_once(tray, program, folders[index], args.m))

    def medians(of):
        return (statistics.median(r[0] for r in of), statistics.median(r[1] for r in of),
                statistics.median(r[2][0] for r in of), statistics.median(v for r in of for v in r[2][1:]))
    return medians(runs[0]), medians(runs[1])


def judge(quillbox, floor, bounds, slack_ms):
    """Prints the table; returns the figures over their bound."""
    over = []
    print("%-30s %10s %10s %8s %8s" % ("", "quillbox", "floor", "ratio", "bound"))
    for name, value, base, bound in zip(FIGURES, quillbox, floor, bounds):
        ratio = value / base
        print("%-30s %10.2f %10.2f %8.2f %8s" % (name, value, base, ratio, "%.2f" % bound if bound else "-"))
        slack = slack_ms if name.endswith("(ms)") else 0
        if bound and not value <= bound * base + slack:
            over.append(name)
    sys.stdout.flush()
    return over


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("-n", type=int, default=5, help="counted runs per program")
    parser.add_argument("-m", type=int, default=4, help="clicks per run")
    parser.add_argument("--launch", type=float, default=2.5, help="bound on the launch ratio")
    parser.add_argument("--clicks", type=float, default=1.5, help="bound on the later clicks' ratio")
    parser.add_argument("--pss", type=float, default=1.6, help="bound on the PSS ratio")
    parser.add_argument("--slack-ms", type=float, default=10, help="how far a time may pass its bound")
    parser.add_argument("quillbox")
    parser.add_argument("floor")
    args = parser.parse_args()
    # The first click builds what later ones reuse, on a machine of any load:
    # it is shown, but has no bound.
    bounds = (args.launch, args.pss, None, args.clicks)

    tray = Tray()
    work = tempfile.mkdtemp(prefix="tray_guard-")
    try:
        folders, programs = [], []
        for index, program in enumerate((args.quillbox, args.floor)):
            folder = os.path.join(work, str(index))
            os.makedirs(folder)
            programs.append(shutil.copy(program, folder))
            folders.append(folder)
        for index, program in enumerate(programs):
            run_once(tray, program, folders[index], 1)
        over = judge(*compare(tray, programs, folders, args), bounds, args.slack_ms)
        if over:
            print("over the bound: %s; measuring once more" % ", ".join(over))
            over = judge(*compare(tray, programs, folders, args), bounds, args.slack_ms)
    finally:
        tray.close()
        shutil.rmtree(work, ignore_errors=True)
    if over:
        print("tray_guard: Quillbox is over the bound again: %s" % ", ".join(over))
        return 1
    return 0


def _open(name):
    try:
        return xdisplay.Display(name)
    except Exception:
        return None


def _start_server():
    """Xvfb on a display of its own. Test sandboxes with a /tmp of their own
    hold displays this /tmp does not show, so a server that cannot be
    reached gives way to one on another number."""
    for number in random.sample(range(100, 1000), 20):
        if os.path.exists("/tmp/.X%d-lock" % number):
            continue
        name = ":%d" % number
        server = subprocess.Popen(["Xvfb", name, "-screen", "0", "1024x768x24", "-nolisten", "tcp"],
                                  stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        x = wait_for(lambda: server.poll() is None and _open(name), 10)
        if x:
            return server, name, x
        server.terminate()
        server.wait()
    raise SystemExit("tray_guard: no X server started")


if __name__ == "__main__":
    sys.exit(main())
