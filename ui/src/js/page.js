// The page object: builds the page's controls once, keeps the store's dispatch, and installs
// the page's log sink.

import { host, showMessageAndWait } from "./host.js";
import { Log } from "./log.js";
import { makePageLogSink } from "./page_log_sink.js";
import { storeMirror } from "./store_mirror.js";

const COMPILE_BUTTON_MISSING = "Failed to initialize compile button. Application must terminate";

// The page's controls, in the order they are built: breed slot selector, project folder input,
// male glyph selector, female glyph selector, genome fields, header compile button, egg-name
// field. Each subscribes to the store when built. They come with the controls' own modules.
function buildComponents(_document) {
    return [];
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
    components = [];
    state = undefined;
    dispatch = undefined;
    termination = undefined;

    constructor({ document = globalThis.document, services = host, sinkOptions = {} } = {}) {
        this.#document = document;
        this.#services = services;
        this.#sinkOptions = sinkOptions;
    }

    start() {
        this.components = buildComponents(this.#document);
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
        // reaches the page as log events.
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
