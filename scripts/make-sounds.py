#!/usr/bin/env python3
"""Synthesises every sound of the game into assets/audio/<Name>.wav (16-bit mono, 22050 Hz).

Standard-library Python only; every random draw comes from a generator seeded by the sound's
name, so running it again writes the same bytes. The files are committed: the build never runs
this script. Usage: scripts/make-sounds.py [OUTPUT_DIR]
"""
import math
import os
import random
import struct
import sys
import wave
import zlib

RATE = 22050
TAU = 2.0 * math.pi


def n_of(seconds):
    return int(round(seconds * RATE))


def rng_for(name):
    return random.Random(zlib.crc32(name.encode()))


def silence(seconds):
    return [0.0] * n_of(seconds)


def mix_into(dst, src, at=0, gain=1.0, wrap=False):
    """Adds src into dst from sample `at`; with wrap the tail continues at the start (loops)."""
    n = len(dst)
    for i, v in enumerate(src):
        j = at + i
        if j >= n:
            if not wrap:
                break
            j %= n
        dst[j] += v * gain


def lowpass(x, cutoff):
    a = 1.0 - math.exp(-TAU * cutoff / RATE)
    out, y = [], 0.0
    for v in x:
        y += a * (v - y)
        out.append(y)
    return out


def highpass(x, cutoff):
    low = lowpass(x, cutoff)
    return [v - l for v, l in zip(x, low)]


def noise(seconds, rng):
    return [rng.uniform(-1.0, 1.0) for _ in range(n_of(seconds))]


def env_decay(x, rate, attack=0.002):
    a = max(1, n_of(attack))
    return [v * min(1.0, i / a) * math.exp(-rate * i / RATE) for i, v in enumerate(x)]


def tone(freq, seconds, partials=((1, 1.0),), decay=0.0, attack=0.005, sweep_to=None, vibrato=(0.0, 0.0)):
    """Sum of harmonic (or given-ratio) partials with an exponential decay and an optional sweep."""
    n = n_of(seconds)
    out = []
    phase = 0.0
    a = max(1, n_of(attack))
    for i in range(n):
        t = i / RATE
        f = freq if sweep_to is None else freq + (sweep_to - freq) * (i / n)
        if vibrato[0]:
            f *= 1.0 + vibrato[1] * math.sin(TAU * vibrato[0] * t)
        phase += f / RATE
        v = sum(g * math.sin(TAU * phase * r) for r, g in partials)
        env = min(1.0, i / a) * math.exp(-decay * t) * min(1.0, (n - i) / a)
        out.append(v * env)
    return out


def normalise(x, peak):
    m = max(1e-9, max(abs(v) for v in x))
    return [v * peak / m for v in x]


def fade_edges(x, seconds=0.004):
    a = max(1, n_of(seconds))
    n = len(x)
    return [v * min(1.0, i / a, (n - 1 - i) / a) for i, v in enumerate(x)]


# ---- effects ------------------------------------------------------------------------------------

def click(rng):
    x = silence(0.05)
    mix_into(x, env_decay(highpass(noise(0.05, rng), 2000), 180), gain=0.6)
    mix_into(x, tone(1800, 0.05, decay=90), gain=0.5)
    return normalise(x, 0.6)


def camera(rng):
    x = silence(0.3)
    for at, g in ((0.0, 1.0), (0.11, 0.7)):
        mix_into(x, env_decay(highpass(noise(0.08, rng), 1200), 70), at=n_of(at), gain=g)
        mix_into(x, tone(2400, 0.03, decay=150), at=n_of(at), gain=0.3 * g)
    return normalise(x, 0.7)


def coins(rng):
    x = silence(0.6)
    bell = ((1, 1.0), (2.76, 0.4), (5.4, 0.2))
    for k, (f, at) in enumerate(((1318.5, 0.0), (1760.0, 0.07), (2093.0, 0.15))):
        mix_into(x, tone(f * rng.uniform(0.995, 1.005), 0.45, partials=bell, decay=9), at=n_of(at), gain=0.8 - 0.15 * k)
    return normalise(x, 0.6)


def alarm(rng):
    # A 1 s loop: two tones of whole cycles so the loop joins cleanly.
    x = silence(1.0)
    soft_square = ((1, 1.0), (3, 0.3), (5, 0.12))
    mix_into(x, tone(660, 0.5, partials=soft_square, attack=0.01))
    mix_into(x, tone(880, 0.5, partials=soft_square, attack=0.01), at=n_of(0.5))
    return normalise(x, 0.45)


def footstep(index):
    def make(rng):
        x = silence(0.16)
        thump = 80 + 14 * index
        mix_into(x, tone(thump, 0.12, decay=40, attack=0.001, sweep_to=thump * 0.6), gain=0.9)
        scuff = lowpass(noise(0.08, rng), 1500 + 400 * index)
        mix_into(x, env_decay(scuff, 60 + 10 * index), gain=0.7)
        return normalise(fade_edges(x), 0.7)
    return make


