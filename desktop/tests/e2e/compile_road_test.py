"""The whole road of a compile in the real window: project folder, breed slot, glyphs, name,
genome, verification table, save chooser, and the agent file it writes (see harness.py)."""

import hashlib
import json
import os
import shutil
import subprocess
import tempfile
import time
import unittest

import projects
from harness import TITLE, VERSION, Session, XWindow, executable, wait_until


# The bubble's texts and the core's compile events, as they come (the bubble is rewritten
# faster than a test can poll it).
RECORDERS = """
const done = arguments[0];
window.__bubbleTexts = [];
window.__compileEvents = [];
const bubble = document.getElementById('logger-bubble-header');
new MutationObserver(() => window.__bubbleTexts.push(bubble.textContent))
    .observe(bubble, {childList: true, characterData: true, subtree: true});
Promise.resolve(window.ovicraftModules['bridge.js']).then(bridge => {
    bridge.onEvent('compile', event => window.__compileEvents.push(event.type));
    done(true);
});
"""

# What a value cell of the verification table shows: "check", "link", the missing-parts text
# with its tooltip, or "" (nothing shown).
TABLE = """
const visible = el => !!el && !el.hidden && el.getClientRects().length > 0;
const cell = td => {
    if (visible(td.querySelector('img.complete-icon'))) return 'check';
    if (visible(td.querySelector('img.shared-icon'))) return td.dataset.sharedAtts === 'true' ? 'link' : 'link?';
    const text = td.querySelector('.missing-text');
    if (visible(text)) return `${text.textContent.replace(/\\s+/g, ' ').trim()} | ${text.title}`;
    return '';
};
return [...document.querySelectorAll('#compilation-report-modal .verify-tbody tr')].map(row => ({
    age: row.querySelector('.verify-age-value').textContent.trim(),
    shown: visible(row),
    disabled: row.dataset.disabled,
    cells: ['.male-sprites-value', '.male-atts-value', '.female-sprites-value', '.female-atts-value']
        .map(selector => cell(row.querySelector(selector))),
}));
"""

ALL_CHECKS = ["check"] * 4


def until(session, predicate, what, timeout=10.0):
    """wait_until, telling the page's last log lines when the wait fails."""
    try:
        return wait_until(predicate, timeout=timeout, what=what)
    except AssertionError as failure:
        lines = "\n".join(entry[:300] for entry in session.panel_entries()[-15:])
        raise AssertionError(f"{failure}; the page's last log lines:\n{lines}") from None


def click(session, selector):
    session.js("document.querySelector(arguments[0]).click()", selector)


def type_and_enter(session, selector, text):
    session.js("""const field = document.querySelector(arguments[0]);
                  field.focus();
                  field.value = arguments[1];
                  field.dispatchEvent(new Event('input', {bubbles: true}));
                  field.dispatchEvent(new KeyboardEvent('keyup', {key: 'Enter', bubbles: true}));""",
               selector, text)


def choose_option(session, selector, value):
    session.js("""const select = document.querySelector(arguments[0]);
                  select.value = arguments[1];
                  select.dispatchEvent(new Event('input', {bubbles: true}));
                  select.dispatchEvent(new Event('change', {bubbles: true}));""",
               selector, value)


def attribute(session, selector, name):
    return session.js("return document.querySelector(arguments[0]).getAttribute(arguments[1])", selector, name)


def preview(session, gender):
    """The glyph preview image's address and its loaded size."""
    return session.js("""const img = document.querySelector(`section.glyph[data-glyph-gender=${arguments[0]}] img`);
                         return {src: img.getAttribute('src') ?? '', complete: img.complete,
                                 size: [img.naturalWidth, img.naturalHeight],
                                 placeholder: img.classList.contains('placeholder')};""", gender)


def png_preview(session, gender):
    shown = preview(session, gender)
    loaded = shown["src"].startswith("data:image/png;base64,") and shown["complete"] and shown["size"][0] > 0
    return shown if loaded else None


def button_enabled(session):
    return not session.js("return document.getElementById('compile').disabled")


def bubble_texts(session):
    return session.js("return window.__bubbleTexts")


def compile_events(session):
    return session.js("return window.__compileEvents")


