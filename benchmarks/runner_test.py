"""The parts of benchmarks/run that its figures rest on: the reading of
strace's log (which calls count, on which files, which take a lock), the
launcher's clock stamp and session, and the floor's answers.

    python3 benchmarks/runner_test.py BUILD_DIR
"""
import os
import socket
import subprocess
import sys
import tempfile
import time
import unittest

sys.dont_write_bytecode = True  # no cache folder beside the sources
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import file_calls  # noqa: E402

BUILD = None
GAME = "/tmp/game"

# One line of the log each, as strace -f -y -ttt writes it, with the kind
# it counts as, the paths it touched and whether it takes a lock.
LINES = [
    ('101 10.5 openat(AT_FDCWD</tmp/game>, "player.dat", O_RDWR|O_CLOEXEC) = '
     '3</tmp/game/player.dat>', "opens", ["/tmp/game/player.dat"], False),
    ('101 10.5 openat(AT_FDCWD</tmp/game>, "/etc/localtime", O_RDONLY) = 4</etc/localtime>',
     "opens", ["/etc/localtime"], False),
    ('101 10.5 read(3</tmp/game/player.dat>, "BENCH"..., 571) = 571', "reads",
     ["/tmp/game/player.dat"], False),
    ('101 10.5 pread64(3</tmp/game/player.dat>, "x", 571, 1142) = 571', "reads",
     ["/tmp/game/player.dat"], False),
    ('101 10.5 newfstatat(3</tmp/game/news.dat>, "", {st_mode=S_IFREG|0644, ...}, '
     'AT_EMPTY_PATH) = 0', "stats", ["/tmp/game/news.dat"], False),
    ('101 10.5 newfstatat(AT_FDCWD</tmp/game>, "MORVG", 0x7ffd, 0) = -1 ENOENT '
     '(No such file or directory)', "stats", ["/tmp/game/MORVG"], False),
    ('101 10.5 stat("cities.dat", {st_mode=S_IFREG|0644, ...}) = 0', "stats",
     ["/tmp/game/cities.dat"], False),
    ('101 10.5 getdents64(5</tmp/game>, 0x55 /* 20 entries */, 32768) = 640', "dir reads",
     ["/tmp/game"], False),
    ('101 10.5 pwrite64(3</tmp/game/player.dat>, "BENCH"..., 571, 0) = 571', "writes",
     ["/tmp/game/player.dat"], False),
    ('101 10.5 fcntl(3</tmp/game/player.dat>, F_SETLKW, {l_type=F_WRLCK, l_whence=SEEK_SET, '
     'l_start=0, l_len=571}) = 0', "locks", ["/tmp/game/player.dat"], True),
    ('101 10.5 fcntl(3</tmp/game/player.dat>, F_SETLK, {l_type=F_UNLCK, l_whence=SEEK_SET, '
     'l_start=0, l_len=571}) = 0', "locks", ["/tmp/game/player.dat"], False),
    ('101 10.5 fcntl(3</tmp/game/player.dat>, F_OFD_SETLKW, {l_type=F_RDLCK, '
     'l_whence=SEEK_SET, l_start=0, l_len=0}) = 0', "locks", ["/tmp/game/player.dat"], True),
    ('101 10.5 fcntl(3</tmp/game/player.dat>, F_GETLK, {l_type=F_UNLCK, l_whence=SEEK_SET, '
     'l_start=0, l_len=0, l_pid=0}) = 0', "locks", ["/tmp/game/player.dat"], False),
    ('101 10.5 fcntl(3</tmp/game/player.dat>, F_GETFL) = 0x8002 (flags O_RDWR|O_LARGEFILE)',
     "other", ["/tmp/game/player.dat"], False),
    ('101 10.5 flock(6</tmp/game/morv.scr>, LOCK_EX) = 0', "locks", ["/tmp/game/morv.scr"],
     True),
    ('101 10.5 flock(6</tmp/game/morv.scr>, LOCK_UN) = 0', "locks", ["/tmp/game/morv.scr"],
     False),
    ('101 10.5 rename(".b.txt.Y8v3G6", "b.txt") = 0', "renames",
     ["/tmp/game/.b.txt.Y8v3G6", "/tmp/game/b.txt"], False),
    ('101 10.5 renameat2(AT_FDCWD</tmp/game>, ".DOOR.SYS.x", AT_FDCWD</tmp/game>, "DOOR.SYS", '
     'RENAME_NOREPLACE) = 0', "renames", ["/tmp/game/.DOOR.SYS.x", "/tmp/game/DOOR.SYS"],
     False),
    ('101 10.5 close(3</tmp/game/player.dat>) = 0', "other", ["/tmp/game/player.dat"], False),
    ('101 10.5 read(0</dev/pts/4>,  <unfinished ...>', "reads", ["/dev/pts/4"], False),
]


