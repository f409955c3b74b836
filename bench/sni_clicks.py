#!/usr/bin/python3
"""Two tray programs on a StatusNotifierItem host, interleaved in one X session.

    bench/sni_clicks.py [-n RUNS] [-m CLICKS] [--prep-a SH] -- 'CMD_A' 'CMD_B'

Per run, each program starts in a fresh HOME with a fresh private D-Bus session
bus, a watcher (status-notifier-watcher) and a registered host on it. Figures:
launch -> item registered with the watcher; PSS 3 s later; Activate(x, y) ->
MapNotify of the program's menu (first click, and the median of the later
ones), Escape between clicks. Only the ratios of one run count: the machine is
shared. Needs Debian's python3-xlib, python3-dbus, xvfb, dbus-daemon and
haskell-status-notifier-item-utils; run with /usr/bin/python3.
"""
import argparse
import os
import shlex
import statistics
import subprocess
import tempfile
import time

import dbus
from Xlib import X, XK, display as xdisplay
from Xlib.ext import xtest

WATCHER = "org.kde.StatusNotifierWatcher"
BUS_CONFIG = """<!DOCTYPE busconfig PUBLIC "-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN"
 "http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd">
<busconfig><type>session</type><listen>unix:dir={dir}</listen><auth>EXTERNAL</auth>
<policy context="default"><allow send_destination="*" eavesdrop="true"/><allow eavesdrop="true"/>
<allow own="*"/></policy></busconfig>
"""


def wait_for(condition, timeout):
    end = time.monotonic() + timeout
    while time.monotonic() < end:
        value = condition()
        if value:
            return value
        time.sleep(0.001)
    return None


def start_xvfb():
    read_end, write_end = os.pipe()
    server = subprocess.Popen(["Xvfb", "-displayfd", str(write_end), "-screen", "0", "1024x768x24",
                               "-nolisten", "tcp"], pass_fds=[write_end], stderr=subprocess.DEVNULL)
    os.close(write_end)
    number = os.read(read_end, 16).decode().strip()
    os.close(read_end)
    return server, ":" + number


class Session:
    """A private bus with a watcher and a host, as a panel makes them."""

    def __init__(self, folder):
        config = os.path.join(folder, "bus.conf")
        with open(config, "w") as file:
            file.write(BUS_CONFIG.format(dir=folder))
        self.daemon = subprocess.Popen(["dbus-daemon", "--config-file=" + config, "--nofork", "--print-address"],
                                       stdout=subprocess.PIPE, stderr=subprocess.DEVNULL)
        self.address = self.daemon.stdout.readline().decode().strip()
        env = dict(os.environ, DBUS_SESSION_BUS_ADDRESS=self.address)
        self.watcher = subprocess.Popen(["status-notifier-watcher"], env=env, stdout=subprocess.DEVNULL,
                                        stderr=subprocess.DEVNULL)
        self.bus = dbus.bus.BusConnection(self.address)
        wait_for(lambda: self.bus.name_has_owner(WATCHER), 10)
        host = "org.kde.StatusNotifierHost-%d" % os.getpid()
        self.bus.request_name(host)
        self.watcher_object = self.bus.get_object(WATCHER, "/StatusNotifierWatcher")
        wait_for(lambda: self._register_host(host), 10)

    def _register_host(self, host):
        try:
            self.watcher_object.RegisterStatusNotifierHost(host, dbus_interface=WATCHER)
            return True
        except dbus.DBusException:
            return False

    def item_of(self, pid):
        items = self.watcher_object.Get(WATCHER, "RegisteredStatusNotifierItems",
                                        dbus_interface="org.freedesktop.DBus.Properties")
        for entry in items:
            service = str(entry).split("/")[0]
            try:
                owner = self.bus.get_object("org.freedesktop.DBus", "/org/freedesktop/DBus")
                if owner.GetConnectionUnixProcessID(service, dbus_interface="org.freedesktop.DBus") == pid:
                    return service
            except dbus.DBusException:
                pass
        return None

    def close(self):
        self.bus.close()
        for process in (self.watcher, self.daemon):
            process.terminate()
            process.wait()


