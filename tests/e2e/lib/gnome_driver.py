"""Drives a GNOME Shell for the end-to-end scripts: reads the shell's state
through Eval and moves the pointer and types through one remote-desktop
session, the way a person's mouse and keyboard would.

One command per line on standard input, one reply line on standard output:
  eval JS             the value of JS (a string as is, with its line breaks
                      as \\n; anything else as JSON)
  click X Y [BUTTON]  a click at screen point X Y (1 left, 3 right)
  dclick X Y          a double click there
  keys K...           each key pressed and released in turn; A+B holds A
  type TEXT           the characters of TEXT (the rest of the line)
Replies start with "ok " or "error ".
"""

import json
import sys
import time

from gi.repository import Gio, GLib

BUTTONS = {1: 0x110, 2: 0x112, 3: 0x111}  # evdev BTN_LEFT, BTN_MIDDLE, BTN_RIGHT
KEYSYMS = {
    "Tab": 0xFF09,
    "Return": 0xFF0D,
    "Escape": 0xFF1B,
    "BackSpace": 0xFF08,
    "End": 0xFF57,
    "Home": 0xFF50,
    "Down": 0xFF54,
    "Up": 0xFF52,
    "space": 0x20,
    "ctrl": 0xFFE3,
    "alt": 0xFFE9,
    "shift": 0xFFE1,
    "super": 0xFFEB,
}

bus = Gio.bus_get_sync(Gio.BusType.SESSION, None)


def call(name, path, iface, method, args=None, reply=None):
    return bus.call_sync(name, path, iface, method, args, reply, Gio.DBusCallFlags.NONE, 10000, None)


def shell_eval(code):
    ok, value = call(
        "org.gnome.Shell", "/org/gnome/Shell", "org.gnome.Shell", "Eval", GLib.Variant("(s)", (code,))
    ).unpack()
    if not ok:
        raise RuntimeError("Eval refused or failed: " + value)
    return value


class Session:
    def __init__(self):
        rd = "org.gnome.Mutter.RemoteDesktop"
        (self.path,) = call(rd, "/org/gnome/Mutter/RemoteDesktop", rd, "CreateSession").unpack()
        self.method("Start")

    def method(self, name, signature=None, *args):
        call(
            "org.gnome.Mutter.RemoteDesktop",
            self.path,
            "org.gnome.Mutter.RemoteDesktop.Session",
            name,
            GLib.Variant(signature, args) if signature else None,
        )

    def pointer(self):
        x, y, _ = json.loads(shell_eval("global.get_pointer()"))
        return x, y

    # Only relative motion is open to a session without a screen cast; the
    # shell reports where the pointer is, so move by the difference.
    def move(self, x, y):
        for _ in range(5):
            px, py = self.pointer()
            if (px, py) == (x, y):
                return
            self.method("NotifyPointerMotionRelative", "(dd)", float(x - px), float(y - py))
            time.sleep(0.05)
        raise RuntimeError("pointer at %s, not %d %d" % (self.pointer(), x, y))

    def button(self, button, pressed):
        self.method("NotifyPointerButton", "(ib)", BUTTONS[button], pressed)

    def click(self, x, y, button=1, count=1):
        self.move(x, y)
        for _ in range(count):
            self.button(button, True)
            time.sleep(0.03)
            self.button(button, False)
            time.sleep(0.08)

    def keysym(self, sym, pressed):
        self.method("NotifyKeyboardKeysym", "(ub)", sym, pressed)

    def keys(self, names):
        for name in names:
            syms = [KEYSYMS.get(part, ord(part[0]) if len(part) == 1 else None) for part in name.split("+")]
            if None in syms:
                raise RuntimeError("unknown key " + name)
            for sym in syms:
                self.keysym(sym, True)
            for sym in reversed(syms):
                self.keysym(sym, False)
            time.sleep(0.03)

    def type(self, text):
        self.keys(list(text))


def main():
    session = Session()
    print("ok ready", flush=True)
    for line in sys.stdin:
        command, _, rest = line.rstrip("\n").partition(" ")
        args = rest.split()
        try:
            if command == "eval":
                value = json.loads(shell_eval(rest) or "null")
                reply = value if isinstance(value, str) else json.dumps(value)
            elif command == "click":
                session.click(int(args[0]), int(args[1]), int(args[2]) if len(args) > 2 else 1)
                reply = ""
            elif command == "dclick":
                session.click(int(args[0]), int(args[1]), 1, 2)
                reply = ""
            elif command == "keys":
                session.keys(args)
                reply = ""
            elif command == "type":
                session.type(rest)
                reply = ""
            else:
                raise RuntimeError("unknown command " + command)
            print("ok " + reply.replace("\n", "\\n"), flush=True)
        except Exception as error:  # the script reads the reason and decides
            print("error " + str(error).replace("\n", " "), flush=True)


if __name__ == "__main__":
    main()
