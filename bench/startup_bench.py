#!/usr/bin/python3
"""The window start-up benchmark.

Times `ovicraft` (no arguments: the window) from spawn to its page reporting itself
initialized, beside the floor (bench_floor_window, a minimal WebKitGTK window showing an empty
page), and the peak of the summed resident memory of each one's whole process tree (the window
and WebKit's web and network processes). Both run alternately inside one private X server
(Xvfb) and one private session bus, each launch with a fresh home and settings folder. The
ready line ("Page is initialized") may come on either output stream. It prints figures and
fails only when a run fails (no ready line within 30 s, an early exit, a process left behind).

  /usr/bin/python3 bench/startup_bench.py [--floor PROGRAM] [OVICRAFT]

OVICRAFT defaults to build/dev/bin/ovicraft, PROGRAM to build/dev/bench/bench_floor_window;
OVICRAFT_BENCH_RUNS=N sets the timed runs of each (default 7).
"""

import ctypes
import os
import select
import shutil
import signal
import statistics
import subprocess
import sys
import tempfile
import threading
import time

READY_LINE = b"Page is initialized"
READY_TIMEOUT_S = 30.0
# Memory keeps growing for a while after the page reports itself: sample this much longer.
AFTER_READY_S = 1.0
SAMPLE_PERIOD_S = 0.010
TERM_GRACE_S = 5.0
KILL_GRACE_S = 5.0
XVFB_START_S = 10.0
TIME_GOAL = 1.3
DEFAULT_RUNS = 7
# Marks the process that already runs inside the private session bus.
SESSION_MARK = "OVICRAFT_STARTUP_BENCH_SESSION"

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
DEFAULT_OVICRAFT = os.path.join(ROOT, "build", "dev", "bin", "ovicraft")
DEFAULT_FLOOR = os.path.join(ROOT, "build", "dev", "bench", "bench_floor_window")
PAGE_SIZE = os.sysconf("SC_PAGE_SIZE")


class BenchFailure(Exception):
    """A run or the set-up failed; the message is shown as it stands."""


def usage():
    return __doc__.strip() + "\n"


def parse_args(argv):
    """Answers (floor, ovicraft) from the command line; exits 0 on --help, 2 on bad usage."""
    floor, programs = DEFAULT_FLOOR, []
    i = 0
    while i < len(argv):
        arg = argv[i]
        if arg == "--":
            programs += argv[i + 1:]
            break
        if arg in ("-h", "--help"):
            sys.stdout.write(usage())
            sys.stdout.flush()
            sys.exit(0)
        if arg == "--floor":
            if i + 1 == len(argv):
                bad_usage("--floor needs a program")
            floor = argv[i + 1]
            i += 1
        elif arg.startswith("-"):
            bad_usage(f"unknown option '{arg}'")
        else:
            programs.append(arg)
        i += 1
    if len(programs) > 1:
        bad_usage("at most one OVICRAFT program")
    return floor, programs[0] if programs else DEFAULT_OVICRAFT


def bad_usage(message):
    sys.stderr.write(f"startup_bench: {message}\n\n{usage()}")
    sys.exit(2)


def runs_from_env():
    text = os.environ.get("OVICRAFT_BENCH_RUNS", str(DEFAULT_RUNS))
    if not text.isascii() or not text.isdigit() or int(text) < 1:
        bad_usage(f"OVICRAFT_BENCH_RUNS must be a positive whole number, not '{text}'")
    return int(text)


def check_program(path, target):
    if "\0" in path:
        raise BenchFailure(f"the program path '{path!r}' holds a NUL byte")
    if not os.path.isfile(path) or not os.access(path, os.X_OK):
        raise BenchFailure(f"{path} is not an executable file; build it with "
                           f"'bash scripts/build.sh dev {target}'")
    return os.path.abspath(path)


