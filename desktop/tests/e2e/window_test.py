"""End-to-end tests of the real window (see harness.py)."""

import http.server
import os
import tempfile
import threading
import time
import unittest

from harness import TITLE, VERSION, Session, build_cache_list, XWindow, wait_until


# Elements of the page document with the attributes they start with (None: present, any value).
PAGE_ELEMENTS = [
    ("body", {"data-compiling": "false"}),
    ("form#compile-egg-form", {}),
    ("img.logo", {"src": "src/images/logo/logo.png", "alt": "ovicraft logo"}),
    ("p#logger-bubble-header.logger-bubble", {}),
    ("button#compile", {"data-id": "compile-button", "disabled": None, "data-needs-confirm": "true",
                        "data-is-cancellable": "true"}),
    ("button#compile span.hide-on-compile", {"data-id": "compile-text"}),
    ("button#compile span.hide-on-not-compiling", {"data-id": "cancel-compile-text"}),
    ("img#compiling-spinner.hide-on-not-compiling", {"src": "./src/images/loading.svg", "alt": "loading spinner"}),
    ("div#debug-logger-panel.hidden", {}),
    ("#close-log-button.button-plain.close-log-button span.material-icons", {}),
    ("input#project-root-path.path-display", {"aria-readonly": "true", "placeholder": "select input folder"}),
    ("#refresh-project-folders-button.refresh-button", {"aria-label": "refresh project"}),
    ("#root-project-open.input-button", {"aria-label": "select project root"}),
    ("select#breed-slot-select", {"data-has-selection": "false"}),
    ("input#egg-name-input", {"placeholder": "Egg display name.."}),
    ("section.glyph[data-glyph-gender=male]", {}),
    ("section.glyph[data-glyph-gender=female]", {}),
    ("#male-glyph-select-button", {}),
    ("#female-glyph-select-button", {}),
    ("input#glyph-male-frame-select", {"disabled": None, "min": "0", "data-has-selection": "false"}),
    ("input#glyph-female-frame-select", {"disabled": None, "min": "0", "data-has-selection": "false"}),
    ("input#glyph-male-filename-input", {"placeholder": "Glyph output filename...", "data-has-selection": "false"}),
    ("input#glyph-female-filename-input", {"placeholder": "Glyph output filename...", "data-has-selection": "false"}),
    ("div#genome-inputs select#base-genome-select", {"data-has-selection": "false"}),
    ("div#genome-inputs select#genome-genus-select", {"data-has-selection": "false"}),
    ("#genome-genus-select option[value=''][hidden][disabled][selected]", {}),
    ("input#output-genome-name-input", {"placeholder": "Output genome file name.."}),
    ("button#show-log-button", {"aria-label": f"v{VERSION} - Debug Log"}),
    ("dialog#compilation-report-modal.compilation-report.compilation-report-floating", {"hidden": None}),
    ("#compilation-report-modal section.compilation-report-items", {}),
    ("#compilation-report-modal form[method=dialog] button#close-compilation-report.cancel-button",
     {"aria-label": "Cancel Compilation"}),
    ("#compilation-report-modal button.go-button.confirm-compile", {"data-id": "compile-button",
                                                                    "data-needs-confirm": "false"}),
]

LABELS = ["Project Root Folder", "Breed Slot", "Egg Name (shown in the game):", "Base Genome: ", "Genome Genus: ",
          "Output Genome Name:"]


class WindowTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.session = Session()
        cls.window = XWindow(TITLE)

    @classmethod
    def tearDownClass(cls):
        cls.session.close()

    def test_window_is_960_by_600_and_cannot_be_resized(self):
        self.assertEqual(self.window.geometry(), (960, 600))
        hints = self.window.size_hints()
        self.assertIn("program specified minimum size: 960 by 600", hints)
        self.assertIn("program specified maximum size: 960 by 600", hints)
        # The whole 60em by 33em page shows in it.
        width, height = self.session.js(
            "const r = document.getElementById('compile-egg-form').getBoundingClientRect();"
            "return [r.width, r.height];")
        self.assertEqual((width, height), (960, 528))
        self.assertLessEqual(self.session.js("return document.documentElement.scrollHeight"), 600)

    def test_the_window_carries_its_icon_in_every_size_x11_can_hold(self):
        # One 512-pixel picture is over the property's cap and would leave the window without one.
        sizes = self.window.icon_sizes()
        # Every packaged size up to 256.
        expected = [int(n) for n in build_cache_list("OVICRAFT_ICON_SIZES") if int(n) <= 256]
        self.assertGreaterEqual(len(expected), 5)
        self.assertEqual(sizes, [(n, n) for n in expected])

    def test_title_and_log_button_carry_the_version(self):
        self.assertEqual(self.session.js("return document.title"), "Ovicraft")
        self.assertEqual(self.session.js("return document.getElementById('show-log-button').textContent.trim()"),
                         VERSION)
        # XWindow found the window by this title already; ask X once more to be explicit.
        self.assertEqual(XWindow(TITLE).id, self.window.id)

    def test_every_element_of_the_page_document_is_there(self):
        for selector, attributes in PAGE_ELEMENTS:
            with self.subTest(selector=selector):
                found = self.session.js(
                    """const el = document.querySelector(arguments[0]);
                       if (!el) return null;
                       const attrs = {};
                       for (const a of el.attributes) attrs[a.name] = a.value;
                       return attrs;""", selector)
                self.assertIsNotNone(found, selector)
                for name, value in attributes.items():
                    self.assertIn(name, found)
                    if value is not None:
                        self.assertEqual(found[name], value)
        labels = self.session.js("return [...document.querySelectorAll('label')].map(l => l.textContent)")
        for label in LABELS:
            self.assertTrue(any(label.strip() in text for text in labels), label)
        self.assertEqual(self.session.js("return document.querySelector('#load-failed')"), None,
                         "the load-failure dialog is removed once the program has loaded")

    def test_status_bubble_shows_a_message_and_hides_it_after_its_time(self):
        bubble = "document.getElementById('logger-bubble-header')"
        self.session.log("iWith", "progress", "Inlining file 3 of 3")
        shown_at = time.monotonic()
        self.assertEqual(self.session.js(f"return {bubble}.textContent"), "Inlining 100%; 3 of 3")
        self.assertFalse(self.session.js(f"return {bubble}.classList.contains('hide-logger')"))
        wait_until(lambda: self.session.js(f"return {bubble}.classList.contains('hide-logger')"), timeout=5,
                   what="the bubble to hide")
        self.assertGreaterEqual(time.monotonic() - shown_at, 0.9)

    def test_debug_panel_opens_with_meta_d_and_closes_with_escape_keeping_its_entries(self):
        panel = "document.getElementById('debug-logger-panel')"
        self.session.log("i", "an entry for the panel")
        key = "window.dispatchEvent(new KeyboardEvent('keyup', {key: arguments[0], metaKey: arguments[1], bubbles: true}))"
        self.session.js(key, "d", True)
        self.assertFalse(self.session.js(f"return {panel}.classList.contains('hidden')"))
        entries = self.session.js(f"return [...{panel}.querySelectorAll('.log-item')].map(p => p.textContent)")
        self.assertIn("an entry for the panel", entries)
        # Escape is a real key press. Meta+D is dispatched by script: Xvfb's keyboard map sets
        # no Meta modifier that WebKit reports.
        self.window.press("Escape")
        wait_until(lambda: self.session.js(f"return {panel}.classList.contains('hidden')"), timeout=3,
                   what="Escape to hide the panel")
        self.session.js(key, "D", True)
        self.assertEqual(self.session.js(f"return [...{panel}.querySelectorAll('.log-item')].map(p => p.textContent)"),
                         entries)
        self.session.js(key, "Escape", False)

    def test_log_texts_are_shown_as_text_never_as_markup(self):
        name = "egg <img src=x onerror=\"document.body.dataset.pwned='yes'\">.agents"
        self.session.log("e", "Cannot read " + name)
        self.assertEqual(self.session.js("return document.getElementById('logger-bubble-header').textContent"),
                         "Cannot read " + name)
        self.assertEqual(self.session.js("return document.querySelectorAll('img[src=x]').length"), 0)
        self.assertIsNone(self.session.js("return document.body.dataset.pwned || null"))

    def test_navigation_elsewhere_and_new_windows_are_refused(self):
        self.session.js("window.location.href = 'https://example.com/'")
        self.assertIsNone(self.session.js("return window.open('https://example.com/')"))
        time.sleep(0.5)
        self.assertEqual(self.session.driver.current_url, "ovicraft://app/index.html")
        self.assertEqual(self.session.js("return document.body.dataset.loadingMain"), "false")
        self.assertEqual(len(self.session.driver.window_handles), 1)

    def test_remote_content_is_never_fetched(self):
        hits = []

        class Handler(http.server.BaseHTTPRequestHandler):
            def do_GET(self):
                hits.append(self.path)
                self.send_response(200)
                self.end_headers()

            def log_message(self, *args):
                pass

        server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), Handler)
        threading.Thread(target=server.serve_forever, daemon=True).start()
        try:
            base = f"http://127.0.0.1:{server.server_address[1]}"
            outcome = self.session.driver.execute_async_script(
                """const [base, done] = arguments;
                   const img = document.createElement('img');
                   img.id = 'remote-picture';
                   img.src = base + '/picture.png';
                   document.body.append(img);
                   fetch(base + '/data').then(() => done('fetched'), () => done('refused'));""", base)
            time.sleep(0.5)
            self.session.js("document.getElementById('remote-picture').remove()")
            self.assertEqual(outcome, "refused")
            self.assertEqual(hits, [])
        finally:
            server.shutdown()
            server.server_close()

    def test_a_missing_asset_is_not_found(self):
        status = self.session.driver.execute_async_script(
            """const done = arguments[0];
               fetch('src/fonts/material-icons/material-icons.css').then(r => done(r.status), e => done(String(e)));""")
        self.assertEqual(status, 404)

    def test_bridge_rejects_malformed_messages_and_unknown_commands(self):
        self.assertEqual(self.session.call("host.nothing"), {"error": "command host.nothing not found"})
        self.assertIn("error", self.session.call("host.fs.readBytes", {"path": 42}))
        self.assertEqual(self.session.call("host.app.version"), {"ok": VERSION})
        raw = self.session.driver.execute_async_script(
            """const done = arguments[0];
               window.webkit.messageHandlers.ovicraft.postMessage('not an object')
                 .then(r => done({ok: r}), e => done({error: e.message}));""")
        self.assertIn("error", raw)


