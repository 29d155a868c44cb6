"""Takes the README's picture of the window: screenshot.py OUTPUT.png. The window shows the
sample breed chosen, named and given a genome, as a breed author sees it before compiling."""

import sys
import time

import projects
from harness import TITLE, Session, XWindow, wait_until

with Session(dialog_answers=[projects.sample_breed()]) as session:
    window = XWindow(TITLE)
    session.js("document.getElementById('root-project-open').click()")
    wait_until(lambda: (session.state() or {}).get("breedSlot"), what="the sample's slot")
    session.js("""const name = document.getElementById('egg-name-input');
                  name.value = 'Sample Norn';
                  name.dispatchEvent(new KeyboardEvent('keyup', {key: 'Enter'}));
                  const genome = document.getElementById('base-genome-select');
                  genome.value = 'resource:genomes/cfe.gen';
                  genome.dispatchEvent(new Event('change'));""")
    wait_until(lambda: session.js("return !document.getElementById('compile').disabled"), what="the compile button")
    # Let the bubble's messages fade, as a user would see the window at rest.
    time.sleep(2.5)
    window.screenshot(sys.argv[1])
