#!/usr/bin/env python3
"""Synthesises every sound of the bundled content: the effects under content/sounds/ as 22050 Hz mono 16-bit
WAV files, and the music loops under content/music/ as Ogg Vorbis files (the same samples encoded by
oggenc from Debian's vorbis-tools, which scripts/setup installs: a loop is a tenth of its WAV size). A
sound's name is its file name without ".wav" or ".ogg"; scenes and templates name sounds that way
(docs/content.md lists which moment plays which).

    python3 tools/gen_sounds.py            # rewrite content/sounds/ and content/music/
    python3 tools/gen_sounds.py --check    # exit 1 when a file differs from what would be written

Standard library (and oggenc) only and deterministic: no clock, no random module (noise comes from a
fixed-seed xorshift generator below), and the Ogg stream's serial number is fixed, so running it twice
gives the same bytes (with the same libvorbis release: --check names oggenc's version when it differs). The loudness of every sound is
baked in (its peak level below), so the game plays them all at volume 1.
"""
import io
import math
import os
import shutil
import struct
import subprocess
import sys
import wave

REPO = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
CONTENT = os.path.join(REPO, "content")
RATE = 22050
TAU = 2.0 * math.pi

# ---------------------------------------------------------------------------------------------------------
# Building blocks: noise, envelopes, oscillators, filters. A sound is a list of floats, -1 .. 1.


class Noise:
    """xorshift32 white noise in -1 .. 1."""

    def __init__(self, seed):
        self.s = (seed * 2654435761) & 0xFFFFFFFF or 1

    def next(self):
        s = self.s
        s ^= (s << 13) & 0xFFFFFFFF
        s ^= s >> 17
        s ^= (s << 5) & 0xFFFFFFFF
        self.s = s & 0xFFFFFFFF
        return self.s / 2147483648.0 - 1.0


def silence(seconds):
    return [0.0] * int(round(seconds * RATE))


def note_hz(semitones_from_a4):
    return 440.0 * 2.0 ** (semitones_from_a4 / 12.0)


NOTE_INDEX = {"C": -9, "D": -7, "E": -5, "F": -4, "G": -2, "A": 0, "B": 2}


def hz(name):
    """'C5', 'F#4', 'Bb3' -> frequency."""
    letter, rest = name[0], name[1:]
    shift = 0
    while rest and rest[0] in "#b":
        shift += 1 if rest[0] == "#" else -1
        rest = rest[1:]
    octave = int(rest)
    return note_hz(NOTE_INDEX[letter] + shift + 12 * (octave - 4))


def env_ad(n, attack, decay_rate, hold=0.0):
    """Attack (seconds, linear) then an exponential decay (per second) after `hold` seconds."""
    out = []
    a = max(1, int(attack * RATE))
    h = int(hold * RATE)
    for i in range(n):
        if i < a:
            out.append(i / a)
        elif i < a + h:
            out.append(1.0)
        else:
            out.append(math.exp(-decay_rate * (i - a - h) / RATE))
    return out


def fade_out(buf, seconds):
    n = min(len(buf), int(seconds * RATE))
    for k in range(n):
        buf[len(buf) - n + k] *= 1.0 - (k + 1) / n
    return buf


