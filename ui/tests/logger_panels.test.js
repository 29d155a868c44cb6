import { test, beforeEach } from "node:test";
import assert from "node:assert/strict";
import { LOG_STATUS, Log } from "../src/js/log.js";
import { LoggerPanel, initLoggerPanels, logToLoggerPanels } from "../src/js/logger_panels.js";
import { makePageLogSink } from "../src/js/page_log_sink.js";
import { ManualClock, loadPage, recordingConsole, resetPageModules } from "./support.js";

let window;
let document;
let panel;

beforeEach(() => {
    resetPageModules();
    window = loadPage().window;
    document = window.document;
    panel = document.getElementById("debug-logger-panel");
    initLoggerPanels(document, window);
});

const entries = () => [...panel.querySelectorAll(".log-item")].map((p) => ({ classes: p.className, text: p.textContent }));
const shown = () => !panel.classList.contains("hidden") && panel.dataset.showing === "true";
const keyUp = (key, init = {}) => window.dispatchEvent(new window.KeyboardEvent("keyup", { key, bubbles: true, ...init }));

test("the panel starts hidden with its first entry", () => {
    assert.equal(panel.dataset.showing, "false");
    assert.ok(panel.classList.contains("hidden"));
    assert.deepEqual(entries(), [{ classes: "log-item log-info", text: "initializing logger panel" }]);
});

test("every logged message lands in the panel with its type and namespace classes", () => {
    Log.setMode(LOG_STATUS, true);
    Log.setMode("DEBUG", true);
    Log.setLogger(makePageLogSink({ document, console: recordingConsole(), timers: new ManualClock() }));
    Log.iWith(LOG_STATUS, "Compiled egg to a.agents");
    Log.w("no namespace");
    Log.eWith("DEBUG", "a detail");
    Log.logger.info(false, "%two words%spaced namespace");
    Log.logger.info(false, "%a%b\nc");
    assert.deepEqual(entries().slice(1), [
        { classes: "log-item log-info log-namespace-@STATUS", text: "Compiled egg to a.agents" },
        { classes: "log-item log-warning", text: "no namespace" },
        { classes: "log-item log-error log-namespace-DEBUG", text: "a detail" },
        { classes: "log-item log-info log-namespace-two-words", text: "spaced namespace" },
        { classes: "log-item log-info", text: "%a%b\nc" },
    ]);
});

test("a panel with a namespace list keeps only those namespaces, in any case", () => {
    const element = document.createElement("div");
    const progressOnly = new LoggerPanel(element, ["Progress"], ["compact"]);
    progressOnly.log("progress", "info", "kept");
    progressOnly.log("PROGRESS", "warning", "kept too");
    progressOnly.log(undefined, "info", "no namespace");
    progressOnly.log("@STATUS", "info", "other namespace");
    assert.deepEqual(
        [...element.children].map((p) => [p.className, p.textContent]),
        [
            ["log-item log-info compact log-namespace-progress", "kept"],
            ["log-item log-warning compact log-namespace-PROGRESS", "kept too"],
        ],
    );
});

test("the show-log button, Meta+D and Escape show and hide the panel; entries are kept", () => {
    logToLoggerPanels(undefined, "info", "first");
    document.getElementById("show-log-button").click();
    assert.ok(shown());
    keyUp("Escape");
    assert.ok(!shown());
    assert.equal(panel.dataset.showing, "false");

    keyUp("d");
    assert.ok(!shown(), "D without Meta does nothing");
    keyUp("D", { metaKey: true });
    assert.ok(shown());
    keyUp("Escape");
    keyUp("d", { metaKey: true });
    assert.ok(shown());
    assert.deepEqual(entries().map((e) => e.text), ["initializing logger panel", "first"]);

    panel.querySelector(".close-log-button").click();
    assert.ok(!shown());
    assert.deepEqual(entries().map((e) => e.text), ["initializing logger panel", "first"]);
});

test("the key listener runs before the page's own handlers", () => {
    let showingWhenPageSawIt;
    document.body.addEventListener("keyup", () => {
        showingWhenPageSawIt = shown();
    });
    document.body.dispatchEvent(new window.KeyboardEvent("keyup", { key: "d", metaKey: true, bubbles: true }));
    assert.equal(showingWhenPageSawIt, true);
});

test("initializing twice builds one panel", () => {
    initLoggerPanels(document, window);
    logToLoggerPanels(undefined, "info", "once");
    assert.deepEqual(entries().map((e) => e.text), ["initializing logger panel", "once"]);
});

test("a panel marked showing in the document starts shown", () => {
    resetPageModules();
    const html = loadPage().window.document.documentElement.outerHTML.replace(
        'id="debug-logger-panel" class="hidden"',
        'id="debug-logger-panel" class="hidden" data-showing="true"',
    );
    window = loadPage(`<!DOCTYPE html>${html}`).window;
    panel = window.document.getElementById("debug-logger-panel");
    initLoggerPanels(window.document, window);
    assert.equal(panel.classList.contains("hidden"), false);
    keyUp("Escape");
    assert.equal(panel.classList.contains("hidden"), true);
});
