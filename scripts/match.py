"""Plays refereed games under xboard, without a screen, and prints the score and every fault.

Each opening of openings.txt is played with both colours, in a folder of its own that keeps the
games and the engine's logs. The exit code is 1 when Morvane is at fault in any game: an illegal or
refused move, a false claim, a crash, a hang, a loss on time, or a process left behind; it is 1 too
when not one game was played. A crash of the opponent is the opponent's fault; with --replay such a
pair is played again, once.

    scripts/match --opponent phalanx --games 56 --jobs 8
    scripts/match --control 3:00 --ponder --searchers 3 --jobs 2
    scripts/match --tablebases build/tablebases --position "8/8/3k4/8/8/2QK4/8/6r1 w - - 0 1"
"""

import argparse
import collections
import concurrent.futures
import os
import pathlib
import re
import shutil
import signal
import subprocess
import sys
import threading
import time

SCRIPTS = pathlib.Path(__file__).resolve().parent
BUILD = SCRIPTS.parent / "build"
ENGINE = BUILD / "release/morvane"
OPENINGS = (SCRIPTS / "openings.txt").read_text().splitlines()
OPPONENTS = {"fairymax": "fairymax", "phalanx": "phalanx -l- -b-", "hoichess": "hoichess -x"}

CONTROL = re.compile(r"(?:(?P<moves>\d+)/)?(?P<minutes>\d+):(?P<seconds>\d\d)(?:\+(?P<inc>\d+))?")
GAME = re.compile(r'\[White "([^"]*)".*?\{([^}]*)\}\s+(1-0|0-1|1/2-1/2|\*)\s*(?=\[Event|\Z)', re.S)
PROPER_END = re.compile(r"mate|resign|repetition|50.move|fifty|material|drawn|long game", re.I)
FAULTY_END = re.compile(r"false|forfeit|illegal|invalid|time|flag|exit", re.I)

# Morvane is xboard's first chess program and the opponent its second. xboard notices a program
# that has died when it next writes to it.
OPPONENT_CRASHED = "Error writing to second chess program"
MORVANE_BROKEN = "first chess program"
CLOCK = re.compile(r"^time (\d+)\s*$", re.M)
# After this line xboard waits for ever, and no game of the match can be played.
START_FAILED = re.compile(r"^(?:xboard: )?Failed to start (?:first|second) chess program.*$", re.M)
# Set once a pair has found that line: the pairs still playing end, and those to come are not played.
stopping = threading.Event()


def control(text):
    match = CONTROL.fullmatch(text)
    if not match:
        raise argparse.ArgumentTypeError("write it as 0:10+1, 40/1:00 or 3:00")
    return argparse.Namespace(text=text, **{k: int(v or 0) for k, v in match.groupdict().items()})


def read_arguments():
    parser = argparse.ArgumentParser(
        description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter
    )
    add = parser.add_argument
    add("--engine", type=pathlib.Path, default=ENGINE)
    add("--ht", type=int, default=32, help="the engine's hash tables, in megabytes (default 32)")
    add("--opponent", choices=OPPONENTS, default="fairymax")
    add("--games", type=int, default=2, help="rounded up to an even number")
    add("--control", type=control, default="0:10+1", help="0:10+1 (default), 40/1:00, 3:00")
    add("--jobs", type=int, default=1, help="games at a time; mind the number of cores")
    add("--ponder", action="store_true")
    add("--book", type=pathlib.Path, help="the folder of a book, which then chooses the openings")
    add("--tablebases", type=pathlib.Path, help="a folder of tablebases")
    add("--position", help="a FEN that every game starts from, in place of the openings")
    add("--longest", type=int, default=250, help="after so many moves the referee calls a draw")
    add("--searchers", type=int, default=0)
    add("--folder", type=pathlib.Path, default=BUILD / "match", help="where to keep the games")
    add("--replay", action="store_true", help="play a pair again, once, when the opponent crashed")
    return parser.parse_args()


