#!/usr/bin/env python3
"""Writes resources/program/Sounds/Reminder.wav: the default reminder sound, a soft two-tone
chime (a falling major third, like a door bell) of about 1.2 s, 16-bit PCM mono.

    python3 resources/draw/make_chime.py
"""
import math
import struct
import wave
from pathlib import Path

OUT = Path(__file__).resolve().parent.parent / "program" / "Sounds" / "Reminder.wav"
RATE = 22050
LENGTH = 1.25  # seconds
PEAK = 0.70  # of full scale, so the chime is clear without being harsh

# (start in seconds, fundamental in Hz): G5 then E5.
NOTES = [(0.0, 783.99), (0.42, 659.25)]
# Bell-like partials: (frequency ratio, level, decay time in seconds). The slightly
# inharmonic upper partial gives the metallic shimmer and dies away first.
PARTIALS = [(1.0, 1.0, 0.55), (2.0, 0.32, 0.30), (3.0, 0.10, 0.18), (4.16, 0.05, 0.10)]
ATTACK = 0.006
FADE_OUT = 0.15


def sample(t):
    value = 0.0
    for start, freq in NOTES:
        local = t - start
        if local < 0:
            continue
        attack = min(1.0, local / ATTACK)
        for ratio, level, decay in PARTIALS:
            value += level * attack * math.exp(-local / decay) * math.sin(2 * math.pi * freq * ratio * local)
    return value


def main():
    count = int(RATE * LENGTH)
    raw = [sample(i / RATE) for i in range(count)]
    fade = int(RATE * FADE_OUT)
    for i in range(fade):
        raw[count - fade + i] *= 1.0 - (i + 1) / fade
    scale = PEAK * 32767 / max(abs(v) for v in raw)
    frames = b"".join(struct.pack("<h", int(round(v * scale))) for v in raw)
    OUT.parent.mkdir(parents=True, exist_ok=True)
    tmp = OUT.with_name(OUT.name + ".tmp")
    with wave.open(str(tmp), "wb") as w:
        w.setnchannels(1)
        w.setsampwidth(2)
        w.setframerate(RATE)
        w.writeframes(frames)
    tmp.replace(OUT)
    print(f"wrote {OUT.name}: {count / RATE:.2f} s, {RATE} Hz, 16-bit mono")


if __name__ == "__main__":
    main()
