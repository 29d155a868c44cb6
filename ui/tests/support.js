// Shared test fixtures: the real page document in jsdom, a fake core behind the message
// handler, a hand-driven clock and a console that records.

import { readFileSync } from "node:fs";
import { JSDOM } from "jsdom";
import { resetBridge } from "../src/js/bridge.js";
import { DefaultLoggerObject, Log, LOG_DEBUG, LOG_PROGRESS, LOG_STATUS, LOG_VERBOSE } from "../src/js/log.js";
import { resetLoggerPanels } from "../src/js/logger_panels.js";
import { polyfillDialogs, quietConsole } from "./dialog_polyfill.js";
import { resetGlyphFolder } from "../src/js/glyph_select.js";
import { resetPage } from "../src/js/page.js";
import { resetStoreMirror } from "../src/js/store_mirror.js";
import { resetVerificationTableIds } from "../src/js/verification_dialog.js";

export const INDEX_HTML = readFileSync(new URL("../index.html", import.meta.url), "utf8");

/** The page document, without running its scripts. */
export function loadPage(html = INDEX_HTML, options = {}) {
    const dom = new JSDOM(html, { url: "ovicraft://app/index.html", ...options });
    globalThis.window = dom.window;
    globalThis.document = dom.window.document;
    return dom;
}

/** Every page module's process-wide state back to how a fresh page starts. */
export function resetPageModules() {
    resetBridge();
    resetLoggerPanels();
    resetStoreMirror();
    resetPage();
    resetGlyphFolder();
    resetVerificationTableIds();
    for (const mode of [LOG_VERBOSE, LOG_DEBUG, LOG_PROGRESS, LOG_STATUS]) Log.setMode(mode, false);
    Log.setSilent(false);
    Log.useDefaultLogger();
}

/**
 * A fresh page with every log line recorded by a console and a hand-driven clock; with
 * `dialogs`, jsdom's dialogs get show() and close() and its form-submission noise is quieted.
 */
export function freshPage({ dialogs = false } = {}) {
    resetPageModules();
    const window = loadPage(undefined, dialogs ? { virtualConsole: quietConsole() } : {}).window;
    if (dialogs) polyfillDialogs(window);
    const logged = recordingConsole();
    Log.setLogger(new DefaultLoggerObject(logged));
    return { window, document: window.document, clock: new ManualClock(), logged };
}

/** Timers that fire only when the test moves the clock. */
export class ManualClock {
    now = 0;
    #next = 1;
    #timers = new Map();

    setTimeout = (fn, delay) => {
        const id = this.#next++;
        this.#timers.set(id, { fn, at: this.now + delay });
        return id;
    };

    clearTimeout = (id) => {
        this.#timers.delete(id);
    };

    advance(ms) {
        const until = this.now + ms;
        for (;;) {
            const due = [...this.#timers.entries()].filter(([, t]) => t.at <= until).sort((a, b) => a[1].at - b[1].at)[0];
            if (!due) break;
            this.#timers.delete(due[0]);
            this.now = due[1].at;
            due[1].fn();
        }
        this.now = until;
    }

    get pending() {
        return this.#timers.size;
    }
}

/** A console that records what each channel received. */
export function recordingConsole() {
    const lines = [];
    const channel = (name) => (...args) => lines.push({ channel: name, text: args.join(" ") });
    return { lines, log: channel("log"), info: channel("info"), warn: channel("warn"), error: channel("error") };
}

/**
 * The core's side of the message handler: answers bridge.hello, checks the session, and answers
 * other commands from `answers` (a value, or a function of the args; a thrown error rejects).
 */
export function installFakeCore(win, answers = {}) {
    const calls = [];
    const defaults = {
        "host.app.version": "0.2.2",
        "host.window.setTitle": null,
        "host.dialog.message": null,
        "host.process.exit": null,
        "app.dispatch": null,
    };
    const table = { ...defaults, ...answers };
    win.webkit = {
        messageHandlers: {
            ovicraft: {
                postMessage: async (message) => {
                    calls.push(JSON.parse(JSON.stringify(message)));
                    if (message.command === "bridge.hello") return { session: "session-1" };
                    if (message.session !== "session-1") throw new Error("stale page session");
                    if (!(message.command in table)) throw new Error(`command ${message.command} not found`);
                    const answer = table[message.command];
                    return typeof answer === "function" ? answer(message.args) : answer;
                },
            },
        },
    };
    const push = (event, data) => win.__ovicraftBridge.receive({ event, data });
    return { calls, push, commands: () => calls.map((c) => c.command) };
}

/** Lets every settled promise run its handlers. */
export async function settle(rounds = 10) {
    for (let i = 0; i < rounds; ++i) await new Promise((resolve) => setImmediate(resolve));
}