class RealDialogTest(unittest.TestCase):
    """Without scripted answers the window shows GTK's own dialogs, answered by real keys."""

    def test_a_message_box_waits_until_it_is_dismissed(self):
        with Session() as session:
            session.start_call("host.dialog.message", {"text": "Compile failed", "title": "Egg Error", "type": "error"})
            box = XWindow("Egg Error")
            time.sleep(0.3)
            self.assertIsNone(session.finished_call(), "the call waits for the box")
            box.press("Return")
            self.assertEqual(wait_until(session.finished_call, what="the box to be dismissed"), {"ok": None})

    def test_a_cancelled_chooser_answers_nothing_and_grants_nothing(self):
        with Session() as session:
            session.start_call("host.dialog.open", {"title": "Choose the breed's project folder", "directory": True,
                                                    "recursive": True, "defaultPath": "~/"})
            chooser = XWindow("Choose the breed's project folder")
            chooser.press("Escape")
            self.assertEqual(wait_until(session.finished_call, what="the chooser to close"), {"ok": None})


class ScopeTest(unittest.TestCase):
    """Files the user has not picked cannot be read; a picked folder opens everything below it."""

    def test_a_picked_folder_is_granted_and_nothing_else(self):
        with tempfile.TemporaryDirectory() as folder:
            os.makedirs(os.path.join(folder, "Body Data"))
            with open(os.path.join(folder, "Body Data", "a04a.att"), "w") as att:
                att.write("0 0\n")
            with Session(dialog_answers=[folder]) as session:
                inside = os.path.join(folder, "Body Data", "a04a.att")
                refused = session.call("host.fs.readBytes", {"path": inside})
                self.assertEqual(refused, {"error": "path not allowed on the configured scope: " + inside})
                picked = session.call("host.dialog.open", {"title": "Choose the breed's project folder", "directory": True,
                                                           "multiple": False, "recursive": True})
                self.assertEqual(picked, {"ok": folder})
                listing = session.call("host.fs.listDirectory", {"path": os.path.join(folder, "Body Data")})
                self.assertEqual([entry["path"] for entry in listing["ok"]], [inside])
                self.assertEqual(session.call("host.fs.readBytes", {"path": inside}), {"ok": "MCAwCg=="})
                self.assertIn("error", session.call("host.fs.readBytes", {"path": "/etc/hostname"}))

    def test_the_core_scans_a_picked_folder_and_its_log_reaches_the_page(self):
        with tempfile.TemporaryDirectory() as folder:
            with open(os.path.join(folder, "a04a.c16"), "wb") as sprite:
                sprite.write(b"not read by a scan")
            with Session(dialog_answers=[folder]) as session:
                self.assertIsNone(session.state()["projectFolder"])
                session.call("host.dialog.open", {"title": "Choose the breed's project folder", "directory": True,
                                                  "multiple": False, "recursive": True})
                action = {"type": "SetProjectRootAction", "path": folder}
                self.assertEqual(session.call("app.dispatch", {"action": action}), {"ok": None})
                state = wait_until(lambda: (lambda s: s if s.get("availableSlots") else None)(session.state()),
                                   what="the scan's state")
                self.assertEqual(state["projectFolder"], folder)
                self.assertEqual(state["availableSlots"], [{"genus": 0, "breed": "a"}])
                # The core's log lines (here its action log) reach the page's debug panel.
                wait_until(lambda: any("SetProjectRootAction" in entry for entry in session.panel_entries()),
                           what="the core's log line in the debug panel")
                # Event actions are the core's own: the page cannot dispatch them.
                refused = session.call("app.dispatch", {"action": {"type": "CompileEggCompletedAction",
                                                                   "outputFile": "/tmp/x.agents"}})
                self.assertIn("error", refused)

    def test_message_boxes_are_answered_and_recorded(self):
        with Session(dialog_answers=[True]) as session:
            answer = session.call("host.dialog.message", {"text": "Compile failed", "title": "Error", "type": "error"})
            self.assertEqual(answer, {"ok": None})
            self.assertEqual(session.message_log(), [{"title": "Error", "text": "Compile failed", "type": "error"}])
            # Used up: a chooser is cancelled.
            self.assertEqual(session.call("host.dialog.save", {"title": "Save"}), {"ok": None})


if __name__ == "__main__":
    unittest.main()
