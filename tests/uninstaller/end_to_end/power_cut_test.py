#!/usr/bin/env python3
"""power_cut_test.py WINE STORY: an uninstall cut off by a power cut, then run again with the
same command, must end exactly as one whole run ends (the same snapshot, the same exit code).

Runs inside tests/support/with-sealed-prefix (WINEPREFIX is a sealed copy of the project's
prefix; nothing else uses it). WINE runs a Windows program in that prefix; STORY is
power_cut_story.exe, which lays the story out, runs Dellwyn.exe on it, keeps and compares
snapshots. A power cut cannot be made from inside Wine: here it is every Wine process of this
prefix, its wineserver first, stopped and then killed with SIGKILL at once. Whatever the
server had not yet written to the prefix's registry files is lost, as a PC loses what it had
not written to disk; files deleted or written stay as they were at the cut.

First a check of what RegFlushKey saves under this Wine, then a whole run gives the yardstick
(snapshot, exit code, duration). Then, pair by pair, the story is laid out again (and saved:
the server is left to exit), Dellwyn.exe started, the power cut after a random delay between 0
and the whole run's duration, the same command run again to its end and the outcome compared.
The delays come from a seed that the output names; DELLWYN_POWER_CUT_SEED=<seed> draws them
again.

Right after a cut, Wine itself sometimes fails to start the next program: the process dies
before the program's first instruction, with Wine's "Unhandled page fault" banner on the
standard error (seen with a fault at an address outside the program, when a program started
just after another one ended). STORY says "story: COMMAND" before anything else, so a start
that ends (or meets an exception) before that line is Wine's failure, not the program's: the
script says so and starts it again, a few times at most. Every failure after that line is the
program's and fails the test.

A cut after the log's deletion (or after the run's end) finds the uninstall done: a second run
can only report that it finds no log, so its exit code is not compared (that of a first run
that ended is), and it must change nothing. On Windows the registry is then as the whole run
left it (the uninstaller flushes it before it deletes the log). Under a Wine whose RegFlushKey
saves nothing, it is as the server last saved it, before the run: such a pair passes with
either registry, and with the files as the whole run left them."""
import os
import random
import signal
import subprocess
import sys
import threading
import time

PAIRS = 4
DEFAULT_SEED = 20261214
LONGEST_STEP = 180  # seconds any one Wine command may take
WINE_START_ATTEMPTS = 3  # starts of one command in all, when Wine fails to start it
WINE_DEBUGGER_SECONDS = 30  # for Wine's debugger to end a process after an exception

# What STORY may end with (its own exit statuses), and how Wine's own messages begin: STORY
# never writes these. "wine: Unhandled ..." is the banner of an exception, after which the
# process waits for its debugger.
STORY_STATUSES = (0, 1, 2)
WINE_MESSAGES = ("wine: ", "wine client error")
WINE_EXCEPTION = "wine: Unhandled"

# The area of power_cut_story.exe (its kAreaName) and where the snapshots are kept, outside it.
AREA = "Dellwyn Power Cut"
RECORDS = "power-cut-records"
WHOLE_RUN = "C:\\%s\\whole run.txt" % RECORDS
LAID_OUT = "C:\\%s\\laid out.txt" % RECORDS

# How the pairs' first runs ended.
CUT_WITH_THE_LOG = "cut part way"
CUT_AFTER_THE_LOG = "cut after its log was deleted"
ENDED_BY_ITSELF = "ended by itself before the cut"


def fail(message):
    print("power_cut_test: " + message, flush=True)
    sys.exit(1)


def exit_code_in(lines):
    for line in lines:
        if line.startswith("exit code: "):
            return int(line[len("exit code: "):])
    fail("the run gave no exit code:\n" + "\n".join(lines))
    return None


def tell_wine_failures(lines):
    """Repeats what STORY said of runs of Dellwyn.exe that Wine failed to start (and that it
    started again)."""
    for line in lines:
        if line.startswith("Wine failed to start"):
            print("story: " + line, flush=True)


def in_the_registry(difference):
    """Whether a difference ("gone: value HKLM\\...", "changed: key ...") concerns the registry."""
    return difference.split(": ", 1)[1].startswith(("key ", "value "))


