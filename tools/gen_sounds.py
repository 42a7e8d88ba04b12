#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""Synthesises the game's sounds into assets/sounds/*.wav (mono, 22050 Hz, 16 bit), and
the music into assets/sounds/music.ogg (Ogg Vorbis, needs oggenc from vorbis-tools).

Everything is made from sines, simple oscillators and seeded noise, so the output is
the same on every run:  python3 tools/gen_sounds.py [OUTPUT_DIR]

Loops ("rotor", "wave", "machine", "music") hold a whole number of every period in
them and start and end silent or in phase, so they repeat without a click.
"""
import math
import os
import random
import shutil
import struct
import subprocess
import sys
import tempfile
import wave

RATE = 22050
TOOL = "tools/gen_sounds.py"
PEAK = 0.89  # about -1 dBFS: never clips, leaves room for the mixer
TAU = 2 * math.pi


def n(seconds):
    return int(round(seconds * RATE))


def silence(seconds):
    return [0.0] * n(seconds)


def mix(dst, src, at=0.0, gain=1.0):
    start = n(at)
    if len(dst) < start + len(src):
        dst.extend([0.0] * (start + len(src) - len(dst)))
    for i, v in enumerate(src):
        dst[start + i] += v * gain
    return dst


def sine(freq, seconds, phase=0.0):
    w = TAU * freq / RATE
    return [math.sin(phase + w * i) for i in range(n(seconds))]


def sweep(f0, f1, seconds, shape=math.sin):
    """An oscillator gliding from f0 to f1 (phase-continuous)."""
    out, ph = [], 0.0
    count = n(seconds)
    for i in range(count):
        f = f0 + (f1 - f0) * i / max(1, count - 1)
        ph += TAU * f / RATE
        out.append(shape(ph))
    return out


def square(ph):
    return 1.0 if math.sin(ph) >= 0 else -1.0


def soft_square(ph):
    # A few odd harmonics: buzzy like a horn, without aliasing hiss.
    return math.sin(ph) + math.sin(3 * ph) / 3 + math.sin(5 * ph) / 5 + math.sin(7 * ph) / 7


def noise(seconds, rng):
    return [rng.uniform(-1, 1) for _ in range(n(seconds))]


def lowpass(xs, cutoff):
    a = 1 - math.exp(-TAU * cutoff / RATE)
    y, out = 0.0, []
    for v in xs:
        y += a * (v - y)
        out.append(y)
    return out


def highpass(xs, cutoff):
    low = lowpass(xs, cutoff)
    return [a - b for a, b in zip(xs, low)]


def envelope(xs, attack=0.005, release=0.05, decay=None):
    """Linear attack and release; `decay` (seconds to 1/e) shapes the body."""
    count = len(xs)
    a, r = max(1, n(attack)), max(1, n(release))
    out = []
    for i, v in enumerate(xs):
        g = 1.0
        if i < a:
            g *= i / a
        if i > count - r:
            g *= max(0.0, (count - i) / r)
        if decay:
            g *= math.exp(-i / (decay * RATE))
        out.append(v * g)
    return out


def normalise(xs, peak=PEAK):
    top = max(1e-9, max(abs(v) for v in xs))
    return [v * peak / top for v in xs]


def note(name):
    """'A4' -> Hz."""
    names = {"C": -9, "D": -7, "E": -5, "F": -4, "G": -2, "A": 0, "B": 2}
    semis = names[name[0]]
    rest = name[1:]
    if rest.startswith("#"):
        semis += 1
        rest = rest[1:]
    elif rest.startswith("b"):
        semis -= 1
        rest = rest[1:]
    return 440.0 * 2 ** ((semis + 12 * (int(rest) - 4)) / 12)


def bell(freq, seconds, decay=0.25):
    partials = [(1, 1.0), (2.0, 0.5), (3.0, 0.25), (4.2, 0.12)]
    out = [0.0] * n(seconds)
    for mult, amp in partials:
        mix(out, envelope(sine(freq * mult, seconds), 0.002, 0.02, decay / mult ** 0.5), 0, amp)
    return out


def pluck(freq, seconds, decay=0.3):
    tone = [a + 0.3 * b for a, b in zip(sine(freq, seconds), sine(freq * 2, seconds))]
    return envelope(tone, 0.004, 0.05, decay)


def pad(freqs, seconds):
    out = [0.0] * n(seconds)
    for f in freqs:
        # Two slightly detuned voices per note make a soft chorus.
        mix(out, sine(f, seconds), 0, 0.5)
        mix(out, sine(f * 1.003, seconds), 0, 0.5)
    return envelope(out, seconds * 0.15, seconds * 0.3)


# ---- the sounds ---------------------------------------------------------------------


def rotor(rng):
    # 15 blade slaps in 1.2 s (12.5 per second): each a thump plus a burst of filtered
    # noise that dies away long before the next, so the loop seam is silent.
    length, slaps = 1.2, 15
    period = length / slaps
    out = [0.0] * n(length)
    for k in range(slaps):
        thump = envelope(sweep(90, 45, period * 0.8), 0.002, 0.01, period * 0.18)
        slap = envelope(lowpass(noise(period * 0.8, rng), 900), 0.001, 0.01, period * 0.1)
        mix(out, thump, k * period, 1.0)
        mix(out, slap, k * period, 0.6 * (0.9 + 0.2 * rng.random()))
    whine_f = round(640 * length) / length  # whole cycles in the loop
    mix(out, sine(whine_f, length), 0, 0.04)
    return normalise(out, 0.8)


def horn(base):
    tone = [0.0] * n(0.7)
    mix(tone, sweep(base, base, 0.7, soft_square), 0, 0.6)
    mix(tone, sweep(base * 1.26, base * 1.26, 0.7, soft_square), 0, 0.5)
    return normalise(envelope(lowpass(tone, 2500), 0.02, 0.08))


def siren_wail():
    return normalise(envelope(sweep(600, 1300, 1.5, soft_square), 0.05, 0.1), 0.7)


def siren_two_tone():
    out = []
    for _ in range(3):
        out += sweep(950, 950, 0.5, soft_square) + sweep(700, 700, 0.5, soft_square)
    return normalise(envelope(lowpass(out, 3000), 0.02, 0.1), 0.7)


def blast(rng):
    body = envelope(lowpass(noise(2.0, rng), 600), 0.003, 0.2, 0.45)
    crack = envelope(highpass(noise(0.15, rng), 1500), 0.001, 0.05, 0.03)
    boom = envelope(sweep(70, 30, 1.5), 0.003, 0.2, 0.4)
    out = [0.0] * n(2.0)
    mix(out, body, 0, 1.0)
    mix(out, crack, 0, 0.5)
    mix(out, boom, 0, 0.9)
    return normalise(out)


def capture():
    out = []
    for i, name in enumerate(["C5", "E5", "G5", "C6"]):
        out = mix(out, bell(note(name), 0.6), i * 0.09)
    return normalise(out)


def whoosh(rng):
    # Air noise that swells twice per 2 s loop; filtered first, then faded at the
    # seam, so the loop is seamless.
    length = 2.0
    air = lowpass(highpass(noise(length, rng), 200), 1800)
    out = []
    for i, v in enumerate(air):
        swell = 0.55 - 0.45 * math.cos(TAU * 2 * i / len(air))
        out.append(v * swell)
    fade = n(0.05)
    for i in range(fade):
        g = i / fade
        out[i] *= g
        out[-1 - i] *= g
    return normalise(out, 0.7)


def gunshot(rng):
    crack = envelope(highpass(noise(0.12, rng), 800), 0.0005, 0.02, 0.025)
    thump = envelope(sweep(180, 60, 0.12), 0.0005, 0.02, 0.03)
    return normalise(mix(crack, thump, 0, 0.8))


def rocket(rng):
    hiss = lowpass(noise(1.2, rng), 2500)
    out = []
    for i, v in enumerate(hiss):
        t = i / RATE
        out.append(v * min(1.0, t / 0.05) * math.exp(-t / 0.6))
    mix(out, envelope(sweep(120, 400, 1.2), 0.01, 0.2, 0.5), 0, 0.3)
    return normalise(out)


def beep(freq, seconds, shape=math.sin, peak=0.6):
    return normalise(envelope(sweep(freq, freq, seconds, shape), 0.003, 0.02), peak)


def alarm():
    out = []
    for i in range(2):
        out = mix(out, lowpass(beep(1100, 0.12, square), 4000), i * 0.2)
    return normalise(out, 0.6)


def radar():
    return normalise(envelope(sine(1500, 0.25), 0.002, 0.05, 0.06), 0.5)


def click(rng):
    tick = envelope(highpass(noise(0.03, rng), 2000), 0.0005, 0.01, 0.004)
    return normalise(mix(tick, envelope(sine(1800, 0.03), 0.0005, 0.01, 0.006), 0, 0.7), 0.6)


def coin():
    out = envelope(sweep(note("B5"), note("B5"), 0.08, soft_square), 0.002, 0.01)
    out += envelope(sweep(note("E6"), note("E6"), 0.3, soft_square), 0.002, 0.05, 0.12)
    return normalise(lowpass(out, 6000), 0.6)


def star():
    out = []
    for i, name in enumerate(["E6", "G6", "B6", "E7"]):
        out = mix(out, bell(note(name), 0.4, 0.12), i * 0.06, 0.8)
    return normalise(out, 0.7)


def unlock():
    # A latch that clacks open, then a bright rising fifth: "something is yours now",
    # apart from the star's falling sparkle.
    rng = random.Random("unlock-latch")
    out = envelope(highpass(noise(0.05, rng), 900), 0.0005, 0.02, 0.015)
    mix(out, envelope(sine(520, 0.06), 0.0005, 0.02, 0.02), 0, 0.6)
    for i, name in enumerate(["G4", "D5", "G5"]):
        out = mix(out, pluck(note(name), 0.5, 0.22), 0.12 + i * 0.1, 0.8)
    return normalise(out, 0.7)


def splash(rng):
    # The craft hits water: a wet slap, then spray hissing away.
    slap = envelope(lowpass(noise(0.25, rng), 900), 0.002, 0.1, 0.08)
    spray = envelope(highpass(lowpass(noise(1.6, rng), 5000), 900), 0.02, 0.6, 0.5)
    gulp = envelope(sweep(180, 60, 0.5), 0.004, 0.2, 0.15)
    out = [0.0] * n(1.8)
    mix(out, slap, 0, 1.0)
    mix(out, gulp, 0.02, 0.6)
    mix(out, spray, 0.05, 0.55)
    return normalise(out)


def jingle():
    out = []
    melody = [("C5", 0.0), ("E5", 0.15), ("G5", 0.3), ("C6", 0.45), ("G5", 0.7), ("C6", 0.85)]
    for name, at in melody:
        out = mix(out, pluck(note(name), 0.5, 0.25), at)
    out = mix(out, pad([note("C4"), note("E4"), note("G4")], 1.9), 0, 0.5)
    return normalise(out)


def game_over():
    out = []
    for i, name in enumerate(["G4", "F#4", "F4"]):
        out = mix(out, pluck(note(name), 0.45, 0.2), i * 0.35)
    mix(out, envelope(sweep(note("E4"), note("E4") * 0.94, 1.1, soft_square), 0.01, 0.4, 0.5), 1.05, 0.4)
    return normalise(lowpass(out, 3000))


def machine(rng):
    length = 1.0
    hum = [0.0] * n(length)
    for f, a in [(60, 1.0), (120, 0.5), (180, 0.25)]:
        mix(hum, sine(f, length), 0, a)
    grit = lowpass(noise(length, rng), 300)
    fade = n(0.02)
    for i in range(fade):
        grit[i] *= i / fade
        grit[-1 - i] *= i / fade
    return normalise(mix(hum, grit, 0, 0.3), 0.6)


def music():
    # I - vi - IV - V in C, twice, at 96 beats a minute: 8 bars, 20 s, then it loops.
    beat = 60 / 96
    bar = 4 * beat
    chords = [["C4", "E4", "G4"], ["A3", "C4", "E4"], ["F3", "A3", "C4"], ["G3", "B3", "D4"]] * 2
    total = bar * len(chords)
    out = [0.0] * n(total)
    for b, chord in enumerate(chords):
        freqs = [note(c) for c in chord]
        mix(out, pad(freqs, bar), b * bar, 0.35)
        mix(out, pluck(freqs[0] / 2, beat * 2, 0.5), b * bar, 0.5)
        mix(out, pluck(freqs[0] / 2, beat * 2, 0.5), b * bar + 2 * beat, 0.4)
        arpeggio = freqs + [freqs[0] * 2, freqs[2], freqs[1], freqs[0] * 2, freqs[1] * 2]
        for k, f in enumerate(arpeggio):
            mix(out, pluck(f * 2, beat, 0.18), b * bar + k * beat / 2, 0.22)
    out = out[: n(total)]  # tails past the loop point are cut; every note decays first
    fade = n(0.03)
    for i in range(fade):
        out[-1 - i] *= i / fade
    return normalise(out, 0.7)


SOUNDS = {
    "rotor": rotor,
    "horn": lambda rng: horn(400),
    "horn2": lambda rng: horn(330),
    "siren1": lambda rng: siren_wail(),
    "siren2": lambda rng: siren_two_tone(),
    "blast": blast,
    "capture": lambda rng: capture(),
    "wave": whoosh,
    "minigun": gunshot,
    "enemy_shot": lambda rng: [v * 0.8 for v in gunshot(rng)],
    "rocket": rocket,
    "missile_alarm": lambda rng: alarm(),
    "radar": lambda rng: radar(),
    "click": click,
    "coin": lambda rng: coin(),
    "unlock": lambda rng: unlock(),
    "splash": splash,
    "star": lambda rng: star(),
    "level_complete": lambda rng: jingle(),
    "game_over": lambda rng: game_over(),
    "reload": lambda rng: normalise(mix(click(rng), click(rng), 0.12), 0.6),
    "machine": machine,
    "music": lambda rng: music(),
}


MAX_RMS = 10 ** (-14 / 20)  # buzzy tones (horns, sirens) would drown the rest at full peak


def level(samples):
    rms = math.sqrt(sum(v * v for v in samples) / max(1, len(samples)))
    return [v * MAX_RMS / rms for v in samples] if rms > MAX_RMS else samples


def write(path, samples):
    samples = level(samples)
    with wave.open(path, "wb") as w:
        w.setnchannels(1)
        w.setsampwidth(2)
        w.setframerate(RATE)
        w.writeframes(b"".join(struct.pack("<h", int(round(max(-1.0, min(1.0, v)) * 32767))) for v in samples))
    mark_generated(path)


def mark_generated(path):
    """Appends a LIST/INFO chunk whose ISFT (software) entry names this tool; players of
    the file, the game's included, skip chunks they do not know."""
    text = TOOL.encode() + b"\x00"
    if len(text) % 2:
        text += b"\x00"
    info = b"INFO" + b"ISFT" + struct.pack("<I", len(text)) + text
    with open(path, "r+b") as f:
        f.seek(0, os.SEEK_END)
        f.write(b"LIST" + struct.pack("<I", len(info)) + info)
        riff_size = f.tell() - 8
        f.seek(4)
        f.write(struct.pack("<I", riff_size))