def tone(freq, seconds, shape="sine", attack=0.004, decay=6.0, hold=0.0, glide_to=None, vibrato=0.0, phase=0.0):
    """One note. shape: sine, triangle, square (odd harmonics up to the Nyquist limit), pluck (bright, fast
    fading harmonics). glide_to: the frequency at the end (exponential glide)."""
    n = int(seconds * RATE)
    env = env_ad(n, attack, decay, hold)
    out = []
    ph = phase
    for i in range(n):
        t = i / RATE
        f = freq
        if glide_to:
            f = freq * (glide_to / freq) ** (i / max(1, n - 1))
        if vibrato:
            f *= 1.0 + vibrato * math.sin(TAU * 5.5 * t)
        ph += TAU * f / RATE
        if shape == "sine":
            v = math.sin(ph)
        elif shape == "triangle":
            x = (ph / TAU) % 1.0
            v = 4.0 * abs(x - 0.5) - 1.0
        elif shape == "square":
            v = 0.0
            k = 1
            while k * f < RATE / 2 and k <= 9:
                v += math.sin(k * ph) / k
                k += 2
            v *= 0.9
        elif shape == "pluck":
            v = math.sin(ph) + 0.5 * math.exp(-12 * t) * math.sin(2 * ph) + 0.25 * math.exp(-20 * t) * math.sin(3 * ph)
        else:
            raise ValueError(shape)
        out.append(v * env[i])
    return out


def noise(seconds, seed, attack=0.002, decay=8.0, hold=0.0):
    n = int(seconds * RATE)
    env = env_ad(n, attack, decay, hold)
    g = Noise(seed)
    return [g.next() * env[i] for i in range(n)]


def lowpass(buf, cutoff):
    """One-pole low-pass; cutoff in Hz, or a function of the sample index."""
    out, y = [], 0.0
    for i, x in enumerate(buf):
        c = cutoff(i) if callable(cutoff) else cutoff
        a = 1.0 - math.exp(-TAU * c / RATE)
        y += a * (x - y)
        out.append(y)
    return out


def highpass(buf, cutoff):
    low = lowpass(buf, cutoff)
    return [x - l for x, l in zip(buf, low)]


def bandpass(buf, center, q=2.0):
    """State-variable band-pass; center in Hz, or a function of the sample index."""
    out, low, band = [], 0.0, 0.0
    damp = 1.0 / q
    for i, x in enumerate(buf):
        c = center(i) if callable(center) else center
        f = 2.0 * math.sin(math.pi * min(c, RATE / 6.0) / RATE)
        high = x - low - damp * band
        band += f * high
        low += f * band
        out.append(band)
    return out


def mix(*parts, length=None):
    """Sums (offset seconds, buffer, gain) parts."""
    end = 0
    for off, buf, gain in parts:
        end = max(end, int(off * RATE) + len(buf))
    n = length if length is not None else end
    out = [0.0] * n
    for off, buf, gain in parts:
        o = int(off * RATE)
        for i, x in enumerate(buf):
            if o + i < n:
                out[o + i] += x * gain
    return out


def mix_loop(n, parts):
    """Like mix, but a part running past the end wraps to the start, so the loop joins without a seam."""
    out = [0.0] * n
    for off, buf, gain in parts:
        o = int(round(off * RATE))
        for i, x in enumerate(buf):
            out[(o + i) % n] += x * gain
    return out


def normalise(buf, peak):
    top = max(1e-9, max(abs(x) for x in buf))
    return [x * peak / top for x in buf]

# ---------------------------------------------------------------------------------------------------------
# The effects. Each returns its samples; SOUNDS below gives each its name and peak level.


def s_toss():
    # a whoosh: noise through a band-pass sweeping up and back down
    n = noise(0.28, 11, attack=0.06, decay=9.0)
    length = len(n)
    return fade_out(bandpass(n, lambda i: 500 + 2200 * math.sin(math.pi * i / length), q=1.6), 0.04)


def s_pan_land():
    thump = tone(95, 0.16, "sine", attack=0.002, decay=28.0, glide_to=60)
    sizzle = highpass(noise(0.16, 12, attack=0.002, decay=22.0), 2500)
    clink = tone(1650, 0.1, "sine", attack=0.001, decay=40.0)
    return mix((0, thump, 1.0), (0, sizzle, 0.35), (0, clink, 0.2))


def s_door_hot():
    # a sizzle: crackling high noise, bursts of random strength
    n = noise(0.55, 13, attack=0.01, decay=4.5)
    g = Noise(14)
    crackle, level = [], 0.0
    for i, x in enumerate(n):
        if i % 220 == 0:
            level = 0.35 + 0.65 * abs(g.next())
        crackle.append(x * level)
    return fade_out(highpass(crackle, 1800), 0.05)


