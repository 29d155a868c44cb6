"""Starts the real Ovicraft window under the test's X display and drives it through
WebKitWebDriver: the app runs as `ovicraft --automation [--dialog-answers FILE]`, and the
driver loads its page. Run inside Xvfb and a private D-Bus session (scripts/e2e.sh)."""

import json
import os
import shutil
import re
import socket
import subprocess
import tempfile
import time

from selenium import webdriver
from selenium.webdriver.webkitgtk.options import Options
from selenium.webdriver.webkitgtk.service import Service

PAGE = "ovicraft://app/index.html"

APP_NAME = "Ovicraft"


def executable():
    path = os.environ.get("OVICRAFT_EXECUTABLE")
    if not path or not os.access(path, os.X_OK):
        raise RuntimeError("OVICRAFT_EXECUTABLE must name the built ovicraft program")
    return path


def program_version():
    """The version the built program reports (`ovicraft --version` prints "Ovicraft X.Y.Z")."""
    out = subprocess.run([executable(), "--version"], check=True, capture_output=True, text=True).stdout.strip()
    prefix = APP_NAME + " "
    if not out.startswith(prefix):
        raise RuntimeError(f"unexpected --version output: {out!r}")
    return out[len(prefix):]


def build_cache_list(name):
    """A list from the cache of the build tree the program was built in (bin/ovicraft's tree)."""
    cache = os.path.join(os.path.dirname(os.path.dirname(executable())), "CMakeCache.txt")
    with open(cache, encoding="utf-8") as lines:
        for line in lines:
            key, _, value = line.rstrip("\n").partition("=")
            if key.split(":")[0] == name:
                return value.split(";")
    raise RuntimeError(f"no {name} in {cache}")


VERSION = program_version() if os.environ.get("OVICRAFT_EXECUTABLE") else None
TITLE = f"{APP_NAME} - v{VERSION}"


def free_port():
    with socket.socket() as sock:
        sock.bind(("127.0.0.1", 0))
        return sock.getsockname()[1]


def wait_until(predicate, timeout=10.0, interval=0.05, what="condition"):
    deadline = time.monotonic() + timeout
    while True:
        value = predicate()
        if value:
            return value
        if time.monotonic() > deadline:
            raise AssertionError(f"timed out after {timeout} s waiting for {what}")
        time.sleep(interval)