class LogTest(unittest.TestCase):
    def test_each_call_is_counted_as_its_kind(self):
        for line, kind, paths, takes_lock in LINES:
            call = file_calls.parse_line(line, GAME)
            self.assertIsNotNone(call, line)
            self.assertEqual((call.kind, call.paths, call.takes_lock),
                             (kind, paths, takes_lock), line)

    def test_lines_that_are_not_calls_are_passed_over(self):
        for line in ("101 10.5 --- SIGHUP {si_signo=SIGHUP, si_code=SI_KERNEL} ---",
                     "101 10.5 <... read resumed>\"x\", 1) = 1",
                     "101 10.5 +++ exited with 0 +++", ""):
            self.assertIsNone(file_calls.parse_line(line, GAME), line)

    def write_log(self, lines):
        f = tempfile.NamedTemporaryFile("w", suffix=".trace", delete=False)
        f.write("\n".join(lines) + "\n")
        f.close()
        self.addCleanup(os.unlink, f.name)
        return f.name

    def test_tally_counts_the_game_files_in_a_span(self):
        times = iter(range(1, 100))
        lines = [line.replace("10.5", "%d.0" % next(times)) for line, _, _, _ in LINES]
        log = self.write_log(lines)
        calls = file_calls.game_calls(log, GAME)
        # Everything but /etc/localtime and the terminal.
        self.assertEqual(len(calls), len(LINES) - 2)
        counts = file_calls.tally(calls, 0, 100)
        self.assertEqual({k: counts[k] for k in file_calls.KINDS},
                         {"opens": 1, "stats": 3, "reads": 2, "dir reads": 1, "writes": 1,
                          "locks": 6, "renames": 2})
        self.assertEqual(counts["total"], 16)
        self.assertEqual(counts["lock round trips"], 3)
        self.assertEqual(counts["other names"], {"fcntl": 1, "close": 1})
        # A span holds the calls made after its start, up to its end: here
        # the read and the pread64 of the player's record.
        span = file_calls.tally(calls, 2, 4)
        self.assertEqual((span["total"], span["reads"]), (2, 2))

    def test_a_folder_beside_the_game_is_not_the_game(self):
        log = self.write_log(['101 1.0 openat(AT_FDCWD</tmp/game>, "/tmp/game2/player.dat", '
                              'O_RDONLY) = 3</tmp/game2/player.dat>'])
        self.assertEqual(file_calls.game_calls(log, GAME), [])

    def test_writes_to_the_line_are_told_from_writes_to_files(self):
        log = self.write_log([
            '101 1.0 write(1</dev/pts/4>, "x", 1) = 1',
            '101 2.0 sendto(5<socket:[222567]>, "\\f\\r\\n", 3, MSG_DONTWAIT, NULL, 0) = 3',
            '101 3.0 writev(1<pipe:[1234]>, [{iov_base="ab", iov_len=2}], 1) = 2',
            '101 4.0 write(6</tmp/game/news.dat>, "At 12:00", 8) = 8',
            '101 5.0 write(2</dev/null>, "x", 1) = 1',
        ])
        self.assertEqual(file_calls.line_write_times(log), [1.0, 2.0, 3.0])


class ProgramsTest(unittest.TestCase):
    def setUp(self):
        self.launch = os.path.join(BUILD, "benchmarks", "launch")
        self.floor = os.path.join(BUILD, "benchmarks", "floor")
        self.folder = tempfile.mkdtemp()

    def tearDown(self):
        for f in os.listdir(self.folder):
            os.unlink(os.path.join(self.folder, f))
        os.rmdir(self.folder)

    def file(self, name, content):
        path = os.path.join(self.folder, name)
        with open(path, "wb") as f:
            f.write(content)
        return path

    def read_until(self, sock, want):
        sock.settimeout(5)
        got = b""
        while len(got) < len(want):
            chunk = sock.recv(65536)
            if not chunk:
                break
            got += chunk
        return got

    def test_launcher_stamps_the_clock_before_exec_in_a_new_session(self):
        r, w = os.pipe()
        before = time.monotonic_ns()
        p = subprocess.Popen([self.launch, "-s", str(w), "-n", "--", sys.executable, "-c",
                              "import os; print(os.getsid(0) == os.getpid())"],
                             pass_fds=[w], stdout=subprocess.PIPE)
        os.close(w)
        out, _ = p.communicate(timeout=10)
        stamp = int(os.read(r, 64))
        os.close(r)
        self.assertEqual((p.returncode, out), (0, b"True\n"))
        self.assertLessEqual(before, stamp)
        self.assertLessEqual(stamp, time.monotonic_ns())

    def test_launcher_that_cannot_exec_ends_with_127(self):
        p = subprocess.run([self.launch, "-n", "--", os.path.join(self.folder, "none")],
                           stderr=subprocess.PIPE, timeout=10)
        self.assertEqual(p.returncode, 127)
        self.assertIn(b"none", p.stderr)

    def test_floor_writes_the_first_screen_answers_its_keys_and_echoes_the_rest(self):
        screen = b"\x1b[2JPress [ANY KEY] to continue:"
        frame = b"frame" * 2000 + b"]: <S>"
        first, redraw = self.file("first", screen), self.file("redraw", frame)
        a, b = socket.socketpair()
        p = subprocess.Popen([self.floor, "-l", str(b.fileno()), first, "\x12", redraw],
                             pass_fds=[b.fileno()], stdin=subprocess.DEVNULL)
        b.close()
        self.assertEqual(self.read_until(a, screen), screen)
        a.sendall(b"1")
        self.assertEqual(self.read_until(a, b"1"), b"1")
        # Keys that come together: the echo before the answer, then after.
        a.sendall(b"a\x12b")
        want = b"a" + frame + b"b"
        self.assertEqual(self.read_until(a, want), want)
        a.close()
        self.assertEqual(p.wait(timeout=10), 0)

    def test_floor_refuses_a_key_without_its_file(self):
        first = self.file("first", b"x")
        p = subprocess.run([self.floor, first, "\x12"], stdin=subprocess.DEVNULL,
                           stdout=subprocess.DEVNULL, timeout=10)
        self.assertEqual(p.returncode, 2)


if __name__ == "__main__":
    if len(sys.argv) < 2:
        sys.exit("usage: runner_test.py BUILD_DIR")
    BUILD = sys.argv.pop(1)
    unittest.main()
