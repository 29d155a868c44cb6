// The interface program's entry point (loaded by index.html).

import { runEntrySequence } from "./entry_sequence.js";

runEntrySequence();
