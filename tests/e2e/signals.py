"""The real binary with --headless, ended by a signal (headless_signals.sh).

SIGTERM, SIGINT, SIGHUP and SIGQUIT each end the game by the same signal, so
the parent sees it: during a recorded round fed through a pipe, the record
then holds the round up to the signal and replays; in a terminal, the
terminal is left as it was found; and at a prompt, where the game sleeps in
a poll, the signal wakes it.  A signal that was ignored when the game
started (as nohup leaves SIGHUP) stays ignored.

Usage: signals.py path/to/quarv
"""
import os
import re
import resource
import select
import shutil
import signal
import subprocess
import sys
import tempfile
import termios
import time

BINARY = os.path.realpath(sys.argv[1])
WORK = tempfile.mkdtemp()
MENU = b"Pick an option (1-9,0): "
ENDING = [signal.SIGTERM, signal.SIGINT, signal.SIGHUP, signal.SIGQUIT]


def fail(message, game=None):
    print("FAIL: " + message, file=sys.stderr)
    if game is not None:
        print("---- what the game printed:\n" + game.out.decode(errors="replace"), file=sys.stderr)
    sys.exit(1)


class Game:
    """The game with its keyboard and console through a pipe or a terminal."""

    def __init__(self, terminal=False, ignored=()):
        def child():
            # Whatever started the tests, the game starts with these signals
            # at their default actions (or ignored, as asked), and dumps no core.
            for sig in ENDING:
                signal.signal(sig, signal.SIG_IGN if sig in ignored else signal.SIG_DFL)
            resource.setrlimit(resource.RLIMIT_CORE, (0, 0))

        self.out = b""
        self.terminal = None
        if terminal:
            master, self.terminal = os.openpty()
            self.keys = self.screen = master
            self.before = termios.tcgetattr(self.terminal)  # as a shell leaves it
            self.proc = subprocess.Popen([BINARY, "--headless", "--seed", "1"], cwd=WORK, stdin=self.terminal,
                                         stdout=self.terminal, stderr=subprocess.DEVNULL, preexec_fn=child,
                                         start_new_session=True)
        else:
            self.proc = subprocess.Popen([BINARY, "--headless", "--seed", "1"], cwd=WORK, stdin=subprocess.PIPE,
                                         stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, preexec_fn=child)
            self.keys = self.proc.stdin.fileno()
            self.screen = self.proc.stdout.fileno()

    def press(self, keys):
        os.write(self.keys, keys)

    def read(self, seconds):
        ready, _, _ = select.select([self.screen], [], [], seconds)
        if ready:
            try:
                data = os.read(self.screen, 65536)
            except OSError:  # a terminal whose game has gone
                data = b""
            self.out += data
            return bool(data)
        return True

    def waitfor(self, text, count=1):
        deadline = time.monotonic() + 20
        while self.out.count(text) < count:
            if time.monotonic() > deadline or not self.read(0.1) and self.proc.poll() is not None:
                fail("no %r (wanted %d)" % (text, count), self)

    def settle(self, seconds):
        deadline = time.monotonic() + seconds
        while time.monotonic() < deadline:
            self.read(deadline - time.monotonic())

    def end(self):
        try:
            return self.proc.wait(timeout=20)
        except subprocess.TimeoutExpired:
            self.proc.kill()
            fail("the game did not end", self)

    def close(self):
        for fd in (self.terminal, self.screen if self.terminal is not None else None):
            if fd is not None:
                os.close(fd)


def recordedround(game, name):
    """Switches recording on under name, starts a round and sets player 1 going."""
    game.waitfor(MENU)
    game.press(b"5")
    game.waitfor(b"Record game (y/N) ? ")
    game.press(b"y")
    game.waitfor(b"Enter filename to record (8-letter max, no extension): ")
    game.press(name + b"\n")
    game.waitfor(MENU, 2)
    game.press(b"9")
    # Keys typed before the opening explosions have gone are thrown away.
    game.settle(0.8)
    game.press(b"a")
    game.settle(0.4)
    if b"The current score:" in game.out:
        fail("the round ended before the signal", game)


def replays(name):
    """The frames a replay of the record runs, by itself, to the end of its round."""
    result = subprocess.run([BINARY, "--timedemo", name], cwd=WORK, capture_output=True, timeout=60)
    found = re.match(rb"(\d+) frames, ", result.stdout)
    if result.returncode != 0 or not found:
        fail("the record %s does not replay: %r %r" % (name, result.stdout, result.stderr))
    return int(found.group(1))