def hammer(rng):
    x = silence(0.5)
    clank = ((1, 1.0), (2.62, 0.6), (4.28, 0.4), (5.93, 0.25))
    mix_into(x, tone(523, 0.5, partials=clank, decay=11, attack=0.0008))
    mix_into(x, env_decay(highpass(noise(0.04, rng), 3000), 120), gain=0.8)
    mix_into(x, tone(110, 0.1, decay=50), gain=0.6)
    return normalise(x, 0.8)


def interact(rng):
    x = tone(520, 0.12, partials=((1, 1.0), (2, 0.25)), decay=18, sweep_to=900)
    return normalise(fade_edges(x), 0.5)


def extinguisher(rng):
    # A steady hiss: loops without a seam.
    x = highpass(lowpass(noise(1.0, rng), 7000), 1800)
    wobble = [1.0 + 0.08 * math.sin(TAU * 4 * i / RATE) for i in range(len(x))]
    return normalise([v * w for v, w in zip(x, wobble)], 0.5)


def splash(rng):
    x = silence(0.7)
    mix_into(x, env_decay(lowpass(noise(0.7, rng), 2500), 7, attack=0.01), gain=0.9)
    for _ in range(7):
        f = rng.uniform(600, 1400)
        mix_into(x, tone(f, 0.05, decay=60, sweep_to=f * 1.6), at=n_of(rng.uniform(0.05, 0.5)), gain=0.35)
    return normalise(x, 0.6)


def explosion(rng):
    x = silence(1.4)
    body = lowpass(lowpass(noise(1.4, rng), 900), 900)
    mix_into(x, env_decay(body, 3.2, attack=0.004), gain=1.0)
    mix_into(x, tone(70, 1.0, decay=4, attack=0.002, sweep_to=32), gain=0.9)
    mix_into(x, env_decay(highpass(noise(0.15, rng), 1500), 35), gain=0.5)
    return normalise(fade_edges(x, 0.02), 0.9)


def impact(rng):
    x = silence(0.6)
    mix_into(x, tone(95, 0.4, decay=12, attack=0.001, sweep_to=55), gain=1.0)
    crunch = lowpass(noise(0.5, rng), 3000)
    crackle = [v * (1.0 if rng.random() < 0.3 else 0.2) for v in crunch]
    mix_into(x, env_decay(crackle, 9), gain=0.8)
    return normalise(fade_edges(x, 0.01), 0.85)


def thunder(rng):
    x = silence(2.4)
    mix_into(x, env_decay(highpass(noise(0.25, rng), 1000), 16, attack=0.001), gain=0.8)
    rumble = lowpass(lowpass(noise(2.4, rng), 220), 220)
    rolls = [0.55 + 0.45 * math.sin(TAU * 2.3 * i / RATE + 1.3 * math.sin(TAU * 0.7 * i / RATE))
             for i in range(len(rumble))]
    mix_into(x, env_decay([v * r for v, r in zip(rumble, rolls)], 1.4, attack=0.06), gain=1.6)
    return normalise(fade_edges(x, 0.05), 0.9)


def engine(rng):
    # A 2 s loop: every frequency makes whole cycles in 2 s, the noise is low and steady.
    n = n_of(2.0)
    x = [0.0] * n
    for f, g in ((55, 0.6), (110, 1.0), (165, 0.45), (220, 0.3), (330, 0.12)):
        for i in range(n):
            x[i] += g * math.sin(TAU * f * i / RATE)
    air = lowpass(noise(2.0, rng), 500)
    return normalise([v + 1.8 * a for v, a in zip(x, air)], 0.45)


def helicopter(rng):
    # A 1 s loop of 14 rotor beats over a low turbine whine.
    n = n_of(1.0)
    x = [0.0] * n
    chop = lowpass(noise(1.0, rng), 400)
    beats = 14
    for i in range(n):
        phase = (i * beats / n) % 1.0
        x[i] += chop[i] * 3.0 * math.exp(-phase * 9.0)
        x[i] += 0.25 * math.sin(TAU * 40 * i / RATE) + 0.06 * math.sin(TAU * 880 * i / RATE)
    return normalise(x, 0.6)


def gunfire(rng):
    # A 0.5 s loop of five shots.
    x = silence(0.5)
    for k in range(5):
        at = n_of(k * 0.1)
        mix_into(x, env_decay(lowpass(noise(0.09, rng), 4000), 55, attack=0.0005), at=at, gain=1.0)
        mix_into(x, tone(120, 0.07, decay=45, attack=0.0005, sweep_to=70), at=at, gain=0.8)
    return normalise(x, 0.7)


def bird_caw(rng):
    x = silence(0.6)
    harsh = ((1, 1.0), (2, 0.7), (3, 0.5), (4, 0.3))
    for at in (0.0, 0.28):
        f = rng.uniform(900, 1100)
        caw = tone(f, 0.2, partials=harsh, decay=4, attack=0.01, sweep_to=f * 0.7, vibrato=(35, 0.04))
        mix_into(x, caw, at=n_of(at))
    return normalise(fade_edges(x), 0.55)


