"""Sound effects and the menu music, synthesised; music in "sound", effects in "snd"."""
import os
import tempfile

from . import synth as S
from .synth import PENTA, add, echo, marimba, bell, noise, normalise, note, silence, voice


def button():
    out = silence(0.16)
    add(out, marimba(PENTA[3], 0.16, tau=0.045))
    add(out, noise(0.01, 1, 5000, tau=0.002), gain=0.25)
    return out


def button_rate():
    out = silence(0.3)
    add(out, marimba(PENTA[2], 0.15, tau=0.05))
    add(out, marimba(PENTA[4], 0.2, tau=0.07), at=0.07)
    return out


def click_shape():
    out = voice(330, 0.12, ((1, 1.0), (2, 0.2)), attack=0.003, tau=0.045, sweep=660)
    return out


def move_success():
    out = silence(0.3)
    add(out, voice(170, 0.2, ((1, 1.0), (2.1, 0.15)), tau=0.05, sweep=105), gain=0.9)
    add(out, S.highpass(noise(0.05, 2, 2600, tau=0.012), 700), gain=0.5)
    add(out, marimba(PENTA[0], 0.3, tau=0.08), gain=0.35, at=0.01)
    return out


def move_fail():
    out = silence(0.34)
    soft = ((1, 1.0), (3, 0.12))
    add(out, voice(330, 0.12, soft, tau=0.07, sweep=300))
    add(out, voice(247, 0.2, soft, tau=0.08, sweep=220), at=0.11)
    return out


def explode(level):
    """Line clears, 1 to 5: each one brighter, with more chime notes climbing higher."""
    out = silence(0.7 + 0.08 * level)
    add(out, noise(0.4, 10 + level, 800 + 350 * level, tau=0.09, cutoff_end=300), gain=0.8)
    add(out, voice(120, 0.3, ((1, 1.0),), tau=0.07, sweep=60), gain=0.5)
    for i in range(level + 1):
        add(out, bell(PENTA[level - 1 + i], 0.6, tau=0.18), at=0.03 + 0.05 * i,
            gain=0.32 + 0.02 * level)
    return echo(out, 0.09, 0.25, 0.25, 0.25)


def praise(e):
    """Praise jingles 2 to 5: a rising arpeggio that grows longer and ends on a fuller chord."""
    steps = {2: [0, 2, 3], 3: [0, 2, 3, 5], 4: [0, 2, 3, 5, 7], 5: [0, 2, 3, 5, 7, 8, 10]}[e]
    gap = 0.075
    out = silence(gap * len(steps) + 1.1)
    for i, s in enumerate(steps):
        add(out, bell(PENTA[s], 0.8, tau=0.25), at=i * gap, gain=0.5)
    end = gap * len(steps)
    for s in (steps[-1], steps[-2], steps[-3]):
        add(out, voice(PENTA[s], 1.0, ((1, 1.0), (2, 0.2)), attack=0.02, tau=0.45, vibrato=0.004),
            at=end, gain=0.22)
    return echo(out, 0.12, 0.3, 0.3, 0.3)


def new_record():
    out = silence(1.9)
    for i, f in enumerate(["G5", "C6", "E6", "G6"]):
        add(out, bell(note(f), 0.6, tau=0.2), at=i * 0.09, gain=0.45)
    for f in ["C6", "E6", "G6", "C7"]:
        add(out, voice(note(f), 1.4, ((1, 1.0), (2, 0.25), (3, 0.1)), attack=0.03, tau=0.7,
                       vibrato=0.005), at=0.36, gain=0.18)
    for i in range(6):
        add(out, bell(PENTA[6 + i % 5], 0.3, tau=0.08), at=0.5 + i * 0.12, gain=0.12)
    return echo(out, 0.13, 0.3, 0.3, 0.3)


def stones():
    """Game over: the board settles into grey stone, a few knocks over a low rumble."""
    out = silence(1.1)
    add(out, voice(82, 1.0, ((1, 1.0), (2, 0.3)), attack=0.02, tau=0.35, sweep=62), gain=0.55)
    add(out, noise(0.9, 30, 260, tau=0.28), gain=0.6)
    for i, (at, f) in enumerate([(0.0, 520), (0.13, 430), (0.22, 610), (0.38, 380), (0.55, 470)]):
        knock = S.highpass(noise(0.08, 40 + i, f * 2.2, tau=0.018), f * 0.6)
        add(out, knock, at=at, gain=0.75 - 0.08 * i)
    return out


def high_score():
    """The game-over jingle: a friendly phrase that comes to rest on the home chord."""
    out = silence(2.2)
    melody = [("E5", 0.0), ("G5", 0.14), ("A5", 0.28), ("G5", 0.42), ("E5", 0.56), ("D5", 0.7),
              ("C5", 0.9)]
    for f, at in melody:
        add(out, marimba(note(f), 0.6, tau=0.2), at=at, gain=0.5)
    for f in ["C4", "G4", "C5", "E5"]:
        add(out, voice(note(f), 1.2, ((1, 1.0), (2, 0.2)), attack=0.04, tau=0.6), at=0.9, gain=0.17)
    return echo(out, 0.14, 0.28, 0.3, 0.3)


def cross_blast():
    out = silence(1.0)
    add(out, noise(0.4, 50, 300, tau=0, cutoff_end=3000, attack=0.25), gain=0.6)
    add(out, voice(1400, 0.35, ((1, 1.0), (1.5, 0.3)), attack=0.004, tau=0.12, sweep=260),
        at=0.32, gain=0.4)
    add(out, voice(75, 0.5, ((1, 1.0), (2, 0.2)), tau=0.14, sweep=45), at=0.33, gain=0.7)
    add(out, noise(0.4, 51, 1500, tau=0.1, cutoff_end=400), at=0.33, gain=0.5)
    return echo(out, 0.1, 0.25, 0.2, 0.25)


