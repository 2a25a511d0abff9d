"""What a move costs by the size of the hash tables: the engine driven straight over its pipes.

The engine plays both sides of one game in xboard mode. For each move the driver sends "force",
the clocks and "go", and times the answer from "go" to the "move" line. A game that the engine
declares drawn by repetition goes on, as the engine does in force mode, until the moves are played. In time trouble (the
default) every move is told "time 25" and "otim 500"; with --increment the two sides keep real
clocks of 10 s + 1 s.

With --increment the cost outside the search is also read from the engine's flow.1, whose entries
are stamped to the millisecond: from the entry that ends the last iteration (after the tables have
been aged for it) to the entry that says the engine waits for the opponent, which it writes after
sending its move and clearing its tables.

Several engines are taken in turn for each size, one at a time, so that they share the machine's
state; each runs in a folder of its own under --folder.

    scripts/move-cost --engine new=build/release/morvane --engine old=../old/morvane --ht 16 1024
"""

import argparse
import os
import pathlib
import re
import statistics
import subprocess
import sys
import time

MOVE = re.compile(r"move (\S+)")
RESIGNS = re.compile(r"resign")
STAMP = re.compile(r"===> (\d+):(\d+):(\d+)\.(\d+) <===")
# The entries that close the last iteration of a search and the one written once the move is out
# and the tables are clear.
SEARCH_ENDS = re.compile(r"\s*(ctl_time_elapsed|one_move_avail|zakonczony thinking)")
TURN_ENDS = re.compile(r"\s*nie rozpoczynam pondering")


class engine:
    def __init__(self, program, arguments, folder):
        folder.mkdir(parents=True, exist_ok=True)
        for log in folder.glob("*.1"):
            log.unlink()
        # Both sides play on to the last move, however lost one of them is.
        environment = dict(os.environ, MORVANE_WONT_RESIGN="1")
        self.process = subprocess.Popen([str(program), *arguments], cwd=folder, text=True,
                                        env=environment, stdin=subprocess.PIPE,
                                        stdout=subprocess.PIPE, bufsize=1)

    def send(self, text):
        self.process.stdin.write(text + "\n")
        self.process.stdin.flush()

    def read_until(self, pattern):
        """The first match of a line of output, or None on a resignation or when the pipe ends."""
        for line in self.process.stdout:
            if found := pattern.match(line):
                return found
            if RESIGNS.match(line):
                return None
        return None

    def quit(self):
        self.send("quit")
        self.process.stdin.close()
        self.process.wait(timeout=120)


def play(program, arguments, folder, moves, increment):
    """The cost of each move from "go" to "move", in milliseconds."""
    player = engine(program, arguments, folder)
    player.send("xboard\nprotover 2")
    player.read_until(re.compile(r"feature"))  # the tables are in place by now
    player.send("new")
    if increment:
        player.send("level 0 0:10 1")
    clocks, costs = [1000, 1000], []
    for ply in range(moves):
        own, other = (clocks[ply % 2], clocks[1 - ply % 2]) if increment else (25, 500)
        player.send(f"force\ntime {own}\notim {other}")
        start = time.perf_counter()
        player.send("go")
        if not player.read_until(MOVE):
            break
        cost = (time.perf_counter() - start) * 1000
        costs.append(cost)
        if increment:
            clocks[ply % 2] += 100 - round(cost / 10)
    player.quit()
    return costs


def stamped(path):
    """The log's entries with the millisecond of the day of the stamp before each."""
    now = None
    for line in path.read_text(errors="replace").splitlines():
        if stamp := STAMP.fullmatch(line):
            hours, minutes, seconds, milliseconds = map(int, stamp.groups())
            now = ((hours * 60 + minutes) * 60 + seconds) * 1000 + milliseconds
        elif now is not None:
            yield now, line


def outside_search(folder):
    """For each move, the milliseconds from the end of its last iteration to the end of its turn."""
    costs, ended = [], None
    for now, line in stamped(folder / "flow.1"):
        if SEARCH_ENDS.match(line) and ended is None:
            ended = now
        elif TURN_ENDS.match(line) and ended is not None:
            costs.append(now - ended)
            ended = None
    return costs


def summary(costs):
    if not costs:
        return "no moves"
    return (f"{len(costs):3d} moves  median {statistics.median(costs):7.1f}  "
            f"mean {statistics.mean(costs):7.1f}  longest {max(costs):7.1f} ms")


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--engine", action="append", required=True, metavar="NAME=PROGRAM")
    parser.add_argument("--ht", nargs="+", type=int, default=[16, 64, 256, 1024, 4096])
    parser.add_argument("--moves", type=int, default=48)
    parser.add_argument("--increment", action="store_true", help="10 s + 1 s instead")
    parser.add_argument("--folder", type=pathlib.Path, default=pathlib.Path("build/move-cost"))
    parser.add_argument("extra", nargs="*", help="more arguments for every engine, after --")
    options = parser.parse_args()
    engines = [entry.split("=", 1) for entry in options.engine]
    if any(len(entry) != 2 for entry in engines):
        sys.exit("move-cost: give each engine as NAME=PROGRAM")
    for megabytes in options.ht:
        for name, program in engines:
            folder = options.folder / f"{name}-{megabytes}"
            arguments = ["-ht", str(megabytes), *options.extra]
            costs = play(pathlib.Path(program).resolve(), arguments, folder, options.moves,
                         options.increment)
            print(f"-ht {megabytes:4d}  {name:6s}  go to move: {summary(costs)}", flush=True)
            if options.increment:
                print(f"-ht {megabytes:4d}  {name:6s}  outside the search: "
                      f"{summary(outside_search(folder))}", flush=True)


if __name__ == "__main__":
    main()