def voice(f0, f1, seconds, formants, breath=0.0):
    def make(rng):
        n = n_of(seconds)
        buzz = tone(f0, seconds, partials=tuple((k, 1.0 / k) for k in range(1, 9)), attack=0.03,
                    sweep_to=f1, vibrato=(5.5, 0.02))
        air = lowpass(noise(seconds, rng), 3000)
        x = [b * (1 - breath) + a * breath * 2 for b, a in zip(buzz, air)]
        shaped = [0.0] * n
        for fc in formants:
            band = highpass(lowpass(x, fc * 1.3), fc * 0.7)
            shaped = [s + b for s, b in zip(shaped, band)]
        envelope = [math.sin(math.pi * i / n) ** 0.6 for i in range(n)]
        return normalise([s * e for s, e in zip(shaped, envelope)], 0.55)
    return make


def eating(rng):
    # A 1.2 s loop of small crunches.
    x = silence(1.2)
    t = 0.02
    while t < 1.15:
        burst = env_decay(highpass(lowpass(noise(0.06, rng), 3500), 600), 70)
        mix_into(x, burst, at=n_of(t), gain=rng.uniform(0.4, 1.0), wrap=True)
        t += rng.uniform(0.12, 0.3)
    return normalise(x, 0.4)


# ---- music --------------------------------------------------------------------------------------

def midi(note):
    return 440.0 * 2 ** ((note - 69) / 12.0)


def pluck(freq, seconds, bright=0.35):
    return tone(freq, seconds, partials=((1, 1.0), (2, bright), (3, bright * 0.4)), decay=3.2, attack=0.004)


def pad(freq, seconds):
    return tone(freq, seconds, partials=((1, 1.0), (2, 0.2)), attack=0.25)


def music(chords, beat, arp_pattern, bass_hits, pad_gain, arp_gain, bass_gain):
    """A loop: one bar of four beats per chord, an arpeggio in eighths, a pad and a bass line.
    Notes ringing past the end continue at the start, so the loop has no seam."""
    bar = 4 * beat
    x = silence(bar * len(chords))
    for c, chord in enumerate(chords):
        start = c * bar
        root = chord[0]
        for note in chord:
            mix_into(x, pad(midi(note), bar), at=n_of(start), gain=pad_gain, wrap=True)
        for k, step in enumerate(arp_pattern):
            note = chord[step % len(chord)] + 12 * (step // len(chord)) + 12
            mix_into(x, pluck(midi(note), beat * 1.6), at=n_of(start + k * beat / 2), gain=arp_gain, wrap=True)
        for hit in bass_hits:
            mix_into(x, pluck(midi(root - 12), beat * 1.2, bright=0.15), at=n_of(start + hit * beat), gain=bass_gain,
                     wrap=True)
    return normalise(x, 0.5)


def menu_music(rng):
    # C – G – Am – F at 96 beats a minute: a calm, friendly loop of 10 s.
    chords = [(60, 64, 67), (55, 59, 62), (57, 60, 64), (53, 57, 60)]
    return music(chords, 60 / 96, [0, 1, 2, 3, 2, 1, 2, 4], [0, 2], 0.16, 0.5, 0.55)


def flight_music(rng):
    # Am – F – C – G at 124 beats a minute: a brisker loop of about 7.7 s.
    chords = [(57, 60, 64), (53, 57, 60), (60, 64, 67), (55, 59, 62)]
    return music(chords, 60 / 124, [0, 2, 1, 3, 0, 2, 4, 3], [0, 1.5, 2, 3], 0.12, 0.45, 0.7)


SOUNDS = {
    "Click": click,
    "Camera": camera,
    "Coins": coins,
    "Alarm": alarm,
    "Footstep1": footstep(0),
    "Footstep2": footstep(1),
    "Footstep3": footstep(2),
    "Footstep4": footstep(3),
    "Hammer": hammer,
    "Interact": interact,
    "Extinguisher": extinguisher,
    "Splash": splash,
    "Explosion": explosion,
    "Impact": impact,
    "Thunder": thunder,
    "Engine": engine,
    "Helicopter": helicopter,
    "Gunfire": gunfire,
    "BirdCaw": bird_caw,
    "PassengerGasp": voice(420, 620, 0.45, (800, 1200), breath=0.6),
    "PassengerYelp": voice(480, 820, 0.3, (700, 1800), breath=0.1),
    "PassengerGrumble": voice(130, 105, 0.7, (500, 900), breath=0.15),
    "Eating": eating,
    "MenuMusic": menu_music,
    "FlightMusic": flight_music,
}


def write_wav(path, samples):
    frames = b"".join(struct.pack("<h", max(-32767, min(32767, int(round(v * 32767))))) for v in samples)
    with wave.open(path, "wb") as w:
        w.setnchannels(1)
        w.setsampwidth(2)
        w.setframerate(RATE)
        w.writeframes(frames)


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    out = sys.argv[1] if len(sys.argv) > 1 else os.path.join(here, "..", "assets", "audio")
    os.makedirs(out, exist_ok=True)
    for name, make in SOUNDS.items():
        samples = make(rng_for(name))
        write_wav(os.path.join(out, name + ".wav"), samples)
        print(f"{name}.wav  {len(samples) / RATE:.2f} s")


if __name__ == "__main__":
    main()