def enter_session(argv):
    """Runs this script again inside one private session bus and answers its exit status, or
    None when this process already is that run. The bus and the services it starts write
    their messages on standard output: they go to standard error, and the inner run gets
    this one's standard output as a separate descriptor for the figures."""
    mark = os.environ.get(SESSION_MARK, "")
    if mark.isascii() and mark.isdigit():
        os.dup2(int(mark), 1)
        os.close(int(mark))
        return None
    tool = shutil.which("dbus-run-session")
    if tool is None:
        raise BenchFailure("dbus-run-session is missing; run scripts/deps.sh (package 'dbus')")
    figures = os.dup(1)
    env = dict(os.environ, **{SESSION_MARK: str(figures)})
    try:
        session = subprocess.Popen([tool, "--", sys.executable, os.path.abspath(__file__), *argv],
                                   stdin=subprocess.DEVNULL, stdout=2, pass_fds=(figures,), env=env)
    finally:
        os.close(figures)
    # Ctrl-C reaches the inner run too: it cleans up and ends, and its status is the answer.
    while True:
        try:
            status = session.wait()
            return status if status >= 0 else 128 - status
        except KeyboardInterrupt:
            continue


def become_subreaper():
    """Makes this process adopt every orphan of a run, so that no descendant slips away."""
    libc = ctypes.CDLL(None, use_errno=True)
    pr_set_child_subreaper = 36
    if libc.prctl(pr_set_child_subreaper, 1, 0, 0, 0) != 0:
        raise BenchFailure("could not adopt the runs' orphaned processes: "
                           + os.strerror(ctypes.get_errno()))


def start_xvfb():
    """Starts Xvfb on a free display; answers (process, display number)."""
    if shutil.which("Xvfb") is None:
        raise BenchFailure("Xvfb is missing; run scripts/deps.sh (package 'xvfb')")
    read_end, write_end = os.pipe()
    try:
        xvfb = subprocess.Popen(
            ["Xvfb", "-displayfd", str(write_end), "-screen", "0", "1280x1024x24", "-nolisten", "tcp"],
            pass_fds=(write_end,), stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
            stderr=subprocess.DEVNULL)
    finally:
        os.close(write_end)
    try:
        text = b""
        deadline = time.monotonic() + XVFB_START_S
        while not text.endswith(b"\n"):
            left = deadline - time.monotonic()
            if left <= 0 or not select.select([read_end], [], [], left)[0]:
                break
            chunk = os.read(read_end, 16)
            if not chunk:
                break
            text += chunk
    finally:
        os.close(read_end)
    if not text.strip().isdigit():
        stop_xvfb(xvfb)
        raise BenchFailure("Xvfb did not start")
    return xvfb, int(text)


def stop_xvfb(xvfb):
    xvfb.terminate()
    try:
        xvfb.wait(TERM_GRACE_S)
    except subprocess.TimeoutExpired:
        xvfb.kill()
        xvfb.wait()


def process_table():
    """Answers {pid: (parent pid, state letter)} for every process now running."""
    table = {}
    for name in os.listdir("/proc"):
        if not name.isdigit():
            continue
        try:
            with open(f"/proc/{name}/stat", "rb") as f:
                stat = f.read()
        except OSError:
            continue
        # The command name in parentheses may hold spaces and parentheses: split after the last.
        fields = stat[stat.rfind(b")") + 2:].split()
        if len(fields) >= 2:
            table[int(name)] = (int(fields[1]), fields[0])
    return table


def descendants(root, table, excluded):
    """Answers the pids below root, leaving out the subtrees of the pids in excluded."""
    children = {}
    for pid, (ppid, _) in table.items():
        children.setdefault(ppid, []).append(pid)
    found, stack = [], [root]
    while stack:
        for child in children.get(stack.pop(), []):
            if child not in excluded:
                found.append(child)
                stack.append(child)
    return found


def resident_bytes(pid):
    try:
        with open(f"/proc/{pid}/statm", "rb") as f:
            return int(f.read().split()[1]) * PAGE_SIZE
    except (OSError, IndexError, ValueError):
        return 0