# Long tracks ship as Ogg Vorbis, streamed by the game; short sounds stay WAV so they
# start at once.
STREAMED = {"music"}


def write_ogg(path, samples):
    """Encodes through oggenc (Debian: vorbis-tools), with a fixed stream serial so
    that running the generator again writes the same file."""
    oggenc = shutil.which("oggenc")
    if not oggenc:
        sys.exit("gen_sounds: oggenc is missing; install the Debian package vorbis-tools to write " + path)
    with tempfile.TemporaryDirectory() as tmp:
        wav = os.path.join(tmp, "track.wav")
        write(wav, samples)
        subprocess.run([oggenc, "--quiet", "--quality", "4", "--serial", "1", "--discard-comments",
                        "--comment", "GENERATOR=" + TOOL, "-o", path, wav], check=True)


def main():
    out_dir = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..", "assets", "sounds")
    os.makedirs(out_dir, exist_ok=True)
    for name, make in SOUNDS.items():
        rng = random.Random(name)  # each sound its own seed: editing one leaves the rest
        samples = make(rng)
        if name in STREAMED:
            write_ogg(os.path.join(out_dir, name + ".ogg"), samples)
            stale = os.path.join(out_dir, name + ".wav")
            if os.path.exists(stale):
                os.remove(stale)
            print(f"{name}.ogg {len(samples) / RATE:.2f} s")
            continue
        write(os.path.join(out_dir, name + ".wav"), samples)
        print(f"{name}.wav {len(samples) / RATE:.2f} s")


if __name__ == "__main__":
    main()
