#!/usr/bin/env python3
"""Writes an input script for a long headless run: a monkey that plays level after level.

Every ten seconds it presses where the menu's play button, the game-over screen's "No thanks",
the win screen's collect button, the role choice's refusal and the rank list's continue button
stand (a press where none is shown lands on the map, which is play too), and
in between it holds a finger down and steers the stick in a new direction every second or two,
lifting it to swing the weapon. The same seed gives the same script.

  python3 bench/soak_monkey.py --seconds 3600 --seed 1 > /tmp/soak.json
  build/release/hideseek --headless --seconds 3600 --seed 1 --data-dir /tmp/soak --script /tmp/soak.json
"""
import argparse
import json
import random
import sys

# Canvas points (1080 x 1920, origin at the bottom left) of the buttons that move a level on.
BUTTONS = [
    (540, 330),   # main menu: tap to play
    (540, 600),   # role choice: no thanks
    (540, 455),   # game over: no thanks; win screen: collect; rank list: continue
]
STICK = (540, 600)  # where a finger goes down to steer


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--seconds", type=float, default=3600, help="game seconds to cover (60 frames each)")
    parser.add_argument("--seed", type=int, default=1)
    args = parser.parse_args()
    rng = random.Random(args.seed)
    last = int(args.seconds * 60)
    events = []
    frame = 60
    while frame < last:
        for i, (x, y) in enumerate(BUTTONS):
            events.append({"frame": frame + i * 20, "do": "click", "x": x, "y": y})
        frame += len(BUTTONS) * 20 + 10
        cycle_end = frame + 600
        while frame < cycle_end and frame < last:
            hold = rng.randint(60, 120)
            events.append({"frame": frame, "do": "down", "x": STICK[0], "y": STICK[1]})
            dx, dy = rng.uniform(-160, 160), rng.uniform(-160, 160)
            events.append({"frame": frame + 1, "do": "move", "x": round(STICK[0] + dx), "y": round(STICK[1] + dy)})
            events.append({"frame": frame + hold, "do": "up"})
            frame += hold + rng.randint(5, 30)
    events = [e for e in events if e["frame"] < last]
    json.dump({"events": events}, sys.stdout, separators=(",", ":"))
    sys.stdout.write("\n")


if __name__ == "__main__":
    main()
