#!/usr/bin/env python3
"""Maps one small utility window (_NET_WM_WINDOW_TYPE_UTILITY) named NAME on
$DISPLAY and keeps it until the process is ended.

  x_utility_window.py NAME

A window manager that hides the utility windows of inactive applications
only after a delay (KWin) decides about all of them at once when it takes on
a new utility window: once this one is in _NET_CLIENT_LIST, that decision
has been made and can be checked. Speaks the X protocol itself, so that no
toolkit or Python package is needed.
"""
import os
import re
import signal
import socket
import struct
import sys


def pad(data):
    return data + b"\0" * (-len(data) % 4)


def main(argv):
    if len(argv) != 1:
        sys.stderr.write(__doc__)
        return 2
    name = argv[0].encode()
    m = re.match(r"^[^:]*:(\d+)", os.environ.get("DISPLAY", ""))
    if not m:
        sys.exit("x_utility_window: DISPLAY is not a local display")
    conn = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
    conn.connect("/tmp/.X11-unix/X" + m.group(1))

    def receive(size):
        data = b""
        while len(data) < size:
            chunk = conn.recv(size - len(data))
            if not chunk:
                sys.exit("x_utility_window: the display closed the connection")
            data += chunk
        return data

    # Connection set-up, little-endian, no authorisation (a local Xvfb).
    conn.sendall(struct.pack("<BxHHHHxx", ord("l"), 11, 0, 0, 0))
    status, _, _, _, length = struct.unpack("<BBHHH", receive(8))
    body = receive(length * 4)
    if status != 1:
        sys.exit("x_utility_window: the display refused the connection")
    id_base = struct.unpack_from("<I", body, 4)[0]
    vendor_length, = struct.unpack_from("<H", body, 16)
    formats = body[21]
    screen = 32 + len(pad(b"\0" * vendor_length)) + formats * 8
    root, _, white = struct.unpack_from("<III", body, screen)

    def request(opcode, data, detail=0):
        data = pad(data)
        conn.sendall(struct.pack("<BBH", opcode, detail, 1 + len(data) // 4) + data)

    def atom(text):
        text = text.encode()
        request(16, struct.pack("<Hxx", len(text)) + text)  # InternAtom
        while True:
            reply = receive(32)
            if reply[0] == 1:
                return struct.unpack_from("<I", reply, 8)[0]
            if reply[0] == 0:
                sys.exit("x_utility_window: InternAtom failed")

    window = id_base | 1
    # CreateWindow: 120x40 at 400,300, white background.
    request(1, struct.pack("<IIhhHHHHII", window, root, 400, 300, 120, 40, 0, 1, 0, 0x2)
            + struct.pack("<I", white))
    window_type, utility = atom("_NET_WM_WINDOW_TYPE"), atom("_NET_WM_WINDOW_TYPE_UTILITY")

    def change_property(prop, kind, fmt, data, count):
        request(18, struct.pack("<IIIBxxxI", window, prop, kind, fmt, count) + data)

    change_property(window_type, 4, 32, struct.pack("<I", utility), 1)  # ATOM
    change_property(39, 31, 8, name, len(name))  # WM_NAME, STRING
    wm_class = name + b"\0" + name + b"\0"
    change_property(67, 31, 8, wm_class, len(wm_class))  # WM_CLASS
    request(8, struct.pack("<I", window))  # MapWindow
    signal.signal(signal.SIGTERM, lambda *_: sys.exit(0))
    while conn.recv(4096):
        pass
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
