"""Reads the log of `strace -f -y -ttt` for benchmarks/run: the calls a
program made on the files of one directory, by kind, and its writes to the
caller's line, each with the wall-clock time it was made at."""
import os
import re

KINDS = ("opens", "stats", "reads", "dir reads", "writes", "locks", "renames")

_KIND_OF = {}
for _kind, _names in (
        ("opens", "open openat openat2 creat"),
        ("stats", "stat lstat fstat newfstatat fstatat64 statx access faccessat "
                  "faccessat2 statfs fstatfs readlink readlinkat"),
        ("reads", "read pread64 readv preadv preadv2"),
        ("dir reads", "getdents getdents64"),
        ("writes", "write pwrite64 writev pwritev pwritev2"),
        ("locks", "flock"),
        ("renames", "rename renameat renameat2")):
    for _name in _names.split():
        _KIND_OF[_name] = _kind

_LOCK_COMMANDS = ("F_SETLK", "F_SETLKW", "F_GETLK", "F_OFD_SETLK", "F_OFD_SETLKW",
                  "F_OFD_GETLK")
# Calls whose path arguments stand alone, relative to the working directory.
_PATH_CALLS = set("open creat stat lstat access rename unlink mkdir rmdir readlink "
                  "truncate chmod chown utime utimes statfs link symlink".split())
# Calls that name a path relative to a directory argument.
_AT_CALLS = set("openat openat2 newfstatat fstatat64 statx faccessat faccessat2 unlinkat "
                "renameat renameat2 mkdirat readlinkat utimensat fchmodat fchownat linkat "
                "symlinkat mknodat".split())

# "12345 1700000000.123456 name(arguments) = result", or a call that another
# traced process interrupted: "... name(arguments <unfinished ...>".
_CALL = re.compile(r"^(?:\d+\s+)?(\d+\.\d+) (\w+)\((.*?)(?:\) += .*| <unfinished \.\.\.>)$")
# A directory argument and the name after it: AT_FDCWD</dir>, "name".
_AT_PATH = re.compile(r'(?:AT_FDCWD|-?\d+)(?:<([^>]*)>)?, "((?:[^"\\]|\\.)*)"')
_STRING = re.compile(r'"((?:[^"\\]|\\.)*)"')
_FD_PATH = re.compile(r"(?:^|[ (,])\d+<([^>]*)>")
_LINE_FD = re.compile(r"^\d+<(?:/dev/pts/|/dev/ptmx|/dev/tty|pipe:|socket:|UNIX|TCP)")
_LINE_WRITES = {"write", "writev", "send", "sendto", "sendmsg"}


class Call:
    """One call: when, its name, its kind (a name of KINDS or "other"), the
    paths it touched, and whether it takes a lock (a lock taken is one
    trip to the lock and, at its release, back)."""

    def __init__(self, time, name, kind, paths, takes_lock):
        self.time, self.name, self.kind = time, name, kind
        self.paths, self.takes_lock = paths, takes_lock


def parse_line(line, cwd):
    """The Call of one line of the log, or None for anything else (signals,
    exits, the second half of an interrupted call). `cwd` is the traced
    program's working directory."""
    m = _CALL.match(line.rstrip("\n"))
    if not m:
        return None
    time, name, args = float(m.group(1)), m.group(2), m.group(3)
    kind = _KIND_OF.get(name, "other")
    takes_lock = False
    if name == "fcntl":
        command = args.split(", ")[1] if ", " in args else ""
        if command in _LOCK_COMMANDS:
            kind = "locks"
            takes_lock = "GETLK" not in command and "F_UNLCK" not in args
    elif name == "flock":
        takes_lock = "LOCK_UN" not in args

    paths = []
    if name in _PATH_CALLS:
        paths = [os.path.normpath(os.path.join(cwd, s)) for s in _STRING.findall(args)[:2]]
    elif name in _AT_CALLS:
        for folder, path in _AT_PATH.findall(args):
            base = folder or cwd
            paths.append(os.path.normpath(os.path.join(base, path)) if path else base)
    if not paths:
        fd = _FD_PATH.search(args)
        if fd:
            paths = [fd.group(1)]
    return Call(time, name, kind, paths, takes_lock)


def game_calls(trace, folder, cwd=None):
    """The calls in the log `trace` on `folder` or a file below it (the
    traced program ran in `cwd`, by default `folder`)."""
    folder = os.path.realpath(folder)
    cwd = os.path.realpath(cwd) if cwd else folder
    inside = folder + os.sep
    calls = []
    with open(trace, errors="replace") as log:
        for line in log:
            call = parse_line(line, cwd)
            if call and any(p == folder or p.startswith(inside) for p in call.paths):
                calls.append(call)
    return calls


def line_write_times(trace):
    """The times of the writes to a terminal, pipe or socket in the log."""
    times = []
    with open(trace, errors="replace") as log:
        for line in log:
            m = _CALL.match(line.rstrip("\n"))
            if m and m.group(2) in _LINE_WRITES and _LINE_FD.match(m.group(3)):
                times.append(float(m.group(1)))
    return times


def tally(calls, start, end):
    """Counts of the calls made after `start` up to `end`: one per kind,
    "other", "total" (the kinds, not "other"), "lock round trips" and
    "other names" (a dict of the other calls by name)."""
    counts = {kind: 0 for kind in KINDS}
    counts.update({"other": 0, "lock round trips": 0, "other names": {}})
    for call in calls:
        if not start < call.time <= end:
            continue
        if call.kind == "other":
            counts["other"] += 1
            counts["other names"][call.name] = counts["other names"].get(call.name, 0) + 1
        else:
            counts[call.kind] += 1
        if call.takes_lock:
            counts["lock round trips"] += 1
    counts["total"] = sum(counts[kind] for kind in KINDS)
    return counts