class ReadyWatch:
    """Drains a run's terminal on a thread, notes when the ready line arrives and keeps the
    last messages for a failure's report."""

    KEPT_BYTES = 16384

    def __init__(self, fd):
        self.ready_at = None
        self.last_output = b""
        self._fd = fd
        self._thread = threading.Thread(target=self._drain, daemon=True)
        self._thread.start()

    def _drain(self):
        tail = b""
        while True:
            try:
                chunk = os.read(self._fd, 65536)
            except OSError:
                # A terminal whose last writer has gone answers EIO rather than end of file.
                return
            if not chunk:
                return
            self.last_output = (self.last_output + chunk)[-self.KEPT_BYTES:]
            if self.ready_at is None:
                seen = tail + chunk
                if READY_LINE in seen:
                    self.ready_at = time.monotonic()
                # Keep only what could begin a ready line split across two reads.
                tail = seen[-(len(READY_LINE) - 1):]

    def join(self):
        self._thread.join(TERM_GRACE_S)

    def last_lines(self, count=20):
        text = self.last_output.decode("utf-8", "replace").replace("\r", "")
        return "\n".join(text.splitlines()[-count:])


class Run:
    """One launch of one program: its process tree, its figures and its clean-up."""

    def __init__(self, program, display, xvfb_pid):
        self.program = program
        self.excluded = {xvfb_pid}
        self.folder = tempfile.mkdtemp(prefix="ovicraft-startup-")
        self.env = self._environment(display)
        self.process = None

    def _environment(self, display):
        env = dict(os.environ)
        env.pop("WAYLAND_DISPLAY", None)
        env.pop(SESSION_MARK, None)
        env["DISPLAY"] = f":{display}"
        # A fresh home and settings so that nothing one run writes reaches the next.
        for name, sub in (("HOME", "home"), ("XDG_CONFIG_HOME", "config"), ("XDG_CACHE_HOME", "cache"),
                          ("XDG_DATA_HOME", "data"), ("XDG_STATE_HOME", "state")):
            env[name] = os.path.join(self.folder, sub)
            os.mkdir(env[name], 0o700)
        return env

    def tree(self):
        """The run's processes: everything below this one except Xvfb. Orphans of the run
        are adopted by this process, so they stay in view after their parent is gone."""
        table = process_table()
        return [pid for pid in descendants(os.getpid(), table, self.excluded)
                if table[pid][1] != b"Z"], table

    def measure(self):
        """Answers (seconds to ready, peak summed resident bytes); raises BenchFailure."""
        # Both output streams go to one terminal, as on a desktop: WebKit writes the page's
        # console messages on standard error, and a process's C stdio holds back what it writes
        # on standard output until exit when that is a pipe or a file.
        terminal, terminal_end = os.openpty()
        try:
            start = time.monotonic()
            self.process = subprocess.Popen([self.program], stdin=subprocess.DEVNULL, stdout=terminal_end,
                                            stderr=terminal_end, env=self.env, cwd=self.folder)
        except BaseException:
            os.close(terminal)
            raise
        finally:
            os.close(terminal_end)
        watch = ReadyWatch(terminal)
        try:
            return self._sample(start, watch)
        except BenchFailure as failure:
            tail = watch.last_lines()
            raise BenchFailure(str(failure) + ("\n  its last messages:\n" + tail if tail else "")) from None
        finally:
            self.stop()
            watch.join()
            os.close(terminal)

    def _sample(self, start, watch):
        """Samples the tree's memory until a second after the ready line; answers the figures."""
        peak, tick = 0, start
        while True:
            now = time.monotonic()
            pids, _ = self.tree()
            peak = max(peak, sum(resident_bytes(pid) for pid in pids))
            ready_at = watch.ready_at
            if ready_at is not None and now >= ready_at + AFTER_READY_S:
                return ready_at - start, peak
            if self.process.poll() is not None:
                raise BenchFailure(f"{self.program} ended with status {self.process.returncode} "
                                   + ("after its page was initialized" if ready_at is not None
                                      else "before its page was initialized"))
            if ready_at is None and now - start > READY_TIMEOUT_S:
                raise BenchFailure(f"{self.program} did not report its page initialized "
                                   f"within {READY_TIMEOUT_S:.0f} s")
            # A late sample moves the next one on rather than crowding several together.
            tick = max(tick + SAMPLE_PERIOD_S, time.monotonic())
            time.sleep(max(0.0, tick - time.monotonic()))

    def stop(self):
        """Ends the whole tree: SIGTERM, then SIGKILL to whatever outlives the grace time."""
        if self.process is None:
            return
        for sig, grace in ((signal.SIGTERM, TERM_GRACE_S), (signal.SIGKILL, KILL_GRACE_S)):
            pids, _ = self.tree()
            for pid in pids:
                try:
                    os.kill(pid, sig)
                except ProcessLookupError:
                    pass
            if self._wait_for_tree(grace):
                return
        left = ", ".join(str(pid) for pid in self.tree()[0])
        raise BenchFailure(f"processes of {self.program} outlived SIGKILL: {left}")

    def _wait_for_tree(self, grace):
        deadline = time.monotonic() + grace
        while True:
            pids, table = self.tree()
            self._reap(table)
            if not pids:
                return True
            if time.monotonic() >= deadline:
                return False
            time.sleep(0.02)

    def _reap(self, table):
        self.process.poll()
        mine = os.getpid()
        for pid, (ppid, _) in table.items():
            if ppid == mine and pid not in self.excluded and pid != self.process.pid:
                try:
                    os.waitpid(pid, os.WNOHANG)
                except ChildProcessError:
                    pass

    def remove(self):
        shutil.rmtree(self.folder, ignore_errors=True)