def combo(k):
    """Hexagon line clears in a row: note k of the pentatonic scale, a little higher each time."""
    out = silence(0.7)
    add(out, marimba(PENTA[k - 1], 0.6, tau=0.2), gain=0.7)
    add(out, bell(PENTA[k - 1] * 2, 0.4, tau=0.1), at=0.01, gain=0.18)
    return echo(out, 0.1, 0.25, 0.2, 0.25)


# ---- music ----------------------------------------------------------------------------------

BPM = 120
BEAT = 60 / BPM  # 0.5 s = 11025 samples: whole samples, so every bar starts on a sample
BARS = 16
CHORDS = [["C3", "E4", "G4", "B4"], ["A2", "C4", "E4", "G4"], ["F2", "A3", "C4", "E4"],
          ["G2", "B3", "D4", "E4"]]
MELODY = [  # (bar, beat, note): a sparse bell line over the second half
    (8, 0, "E5"), (8, 2, "G5"), (9, 0, "A5"), (9, 3, "G5"), (10, 0, "E5"), (10, 2, "C5"),
    (11, 0, "D5"), (12, 0, "G5"), (12, 2, "E5"), (13, 0, "C6"), (13, 2, "B5"), (14, 0, "A5"),
    (14, 2, "E5"), (15, 0, "D5"),
]


def music():
    """A calm 32-second loop. Notes that ring past the end are folded back into the start, and
    nothing is faded at the seam, so the end runs straight into the beginning."""
    total = int(BARS * 4 * BEAT * S.RATE)
    out = [0.0] * total
    bar_len = 4 * BEAT
    for bar in range(BARS):
        chord = CHORDS[bar % 4]
        t0 = bar * bar_len
        for f in chord[1:]:
            pad = voice(note(f), bar_len + 1.2, ((1, 1.0), (2, 0.12)), attack=0.5, tau=2.4,
                        release=0.9)
            add(out, pad, at=t0, gain=0.06, wrap=True)
        add(out, voice(note(chord[0]), 1.6, ((1, 1.0), (2, 0.3)), attack=0.01, tau=0.55),
            at=t0, gain=0.2, wrap=True)
        add(out, voice(note(chord[0]), 1.4, ((1, 1.0), (2, 0.3)), attack=0.01, tau=0.45),
            at=t0 + 2 * BEAT, gain=0.13, wrap=True)
        tones = chord[1:] + [chord[2][:-1] + str(int(chord[2][-1]) + 1)]
        pattern = [0, 1, 2, 3, 2, 1, 2, 1]
        for i, p in enumerate(pattern):
            add(out, marimba(note(tones[p]) * 2 ** 0, 0.9, tau=0.28), at=t0 + i * BEAT / 2,
                gain=0.085 if i % 2 else 0.11, wrap=True)
    for bar, beat, f in MELODY:
        add(out, bell(note(f), 1.6, tau=0.55), at=bar * bar_len + beat * BEAT, gain=0.09,
            wrap=True)
    return normalise(out, 0.6)


EFFECTS = {
    "button.mp3": button, "fk_button_tongyong.mp3": button_rate, "Click-shape.mp3": click_shape,
    "Move-Success.mp3": move_success, "Move-Fail.mp3": move_fail, "newrecord.mp3": new_record,
    "shitou.mp3": stones, "fk_highscore.mp3": high_score, "tangg_shizi.mp3": cross_blast,
}
for _n in range(1, 6):
    EFFECTS["Explode%d.mp3" % _n] = (lambda n: lambda: explode(n))(_n)
for _e in range(2, 6):
    EFFECTS["fk_%d_beautiful.mp3" % _e] = (lambda e: lambda: praise(e))(_e)
# Nine are the usual most; a piece can complete up to twelve hexagon lines at once.
for _k in range(1, 13):
    EFFECTS["ui_yj%d.mp3" % _k] = (lambda k: lambda: combo(k))(_k)


def _encode(sig, bitrate):
    fd, path = tempfile.mkstemp(suffix=".mp3")
    os.close(fd)
    try:
        S.write_mp3(path, sig, bitrate)
        with open(path, "rb") as f:
            return f.read()
    finally:
        os.unlink(path)


# Peak level of each effect: the small clicks stay quiet, the big moments are louder.
PEAKS = {"button.mp3": 0.45, "fk_button_tongyong.mp3": 0.45, "Click-shape.mp3": 0.4,
         "Move-Success.mp3": 0.55, "Move-Fail.mp3": 0.45, "shitou.mp3": 0.6,
         "fk_highscore.mp3": 0.6, "newrecord.mp3": 0.7, "tangg_shizi.mp3": 0.7}


def peak(name):
    if name.startswith("Explode"):
        return 0.55 + 0.04 * int(name[7])
    if name.startswith("ui_yj"):
        return 0.5 + 0.02 * int(name[5:-4])
    if name.endswith("_beautiful.mp3"):
        return 0.62 + 0.03 * int(name[3])
    return PEAKS[name]


def generate(pack):
    for name, build in EFFECTS.items():
        sig = S.shape(normalise(build(), peak(name)), 0.001, 0.02)
        pack.raw("snd", name, _encode(sig, 64))
    pack.raw("sound", "bg1.mp3", _encode(music(), 56))
