#!/usr/bin/env python3
"""link_racer.py FIXTURE: what a user who may change an installation's folders does while an
elevated removal runs. FIXTURE (a Unix folder inside a sealed prefix) holds app/Data/dNN, the
installation's folders, and victim/dNN, another program's folders of the same names.

Rounds, each started by the test: the racer waits for FIXTURE/go (removes it), then swaps every
app/Data/dNN with a link to ../../victim/dNN (the folder renamed aside to .dNN.held meanwhile)
and back, again and again, until FIXTURE/stop appears; it then puts every folder
back, removes stop and writes FIXTURE/racer.txt ("swaps N"). It ends when FIXTURE/quit appears,
or after ten minutes.

Single swaps, between two steps of a test, outside the rounds: FIXTURE/swap holds two lines, a
folder (a path relative to FIXTURE, with forward slashes) and the text of a link; the racer
renames the folder aside to .NAME.held beside it, puts that link in its place, removes swap and
writes FIXTURE/swapped. FIXTURE/unswap names a folder swapped so: the link goes, the folder
comes back, and FIXTURE/swapped goes. A test writes each request under another name and renames
it, so that the racer never reads half of one."""
import os
import sys
import time

fixture = sys.argv[1]
data = os.path.join(fixture, "app", "Data")


def exists(name):
    return os.path.lexists(os.path.join(fixture, name))


def swap_in(name):
    folder, held = os.path.join(data, name), os.path.join(data, "." + name + ".held")
    try:
        os.rename(folder, held)
    except OSError:
        return False  # gone (removed) or not a folder now
    os.symlink(os.path.join("..", "..", "victim", name), folder)
    return True


def swap_back(name):
    folder, held = os.path.join(data, name), os.path.join(data, "." + name + ".held")
    if os.path.islink(folder):
        os.unlink(folder)
    if os.path.lexists(held):
        os.rename(held, folder)


def race():
    """All folders to links, a moment, all back, a moment: the links stand about half the time."""
    swaps = 0
    while not exists("stop"):
        names = sorted(n for n in os.listdir(data) if n.startswith("d")) if os.path.isdir(data) else []
        if not names:
            time.sleep(0.001)
            continue
        swapped = [name for name in names if swap_in(name)]
        swaps += len(swapped)
        time.sleep(0.0005)
        for name in swapped:
            swap_back(name)
        time.sleep(0.0005)
    return swaps


def answer_single_swaps():
    """One swap or unswap asked for by FIXTURE/swap or FIXTURE/unswap, if any. A request that
    cannot be carried out goes unanswered (the test waits for FIXTURE/swapped in vain)."""
    try:
        carry_out_single_swaps()
    except (OSError, ValueError):
        for request in ("swap", "unswap"):
            if exists(request):
                os.remove(os.path.join(fixture, request))


def carry_out_single_swaps():
    swap, unswap = os.path.join(fixture, "swap"), os.path.join(fixture, "unswap")
    swapped = os.path.join(fixture, "swapped")
    if os.path.exists(swap):
        with open(swap) as request:
            folder, link = request.read().splitlines()[:2]
        folder = os.path.join(fixture, folder)
        held = os.path.join(os.path.dirname(folder), "." + os.path.basename(folder) + ".held")
        os.rename(folder, held)
        os.symlink(link, folder)
        os.remove(swap)
        open(swapped, "w").close()
    if os.path.exists(unswap):
        with open(unswap) as request:
            folder = os.path.join(fixture, request.read().splitlines()[0])
        held = os.path.join(os.path.dirname(folder), "." + os.path.basename(folder) + ".held")
        if os.path.islink(folder):
            os.unlink(folder)
        if os.path.lexists(held):
            os.rename(held, folder)
        os.remove(unswap)
        if os.path.exists(swapped):
            os.remove(swapped)


deadline = time.time() + 600
while time.time() < deadline and not exists("quit"):
    if not exists("go"):
        answer_single_swaps()
        time.sleep(0.005)
        continue
    os.remove(os.path.join(fixture, "go"))
    swaps = race()
    os.remove(os.path.join(fixture, "stop"))
    with open(os.path.join(fixture, "racer.tmp"), "w") as out:
        out.write("swaps %d\n" % swaps)
    os.rename(os.path.join(fixture, "racer.tmp"), os.path.join(fixture, "racer.txt"))