def run_once(program, display, xvfb_pid):
    run = Run(program, display, xvfb_pid)
    try:
        return run.measure()
    finally:
        run.remove()


def mib(size):
    return size / (1024 * 1024)


def report(runs, floor, ovicraft, results):
    floor_ms = [t * 1000 for t, _ in results["floor"]]
    app_ms = [t * 1000 for t, _ in results["ovicraft"]]
    floor_mib = [mib(m) for _, m in results["floor"]]
    app_mib = [mib(m) for _, m in results["ovicraft"]]
    lines = [
        f"Window start-up under Xvfb, {runs} timed runs of each, alternating "
        "(after one untimed run of each)",
        f"  floor                 {floor}",
        f"  ovicraft              {ovicraft}",
        "  run    floor ms  floor MiB  ovicraft ms  ovicraft MiB",
    ]
    for i in range(runs):
        lines.append(f"  {i + 1:<4} {floor_ms[i]:10.1f} {floor_mib[i]:10.1f} "
                     f"{app_ms[i]:12.1f} {app_mib[i]:13.1f}")
    t_floor, t_app = statistics.median(floor_ms), statistics.median(app_ms)
    m_floor, m_app = statistics.median(floor_mib), statistics.median(app_mib)
    time_ratio = t_app / t_floor
    lines += [
        f"  median floor          {t_floor:.1f} ms, peak {m_floor:.1f} MiB (summed RSS of the process tree)",
        f"  median ovicraft       {t_app:.1f} ms, peak {m_app:.1f} MiB (summed RSS of the process tree)",
        f"  time ratio            {time_ratio:.2f}x the floor (goal: at most {TIME_GOAL}x) "
        + ("met" if time_ratio <= TIME_GOAL else "missed"),
        f"  memory ratio          {m_app / m_floor:.2f}x the floor",
    ]
    sys.stdout.write("\n".join(lines) + "\n")
    sys.stdout.flush()


def bench(runs, floor, ovicraft):
    become_subreaper()
    # The thread that notes the ready line gets the interpreter soon after its read returns,
    # not up to 5 ms later while the sampler walks /proc.
    sys.setswitchinterval(0.0005)
    xvfb, display = start_xvfb()
    try:
        results = {"floor": [], "ovicraft": []}
        programs = (("floor", floor), ("ovicraft", ovicraft))
        # One untimed run of each first: it finds the files in the page cache and starts the
        # session's accessibility bus, which every later run then shares.
        for _, program in programs:
            run_once(program, display, xvfb.pid)
        for _ in range(runs):
            for name, program in programs:
                results[name].append(run_once(program, display, xvfb.pid))
        report(runs, floor, ovicraft, results)
    finally:
        stop_xvfb(xvfb)


def main(argv):
    floor, ovicraft = parse_args(argv)
    runs = runs_from_env()
    try:
        floor = check_program(floor, "bench_floor_window")
        ovicraft = check_program(ovicraft, "ovicraft")
        status = enter_session(argv)
        if status is not None:
            return status
        bench(runs, floor, ovicraft)
    except BenchFailure as failure:
        sys.stderr.write(f"startup_bench: {failure}\n")
        return 1
    except KeyboardInterrupt:
        return 130
    except OSError as error:
        sys.stderr.write(f"startup_bench: {error.strerror or error}\n")
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