try:
    for sig in ENDING:
        signame = signal.Signals(sig).name

        # A recorded round through a pipe.
        game = Game()
        recordedround(game, b"rec")
        game.proc.send_signal(sig)
        status = game.end()
        if status != -sig:
            fail("%s during a round: status %s, not the signal" % (signame, status), game)
        record = open(os.path.join(WORK, "REC.QRV"), "rb").read()
        numbers = record.split()
        if len(numbers) < 12 or numbers[0] != b"2" or not re.search(rb"^2 (-?\d+ ){9}(\d+ \d+ )*\d+ 97 ", record):
            fail("%s: the record does not hold the header and the key: %r" % (signame, record))
        frames = replays("rec")
        if not 1 < frames < 1000:
            fail("%s: the record replays %d frames, not a round that ends by itself" % (signame, frames))
        os.remove(os.path.join(WORK, "REC.QRV"))

        # A round in a terminal: raw while it runs, as it was afterwards.
        game = Game(terminal=True)
        before = game.before
        game.waitfor(MENU)
        raw = termios.tcgetattr(game.terminal)
        if raw[3] & (termios.ICANON | termios.ECHO):
            fail("the terminal is not in raw mode while the game runs", game)
        game.press(b"9")
        game.settle(0.5)
        game.proc.send_signal(sig)
        status = game.end()
        after = termios.tcgetattr(game.terminal)
        game.close()
        if status != -sig:
            fail("%s in a terminal: status %s, not the signal" % (signame, status), game)
        if after[3] != before[3]:
            fail("%s: the terminal was left with local modes %o, not %o" % (signame, after[3], before[3]), game)

        # At a prompt, waiting for a key.
        game = Game()
        game.waitfor(MENU)
        game.settle(0.2)
        game.proc.send_signal(sig)
        status = game.end()
        if status != -sig:
            fail("%s at the menu: status %s, not the signal" % (signame, status), game)

    # The console's reader gone (a pager that quit): the keyboard a terminal,
    # the console a pipe closed under the game; its next words end it by
    # SIGPIPE, with the terminal as it was.
    master, slave = os.openpty()
    before = termios.tcgetattr(slave)
    reader, writer = os.pipe()
    proc = subprocess.Popen([BINARY, "--headless"], cwd=WORK, stdin=slave, stdout=writer,
                            stderr=subprocess.DEVNULL, preexec_fn=lambda: signal.signal(signal.SIGPIPE, signal.SIG_DFL),
                            start_new_session=True)
    os.close(writer)
    seen = b""
    while MENU not in seen:
        ready, _, _ = select.select([reader], [], [], 20)
        if not ready:
            fail("no menu on the piped console")
        seen += os.read(reader, 65536)
    os.close(reader)
    os.write(master, b"x")  # the menu is printed anew, into the closed pipe
    try:
        status = proc.wait(timeout=20)
    except subprocess.TimeoutExpired:
        proc.kill()
        fail("the game went on with its console's reader gone")
    after = termios.tcgetattr(slave)
    os.close(master)
    os.close(slave)
    if status != -signal.SIGPIPE:
        fail("with its console's reader gone: status %s, not SIGPIPE" % status)
    if after[3] != before[3]:
        fail("SIGPIPE: the terminal was left with local modes %o, not %o" % (after[3], before[3]))

    # Ctrl+Z: while the game is stopped the terminal is as the shell left it,
    # and continued, the game has its single keys again and goes on.  (In a
    # process group of its own, not a session: an orphaned group ignores it.)
    master, slave = os.openpty()
    before = termios.tcgetattr(slave)
    proc = subprocess.Popen([BINARY, "--headless"], cwd=WORK, stdin=slave, stdout=slave,
                            stderr=subprocess.DEVNULL, preexec_fn=os.setpgrp)
    game = Game.__new__(Game)
    game.out, game.terminal, game.keys, game.screen, game.proc = b"", slave, master, master, proc
    game.waitfor(MENU)
    proc.send_signal(signal.SIGTSTP)
    _, waitstatus = os.waitpid(proc.pid, os.WUNTRACED)
    if not os.WIFSTOPPED(waitstatus):
        fail("Ctrl+Z did not stop the game: wait status %x" % waitstatus, game)
    stopped = termios.tcgetattr(slave)
    proc.send_signal(signal.SIGCONT)
    game.settle(0.3)
    again = termios.tcgetattr(slave)
    game.press(b"0")
    status = game.end()
    os.close(master)
    os.close(slave)
    if stopped[3] != before[3]:
        fail("while stopped the terminal has local modes %o, not %o" % (stopped[3], before[3]))
    if again[3] & (termios.ICANON | termios.ECHO):
        fail("continued, the game is not back in raw mode")
    if status != 0:
        fail("quitting after Ctrl+Z: status %s, not 0" % status, game)

    # Ignored at start, SIGHUP stays ignored and the game goes on.
    game = Game(ignored=(signal.SIGHUP,))
    game.waitfor(MENU)
    game.proc.send_signal(signal.SIGHUP)
    game.settle(0.3)
    game.press(b"0")
    status = game.end()
    if status != 0:
        fail("quitting after an ignored SIGHUP: status %s, not 0" % status, game)
finally:
    shutil.rmtree(WORK, ignore_errors=True)
print("ok")