def s_door_cold():
    # a hiss: smooth, airy noise with a slow swell and fade
    n = noise(0.5, 15, attack=0.08, decay=5.0)
    return fade_out(bandpass(highpass(n, 2500), lambda i: 5200 - 1800 * i / len(n), q=0.9), 0.06)


def s_plate():
    # ceramic clink: inharmonic partials
    parts = [(0, tone(f, 0.35, "sine", attack=0.001, decay=d), g)
             for f, d, g in ((1320, 12, 1.0), (2870, 18, 0.5), (4110, 24, 0.3), (5530, 30, 0.15))]
    tick = highpass(noise(0.02, 16, attack=0.0005, decay=150.0), 3000)
    return mix(*parts, (0, tick, 0.4))


def s_coin():
    # two bright blips, B5 then E6
    a = tone(hz("B5"), 0.07, "square", attack=0.001, decay=4.0, hold=0.05)
    b = tone(hz("E6"), 0.16, "square", attack=0.001, decay=22.0)
    return fade_out(mix((0, a, 0.8), (0.06, b, 1.0)), 0.02)


def s_upgrade():
    notes = ["C5", "E5", "G5", "C6"]
    parts = [(0.07 * k, tone(hz(n), 0.3, "square", attack=0.002, decay=10.0), 0.7) for k, n in enumerate(notes)]
    parts.append((0.21, tone(hz("C6") * 2, 0.3, "sine", attack=0.002, decay=9.0), 0.3))
    return fade_out(mix(*parts), 0.03)


def s_tap():
    click = tone(1800, 0.05, "sine", attack=0.0005, decay=70.0, glide_to=1200)
    return mix((0, click, 1.0), (0, highpass(noise(0.01, 17, 0.0005, 300.0), 4000), 0.3))


def s_fork_swipe():
    n = noise(0.2, 18, attack=0.03, decay=10.0)
    length = len(n)
    return fade_out(bandpass(n, lambda i: 3200 - 2400 * i / length, q=2.2), 0.03)


def s_fork_steal():
    # a metallic "tink" and a mocking little drop
    ting = mix(*[(0, tone(f, 0.3, "sine", attack=0.001, decay=14.0), g) for f, g in ((2100, 1.0), (3380, 0.5))])
    drop = tone(hz("E5"), 0.28, "triangle", attack=0.005, decay=6.0, glide_to=hz("A4"))
    return fade_out(mix((0, ting, 0.6), (0.06, drop, 0.8)), 0.04)


def s_stack_land():
    thump = tone(140, 0.12, "sine", attack=0.002, decay=35.0, glide_to=90)
    pat = lowpass(noise(0.05, 19, 0.001, 60.0), 1500)
    return mix((0, thump, 1.0), (0, pat, 0.5))


def s_clap():
    # four hand claps, each a short burst of band-passed noise with a small echo
    parts = []
    for k, t in enumerate((0.0, 0.16, 0.31, 0.47)):
        burst = bandpass(noise(0.09, 20 + k, attack=0.001, decay=45.0), 1400 + 120 * k, q=1.2)
        parts.append((t, burst, 1.0))
        parts.append((t + 0.012, burst, 0.5))
    return fade_out(mix(*parts), 0.03)


def s_money():
    # a money piece lands on the stack: a paper flick
    flick = bandpass(noise(0.07, 25, attack=0.002, decay=50.0), 2600, q=1.5)
    thud = tone(220, 0.06, "sine", attack=0.001, decay=60.0)
    return mix((0, flick, 1.0), (0, thud, 0.4))