def referee_command(settings, pair):
    engine = f"./morvane -ht {settings.ht}"
    if settings.tablebases:
        engine += " -egtb 16"
    if settings.searchers:
        engine += f" -par match{os.getpid()}x{pair} {2 * settings.searchers}"
    clock = settings.control
    options = {
        "fcp": engine,
        "scp": OPPONENTS[settings.opponent],
        "mg": 2,
        "matchPause": 100,
        "tc": f"{clock.minutes}:{clock.seconds:02}",
        **({"mps": clock.moves} if clock.moves else {"inc": clock.inc}),
        **({"lgf": "opening.pgn", "lgi": 1} if settings.position or not settings.book else {}),
        "ponderNextMove": str(settings.ponder).lower(),
        "adjudicateDrawMoves": settings.longest,
        "autoCallFlag": "true",
        "testLegality": "true",
        "testClaims": "true",
        "soundMove": "",
        "popupExitMessage": "false",
        "saveSettingsOnExit": "false",
        "sgf": "games.pgn",
    }
    words = [word for name, value in options.items() for word in (f"-{name}", str(value))]
    return ["xboard", "-noGUI", *words]


def longest_seconds(clock, moves):
    """For both sides of both games, with room for starting up."""
    periods = moves // clock.moves + 1 if clock.moves else 1
    return 4 * (periods * (60 * clock.minutes + clock.seconds) + moves * clock.inc) + 60


def processes_in(folder):
    for process in pathlib.Path("/proc").glob("[0-9]*"):
        try:
            if (process / "cwd").readlink().is_relative_to(folder):
                yield int(process.name), (process / "comm").read_text().strip()
        except OSError:
            pass


def clear_up(folder, grace=10):
    """Kills what still runs in the folder after a grace of seconds; returns whether Morvane was
    among it."""
    deadline = time.monotonic() + grace
    while (left := dict(processes_in(folder))) and time.monotonic() < deadline:
        time.sleep(0.1)
    for process in left:
        os.kill(process, signal.SIGKILL)
    return "morvane" in left.values()


def least(*clocks):
    """The least of the clocks that are known, or None."""
    return min((clock for clock in clocks if clock is not None), default=None)


def read(path):
    return path.read_text(errors="replace") if path.exists() else ""


# What became of a pair of games: Morvane's points and how each game ended, Morvane's faults and the
# opponent's, whether the opponent crashed, the least centiseconds on Morvane's clock, and xboard's
# line when it could not start a program.
Pair = collections.namedtuple("Pair", "folder games faults theirs opponent_crashed least_clock "
                              "failed_start", defaults=[None])


def referee(settings, pair, folder, environment):
    """Runs xboard over a pair. Returns xboard's line when it could not start a program, "" when
    the match is stopping, and None otherwise; raises TimeoutExpired when the games did not end."""
    with open(folder / "xboard.log", "w") as log:
        xboard = subprocess.Popen(referee_command(settings, pair), cwd=folder, env=environment,
                                  stdout=log, stderr=log)
    deadline = time.monotonic() + longest_seconds(settings.control, settings.longest)
    try:
        while xboard.poll() is None:
            if failed := START_FAILED.search(read(folder / "xboard.log")):
                stopping.set()
                return failed.group()
            if stopping.is_set():
                return ""
            if time.monotonic() > deadline:
                raise subprocess.TimeoutExpired(xboard.args, deadline)
            time.sleep(0.2)
    finally:
        xboard.kill()
        xboard.wait()
    return None


def play_games(settings, pair, folder):
    shutil.rmtree(folder, ignore_errors=True)
    folder.mkdir(parents=True)
    (folder / "morvane").symlink_to(settings.engine.resolve())
    if settings.position:
        opening = f'[Event "?"]\n[SetUp "1"]\n[FEN "{settings.position}"]\n\n*\n'
    else:
        opening = f'[Event "?"]\n\n{OPENINGS[pair % len(OPENINGS)]} *\n'
    (folder / "opening.pgn").write_text(opening)
    for name in ("idx", "dat") if settings.book else ():
        (folder / name).symlink_to(settings.book.resolve() / name)
    environment = {**os.environ, "HOME": str(folder)}
    if settings.tablebases:
        environment["EGTB4MORVANE"] = str(settings.tablebases.resolve())

    faults, unfinished = [], []  # the opponent's crash explains the second kind
    try:
        failed_start = referee(settings, pair, folder, environment)
    except subprocess.TimeoutExpired:
        failed_start = None
        unfinished.append("the games did not end")
    if failed_start is not None:
        clear_up(folder, grace=0)
        return Pair(folder, [], [], [], False, None, failed_start)
    if clear_up(folder):
        faults.append("a process was left behind")
    if "Illegal move" in read(folder / "stdout.1"):
        faults.append("a move was refused")

    games, theirs = [], []
    for white, ending, result in GAME.findall(read(folder / "games.pgn")):
        points = {"1-0": 1, "0-1": 0}.get(result, 0.5)
        points, ending = points if "Morvane" in white else 1 - points, " ".join(ending.split())
        games.append((points, ending))
        if not PROPER_END.search(ending) or FAULTY_END.search(ending):
            (theirs if points == 1 else faults).append(ending)
    if len(games) != 2:
        unfinished.append(f"{len(games)} of 2 games were recorded")

    referee_log = read(folder / "xboard.log")
    crashed = OPPONENT_CRASHED in referee_log and MORVANE_BROKEN not in referee_log
    if crashed:
        theirs.append("it crashed")
    else:
        faults += unfinished
    # Each "time" gives Morvane's clock as its last move left it, with the increment added, and
    # after the last move of a period with the next period's time.
    increment = 100 * settings.control.inc
    clocks = [int(clock) - increment for clock in CLOCK.findall(read(folder / "stdin.1"))]
    return Pair(folder, games, faults, theirs, crashed, least(*clocks))


