#!/usr/bin/env python3
"""Writes the station's result sounds into sounds/: "false.wav" (two low buzzes), "ok.wav" (one
short tone) and "end.wav" (a rising three-tone chime). 16-bit mono PCM at 22050 Hz, each well below
the 199999 bytes the program accepts for a sound file."""
import math
import struct
import sys
from pathlib import Path

RATE = 22050


def tone(freq, ms, volume=0.5, square=False):
    n = int(RATE * ms / 1000)
    out = []
    for i in range(n):
        t = i / RATE
        v = math.sin(2 * math.pi * freq * t)
        if square:
            v = 1.0 if v >= 0 else -1.0
            v *= 0.6
        # Short fades at both ends, so the tone does not click.
        fade = min(1.0, i / (RATE * 0.005), (n - i) / (RATE * 0.005))
        out.append(int(32767 * volume * v * fade))
    return out


def silence(ms):
    return [0] * int(RATE * ms / 1000)


def wav(samples):
    data = struct.pack("<%dh" % len(samples), *samples)
    header = b"RIFF" + struct.pack("<I", 36 + len(data)) + b"WAVE"
    fmt = b"fmt " + struct.pack("<IHHIIHH", 16, 1, 1, RATE, RATE * 2, 2, 16)
    return header + fmt + b"data" + struct.pack("<I", len(data)) + data


SOUNDS = {
    "false.wav": tone(220, 180, square=True) + silence(80) + tone(196, 260, square=True),
    "ok.wav": tone(880, 120),
    "end.wav": tone(660, 110) + tone(880, 110) + tone(1320, 260),
}

if __name__ == "__main__":
    folder = Path(sys.argv[1] if len(sys.argv) > 1 else Path(__file__).resolve().parents[2] / "sounds")
    folder.mkdir(parents=True, exist_ok=True)
    for name, samples in SOUNDS.items():
        (folder / name).write_bytes(wav(samples))