def s_high_score():
    notes = [("G5", 0.0, 0.12), ("C6", 0.12, 0.12), ("E6", 0.24, 0.12), ("G6", 0.36, 0.5)]
    parts = [(t, tone(hz(n), d + 0.25, "square", attack=0.003, decay=5.0, hold=d * 0.6), 0.6) for n, t, d in notes]
    parts.append((0.36, tone(hz("C6"), 0.75, "triangle", attack=0.01, decay=3.5, vibrato=0.006), 0.5))
    return fade_out(mix(*parts), 0.08)


def s_win():
    melody = [("C5", 0.0), ("E5", 0.13), ("G5", 0.26), ("C6", 0.39), ("G5", 0.58), ("C6", 0.71)]
    parts = [(t, tone(hz(n), 0.3, "square", attack=0.003, decay=7.0), 0.55) for n, t in melody]
    parts.append((0.71, tone(hz("E6"), 0.8, "triangle", attack=0.01, decay=3.0, vibrato=0.008), 0.5))
    for n in ("C4", "E4", "G4"):
        parts.append((0.71, tone(hz(n), 0.8, "triangle", attack=0.02, decay=2.5), 0.35))
    return fade_out(mix(*parts), 0.1)


def s_fail():
    # "wah wah wah waaah": falling notes with a droop
    notes = [("G4", 0.0, 0.26), ("F#4", 0.3, 0.26), ("F4", 0.6, 0.26)]
    parts = [(t, tone(hz(n), d, "square", attack=0.01, decay=3.0, glide_to=hz(n) * 0.97), 0.6) for n, t, d in notes]
    parts.append((0.9, tone(hz("E4"), 0.7, "square", attack=0.01, decay=2.0, vibrato=0.02, glide_to=hz("D4")), 0.6))
    return fade_out(lowpass(mix(*parts), 2500), 0.1)


def s_unlock():
    # a sparkling reveal: a rising glissando of bells
    parts = []
    for k, n in enumerate(["C6", "D6", "E6", "G6", "A6", "C7"]):
        parts.append((0.055 * k, tone(hz(n), 0.45, "sine", attack=0.001, decay=8.0), 0.6))
    parts.append((0.0, tone(hz("C5"), 0.9, "triangle", attack=0.05, decay=3.0, glide_to=hz("C6")), 0.35))
    shimmer = highpass(noise(0.7, 26, attack=0.1, decay=5.0), 6000)
    parts.append((0.1, shimmer, 0.15))
    return fade_out(mix(*parts), 0.08)

# ---------------------------------------------------------------------------------------------------------
# The music: short loops that join without a seam (tails wrap round to the start).


def chord_notes(root, kind):
    steps = {"maj": (0, 4, 7), "min": (0, 3, 7), "maj7": (0, 4, 7, 11), "min7": (0, 3, 7, 10)}[kind]
    base = hz(root)
    return [base * 2.0 ** (s / 12.0) for s in steps]


def m_run():
    """The run: 120 beats a minute, four bars (8 s): C G Am F, bass on the eighths, a plucked tune, a beat."""
    beat = 0.5
    n = int(16 * beat * RATE)
    parts = []
    chords = [("C3", "maj"), ("G2", "maj"), ("A2", "min"), ("F2", "maj")]
    for bar, (root, kind) in enumerate(chords):
        t0 = bar * 4 * beat
        notes = chord_notes(root, kind)
        for e in range(8):   # bass eighths: root, root, fifth, root ...
            f = notes[0] if e % 4 != 2 else notes[2] / 2
            parts.append((t0 + e * beat / 2, tone(f, 0.22, "triangle", attack=0.003, decay=9.0), 0.55))
        for step in (1, 3):  # off-beat chord stabs an octave up
            for f in notes:
                parts.append((t0 + step * beat, tone(f * 2, 0.18, "square", attack=0.004, decay=14.0), 0.08))
    tune = ["E5", "G5", "C6", "G5", "D5", "G5", "B5", "G5", "C5", "E5", "A5", "E5", "F5", "A5", "C6", "A5"]
    rhythm = [0, 1, 2, 3]
    for k, name in enumerate(tune):
        bar, q = divmod(k, 4)
        t = (bar * 4 + rhythm[q]) * beat
        parts.append((t, tone(hz(name), 0.35, "pluck", attack=0.002, decay=7.0), 0.32))
        parts.append((t + 0.75 * beat, tone(hz(name) * 2 ** (2 / 12), 0.15, "pluck", attack=0.002, decay=12.0), 0.12))
    for b in range(16):      # kick on every beat, a hat on every off-beat
        parts.append((b * beat, tone(110, 0.15, "sine", attack=0.001, decay=25.0, glide_to=45), 0.7))
        parts.append((b * beat + beat / 2, highpass(noise(0.04, 40 + b, 0.001, 90.0), 6000), 0.18))
    return mix_loop(n, parts)