def play_pair(settings, pair):
    folder = (settings.folder / f"{pair + 1:03}").resolve()
    if stopping.is_set():
        return Pair(folder, [], [], [], False, None, "")
    played = play_games(settings, pair, folder)
    if played.opponent_crashed and settings.replay:
        aside = folder.with_name(f"{folder.name}-opponent-crashed")
        shutil.rmtree(aside, ignore_errors=True)
        folder.rename(aside)
        print(f"{aside}: the opponent crashed, so the pair is played again", flush=True)
        again = play_games(settings, pair, folder)
        # What Morvane did wrong before the crash still counts.
        before = [f"{fault}, in {aside.name}" for fault in played.faults]
        played = again._replace(faults=before + again.faults,
                                least_clock=least(played.least_clock, again.least_clock))
    return played


def main():
    settings = read_arguments()
    if not settings.engine.exists():
        if settings.engine == ENGINE:
            sys.exit(f"Morvane is not built: {ENGINE} is missing. \"make build\" builds it.")
        sys.exit(f"There is no engine at {settings.engine}.")
    if "MORVANE_MATCH_DISPLAY" not in os.environ:  # start again on an invisible screen
        # scripts/match has asked for these already, with python3; this is for a direct start.
        groups = ["interface", "referee", settings.opponent]
        if subprocess.run([SCRIPTS / "install-packages", *groups]).returncode:
            return 1  # install-packages has said what is missing
        os.environ.update(MORVANE_MATCH_DISPLAY="1", PATH=os.environ["PATH"] + ":/usr/games")
        os.execvp("xvfb-run", ["xvfb-run", "-a", "-s", "-noreset", sys.executable, *sys.argv])

    tally, own_faults, least_clock = collections.Counter(), 0, None
    with concurrent.futures.ThreadPoolExecutor(settings.jobs) as pool:
        pairs = range((settings.games + 1) // 2)
        for folder, games, faults, theirs, _, clock, failed_start in pool.map(
                lambda pair: play_pair(settings, pair), pairs):
            if failed_start:  # the first pair that found it: the others have stopped or will
                print(f"{folder}: {failed_start}", file=sys.stderr, flush=True)
                return 1
            least_clock = least(least_clock, clock)
            tally.update(points for points, _ in games)
            for fault in theirs:
                print(f"{folder}: the opponent's fault: {fault}", flush=True)
            for fault in faults:
                print(f"{folder}: FAULT: {fault}", flush=True)
            own_faults += len(faults)

    played = sum(tally.values())
    percent = 100 * (tally[1] + tally[0.5] / 2) / max(played, 1)
    print(f"Morvane against {settings.opponent} at {settings.control.text}: {played} games, "
          f"+{tally[1]} ={tally[0.5]} -{tally[0]}, {percent:.1f} %, {own_faults} faults")
    if least_clock is not None:
        print(f"The least that Morvane's clock held, as xboard told it before a move and less the "
              f"increment: {least_clock / 100:.2f} s")
    if not played:
        print("Not one game was played.", file=sys.stderr)
    return 1 if own_faults or not played else 0


if __name__ == "__main__":
    sys.exit(main())
