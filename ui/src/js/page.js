// The page object: builds the page's controls once, keeps the store's dispatch, and installs
// the page's log sink.

import { createBreedSlotSelect } from "./breed_slot_select.js";
import { createCompileButton } from "./compile_button.js";
import { createEggNameField } from "./egg_name_field.js";
import { createGenomeFields } from "./genome_fields.js";
import { createGlyphSelect } from "./glyph_select.js";
import { host, showMessageAndWait } from "./host.js";
import { Log } from "./log.js";
import { makePageLogSink } from "./page_log_sink.js";
import { createProjectFolderInput } from "./project_folder_input.js";
import { storeMirror } from "./store_mirror.js";
import { installVerificationDialog } from "./verification_dialog.js";

const COMPILE_BUTTON_MISSING = "Failed to initialize compile button. Application must terminate";

// The page's controls, in the order they are built; each subscribes to the store when built.
// `options` carries the test seams (timers, clock) through to them.
function buildComponents(document, options) {
    const components = [
        createBreedSlotSelect(document),
        createProjectFolderInput(document, options),
        createGlyphSelect(document, "male", options),
        createGlyphSelect(document, "female", options),
        createGenomeFields(document, options),
    ];
    const compile = document.getElementById("compile");
    if (compile?.tagName === "BUTTON") {
        const note = document.getElementById("compile-missing") ?? undefined;
        components.push(createCompileButton(compile, { ...options, note }));
    }
    components.push(createEggNameField(document));
    return components;
}

async function terminate(services) {
    try {
        await showMessageAndWait(COMPILE_BUTTON_MISSING, { title: "Unrecoverable Error", type: "error" });
    } catch (failure) {
        Log.e(`The message box could not be shown: ${failure?.message ?? failure}`);
    }
    await services.process.exit(1);
}

export class Page {
    #document;
    #services;
    #sinkOptions;
    #componentOptions;
    components = [];
    verification = undefined;
    state = undefined;
    dispatch = undefined;
    termination = undefined;

    constructor({ document = globalThis.document, services = host, sinkOptions = {}, componentOptions = {} } = {}) {
        this.#document = document;
        this.#services = services;
        this.#sinkOptions = sinkOptions;
        this.#componentOptions = componentOptions;
    }

    start() {
        this.components = buildComponents(this.#document, this.#componentOptions);
        const compile = this.#document.getElementById("compile");
        if (compile?.tagName !== "BUTTON") {
            // The rest of the page is still built while the message box waits.
            this.termination = terminate(this.#services);
        }

        storeMirror().subscribe((state, dispatch) => {
            this.state = state;
            this.dispatch ??= dispatch;
        });

        Log.setLogger(makePageLogSink({ document: this.#document, ...this.#sinkOptions }));
        // The compile status handler that reports compile outcomes runs in the core and
        // reaches the page as log events; the core opens and closes the verification dialog.
        this.verification = installVerificationDialog(this.#document, this.#componentOptions);
        Log.i("Page is initialized");
        return this;
    }
}

let page;

/** Builds the page object unless it exists already. */
export function createPageOnce(options) {
    page ??= new Page(options).start();
    return page;
}

export function resetPage() {
    page = undefined;
}