def m_menu():
    """The start screen: calm, four slow bars of pads (8 s, a chord every 2 s) with a soft bell now and then."""
    beat = 0.5
    n = int(16 * beat * RATE)
    parts = []
    chords = [("F3", "maj7"), ("E3", "min7"), ("D3", "min7"), ("C3", "maj7")]
    for bar, (root, kind) in enumerate(chords):
        t0 = bar * 4 * beat
        for f in chord_notes(root, kind):
            parts.append((t0, tone(f, 4 * beat + 0.6, "triangle", attack=0.5, decay=0.9, hold=1.2), 0.16))
        parts.append((t0, tone(chord_notes(root, kind)[0] / 2, 4 * beat, "sine", attack=0.2, decay=0.6), 0.3))
    bells = [("A5", 0), ("C6", 3), ("G5", 5), ("E5", 8), ("F5", 11), ("A5", 13), ("E5", 15)]
    for name, b in bells:
        parts.append((b * beat, tone(hz(name), 1.6, "sine", attack=0.003, decay=2.8), 0.22))
        parts.append((b * beat, tone(hz(name) * 3, 0.6, "sine", attack=0.002, decay=7.0), 0.04))
    return mix_loop(n, parts)

def m_results():
    """The win and fail panels: calm, four slow bars (8 s) of broken chords over a soft bass, no beat, a
    bell line that comes to rest on the tonic."""
    beat = 0.5
    n = int(16 * beat * RATE)
    parts = []
    chords = [("C4", "maj"), ("A3", "min"), ("F3", "maj"), ("G3", "maj")]
    for bar, (root, kind) in enumerate(chords):
        t0 = bar * 4 * beat
        notes = chord_notes(root, kind)
        parts.append((t0, tone(notes[0] / 2, 4 * beat + 0.5, "sine", attack=0.12, decay=0.8, hold=1.0), 0.3))
        arpeggio = [notes[0], notes[1], notes[2], notes[1] * 2, notes[2] * 2, notes[1] * 2, notes[2], notes[1]]
        for k, f in enumerate(arpeggio):   # eighths, softly
            parts.append((t0 + k * beat / 2, tone(f, 0.9, "triangle", attack=0.01, decay=3.5), 0.12))
    bells = [("E5", 0), ("G5", 2), ("C6", 4), ("A5", 6), ("F5", 8), ("A5", 10), ("G5", 12), ("E5", 14)]
    for name, b in bells:
        parts.append((b * beat, tone(hz(name), 1.8, "sine", attack=0.004, decay=2.2), 0.18))
    return mix_loop(n, parts)

# ---------------------------------------------------------------------------------------------------------
# name -> (builder, peak level). Names are what the content's sound fields hold.

