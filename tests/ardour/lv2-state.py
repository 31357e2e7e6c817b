"""lv2-state.py SESSION_FOLDER : the newest Keldorix state that Ardour saved for an LV2 in a
session, decoded: prints "name=NAME room=VALUE". The framework's LV2 wrapper stores the
plug-in's state as a string in its own base64 form ("SIZE." and then six bits per character,
lowest bits first, from the alphabet below), in a state.ttl under the session's plugins folder.
"""
import glob
import os
import re
import struct
import sys

ALPHABET = ".ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+"


def decode(text):
    size, _, chars = text.partition(".")
    data = bytearray(int(size))
    for i, c in enumerate(chars):
        value = ALPHABET.index(c)
        for bit in range(6):
            position = i * 6 + bit
            if value & (1 << bit) and position // 8 < len(data):
                data[position // 8] |= 1 << (position % 8)
    return bytes(data)


files = glob.glob(os.path.join(sys.argv[1], "plugins", "**", "*.ttl"), recursive=True)
states = []
for path in files:
    with open(path, encoding="utf-8", errors="replace") as f:
        for match in re.finditer(r'"(\d+\.[.A-Za-z0-9+]*)"', f.read()):
            states.append((os.path.getmtime(path), decode(match.group(1))))

if not states:
    sys.exit("no saved LV2 state under %s" % sys.argv[1])

state = max(states)[1]


def property_value(name):
    """A property of the framework's tree stream: its name, a compressed size, a type marker
    (4 a double, 5 a string) and the value."""
    at = state.find(name.encode() + b"\x00")
    if at < 0:
        return None
    at += len(name) + 1
    size_bytes = state[at]
    size = int.from_bytes(state[at + 1:at + 1 + size_bytes], "little")
    body = state[at + 1 + size_bytes:at + 1 + size_bytes + size]
    if body[:1] == b"\x04":
        return "%.4f" % struct.unpack("<d", body[1:9])[0]
    if body[:1] == b"\x05":
        return body[1:].rstrip(b"\x00").decode("utf-8", "replace")
    return None


print("name=%s room=%s" % (property_value("Name"), property_value("Rv_RoomSize")))
