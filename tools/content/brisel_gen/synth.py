"""A tiny additive synthesiser in plain Python: voices, envelopes, noise, echo, MP3 output.

Mono, 22050 samples a second. Everything is a list of floats in -1..1.
"""
import math
import os
import random
import struct
import subprocess
import tempfile
import wave

RATE = 22050

# Pentatonic notes the effects climb through (C major pentatonic, from C5).
PENTA = [523.25, 587.33, 659.26, 783.99, 880.0, 1046.5, 1174.66, 1318.51, 1567.98, 1760.0,
         2093.0, 2349.32]


def note(name):
    """Frequency of a note name such as "C4", "F#3", "Bb4"."""
    steps = {"C": -9, "D": -7, "E": -5, "F": -4, "G": -2, "A": 0, "B": 2}
    n = steps[name[0]]
    rest = name[1:]
    if rest.startswith("#"):
        n, rest = n + 1, rest[1:]
    elif rest.startswith("b"):
        n, rest = n - 1, rest[1:]
    octave = int(rest)
    return 440.0 * 2 ** ((n + 12 * (octave - 4)) / 12)


def silence(seconds):
    return [0.0] * int(seconds * RATE)


def add(dst, src, at=0.0, gain=1.0, wrap=False):
    """Mixes src into dst starting at `at` seconds; with wrap, what runs past the end comes back
    in at the start (so a loop's tails cross its seam)."""
    start = int(round(at * RATE))
    n = len(dst)
    for i, v in enumerate(src):
        j = start + i
        if j >= n:
            if not wrap:
                break
            j %= n
        dst[j] += v * gain
    return dst


def voice(freq, seconds, partials=((1, 1.0),), attack=0.005, tau=0.3, sweep=None,
          vibrato=0.0, release=0.01, tau_scale=None):
    """Sum of sine partials (ratio, amplitude) with a short attack and exponential decay.
    sweep = end frequency: the pitch glides there exponentially over the note. tau_scale lets
    higher partials die faster (their tau is tau / ratio ** tau_scale)."""
    n = int(seconds * RATE)
    out = [0.0] * n
    top = max(freq, sweep or 0.0) * (1 + vibrato)
    for ratio, amp in partials:
        if top * ratio > min(7000.0, 0.45 * RATE):
            continue  # very high partials only add glare (and past half the rate they alias)
        t_p = tau / (ratio ** tau_scale) if tau_scale else tau
        phase = 0.0
        for i in range(n):
            t = i / RATE
            f = freq
            if sweep:
                f = freq * (sweep / freq) ** (t / seconds)
            if vibrato:
                f *= 1 + vibrato * math.sin(2 * math.pi * 5.5 * t)
            phase += 2 * math.pi * f * ratio / RATE
            env = math.exp(-t / t_p) if t_p else 1.0
            out[i] += amp * env * math.sin(phase)
    shape(out, attack, release)
    return out


def shape(sig, attack, release):
    """Short linear fades at both ends so that no note starts or stops with a click."""
    a = max(1, int(attack * RATE))
    r = max(1, int(release * RATE))
    n = len(sig)
    for i in range(min(a, n)):
        sig[i] *= i / a
    for i in range(min(r, n)):
        sig[n - 1 - i] *= i / r
    return sig


def marimba(freq, seconds=0.6, tau=0.22):
    return voice(freq, seconds, ((1, 1.0), (2, 0.25), (3.98, 0.12), (9.2, 0.03)), attack=0.002,
                 tau=tau, tau_scale=1.0)


def bell(freq, seconds=1.2, tau=0.5):
    return voice(freq, seconds, ((1, 1.0), (2.0, 0.4), (3.0, 0.18), (4.16, 0.1), (5.43, 0.05)),
                 attack=0.003, tau=tau, tau_scale=0.7)


def noise(seconds, seed, cutoff=2000.0, tau=0.1, attack=0.002, cutoff_end=None):
    """White noise through two low-pass stages (soft, not hissy), with an exponential decay;
    the cutoff may glide."""
    rnd = random.Random(seed)
    n = int(seconds * RATE)
    out = [0.0] * n
    y1 = y2 = 0.0
    for i in range(n):
        t = i / RATE
        c = cutoff if cutoff_end is None else cutoff * (cutoff_end / cutoff) ** (t / seconds)
        k = 1 - math.exp(-2 * math.pi * c / RATE)
        y1 += k * (rnd.uniform(-1, 1) - y1)
        y2 += k * (y1 - y2)
        out[i] = y2 * (math.exp(-t / tau) if tau else 1.0)
    shape(out, attack, 0.01)
    return out


def highpass(sig, cutoff):
    k = math.exp(-2 * math.pi * cutoff / RATE)
    out, prev_x, prev_y = [], 0.0, 0.0
    for x in sig:
        y = k * (prev_y + x - prev_x)
        out.append(y)
        prev_x, prev_y = x, y
    return out


def echo(sig, delay=0.11, feedback=0.32, tail=0.5, wet=0.35):
    d = int(delay * RATE)
    out = sig + [0.0] * int(tail * RATE)
    buf = out[:]
    for i in range(d, len(out)):
        buf[i] += buf[i - d] * feedback
    return [o + (b - o) * wet for o, b in zip(out, buf)]


def normalise(sig, peak=0.72):
    m = max(1e-9, max(abs(v) for v in sig))
    return [v * peak / m for v in sig]


def write_mp3(path, sig, bitrate=64):
    """Encodes with lame: constant bit rate, mono, no ID3 tag. The LAME header stays: it
    records the encoder delay and padding, so that players trim them and loops meet exactly."""
    fd, wav_path = tempfile.mkstemp(suffix=".wav")
    os.close(fd)
    try:
        with wave.open(wav_path, "wb") as w:
            w.setnchannels(1)
            w.setsampwidth(2)
            w.setframerate(RATE)
            w.writeframes(b"".join(struct.pack("<h", int(max(-1.0, min(1.0, v)) * 32767))
                                   for v in sig))
        subprocess.run(["lame", "--quiet", "--noreplaygain", "-m", "m", "-b", str(bitrate),
                        "--cbr", wav_path, path], check=True)
    finally:
        os.unlink(wav_path)