def wine_processes(prefix):
    """The Wine processes (programs and server) of this prefix only, by pid: their executable is
    one of Wine's, and WINEPREFIX in their environment names this prefix. Processes of other
    prefixes, where other tests run, are never touched."""
    found = {}
    for entry in os.listdir("/proc"):
        if not entry.isdigit() or int(entry) == os.getpid():
            continue
        try:
            executable = os.path.basename(os.readlink("/proc/%s/exe" % entry))
            with open("/proc/%s/environ" % entry, "rb") as environ:
                variables = environ.read().split(b"\0")
        except OSError:
            continue  # gone, or a zombie
        if not executable.startswith("wine"):
            continue
        for variable in variables:
            if variable.startswith(b"WINEPREFIX=") and \
                    os.path.realpath(os.fsdecode(variable[len(b"WINEPREFIX="):])) == prefix:
                found[int(entry)] = executable
    return found


def alive(pid):
    try:
        with open("/proc/%d/stat" % pid) as stat:
            return stat.read().rsplit(")", 1)[1].split()[0] != "Z"
    except OSError:
        return False


def power_cut(prefix):
    """Stops the prefix's server and then every Wine process of the prefix (again until no new
    one turns up), then kills them all and waits until they are gone."""
    stopped = {}
    while True:
        found = wine_processes(prefix)
        new = sorted((pid for pid in found if pid not in stopped),
                     key=lambda pid: not found[pid].startswith("wineserver"))
        if not new:
            break
        for pid in new:
            try:
                os.kill(pid, signal.SIGSTOP)
            except ProcessLookupError:
                continue
            stopped[pid] = found[pid]
    if not any(name.startswith("wineserver") for name in stopped.values()):
        fail("no wineserver of this prefix was found to cut off")
    for pid in stopped:
        try:
            os.kill(pid, signal.SIGKILL)
        except ProcessLookupError:
            pass
    deadline = time.monotonic() + 30
    while any(alive(pid) for pid in stopped):
        if time.monotonic() > deadline:
            fail("processes of the prefix outlived SIGKILL: %s" % sorted(pid for pid in stopped if alive(pid)))
        time.sleep(0.01)


class Watchdog:
    """Kills the process when it still runs LONGEST_STEP seconds after the block began; `fired`
    tells whether it did."""

    def __init__(self, process):
        self.fired = False
        self.timer = threading.Timer(LONGEST_STEP, self.fire, args=(process,))

    def fire(self, process):
        self.fired = True
        process.kill()

    def __enter__(self):
        self.timer.start()
        return self

    def __exit__(self, *exception):
        self.timer.cancel()
        return False


