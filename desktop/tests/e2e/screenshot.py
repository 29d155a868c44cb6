"""Takes the README's picture of the window: screenshot.py OUTPUT.png"""

import sys
import time

from harness import Session, XWindow

with Session() as session:
    window = XWindow("Ovicraft - v0.2.2")
    # Let the bubble's start-up messages fade, as a user would see the window at rest.
    time.sleep(1.5)
    window.screenshot(sys.argv[1])
