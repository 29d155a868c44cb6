import { test, beforeEach } from "node:test";
import assert from "node:assert/strict";
import { LOG_CONSOLE, LOG_PROGRESS, LOG_STATUS, Log, LoggerColor } from "../src/js/log.js";
import { rewriteProgress } from "../src/js/logger_bubbles.js";
import { initLoggerPanels } from "../src/js/logger_panels.js";
import { makePageLogSink } from "../src/js/page_log_sink.js";
import { ManualClock, loadPage, recordingConsole, resetPageModules } from "./support.js";

let document;
let clock;
let console;
let bubble;

beforeEach(() => {
    resetPageModules();
    document = loadPage().window.document;
    clock = new ManualClock();
    console = recordingConsole();
    bubble = document.getElementById("logger-bubble-header");
    for (const mode of [LOG_PROGRESS, LOG_STATUS]) Log.setMode(mode, true);
    Log.setLogger(makePageLogSink({ document, console, timers: clock }));
});

const visible = () => !bubble.classList.contains("hide-logger");

test("progress texts are rewritten with padded percent and index", () => {
    const cases = [
        ["Inlining file 3 of 3", "Inlining 100%; 3 of 3"],
        ["Inlining file 7 of 12", "Inlining  58%;  7 of 12"],
        ["inlining FILE 1of 120 a04a.c16", "Inlining   0%;   1 of 120"],
        ["Inlining file 9 of 10: z.att", "Inlining  90%;  9 of 10"],
        ["Inlining\tfile  2 of 3", "Inlining  66%; 2 of 3"],
        ["Inlining file 5 of 5 extra\nline", "Inlining 100%; 5 of 5"],
        ["Inlining file x of 3", "Inlining file x of 3"],
        ["Compiling egg", "Compiling egg"],
        ["Now inlining file 1 of 2", "Now inlining file 1 of 2"],
    ];
    for (const [text, expected] of cases) assert.equal(rewriteProgress(text), expected, text);
});

test("the bubble rewrites only progress messages", () => {
    Log.iWith(LOG_PROGRESS, "Inlining file 7 of 12");
    assert.equal(bubble.textContent, "Inlining  58%;  7 of 12");
    Log.iWith(LOG_STATUS, "Inlining file 7 of 12");
    assert.equal(bubble.textContent, "Inlining file 7 of 12");
});

test("which messages show, and for how long", () => {
    const cases = [
        { log: () => Log.iWith(LOG_STATUS, "Compiled egg to a.agents"), text: "Compiled egg to a.agents", ms: 8000 },
        { log: () => Log.iWith(LOG_PROGRESS, "Writing file"), text: "Writing file", ms: 1000 },
        { log: () => Log.e("Something broke"), text: "Something broke", ms: 8000 },
        { log: () => Log.eWith("DEBUG", "A debug error"), text: "A debug error", ms: 8000 },
        { log: () => Log.i("Page is initialized"), text: null },
        { log: () => Log.w("A warning"), text: null },
        { log: () => Log.wWith(LOG_STATUS, "A status warning"), text: "A status warning", ms: 8000 },
        { log: () => Log.logger.info(false, `%${LOG_CONSOLE}%console only`), text: null },
        { log: () => Log.logger.error(`%${LOG_CONSOLE}%console error`), text: null },
    ];
    for (const { log, text, ms } of cases) {
        resetPageModules();
        document = loadPage().window.document;
        bubble = document.getElementById("logger-bubble-header");
        clock = new ManualClock();
        for (const mode of [LOG_PROGRESS, LOG_STATUS, "DEBUG"]) Log.setMode(mode, true);
        Log.setLogger(makePageLogSink({ document, console, timers: clock }));
        log();
        if (text === null) {
            assert.equal(visible(), false, `${log} must not show`);
            continue;
        }
        assert.equal(bubble.textContent, text);
        assert.equal(visible(), true);
        clock.advance(ms - 1);
        assert.equal(visible(), true, `${text} still shows before ${ms} ms`);
        clock.advance(1);
        assert.equal(visible(), false, `${text} hides at ${ms} ms`);
    }
});

test("the first message hides the loading text; a later message restarts the timer", () => {
    assert.equal(bubble.textContent, "Loading...");
    Log.i("quiet");
    assert.equal(visible(), false);
    assert.equal(bubble.textContent, "Loading...");

    Log.iWith(LOG_PROGRESS, "step one");
    clock.advance(900);
    Log.iWith(LOG_PROGRESS, "step two");
    clock.advance(900);
    assert.equal(visible(), true);
    assert.equal(bubble.textContent, "step two");
    clock.advance(100);
    assert.equal(visible(), false);
    assert.equal(clock.pending, 0);
});

test("colour and type classes follow the last message; errors are red by default", () => {
    Log.iWith(LOG_STATUS, "done", { color: LoggerColor.GREEN });
    assert.ok(bubble.classList.contains("log-color-green"));
    assert.ok(bubble.classList.contains("log-info"));
    Log.e("failed");
    assert.ok(bubble.classList.contains("log-color-red"));
    assert.ok(!bubble.classList.contains("log-color-green"));
    assert.ok(bubble.classList.contains("log-error"));
    assert.ok(!bubble.classList.contains("log-info"));
    Log.wWith(LOG_STATUS, "careful");
    assert.ok(bubble.classList.contains("log-warning"));
    assert.ok(!bubble.classList.contains("log-error"));
    assert.ok(![...bubble.classList].some((c) => c.startsWith("log-color-")));
});

test("a click hides the visible bubble at once; the next message shows it again", () => {
    Log.iWith(LOG_STATUS, "Compiled egg to a.agents");
    bubble.click();
    assert.equal(visible(), false);
    clock.advance(8000);
    assert.equal(visible(), false);
    Log.iWith(LOG_PROGRESS, "again");
    assert.equal(visible(), true);
});

test("a bubble that starts hidden is disabled and says so on the console", () => {
    bubble.setAttribute("hidden", "");
    Log.e("not shown");
    assert.equal(bubble.textContent, "Loading...");
    assert.ok(bubble.hasAttribute("hidden"));
    assert.ok(console.lines.some((l) => l.channel === "log" && l.text === "Logging bubble disabled"));
});

test("a logged text is shown as text, never as markup, in the bubble and the panel", () => {
    initLoggerPanels(document, document.defaultView);
    const hostile = "a04a.c16 <img src=x onerror=alert(1)>";
    Log.e(hostile);
    Log.iWith(LOG_STATUS, hostile);
    assert.equal(bubble.textContent, hostile);
    assert.equal(bubble.children.length, 0);
    const panel = document.getElementById("debug-logger-panel");
    assert.equal(panel.querySelectorAll("img").length, 0);
    const texts = [...panel.querySelectorAll(".log-item")].map((p) => p.textContent);
    assert.deepEqual(texts.slice(-2), [hostile, hostile]);
    assert.equal(document.querySelectorAll("img[src=x]").length, 0);
});

test("the page sink writes to the console without the namespace", () => {
    Log.iWith(LOG_STATUS, "status");
    Log.w("warned");
    Log.e("failed");
    Log.logger.log(false, "plain");
    assert.deepEqual(console.lines, [
        { channel: "info", text: "status" },
        { channel: "warn", text: "warned" },
        { channel: "error", text: "failed" },
    ]);
});