class Story:
    def __init__(self, wine, program, prefix):
        self.command = [wine, program]
        self.prefix = prefix
        self.area = os.path.join(prefix, "drive_c", AREA)

    def launch(self, *arguments):
        """Starts STORY with `arguments` and returns the process once the program runs (it has
        said its first line, "story: COMMAND"). A start that ends, or meets an exception, before
        that line is Wine's failure: whatever it left running is cut off and it is started again,
        WINE_START_ATTEMPTS times at most, each said on the output."""
        marker = "story: " + arguments[0]
        for attempt in range(1, WINE_START_ATTEMPTS + 1):
            process = subprocess.Popen(self.command + list(arguments), stdin=subprocess.DEVNULL,
                                       stdout=subprocess.PIPE, stderr=subprocess.STDOUT)
            before = []  # what came before the marker: only Wine writes anything then
            # A start that says nothing at all for that long is ended, and counts as failed.
            with Watchdog(process):
                while True:
                    line = process.stdout.readline().decode("latin-1")
                    if line.rstrip() == marker:
                        return process
                    if not line:
                        break
                    before.append(line.rstrip())
                    if line.startswith(WINE_EXCEPTION):
                        break
            # After an exception Wine's debugger reports it and ends the process; with Wine's
            # crash dialog on, it waits for someone to close the dialog: then it is cut off,
            # since nothing else ends Wine's debugger (the prefix's last saved registry stays).
            cut_off = False
            try:
                process.communicate(timeout=WINE_DEBUGGER_SECONDS)
            except subprocess.TimeoutExpired:
                if not before or not before[-1].startswith(WINE_EXCEPTION):
                    process.kill()
                    fail("%s ended its output before it ran, but not its process:\n%s"
                         % (" ".join(arguments), "\n".join(before)))
                power_cut(self.prefix)
                process.communicate()
                cut_off = True
            status = process.returncode
            if status in STORY_STATUSES and not any(line.startswith(WINE_MESSAGES) for line in before):
                fail("%s ended with status %d before it ran, with no word from Wine:\n%s"
                     % (" ".join(arguments), status, "\n".join(before)))
            ending = "cut off" if cut_off else "status %d" % status
            print("Wine failed to start %s (attempt %d of %d): %s before the program ran, after:\n  %s"
                  % (" ".join(arguments), attempt, WINE_START_ATTEMPTS, ending, "\n  ".join(before[:3] or ["nothing"])),
                  flush=True)
        fail("Wine failed to start %s %d times in a row" % (" ".join(arguments), WINE_START_ATTEMPTS))
        return None

    def run(self, *arguments):
        """Runs STORY with `arguments` to its end: (status, output lines after its first)."""
        process = self.launch(*arguments)
        # Read through the same buffer as the marker: what came with it is there already
        # (communicate() with a time-out would read the pipe itself and miss it).
        with Watchdog(process) as watchdog:
            output = process.stdout.read()
            process.wait()
        process.stdout.close()
        if watchdog.fired:
            fail("%s did not end within %d s" % (" ".join(arguments), LONGEST_STEP))
        lines = output.decode("latin-1").splitlines()
        tell_wine_failures(lines)
        return process.returncode, lines

    def start(self, *arguments):
        """Starts STORY with `arguments` and returns it once it has said its first line after
        the marker."""
        process = self.launch(*arguments)
        return process, process.stdout.readline().decode("latin-1").strip()

    def lay_out(self, *snapshot):
        """Lays the story out and waits until the prefix's server has ended, having saved it."""
        status, output = self.run("layout", *snapshot)
        if status != 0:
            fail("the layout failed:\n" + "\n".join(output))
        subprocess.run(["wineserver", "-w"], stdin=subprocess.DEVNULL, timeout=LONGEST_STEP, check=False)

    def start_run(self):
        """Starts the uninstall; returns the process once Dellwyn.exe runs."""
        process, line = self.start("run")
        if line != "started":
            process.kill()
            fail("Dellwyn.exe did not start: " + line)
        return process

    def whole_run(self):
        """Runs the uninstall to its end: (exit code, seconds from Dellwyn's start to its end)."""
        process = self.start_run()
        started = time.monotonic()
        lines = []
        for line in process.stdout:
            lines.append(line.decode("latin-1").rstrip())
            if lines[-1].startswith("exit code: "):
                break
        seconds = time.monotonic() - started
        process.communicate(timeout=LONGEST_STEP)
        tell_wine_failures(lines)
        return exit_code_in(lines), seconds

    def differences_from(self, snapshot):
        status, differences = self.run("compare", snapshot)
        if status != 0 and not differences:
            fail("the comparison with %s failed: status %d with no output" % (snapshot, status))
        return differences

    def log_there(self):
        return os.path.exists(os.path.join(self.area, "Demo Writer", "INSTALL.LOG"))

    def actions(self):
        """The action lines of the action log ("PHASE | ACTION | OBJECT | OUTCOME"), in order."""
        try:
            with open(os.path.join(self.area, "Uninstall Actions.txt"), encoding="latin-1") as actions:
                lines = actions.read().splitlines()
        except OSError:
            return []
        return [line[21:] for line in lines if " | " in line]

    def last_action(self):
        try:
            with open(os.path.join(self.area, "Uninstall Actions.txt"), encoding="latin-1") as actions:
                lines = actions.read().splitlines()
        except OSError:
            return "(no action log)"
        return lines[-1][21:] if lines else "(an empty action log)"


def flush_saves_the_registry(story, prefix):
    """Sets a value, flushes its key with RegFlushKey, cuts the power and looks whether the
    value reached the prefix's user.reg."""
    token = "flushed-%d-%d" % (os.getpid(), time.monotonic_ns())
    process, line = story.start("flush-probe", "Software\\Dellwyn Tests\\Flush Probe", "Flushed", token)
    if line != "flushed":
        process.kill()
        fail("the flush probe failed: " + line)
    power_cut(prefix)
    process.communicate()
    with open(os.path.join(prefix, "user.reg"), "rb") as registry:
        return token.encode() in registry.read()


def pair_failures(story, what, end, whole_exit_code, exit_code, flush_saves):
    """Once the pair's second run has ended: prints how the pair ended and gives what is wrong
    with it, one text each."""
    failures = []
    differences = story.differences_from(WHOLE_RUN)
    print("%s; %d differences from the whole run" % (what, len(differences)), flush=True)
    log_gone_at_the_cut = end != CUT_WITH_THE_LOG
    if log_gone_at_the_cut and not flush_saves and any(in_the_registry(d) for d in differences):
        # The registry as the server last saved it, before the run, is what this Wine keeps.
        from_laid_out = [d for d in story.differences_from(LAID_OUT) if in_the_registry(d)]
        if not from_laid_out:
            print("  the registry is as laid out: Wine's server had not saved the run's changes", flush=True)
            differences = [d for d in differences if not in_the_registry(d)]
    if differences:
        failures.append("%s: differences from the whole run:\n  %s" % (what, "\n  ".join(differences)))
    if end != CUT_AFTER_THE_LOG and exit_code != whole_exit_code:
        failures.append("%s: exit code %d, the whole run's %d" % (what, exit_code, whole_exit_code))
    return failures