SOUNDS = {
    "toss": (s_toss, 0.5),
    "pan_land": (s_pan_land, 0.55),
    "door_hot": (s_door_hot, 0.45),
    "door_cold": (s_door_cold, 0.4),
    "plate": (s_plate, 0.5),
    "coin": (s_coin, 0.32),
    "upgrade": (s_upgrade, 0.5),
    "tap": (s_tap, 0.4),
    "fork_swipe": (s_fork_swipe, 0.5),
    "fork_steal": (s_fork_steal, 0.5),
    "stack_land": (s_stack_land, 0.5),
    "clap": (s_clap, 0.6),
    "money": (s_money, 0.4),
    "high_score": (s_high_score, 0.5),
    "win": (s_win, 0.55),
    "fail": (s_fail, 0.5),
    "unlock": (s_unlock, 0.5),
}
MUSIC = {
    "run": (m_run, 0.3),
    "menu": (m_menu, 0.28),
    "results": (m_results, 0.26),
}


def wav_bytes(samples):
    pcm = bytearray()
    for x in samples:
        v = int(round(max(-1.0, min(1.0, x)) * 32767))
        pcm += struct.pack("<h", v)
    buf = io.BytesIO()
    with wave.open(buf, "wb") as w:
        w.setnchannels(1)
        w.setsampwidth(2)
        w.setframerate(RATE)
        w.writeframes(bytes(pcm))
    return buf.getvalue()


# Vorbis quality of the music loops (oggenc -q, -1 .. 10): 3 keeps the soft synth clean at about 40 kbit/s.
MUSIC_QUALITY = "3"
# The Ogg stream's serial number: oggenc picks a random one unless told.
OGG_SERIAL = "20240101"


def ogg_bytes(wav):
    """The WAV file's samples as Ogg Vorbis, encoded by oggenc."""
    if not shutil.which("oggenc"):
        sys.exit("gen_sounds: oggenc is missing (scripts/setup installs vorbis-tools)")
    done = subprocess.run(
        ["oggenc", "--quiet", "--serial", OGG_SERIAL, "--quality", MUSIC_QUALITY, "--discard-comments",
         "--output", "-", "-"],
        input=wav, stdout=subprocess.PIPE, stderr=subprocess.PIPE, check=False)
    if done.returncode != 0:
        sys.exit("gen_sounds: oggenc failed: " + done.stderr.decode(errors="replace").strip())
    return done.stdout


def generate():
    out = {}
    for name, (build, peak) in SOUNDS.items():
        out[os.path.join("sounds", name + ".wav")] = wav_bytes(normalise(build(), peak))
    for name, (build, peak) in MUSIC.items():
        out[os.path.join("music", name + ".ogg")] = ogg_bytes(wav_bytes(normalise(build(), peak)))
    return out


def main(argv):
    out = generate()
    if "--check" in argv:
        stale = []
        for rel, data in sorted(out.items()):
            path = os.path.join(CONTENT, rel)
            if not os.path.exists(path) or open(path, "rb").read() != data:
                stale.append(rel)
        for sub in ("sounds", "music"):
            d = os.path.join(CONTENT, sub)
            for f in sorted(os.listdir(d)) if os.path.isdir(d) else []:
                if os.path.join(sub, f) not in out:
                    stale.append(os.path.join(sub, f) + " (not written by the generator)")
        for s in stale:
            print("content/" + s + " is out of date")
        if any(s.endswith(".ogg") for s in stale):
            version = subprocess.run(["oggenc", "--version"], stdout=subprocess.PIPE, check=False).stdout
            print("(music encoded here by " + version.decode(errors="replace").strip() +
                  "; another libvorbis release writes other bytes)")
        return 1 if stale else 0
    for sub in ("sounds", "music"):
        d = os.path.join(CONTENT, sub)
        os.makedirs(d, exist_ok=True)
        for f in os.listdir(d):
            if os.path.join(sub, f) not in out:
                os.remove(os.path.join(d, f))
    for rel, data in sorted(out.items()):
        with open(os.path.join(CONTENT, rel), "wb") as f:
            f.write(data)
    total = sum(len(d) for d in out.values())
    print("wrote %d files under content/ (%d KB)" % (len(out), total // 1024))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
