import { test, beforeEach } from "node:test";
import assert from "node:assert/strict";
import { NOT_IN_APP } from "../src/js/bridge.js";
import { runEntrySequence } from "../src/js/entry_sequence.js";
import { LOG_DEBUG, LOG_PROGRESS, LOG_STATUS, LOG_VERBOSE, Log } from "../src/js/log.js";
import { compilerListeners, subscribe } from "../src/js/store_mirror.js";
import { OVICRAFT_VERSION } from "../src/js/version_task.js";
import { ManualClock, installFakeCore, loadPage, recordingConsole, resetPageModules, settle } from "./support.js";

let window;
let document;
let console;
let clock;

beforeEach(() => {
    resetPageModules();
    window = loadPage().window;
    document = window.document;
    console = recordingConsole();
    clock = new ManualClock();
});

const start = () => runEntrySequence({ document, win: window, pageOptions: { sinkOptions: { console, timers: clock } } });
const panelTexts = () => [...document.querySelectorAll("#debug-logger-panel .log-item")].map((p) => p.textContent);
const argsOf = (core, command) => core.calls.filter((c) => c.command === command).map((c) => c.args);

test("the entry sequence starts the page against the core", async () => {
    const core = installFakeCore(window);
    const { page, versionTask } = start();
    assert.deepEqual(Log.modes, [LOG_VERBOSE, LOG_DEBUG, LOG_PROGRESS, LOG_STATUS]);
    assert.equal(document.body.dataset.loadingMain, "false");
    await versionTask;
    await settle();

    assert.equal(core.calls[0].command, "bridge.hello");
    assert.ok(core.calls.slice(1).every((c) => c.session === "session-1"));
    assert.deepEqual(argsOf(core, "host.window.setTitle"), [{ title: "Ovicraft - v0.2.2" }]);
    assert.equal(document.getElementById("show-log-button").getAttribute("aria-label"), "v0.2.2 - Debug Log");
    assert.deepEqual(panelTexts().slice(0, 2), ["initializing logger panel", "Page is initialized"]);
    assert.ok(
        panelTexts().includes(`The host's version 0.2.2 differs from the interface's version ${OVICRAFT_VERSION}`),
        "the version mismatch is logged",
    );
    assert.ok(console.lines.some((l) => l.channel === "info" && l.text === "Page is initialized"));
    assert.equal(page.termination, undefined);

    core.push("state", { name: "Spotted Norn" });
    assert.deepEqual(page.state, { name: "Spotted Norn" });
    page.dispatch({ type: "SetNameAction", name: "Plain" });
    await settle();
    assert.deepEqual(argsOf(core, "app.dispatch"), [{ action: { type: "SetNameAction", name: "Plain" } }]);
});

test("the page builds its controls, and they follow the core's state", async () => {
    installFakeCore(window, { "app.glyph.render": { image: null, frames: null } });
    const { page } = runEntrySequence({
        document,
        win: window,
        pageOptions: { sinkOptions: { console, timers: clock }, componentOptions: { timers: clock } },
    });
    await settle();
    const slot = document.getElementById("breed-slot-select");
    const compile = document.getElementById("compile");
    assert.equal(page.components.length, 7);
    assert.ok(slot.disabled);
    assert.equal(slot.selectedOptions[0].textContent, "Select project root first ^^^^^");
    assert.equal(document.getElementById("base-genome-select").options.length, 5);

    const state = {
        projectFolder: "/breeds/spotted",
        name: "Spotted",
        breedSlot: { genus: 0, breed: "z" },
        availableSlots: [{ genus: 0, breed: "z" }],
        defaultGenomeFile: { filename: ":norn.spotted.cfe.gen", filepath: "resource:genomes/cfe.gen" },
        genomeGenus: 0,
        maleGlyph: null,
        femaleGlyph: null,
        missing: [],
        compiling: false,
    };
    window.__ovicraftBridge.receive({ event: "state", data: state });
    clock.advance(10);
    await settle();
    assert.equal(slot.disabled, false);
    assert.equal(slot.selectedOptions[0].textContent, "Norn Z");
    assert.equal(document.getElementById("output-genome-name-input").placeholder, "auto: norn.spotted.cfe.gen");
    assert.equal(compile.disabled, false);

    // The header's button says beside it why it is disabled.
    window.__ovicraftBridge.receive({ event: "state", data: { ...state, missing: ["female glyph", "female glyph filename"] } });
    clock.advance(10);
    await settle();
    assert.equal(compile.disabled, true);
    assert.equal(document.getElementById("compile-missing").textContent,
        "No female head sprite (a4?z.c16) for this slot: pick a female glyph");
    assert.equal(document.getElementById("compile-missing").hidden, false);
});

test("the version task: label placeholder, empty label, matching version, missing button", async () => {
    const cases = [
        { version: "0.2.2", label: "v{{ _version_ }} - Debug Log", expected: "v0.2.2 - Debug Log", mismatch: true },
        { version: "0.2.1", label: "", expected: "v0.2.1 - Debug Log", mismatch: false },
        { version: "0.2.1", label: null, expected: "v0.2.1 - Debug Log", mismatch: false },
        { version: "0.2.1-RC", label: "{{ _version_ }}/{{ _version_ }}", expected: "0.2.1-RC/0.2.1-RC", mismatch: true },
        { version: "0.2.1".toUpperCase(), label: "kept", expected: "kept", mismatch: false },
        { version: "0.2.2", button: false, mismatch: true },
    ];
    for (const { version, label, expected, mismatch, button = true } of cases) {
        resetPageModules();
        window = loadPage().window;
        document = window.document;
        const showLog = document.getElementById("show-log-button");
        if (!button) showLog.remove();
        else if (label === null) showLog.removeAttribute("aria-label");
        else showLog.setAttribute("aria-label", label);
        const core = installFakeCore(window, { "host.app.version": version });
        await start().versionTask;

        assert.deepEqual(argsOf(core, "host.window.setTitle"), [{ title: `Ovicraft - v${version}` }], version);
        if (button) assert.equal(document.getElementById("show-log-button").getAttribute("aria-label"), expected);
        else assert.ok(panelTexts().includes("Failed to find show log button"));
        assert.equal(panelTexts().some((t) => t.includes("differs from the interface's version")), mismatch, version);
    }
});