class Session:
    """One window: a fresh home folder (so no settings leak between tests), optional scripted
    dialog answers, the driver, and the page loaded and started."""

    def __init__(self, dialog_answers=None):
        self.home = tempfile.mkdtemp(prefix="ovicraft-e2e-")
        self.answers_file = None
        args = ["--automation"]
        if dialog_answers is not None:
            self.answers_file = os.path.join(self.home, "answers.json")
            with open(self.answers_file, "w", encoding="utf-8") as out:
                json.dump(dialog_answers, out)
            args += ["--dialog-answers", self.answers_file]
        options = Options()
        options.binary_location = executable()
        for arg in args:
            options.add_argument(arg)
        options.set_capability("browserName", APP_NAME)
        env = dict(os.environ, HOME=self.home, XDG_CONFIG_HOME=os.path.join(self.home, ".config"),
                   XDG_CACHE_HOME=os.path.join(self.home, ".cache"), XDG_DATA_HOME=os.path.join(self.home, ".local/share"))
        # The driver starts the app with its own environment: start it ourselves to set that.
        self.service = Service(executable_path="WebKitWebDriver", port=free_port(), env=env,
                               log_path=os.path.join(self.home, "driver.log"))
        self.service.start()
        try:
            self.driver = webdriver.Remote(command_executor=self.service.service_url, options=options)
        except Exception:
            self.service.stop()
            raise
        self.driver.set_script_timeout(20)
        self.driver.get(PAGE)
        wait_until(lambda: self.driver.execute_script(
            "return document.body && document.body.dataset.loadingMain === 'false'"), what="the page to start")

    def close(self):
        try:
            self.driver.quit()
        finally:
            self.service.stop()
            shutil.rmtree(self.home, ignore_errors=True)

    def __enter__(self):
        return self

    def __exit__(self, *exc):
        self.close()

    # The page's own view of things. Its modules are those the page runs, as its script
    # publishes them under WebDriver (window.ovicraftModules).
    def js(self, script, *args):
        return self.driver.execute_script(script, *args)

    def call(self, command, args=None):
        """A bridge call made by the page itself, as its own code makes them; answers
        {"ok": result} or {"error": text}."""
        return self.driver.execute_async_script(
            """const [command, args, done] = arguments;
               Promise.resolve(window.ovicraftModules['bridge.js']).then(bridge => bridge.call(command, args))
                 .then(result => done({ok: result}), error => done({error: String(error && error.message)}));""",
            command, args or {})

    def log(self, kind, *call_args):
        """Logs through the page's logger (the same module instance the page uses)."""
        return self.driver.execute_async_script(
            """const [kind, callArgs, done] = arguments;
               Promise.resolve(window.ovicraftModules['log.js']).then(({Log}) => { Log[kind](...callArgs); done(true); },
                                                 error => done(String(error)));""",
            kind, list(call_args))

    def start_call(self, command, args=None):
        """Starts a bridge call without waiting; `finished_call()` tells how it ended."""
        self.driver.execute_script(
            """const [command, args] = arguments;
               window.__e2eCall = undefined;
               Promise.resolve(window.ovicraftModules['bridge.js']).then(bridge => bridge.call(command, args))
                 .then(result => { window.__e2eCall = {ok: result}; },
                       error => { window.__e2eCall = {error: String(error && error.message)}; });""",
            command, args or {})

    def finished_call(self):
        return self.js("return window.__e2eCall ?? null")

    def state(self):
        """The last state the core pushed to the page's mirror of the store."""
        return self.driver.execute_async_script(
            """const done = arguments[0];
               Promise.resolve(window.ovicraftModules['store_mirror.js']).then(m => done(m.storeMirror().state ?? null));""")

    def panel_entries(self):
        return self.js("return [...document.querySelectorAll('#debug-logger-panel .log-item')].map(p => p.textContent)")

    def dialog_log(self):
        """Every dialog the scripted dialogs answered, one record each, in order."""
        try:
            with open(self.answers_file + ".log", encoding="utf-8") as lines:
                return [json.loads(line) for line in lines if line.strip()]
        except FileNotFoundError:
            return []

    def message_log(self):
        """The message boxes the scripted dialogs dismissed: {title, text, type} each."""
        return [{key: value for key, value in record.items() if key != "dialog"}
                for record in self.dialog_log() if record.get("dialog") == "message"]

    def chooser_log(self):
        """The choosers the scripted dialogs answered: {dialog, title, defaultPath} each."""
        return [record for record in self.dialog_log() if record.get("dialog") in ("open", "save")]


class XWindow:
    """The app's top-level X window, found by its title, and what X says about it."""

    def __init__(self, title):
        output = wait_until(lambda: self._search(title), what=f"a window titled {title!r}")
        self.id = output.split()[0]

    @staticmethod
    def _search(title):
        result = subprocess.run(["xdotool", "search", "--name", f"^{title}$"], capture_output=True, text=True)
        return result.stdout.strip() if result.returncode == 0 else ""

    def _info(self):
        text = subprocess.run(["xwininfo", "-id", self.id], capture_output=True, text=True, check=True).stdout
        values = {}
        for line in text.splitlines():
            key, _, value = line.strip().partition(":")
            values[key] = value.strip()
        return values

    def press(self, key):
        """A real key press on this window (no window manager: focus it first)."""
        subprocess.run(["xdotool", "windowfocus", "--sync", self.id, "key", "--window", self.id, key], check=True)

    def geometry(self):
        info = self._info()
        return int(info["Width"]), int(info["Height"])

    def size_hints(self):
        return subprocess.run(["xprop", "-id", self.id, "WM_NORMAL_HINTS"], capture_output=True, text=True,
                              check=True).stdout

    def icon_sizes(self):
        """The (width, height) of every picture in the window's _NET_WM_ICON property."""
        text = subprocess.run(["xprop", "-len", "4000000", "-id", self.id, "_NET_WM_ICON"], capture_output=True, text=True,
                              check=True).stdout
        return [(int(w), int(h)) for w, h in re.findall(r"Icon \((\d+) x (\d+)\)", text)]

    def screenshot(self, path):
        # The web view draws through its own surface, which a capture of the window alone
        # misses: cut the window's rectangle out of the screen instead.
        info = self._info()
        box = f'{info["Width"]}x{info["Height"]}+{info["Absolute upper-left X"]}+{info["Absolute upper-left Y"]}'
        subprocess.run(["import", "-window", "root", "-crop", box, "+repage", path], check=True)