def dialog_open(session):
    return session.js("const d = document.getElementById('compilation-report-modal');"
                      "return d.open && !d.hidden")


def inspect(path):
    """The agent file's blocks as `ovicraft inspect --json` lists them."""
    result = subprocess.run([executable(), "inspect", path, "--json"], capture_output=True, text=True, check=True)
    return json.loads(result.stdout)["blocks"]


def sha256(path):
    with open(path, "rb") as data:
        return hashlib.sha256(data.read()).hexdigest()


class CompileRoadTest(unittest.TestCase):
    def setUp(self):
        self.folder = tempfile.mkdtemp(prefix="ovicraft-e2e-project-")
        self.addCleanup(shutil.rmtree, self.folder, ignore_errors=True)

    def open_session(self, dialog_answers):
        session = Session(dialog_answers=dialog_answers)
        self.addCleanup(session.close)
        session.driver.execute_async_script(RECORDERS)
        return session

    def choose_project(self, session, project):
        click(session, "#root-project-open")
        def scanned():
            state = session.state()
            return state if state.get("projectFolder") == project and state.get("spriteFileCount") else None
        return until(session, scanned, what="the project's scan")

    def name_and_genome(self, session, name, genome):
        type_and_enter(session, "#egg-name-input", name)
        until(session, lambda: session.state()["name"] == name, what="the egg's name in the state")
        choose_option(session, "#base-genome-select", genome)
        until(session, lambda: button_enabled(session), what="the compile button to be enabled")

    def test_the_sample_breed_goes_the_whole_road_to_an_egg_agent(self):
        project = projects.copy_sample(os.path.join(self.folder, "sample"))
        output = os.path.join(self.folder, "out", "Sample_Norn.agents")
        os.makedirs(os.path.dirname(output))
        session = self.open_session([project, output])
        self.assertFalse(button_enabled(session), "nothing chosen yet")

        # The folder's only slot is selected and both head glyphs are previewed.
        state = self.choose_project(session, project)
        self.assertEqual(state["availableSlots"], [{"genus": 0, "breed": "z"}])
        until(session, lambda: session.state()["breedSlot"] == {"genus": 0, "breed": "z"}, what="the only slot")
        self.assertEqual(session.js("const s = document.getElementById('breed-slot-select');"
                                    "return [s.value, s.selectedOptions[0].textContent, s.disabled]"),
                         ["0:z", "Norn Z", False])
        self.assertEqual(session.js("return document.body.dataset.hasProjectRoot"), "true")
        for gender, head in (("male", "a04z.c16"), ("female", "a44z.c16")):
            with self.subTest(gender=gender):
                glyph = session.state()[gender + "Glyph"]
                self.assertEqual((glyph["kind"], glyph["path"], glyph["frame"], glyph["manual"]),
                                 ("sprite", os.path.join(project, head), 9, False))
                shown = until(session, lambda: png_preview(session, gender), what=f"the {gender} glyph's preview")
                self.assertEqual(shown["size"], [60, 60])
                self.assertFalse(shown["placeholder"])
                self.assertEqual(session.js(f"return document.getElementById('glyph-{gender}-frame-select').value"),
                                 "9")

        # A name alone leaves the genome missing: the button stays disabled.
        type_and_enter(session, "#egg-name-input", "Sample Norn")
        until(session, lambda: session.state()["name"] == "Sample Norn", what="the egg's name in the state")
        self.assertEqual(session.state()["missing"],
                         ["base genome", "genome output filename", "original genome file file"])
        time.sleep(0.2)
        self.assertFalse(button_enabled(session))
        for gender in ("male", "female"):
            until(session, lambda: attribute(session, f"#glyph-{gender}-filename-input", "placeholder") ==
                  f"auto: sample_norn_{gender}_glyph", what=f"the {gender} glyph's automatic name")

        choose_option(session, "#base-genome-select", "resource:genomes/cfe.gen")
        until(session, lambda: attribute(session, "#output-genome-name-input", "placeholder") ==
              "auto: norn.sample.cfe.gen", what="the genome's automatic name")
        self.assertEqual(session.js("return document.getElementById('output-genome-name-input').value"), "")
        until(session, lambda: button_enabled(session), what="the compile button to be enabled")
        self.assertEqual(session.state()["missing"], [])

        # Every age of the sample has every file.
        click(session, "#compile")
        until(session, lambda: dialog_open(session), what="the verification dialog")
        rows = session.js(TABLE)
        self.assertEqual([(row["age"], row["shown"], row["cells"]) for row in rows],
                         [(f"Age {age}", True, ALL_CHECKS) for age in range(7)])

        click(session, "#compilation-report-modal button.confirm-compile")
        until(session, lambda: "Compiled egg to Sample_Norn.agents" in bubble_texts(session),
              timeout=30, what="the compile to be reported")
        self.assertFalse(dialog_open(session))
        self.assertEqual(compile_events(session)[-2:], ["CompileEggStartedAction", "CompileEggCompletedAction"])
        self.assertEqual(session.message_log(), [], "no message box")
        self.assertEqual(session.js("return document.body.dataset.compiling"), "false")
        # The folder chooser starts at home on a first run; the save chooser proposes the egg's
        # name in the project folder. The folders used are kept for the next run.
        self.assertEqual(session.chooser_log(), [
            {"dialog": "open", "title": "Choose the breed's project folder", "defaultPath": "~/"},
            {"dialog": "save", "title": "Output Agent File", "defaultPath": os.path.join(project, "Sample Norn.agents")},
        ])
        with open(os.path.join(session.home, ".config", "com.quillfern.ovicraft", "ovicraft.config.json"),
                  encoding="utf-8") as settings:
            self.assertEqual(json.load(settings), {"last_project_root": project,
                                                   "last_agents_directory": os.path.dirname(output)})

        self.check_agent(project, output)

    def check_agent(self, project, output):
        blocks = inspect(output)
        eggs, files = blocks[0], blocks[1:]
        self.assertEqual((eggs["type"], eggs["name"], eggs["compressed"]), ("EGGS", "Sample Norn", False))
        self.assertTrue(all(block["type"] == "FILE" and not block["compressed"] for block in files))
        tags = {tag["name"]: tag["value"] for tag in eggs["tags"]}
        generated = ["norn.sample.cfe.gen", "norn.sample.cfe.gno", "sample_norn_male_glyph.c16",
                     "sample_norn_female_glyph.c16"]
        names = [block["name"] for block in files]
        # Project files first (sprites, then ATT files), then the generated files.
        inputs = projects.project_files(project)
        sprites = sum(1 for path in inputs if path.endswith(".c16"))
        self.assertEqual(names[-4:], generated)
        self.assertTrue(all(name.endswith(".c16") for name in names[:sprites]), names[:sprites])
        self.assertTrue(all(name.endswith(".att") for name in names[sprites:-4]), names[sprites:-4])
        self.assertEqual(sorted(names[:-4]), sorted(os.path.basename(path) for path in inputs))
        for relative in inputs:
            with self.subTest(file=relative):
                block = next(block for block in files if block["name"] == os.path.basename(relative))
                self.assertEqual(block["sha256"], sha256(os.path.join(project, relative)))

        expected = {
            "Agent Type": 0, "Script Count": 0, "Dependency Count": len(files),
            "Egg Animation String": "0",
            "Egg Glyph File": "sample_norn_male_glyph.c16", "Egg Glyph File 2": "sample_norn_female_glyph.c16",
            "Egg Gallery male": "sample_norn_male_glyph", "Egg Gallery female": "sample_norn_female_glyph",
            "Genetics File": "norn.sample.cfe",
        }
        categories = {".c16": 2, ".att": 4, ".gen": 3, ".gno": 3}
        for i, name in enumerate(names, 1):
            expected[f"Dependency {i}"] = name
            expected[f"Dependency Category {i}"] = categories[os.path.splitext(name)[1]]
        self.assertEqual(tags, expected)

        # The generated files are those the command line makes of the same choices.
        reference = os.path.join(self.folder, "reference.agents")
        subprocess.run([executable(), "compile", project, "--name", "Sample Norn", "--genome", "cfe",
                        "-o", reference], capture_output=True, check=True)
        made = {block["name"]: block["sha256"] for block in inspect(reference)[1:]}
        for name in generated:
            with self.subTest(file=name):
                self.assertEqual(next(block["sha256"] for block in files if block["name"] == name), made[name])

    def test_a_file_outside_the_project_is_attached_only_once_the_dialog_is_ticked(self):
        project = os.path.join(self.folder, "linked")
        link, real = projects.linked_outside_project(project, os.path.join(self.folder, "elsewhere"))
        output = os.path.join(self.folder, "out", "Linked.agents")
        os.makedirs(os.path.dirname(output))
        # The refusal's message box takes an answer of its own.
        session = self.open_session([project, output, None, output])
        self.choose_project(session, project)
        self.name_and_genome(session, "Linked", "resource:genomes/ex47.gen")
        outside = """const section = document.querySelector('#compilation-report-modal .compilation-report-outside');
                     const box = document.getElementById('allow-outside-files');
                     return {shown: !!section && !section.hidden && section.getClientRects().length > 0,
                             files: section ? [...section.querySelectorAll('li')].map(li => li.textContent) : [],
                             ticked: !!box && box.checked};"""

        # Unticked, the compile is refused, naming the file, and nothing is written.
        click(session, "#compile")
        until(session, lambda: dialog_open(session), what="the verification dialog")
        self.assertEqual(session.js(outside), {"shown": True, "files": [link], "ticked": False})
        click(session, "#compilation-report-modal button.confirm-compile")
        until(session, lambda: "CompileEggFailedAction" in compile_events(session), timeout=30,
              what="the compile to be refused")
        messages = until(session, lambda: session.message_log(), what="the refusal's message box")
        self.assertEqual(len(messages), 1, messages)
        self.assertEqual(messages[0]["type"], "error")
        self.assertIn("lead outside the project folder", messages[0]["text"])
        self.assertIn(link, messages[0]["text"])
        self.assertFalse(os.path.exists(output))

        # Asked again, the box starts unticked; ticked, the file is attached as it is.
        until(session, lambda: not dialog_open(session) and button_enabled(session) and
              session.js("return document.body.dataset.compiling") == "false", what="the window to be ready again")
        session.js("window.__compileEvents.length = 0")
        click(session, "#compile")
        until(session, lambda: dialog_open(session), what="the verification dialog, again")
        self.assertEqual(session.js(outside), {"shown": True, "files": [link], "ticked": False})
        click(session, "#allow-outside-files")
        self.assertTrue(session.js(outside)["ticked"])
        click(session, "#compilation-report-modal button.confirm-compile")
        until(session, lambda: "Compiled egg to Linked.agents" in bubble_texts(session), timeout=30,
              what="the compile to be reported")
        self.assertEqual(compile_events(session)[-2:], ["CompileEggStartedAction", "CompileEggCompletedAction"])
        self.assertEqual(len(session.message_log()), 1, "no second message box")
        block = next(block for block in inspect(output)[1:] if block["name"] == os.path.basename(link))
        self.assertEqual(block["sha256"], sha256(real))

    def test_two_slots_and_gaps_show_in_the_verification_table_and_escape_cancels_it(self):
        project = projects.gapped_project(os.path.join(self.folder, "gapped"))
        session = self.open_session([project])
        state = self.choose_project(session, project)
        self.assertEqual(sorted(slot["breed"] for slot in state["availableSlots"]), ["y", "z"])
        self.assertIsNone(state["breedSlot"])
        self.assertIsNone(state["maleGlyph"])
        options = "return [...arguments[0].options].map(o => [o.value, o.textContent, o.hidden])"
        select = session.js("return document.getElementById('breed-slot-select')")
        listed = [["0:y", "Norn Y", False], ["0:z", "Norn Z", False], ["", "Select sprite breed slot", False]]
        until(session, lambda: session.js(options, select) == listed, what="the two slots and the placeholder")
        self.assertEqual(session.js("return arguments[0].selectedOptions[0].textContent", select),
                         "Select sprite breed slot")

        choose_option(session, "#breed-slot-select", "0:z")
        until(session, lambda: session.state()["breedSlot"] == {"genus": 0, "breed": "z"}, what="the chosen slot")
        self.assertEqual(session.state()["maleGlyph"]["path"], os.path.join(project, "a04z.c16"))
        until(session, lambda: png_preview(session, "female"), what="the female glyph's preview")

        self.name_and_genome(session, "Gappy", "resource:genomes/ex47.gen")
        click(session, "#compile")
        until(session, lambda: dialog_open(session), what="the verification dialog")
        rows = session.js(TABLE)
        self.assertEqual([(row["age"], row["shown"], row["disabled"]) for row in rows],
                         [(f"Age {age}", age < 5, "true" if age >= 5 else "false") for age in range(7)])
        cells = [row["cells"] for row in rows[:5]]
        self.assertEqual(cells[0], ALL_CHECKS)
        self.assertEqual(cells[1][1:], ["check"] * 3)
        # The word "missing" above the runs of missing part letters.
        self.assertRegex(cells[1][0], r"^missing ?B-D, F \| Missing Parts: \[B, C, D, F\]$")
        self.assertEqual(cells[2], ["check", "check", "check", "link"])
        self.assertEqual(cells[3:], [ALL_CHECKS, ALL_CHECKS])

        session.js("window.__bubbleTexts.length = 0")
        XWindow(TITLE).press("Escape")
        until(session, lambda: not dialog_open(session), timeout=3, what="Escape to close the dialog")
        until(session, lambda: "Cancelled compilation" in bubble_texts(session), what="the cancellation's report")
        self.assertEqual(compile_events(session), ["CompileEggCancelledAction"])
        self.assertTrue(button_enabled(session), "the inputs are still all there")

    def test_pressing_the_header_button_during_a_compile_cancels_it(self):
        project = projects.heavy_project(os.path.join(self.folder, "heavy"))
        output = os.path.join(self.folder, "Heavy.agents")
        session = self.open_session([project, output])
        self.choose_project(session, project)
        self.name_and_genome(session, "Heavy", "resource:genomes/ex47.gen")
        # The press comes as soon as the page shows the compile running, as a user's would.
        session.js("""const button = document.getElementById('compile');
                      const shown = el => !el.hidden && el.getClientRects().length > 0;
                      window.__whileCompiling = null;
                      new MutationObserver((changes, observer) => {
                          if (document.body.dataset.compiling !== 'true') return;
                          observer.disconnect();
                          window.__whileCompiling = {
                              enabled: !button.disabled,
                              labels: [...button.querySelectorAll('[data-id]')].filter(shown).map(e => e.textContent),
                              spinner: shown(document.getElementById('compiling-spinner'))};
                          button.click();
                      }).observe(document.body, {attributes: true, attributeFilter: ['data-compiling']});""")
        click(session, "#compile")
        until(session, lambda: dialog_open(session), what="the verification dialog")
        click(session, "#compilation-report-modal button.confirm-compile")

        until(session, lambda: compile_events(session)[-2:] == ["CompileEggStartedAction", "CompileEggCancelledAction"],
              timeout=30, what="the compile to start and be cancelled")
        self.assertEqual(session.js("return window.__whileCompiling"),
                         {"enabled": True, "labels": ["Cancel"], "spinner": True})
        until(session, lambda: session.js("return document.body.dataset.compiling") == "false",
              what="the button to leave the compiling state")
        self.assertEqual(session.js("return [...document.querySelectorAll('#compile [data-id]')]"
                                    ".filter(e => !e.hidden).map(e => e.textContent)"), ["Compile Egg"])
        # Nothing more comes of the cancelled compile.
        time.sleep(1.5)
        self.assertNotIn("CompileEggCompletedAction", compile_events(session))
        self.assertFalse(os.path.exists(output))
        self.assertFalse(any(text.startswith("Compiled egg to") for text in bubble_texts(session)))
        self.assertEqual(session.message_log(), [])

    def compile_through_the_dialog(self, session, output):
        click(session, "#compile")
        until(session, lambda: dialog_open(session), what="the verification dialog")
        session.js("window.__bubbleTexts.length = 0")
        click(session, "#compilation-report-modal button.confirm-compile")
        until(session, lambda: os.path.isfile(output) and not session.state()["compiling"],
              timeout=30, what=f"the agent {os.path.basename(output)}")
        self.assertNotIn("Cancelled compilation", bubble_texts(session), "the user confirmed the compile")

    def test_the_save_chooser_proposes_a_safe_name_in_the_current_project_and_compile_says_what_it_lacks(self):
        first = projects.copy_sample(os.path.join(self.folder, "first"))
        second = projects.copy_sample(os.path.join(self.folder, "second"))
        chosen = os.path.join(self.folder, "first", "chosen.agents")
        again = os.path.join(second, "Ettin 1_2 Test.agents")
        session = self.open_session([first, chosen, second, again])
        note = "return document.getElementById('compile-missing').textContent"
        until(session, lambda: session.js(note).startswith("No project folder"), what="why Compile is disabled")

        self.choose_project(session, first)
        type_and_enter(session, "#egg-name-input", "Ettin 1/2 Test")
        until(session, lambda: session.js(note) == "No base genome chosen", what="the missing genome said")
        self.assertEqual(attribute(session, "#compile", "title"), "No base genome chosen")
        self.name_and_genome(session, "Ettin 1/2 Test", "resource:genomes/cfe.gen")
        until(session, lambda: not session.js("return document.getElementById('compile-missing').checkVisibility()"),
              what="the note to go once nothing is missing")
        self.compile_through_the_dialog(session, chosen)

        # Another project: its own folder and the safe name, not the file chosen for the first.
        click(session, "#root-project-open")
        until(session, lambda: session.state()["projectFolder"] == second and session.state()["spriteFileCount"],
              what="the second project's scan")
        until(session, lambda: button_enabled(session), what="the compile button for the second project")
        self.compile_through_the_dialog(session, again)
        saves = [entry["defaultPath"] for entry in session.chooser_log() if entry["dialog"] == "save"]
        self.assertEqual(saves, [os.path.join(first, "Ettin 1_2 Test.agents"), again])
        self.assertEqual(inspect(again)[0]["name"], "Ettin 1/2 Test")

    def test_a_picture_glyph_replaces_the_sprite_and_an_undecodable_one_changes_nothing(self):
        project = projects.copy_sample(os.path.join(self.folder, "sample"))
        pictures = os.path.join(self.folder, "pictures")
        os.makedirs(pictures)
        junk = projects.write_junk_picture(os.path.join(pictures, "junk.png"))
        picture = projects.write_png(os.path.join(pictures, "egg.png"), 32, 24)
        session = self.open_session([project, junk, picture])
        self.choose_project(session, project)
        self.name_and_genome(session, "Pictured", "resource:genomes/cfe.gen")
        before = until(session, lambda: png_preview(session, "male"), what="the male head glyph's preview")
        glyph = session.state()["maleGlyph"]

        session.js("window.__bubbleTexts.length = 0")
        click(session, "#male-glyph-select-button")
        said = "Cannot use junk.png as a glyph: it is not a PNG, BMP, JPEG or GIF picture"
        until(session, lambda: said in bubble_texts(session), what="the undecodable picture's error")
        time.sleep(0.3)
        self.assertEqual(session.state()["maleGlyph"], glyph)
        self.assertEqual(preview(session, "male")["src"], before["src"])
        self.assertFalse(session.js("return document.getElementById('glyph-male-frame-select').disabled"))

        click(session, "#male-glyph-select-button")
        until(session, lambda: session.state()["maleGlyph"]["kind"] == "bitmap", what="the picture glyph")
        self.assertTrue(session.state()["maleGlyph"]["manual"])
        # Named like the slot's own glyphs, so the egg can still be compiled.
        self.assertEqual(session.state()["maleGlyph"]["filename"], ":pictured_male_glyph")
        self.assertEqual(session.state()["missing"], [])
        until(session, lambda: button_enabled(session), what="Compile Egg to stay enabled")
        shown = until(session, lambda: (lambda p: p if p and p["size"] == [32, 24] else None)(
            png_preview(session, "male")), what="the picture's preview")
        self.assertNotEqual(shown["src"], before["src"])
        self.assertEqual(session.js("const f = document.getElementById('glyph-male-frame-select');"
                                    "return [f.disabled, f.value]"), [True, ""])
        # The other gender keeps its head glyph.
        self.assertEqual(session.state()["femaleGlyph"]["kind"], "sprite")
        self.assertFalse(session.js("return document.getElementById('glyph-female-frame-select').disabled"))


if __name__ == "__main__":
    unittest.main()