test("core log lines reach the page's sink by their type, as text", () => {
    const core = installFakeCore(window);
    start();
    core.push("log", { type: "info", text: "%@STATUS%Compiled egg to <b>x</b>.agents", color: "GREEN" });
    core.push("log", { type: "warning", text: "careful", color: null });
    core.push("log", { type: "error", text: "broke", color: null });
    core.push("log", { type: "log", text: "plain", color: "BLUE" });
    core.push("log", { type: "bogus", text: "dropped" });
    core.push("log", { type: "info", text: 42 });

    const bubble = document.getElementById("logger-bubble-header");
    assert.equal(bubble.textContent, "broke");
    assert.ok(bubble.classList.contains("log-color-red"));
    assert.deepEqual(panelTexts().slice(-4), ["Compiled egg to <b>x</b>.agents", "careful", "broke", "plain"]);
    assert.equal(document.querySelectorAll("#debug-logger-panel b").length, 0);
    assert.deepEqual(
        [...document.querySelectorAll("#debug-logger-panel .log-item")].slice(-4).map((p) => p.className),
        ["log-item log-info log-namespace-@STATUS", "log-item log-warning", "log-item log-error", "log-item log-info"],
    );
});

test("a core log line before the page exists goes to the console sink", async () => {
    const { routeCoreLog } = await import("../src/js/entry_sequence.js");
    const { Logger, DefaultLoggerObject } = await import("../src/js/log.js");
    const early = recordingConsole();
    const logger = new Logger(new DefaultLoggerObject(early));
    routeCoreLog({ type: "info", text: "%@STATUS%scanning", color: null }, logger);
    routeCoreLog({ type: "error", text: "bad", color: "RED" }, logger);
    assert.deepEqual(early.lines, [
        { channel: "info", text: "scanning" },
        { channel: "error", text: "\u001b[31mbad\u001b[0m" },
    ]);
});

test("compile events reach the compile listeners", () => {
    const core = installFakeCore(window);
    start();
    const seen = [];
    const remove = compilerListeners().addListener((action) => seen.push(action.type));
    core.push("compile", { type: "CompileEggStartedAction", outputFile: "/tmp/a.agents" });
    remove();
    core.push("compile", { type: "CompileEggCompletedAction", outputFile: "/tmp/a.agents" });
    assert.deepEqual(seen, ["CompileEggStartedAction"]);
});

test("a subscriber gets the known state at once and each later one; unsubscribing stops it", () => {
    const core = installFakeCore(window);
    start();
    const states = [];
    const early = subscribe((state) => states.push(["early", state.n]));
    core.push("state", { n: 1 });
    const late = subscribe((state) => states.push(["late", state.n]));
    early();
    core.push("state", { n: 2 });
    late();
    core.push("state", { n: 3 });
    assert.deepEqual(states, [["early", 1], ["late", 1], ["late", 2]]);
});

test("without a compile button the page says so and ends the program, still building the rest", async () => {
    document.getElementById("compile").remove();
    const core = installFakeCore(window);
    const { page } = start();
    assert.equal(document.body.dataset.loadingMain, "false");
    await page.termination;
    assert.deepEqual(argsOf(core, "host.dialog.message"), [
        { text: "Failed to initialize compile button. Application must terminate", title: "Unrecoverable Error", type: "error" },
    ]);
    assert.deepEqual(argsOf(core, "host.process.exit"), [{ code: 1 }]);
    const messageAt = core.commands().indexOf("host.dialog.message");
    assert.ok(messageAt < core.commands().indexOf("host.process.exit"), "exit only after the message box");
    assert.ok(panelTexts().includes("Page is initialized"));
});

test("an element named compile that is not a button counts as missing", async () => {
    const old = document.getElementById("compile");
    const div = document.createElement("div");
    div.id = "compile";
    old.replaceWith(div);
    const core = installFakeCore(window);
    await start().page.termination;
    assert.deepEqual(argsOf(core, "host.process.exit"), [{ code: 1 }]);
});

test("outside the app every call fails with a clear text, and the page still starts", async () => {
    const { page, connected, versionTask } = start();
    await assert.rejects(connected, { message: NOT_IN_APP });
    await versionTask;
    await settle();
    assert.ok(page);
    assert.equal(document.body.dataset.loadingMain, "false");
    assert.ok(panelTexts().includes(`Failed to connect to the Ovicraft core: ${NOT_IN_APP}`));
    assert.equal(document.getElementById("logger-bubble-header").textContent.includes(NOT_IN_APP), true);
});

test("the page object is built once", () => {
    installFakeCore(window);
    const first = start().page;
    const second = start().page;
    assert.equal(first, second);
    assert.equal(panelTexts().filter((t) => t === "Page is initialized").length, 1);
});

test("an action the core refuses is logged as an error, not thrown at the control", async () => {
    const core = installFakeCore(window, {
        "app.dispatch": () => {
            throw new Error('app.dispatch: unknown action type "Nope"');
        },
    });
    const { page } = start();
    core.push("state", {});
    assert.equal(page.dispatch({ type: "Nope" }), undefined);
    await settle();
    assert.ok(panelTexts().includes('Failed to dispatch Nope: app.dispatch: unknown action type "Nope"'));
});
