"""The time from the opponent's move to the start of the search, over games that scripts/match played.

A move arrives in stdin.1 and the search that answers it logs its Marker line in flow.1; both logs
stamp their entries to the millisecond. Only searches that follow exactly one move since the last
search are counted, so that moves replayed in force mode are left out, and so is a move that the
engine had pondered on: its search was under way before the move came.

    scripts/latency build/match/[0-9]*
"""

import pathlib
import re
import sys

STAMP = re.compile(r"===> (\d+):(\d+):(\d+)\.(\d+) <===")
MOVE = re.compile(r"[a-h][1-8][a-h][1-8][qrbn]?\s*$")


def stamped(path, wanted):
    """The times, in milliseconds of the day, of the entries of a log that match."""
    times, now = [], None
    for line in path.read_text(errors="replace").splitlines():
        if stamp := STAMP.fullmatch(line):
            hours, minutes, seconds, milliseconds = map(int, stamp.groups())
            now = ((hours * 60 + minutes) * 60 + seconds) * 1000 + milliseconds
        elif now is not None and wanted.match(line):
            times.append(now)
    return times


def delays(game):
    moves = stamped(game / "stdin.1", MOVE)
    searches = stamped(game / "flow.1", re.compile(r"Marker_"))
    ponder_hits = stamped(game / "flow.1", re.compile(r"\s*wykonano przewidzany ruch"))
    since = -1
    for start in searches:
        arrived = [move for move in moves if since < move <= start]
        if len(arrived) == 1 and not any(arrived[0] <= hit <= start for hit in ponder_hits):
            yield start - arrived[0]
        since = start


def main():
    games = [pathlib.Path(folder) for folder in sys.argv[1:]]
    found = sorted(delay for game in games if (game / "flow.1").exists() and
                   (game / "stdin.1").exists() for delay in delays(game))
    if not found:
        sys.exit("latency: no answered moves in those folders")
    print(f"{len(found)} moves: median {found[len(found) // 2]} ms, "
          f"99 in 100 within {found[len(found) * 99 // 100]} ms, longest {found[-1]} ms")


if __name__ == "__main__":
    main()
