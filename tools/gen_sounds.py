#!/usr/bin/env python3
"""Writes the game's sound clips: short synthesised tones and two music loops, nothing recorded.

    tools/gen_sounds.py [ASSETS_DIR]      (default: the assets/ folder beside tools/)

Writes Resources/Audio/Clips/<name>.wav, 16-bit mono PCM at 22050 Hz. The output depends only on the
tables below (the noise comes from a fixed linear congruential sequence), so it is the same on every machine.
"""
import math
import pathlib
import struct
import sys
import wave

RATE = 22050


def envelope(i, n, attack, release):
    """Linear attack over `attack` samples, exponential-looking release over the last `release` samples."""
    a = min(1.0, i / attack) if attack else 1.0
    r = min(1.0, (n - i) / release) if release else 1.0
    return a * r * r


def tone(freqs, seconds, volume=0.5, attack=0.005, decay=0.0, sweep=1.0, harmonics=(1.0,)):
    """Sine partials of each frequency in turn (an arpeggio when several), gliding by `sweep` over a note."""
    out = []
    note = int(seconds * RATE / len(freqs))
    for f in freqs:
        phase = 0.0
        for i in range(note):
            t = i / note
            freq = f * (sweep ** t)
            phase += 2 * math.pi * freq / RATE
            s = sum(h * math.sin(phase * (k + 1)) for k, h in enumerate(harmonics)) / sum(harmonics)
            fade = math.exp(-decay * i / RATE) if decay else 1.0
            out.append(s * volume * fade * envelope(i, note, int(attack * RATE), int(0.02 * RATE)))
    return out


def noise_burst(seconds, volume, pitch, seed):
    """A thud: a low sine under filtered noise, both decaying fast."""
    n = int(seconds * RATE)
    state = seed
    low = 0.0
    out = []
    for i in range(n):
        state = (1103515245 * state + 12345) & 0x7FFFFFFF
        white = state / 0x3FFFFFFF - 1.0
        low += (white - low) * 0.18
        body = math.sin(2 * math.pi * pitch * i / RATE)
        out.append((0.6 * body + 0.4 * low) * volume * math.exp(-18.0 * i / RATE) *
                   envelope(i, n, int(0.002 * RATE), int(0.01 * RATE)))
    return out


def mix(*tracks):
    n = max(len(t) for t in tracks)
    return [sum(t[i] for t in tracks if i < len(t)) for i in range(n)]


def music(melody, bass, beat):
    """A loop of eighth-note melody over quarter-note bass; `melody` and `bass` are semitones from A4."""
    def hz(semitone):
        return 440.0 * 2 ** (semitone / 12)
    lead, low = [], []
    for s in melody:
        lead += tone([hz(s)], beat / 2, 0.22, decay=3.0, harmonics=(1.0, 0.3, 0.1)) if s is not None else \
            [0.0] * int(beat / 2 * RATE)
    for s in bass:
        low += tone([hz(s - 24)], beat, 0.28, attack=0.01, harmonics=(1.0, 0.5))
    return mix(lead, low)


CLIPS = {
    # The interface.
    "UiClick": tone([1320], 0.05, 0.45, decay=40),
    "UiClickInactive": tone([220], 0.08, 0.4, decay=25, harmonics=(1.0, 0.6)),
    "UiShow": tone([520], 0.12, 0.35, sweep=1.6),
    "UiHide": tone([780], 0.12, 0.35, sweep=0.6),
    # Construction.
    "BrickStep1": noise_burst(0.11, 0.7, 150, 7),
    "BrickStep2": noise_burst(0.11, 0.7, 175, 11),
    "BrickStep3": noise_burst(0.11, 0.7, 200, 13),
    "BuildingDone": tone([523.25, 659.25, 783.99, 1046.5], 0.64, 0.45, decay=2, harmonics=(1.0, 0.4, 0.2)),
    # Money.
    "SoftRetain": tone([1760, 2349.3], 0.1, 0.3, decay=20),
    "SoftRelease": tone([2349.3, 2793.8], 0.1, 0.3, decay=20),
    "HardRetain": tone([1568], 0.18, 0.3, decay=10, harmonics=(1.0, 0.0, 0.5, 0.0, 0.25)),
    "HardRelease": tone([2093], 0.18, 0.3, decay=10, harmonics=(1.0, 0.0, 0.5, 0.0, 0.25)),
    # Boosts and decorations.
    "BoostActivate": tone([330, 440, 554.37, 659.25], 0.5, 0.4, sweep=1.05, harmonics=(1.0, 0.3)),
    "DecorationShow": tone([1046.5, 1318.5, 1568, 2093], 0.32, 0.3, decay=6),
    # Music: two short loops, each a whole number of beats so the loop point falls on a beat.
    "MusicTower": music([0, 4, 7, 4, 9, 7, 4, 2, 0, 4, 7, 12, 11, 7, 4, None],
                        [0, 0, 5, 5, 7, 7, 0, 0], 0.5),
    "MusicSkyline": music([7, 5, 3, 5, 7, 10, 12, 10, 7, 5, 3, 2, 3, 5, 7, None],
                          [3, 3, 8, 8, 10, 10, 3, 3], 0.5),
}


def write(path, samples):
    path.parent.mkdir(parents=True, exist_ok=True)
    frames = b"".join(struct.pack("<h", max(-32767, min(32767, int(round(s * 32767))))) for s in samples)
    with wave.open(str(path), "wb") as w:
        w.setnchannels(1)
        w.setsampwidth(2)
        w.setframerate(RATE)
        w.writeframes(frames)


def main():
    here = pathlib.Path(__file__).resolve().parent
    assets = pathlib.Path(sys.argv[1]) if len(sys.argv) > 1 else here.parent / "assets"
    for name, samples in CLIPS.items():
        write(assets / "Resources/Audio/Clips" / (name + ".wav"), samples)
    print(f"wrote {len(CLIPS)} sound clips")


if __name__ == "__main__":
    main()
