#!/usr/bin/env python3
"""Synthesises Orbitra's seven alert sounds (alert1.wav .. alert7.wav).

Standard library only. The output is deterministic, so running the script again gives
byte-identical files; the generated files are committed and the build only copies them.

    python3 tools/artwork/make_sounds.py [OUTPUT_DIR]     (default: src/resources/sounds)

Each alert is a short chime made of bell-like notes: a fundamental plus a few soft partials,
a 5 ms attack and an exponential decay, and a fade to silence at the very end so no sound
clicks when it stops.
"""

import math
import os
import struct
import sys
import wave

RATE = 22050
PEAK = 0.70  # of full scale, leaves head-room for the mixer


def note_hz(name):
    """'A4' -> 440.0; sharps as 'C#5'."""
    names = {"C": -9, "D": -7, "E": -5, "F": -4, "G": -2, "A": 0, "B": 2}
    semis = names[name[0]]
    rest = name[1:]
    if rest.startswith("#"):
        semis += 1
        rest = rest[1:]
    octave = int(rest)
    return 440.0 * 2 ** ((semis + 12 * (octave - 4)) / 12)


def bell(t, freq, decay, partials):
    """One struck note at time t (seconds after its onset)."""
    if t < 0:
        return 0.0
    attack = min(1.0, t / 0.005)
    value = 0.0
    for ratio, gain, extra_decay in partials:
        value += gain * math.sin(2 * math.pi * freq * ratio * t) * math.exp(-t * decay * extra_decay)
    return attack * value


SOFT = [(1.0, 1.0, 1.0), (2.0, 0.30, 1.6), (3.0, 0.10, 2.4)]
GLASS = [(1.0, 1.0, 1.0), (2.76, 0.22, 1.8), (5.4, 0.08, 3.0)]
BELL = [(1.0, 1.0, 1.0), (2.0, 0.45, 1.3), (2.4, 0.25, 1.8), (3.0, 0.18, 2.2), (4.2, 0.08, 3.0)]


def render(duration, events, glide=None):
    """events: (onset s, note or Hz, gain, decay per s, partials)."""
    count = int(duration * RATE)
    samples = []
    fade = int(0.030 * RATE)
    for i in range(count):
        t = i / RATE
        v = 0.0
        for onset, pitch, gain, decay, partials in events:
            freq = note_hz(pitch) if isinstance(pitch, str) else pitch
            if glide and t >= onset:
                freq *= glide(t - onset)
            v += gain * bell(t - onset, freq, decay, partials)
        if i >= count - fade:
            v *= (count - i) / fade
        samples.append(v)
    peak = max(abs(s) for s in samples) or 1.0
    scale = PEAK / peak
    return [int(round(s * scale * 32767)) for s in samples]


def ping_glide(t):
    # a sonar ping falls slightly in pitch
    return 1.0 - 0.04 * min(1.0, t / 0.25)


ALERTS = {
    # SlotFull: every cargo bay is in use - two falling notes, gentle caution
    1: lambda: render(0.55, [(0.00, "E5", 1.0, 7.0, SOFT), (0.16, "C5", 1.0, 6.0, SOFT)]),
    # CargoFull: the hold is full - three quick falling notes
    2: lambda: render(0.75, [(0.00, "G5", 0.9, 8.0, SOFT), (0.13, "E5", 0.9, 8.0, SOFT),
                             (0.26, "C5", 1.0, 5.0, SOFT)]),
    # CashGoalReached: a bright rising major arpeggio
    3: lambda: render(1.10, [(0.00, "C5", 0.8, 5.0, GLASS), (0.10, "E5", 0.8, 5.0, GLASS),
                             (0.20, "G5", 0.8, 4.5, GLASS), (0.30, "C6", 1.0, 3.5, GLASS)]),
    # BackupCreated: a soft rising fifth - something safely done
    4: lambda: render(0.60, [(0.00, "C5", 0.9, 7.0, SOFT), (0.14, "G5", 1.0, 6.0, SOFT)]),
    # ApproachWaypoint: a double sonar ping
    5: lambda: render(0.85, [(0.00, "A5", 1.0, 9.0, GLASS), (0.30, "A5", 0.8, 7.0, GLASS)],
                      glide=ping_glide),
    # DailyBackup: one warm bell chord
    6: lambda: render(1.15, [(0.00, "C5", 0.8, 3.5, BELL), (0.02, "E5", 0.6, 3.5, BELL),
                             (0.04, "G5", 0.6, 3.5, BELL)]),
    # QuestBackup: rising fourth and fifth, a little fanfare
    7: lambda: render(0.80, [(0.00, "D5", 0.8, 7.0, SOFT), (0.12, "G5", 0.8, 7.0, SOFT),
                             (0.24, "D6", 1.0, 5.0, SOFT)]),
}


def write_wav(path, samples):
    with wave.open(path, "wb") as out:
        out.setnchannels(1)
        out.setsampwidth(2)
        out.setframerate(RATE)
        out.writeframes(b"".join(struct.pack("<h", s) for s in samples))


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    default = os.path.join(here, "..", "..", "src", "resources", "sounds")
    out_dir = sys.argv[1] if len(sys.argv) > 1 else default
    os.makedirs(out_dir, exist_ok=True)
    for number, make in sorted(ALERTS.items()):
        path = os.path.join(out_dir, "alert%d.wav" % number)
        samples = make()
        write_wav(path, samples)
        print("%s  %.2f s" % (os.path.normpath(path), len(samples) / RATE))


if __name__ == "__main__":
    main()