def pss_kib(pid):
    with open("/proc/%d/smaps_rollup" % pid) as file:
        for line in file:
            if line.startswith("Pss:"):
                return int(line.split()[1])
    return 0


def next_menu_map(x, timeout):
    end = time.monotonic() + timeout
    while time.monotonic() < end:
        while x.pending_events():
            event = x.next_event()
            if event.type == X.MapNotify and event.override:
                return time.monotonic()
        time.sleep(0.0005)
    return None


def next_unmap(x, timeout):
    end = time.monotonic() + timeout
    while time.monotonic() < end:
        while x.pending_events():
            if x.next_event().type == X.UnmapNotify:
                return True
        time.sleep(0.0005)
    return False


def run_once(command, prep, display_name, x, clicks):
    with tempfile.TemporaryDirectory() as home:
        session = Session(home)
        if prep:
            subprocess.run(prep, shell=True, cwd=home, check=True)
        env = dict(os.environ, HOME=home, DISPLAY=display_name, DBUS_SESSION_BUS_ADDRESS=session.address,
                   QT_QPA_PLATFORM="xcb", XDG_RUNTIME_DIR=home)
        env.pop("WAYLAND_DISPLAY", None)
        started = time.monotonic()
        log = open(os.path.join(home, "program.log"), "w")
        program = subprocess.Popen(shlex.split(command), cwd=home, env=env, stdout=log, stderr=log)
        item = wait_for(lambda: session.item_of(program.pid), 20)
        registered = time.monotonic() - started
        time.sleep(3)
        if program.poll() is not None:
            raise SystemExit("%s ended: %s" % (command, open(log.name).read()))
        pss = pss_kib(program.pid)
        escape = x.keysym_to_keycode(XK.string_to_keysym("Escape"))
        opened = []
        item_object = session.bus.get_object(item, "/StatusNotifierItem")
        for _ in range(clicks):
            while x.pending_events():
                x.next_event()
            clicked = time.monotonic()
            item_object.Activate(1000, 10, dbus_interface="org.kde.StatusNotifierItem")
            mapped = next_menu_map(x, 5)
            opened.append((mapped - clicked) * 1000 if mapped else float("nan"))
            xtest.fake_input(x, X.KeyPress, escape)
            xtest.fake_input(x, X.KeyRelease, escape)
            x.sync()
            next_unmap(x, 5)
            time.sleep(0.3)
        program.terminate()
        program.wait()
        session.close()
        return registered * 1000, pss / 1024, opened


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("-n", type=int, default=5, help="runs per program")
    parser.add_argument("-m", type=int, default=5, help="clicks per run")
    parser.add_argument("--prep-a", default="", help="sh command run in A's fresh HOME before each launch")
    parser.add_argument("--prep-b", default="")
    parser.add_argument("commands", nargs=2)
    args = parser.parse_args()

    server, display_name = start_xvfb()
    x = wait_for(lambda: _open(display_name), 10)
    x.screen().root.change_attributes(event_mask=X.SubstructureNotifyMask)
    x.sync()
    figures = {0: [], 1: []}
    try:
        for _ in range(args.n):
            for index, command in enumerate(args.commands):
                prep = args.prep_a if index == 0 else args.prep_b
                figures[index].append(run_once(command, prep, display_name, x, args.m))
    finally:
        server.terminate()
        server.wait()

    def summary(runs):
        return (statistics.median(r[0] for r in runs), statistics.median(r[1] for r in runs),
                statistics.median(r[2][0] for r in runs),
                statistics.median(v for r in runs for v in r[2][1:]))

    a, b = summary(figures[0]), summary(figures[1])
    names = ("launch -> item registered (ms)", "PSS (MiB)", "first Activate -> menu (ms)",
             "later Activate -> menu (ms)")
    print("%-34s %10s %10s %8s" % ("", "A", "B", "A/B"))
    for name, value_a, value_b in zip(names, a, b):
        print("%-34s %10.2f %10.2f %8.2f" % (name, value_a, value_b, value_a / value_b))


def _open(name):
    try:
        return xdisplay.Display(name)
    except Exception:
        return None


if __name__ == "__main__":
    main()