def main():
    if len(sys.argv) != 3:
        fail("usage: power_cut_test.py WINE STORY")
    if not os.environ.get("SEALED_PREFIX") or not os.environ.get("WINEPREFIX"):
        fail("uninstalls remove directory trees: run this through tests/support/with-sealed-prefix")
    prefix = os.path.realpath(os.environ["WINEPREFIX"])
    story = Story(sys.argv[1], sys.argv[2], prefix)
    os.makedirs(os.path.join(prefix, "drive_c", RECORDS), exist_ok=True)

    flush_saves = flush_saves_the_registry(story, prefix)
    print("RegFlushKey under this Wine: %s" % ("saves the registry" if flush_saves else
                                               "saves nothing (the flushed value was lost at the cut)"), flush=True)

    # The yardstick: one whole run, and what it leaves. The first run in the prefix is slower
    # (Wine loads everything afresh): a second one is the yardstick, and the two must leave the
    # same, or no comparison below would mean anything.
    story.lay_out(LAID_OUT)
    warm_up_exit_code, _ = story.whole_run()
    status, output = story.run("snapshot", WHOLE_RUN)
    if status != 0:
        fail("no snapshot of the whole run:\n" + "\n".join(output))
    story.lay_out()
    whole_exit_code, whole_seconds = story.whole_run()
    if story.log_there():
        fail("the whole run left its log: it cannot be the yardstick")
    differences = story.differences_from(WHOLE_RUN)
    if differences or whole_exit_code != warm_up_exit_code:
        fail("two whole runs of the same story ended differently (exit codes %d and %d):\n  %s"
             % (warm_up_exit_code, whole_exit_code, "\n  ".join(differences)))
    seed = int(os.environ.get("DELLWYN_POWER_CUT_SEED", DEFAULT_SEED))
    print("whole run: %.0f ms, exit code %d; seed %d (DELLWYN_POWER_CUT_SEED=%d draws these cuts again)"
          % (whole_seconds * 1000, whole_exit_code, seed, seed), flush=True)

    # Cuts at random moments, which fall mostly where the run spends its time (deleting files),
    # and then one once a random action of every phase is in the action log, however short the
    # phase (the run goes on while the script looks, so the cut may come a few actions later).
    draws = random.Random(seed)
    points = [(draws.uniform(0, whole_seconds), 0) for _ in range(PAIRS)]
    phases = {}
    for number, action in enumerate(story.actions(), start=1):
        phases.setdefault(action.split(" | ")[0], []).append(number)
    for phase in sorted(phases):
        points.append((0, draws.choice(phases[phase])))

    failures = []
    ends = {CUT_WITH_THE_LOG: 0, CUT_AFTER_THE_LOG: 0, ENDED_BY_ITSELF: 0}
    for pair, (delay, actions) in enumerate(points, start=1):
        story.lay_out()
        first = story.start_run()
        started = time.monotonic()
        if actions == 0:
            try:
                first.wait(timeout=delay)
            except subprocess.TimeoutExpired:
                pass
        else:
            while first.poll() is None and len(story.actions()) < actions:
                if time.monotonic() - started > LONGEST_STEP:
                    break
                time.sleep(0.001)
            delay = time.monotonic() - started
        ended_by_itself = first.poll() is not None
        power_cut(prefix)
        first_output = first.communicate()[0].decode("latin-1").splitlines()
        tell_wine_failures(first_output)
        if ended_by_itself:
            end = ENDED_BY_ITSELF
        else:
            end = CUT_WITH_THE_LOG if story.log_there() else CUT_AFTER_THE_LOG
        ends[end] += 1
        when = "at %.0f ms" % (delay * 1000) if actions == 0 else "once action %d is logged" % actions
        what = 'pair %d, power cut %s: %s, after "%s"' % (pair, when, end, story.last_action())

        status, output = story.run("run")
        if status != 0:
            fail(what + ": the run again did not end:\n" + "\n".join(output))
        again_exit_code = exit_code_in(output)
        what += "; run again: exit code %d" % again_exit_code
        # The exit code a script sees is the one of the run that finished the work.
        exit_code = exit_code_in(first_output) if ended_by_itself else again_exit_code
        failures += pair_failures(story, what, end, whole_exit_code, exit_code, flush_saves)

    print(", ".join("%d %s" % (count, end) for end, count in ends.items()))
    for failure in failures:
        print("FAILED: " + failure)
    if not failures:
        print("every pair ended as the whole run ended")
    sys.stdout.flush()
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
