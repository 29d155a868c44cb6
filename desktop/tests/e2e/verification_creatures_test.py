"""The verification dialog's assembled creatures and "Compile into slot" in the real window:
the sample breed's pictures load in every row, the larger view shows four facings, and an egg
compiled into another letter names its sprites and ATT files after that letter."""

import os
import shutil
import tempfile
import unittest

import projects
from compile_road_test import RECORDERS, bubble_texts, button_enabled, choose_option, click, dialog_open, \
    inspect, type_and_enter, until
from harness import Session

# Each drawn row's small picture: its name and whether it loaded.
PICTURES = """
const loaded = img => img.complete && img.naturalWidth > 0 && img.getAttribute('src').startsWith('data:image/png;base64,');
return [...document.querySelectorAll('#compilation-report-modal img.creature-thumb')]
    .map(img => [img.alt, loaded(img)]);
"""
# The first picture focused, and the larger view's pictures: their names and whether they loaded.
FACINGS = """
const thumb = document.querySelector('#compilation-report-modal img.creature-thumb');
thumb.focus();
const view = document.querySelector('#compilation-report-modal > .creature-facings');
const loaded = img => img.complete && img.naturalWidth > 0;
return {focused: document.activeElement === thumb, shown: view.checkVisibility(),
        facings: [...view.querySelectorAll('img')].map(img => [img.alt, loaded(img)])};
"""
STAGES = ["Baby", "Child", "Adolescent", "Youth", "Adult", "Old", "Senile"]


class VerificationCreaturesTest(unittest.TestCase):
    def setUp(self):
        self.folder = tempfile.mkdtemp(prefix="ovicraft-e2e-project-")
        self.addCleanup(shutil.rmtree, self.folder, ignore_errors=True)

    def test_the_dialog_shows_the_sample_creatures_and_compiles_the_breed_into_another_slot(self):
        project = projects.copy_sample(os.path.join(self.folder, "sample"))
        output = os.path.join(self.folder, "Moved.agents")
        session = Session(dialog_answers=[project, output])
        self.addCleanup(session.close)
        session.driver.execute_async_script(RECORDERS)
        click(session, "#root-project-open")
        until(session, lambda: session.state().get("breedSlot") == {"genus": 0, "breed": "z"}, what="the sample's slot")
        type_and_enter(session, "#egg-name-input", "Moved Norn")
        until(session, lambda: session.state()["name"] == "Moved Norn", what="the egg's name in the state")
        choose_option(session, "#base-genome-select", "resource:genomes/cfe.gen")
        until(session, lambda: button_enabled(session), what="the compile button to be enabled")

        click(session, "#compile")
        until(session, lambda: dialog_open(session), what="the verification dialog")
        expected = [[f"{STAGES[age]} {gender}, facing right", True] for age in range(7) for gender in ("male", "female")]
        until(session, lambda: session.js(PICTURES) == expected, timeout=20,
              what="every row's creature picture to load")
        larger = {"focused": True, "shown": True,
                  "facings": [[f"Baby male, facing {facing}", True] for facing in ("right", "left", "towards", "away")]}
        until(session, lambda: session.js(FACINGS) == larger, what="the focused creature's four facings to load")
        # The sample breed draws as the game wants it: no body-data warnings.
        self.assertTrue(session.js("return document.querySelector('.compilation-report-body-data').hidden"))

        select = "#compilation-report-modal #compile-into-slot-select"
        self.assertEqual(session.js(f"return document.querySelector('{select}').value"), "z")
        choose_option(session, select, "q")
        click(session, "#compilation-report-modal button.confirm-compile")
        until(session, lambda: "Compiled egg to Moved.agents" in bubble_texts(session), timeout=30,
              what="the compile to be reported")
        self.assertEqual(session.message_log(), [], "no message box")

        names = [block["name"] for block in inspect(output)[1:]]
        parts = [name for name in names if name.endswith((".c16", ".att")) and not name.endswith("_glyph.c16")]
        self.assertEqual(len(parts), len(projects.project_files(project)))
        self.assertTrue(all(name[3] == "q" for name in parts), parts)


if __name__ == "__main__":
    unittest.main()
