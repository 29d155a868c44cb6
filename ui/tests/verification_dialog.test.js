import { test, beforeEach } from "node:test";
import assert from "node:assert/strict";
import { connect } from "../src/js/bridge.js";
import { DialogManager } from "../src/js/dialog_manager.js";
import { DefaultLoggerObject, LOG_DEBUG, LOG_VERBOSE, Log } from "../src/js/log.js";
import { initLoggerPanels } from "../src/js/logger_panels.js";
import { connectStoreMirror } from "../src/js/store_mirror.js";
import { fillCell, installVerificationDialog, resetVerificationTableIds } from "../src/js/verification_dialog.js";
import { polyfillDialogs, quietConsole } from "./dialog_polyfill.js";
import { installFakeCore, loadPage, recordingConsole, resetPageModules, settle } from "./support.js";

let window;
let document;
let core;
let dialog;
let logged;

beforeEach(() => {
    resetPageModules();
    resetVerificationTableIds();
    window = loadPage(undefined, { virtualConsole: quietConsole() }).window;
    document = window.document;
    polyfillDialogs(window);
    core = installFakeCore(window, { "host.os.platform": "linux", "app.settings.get": null, "app.settings.set": true });
    connectStoreMirror();
    connect();
    logged = recordingConsole();
    Log.setLogger(new DefaultLoggerObject(logged));
    dialog = installVerificationDialog(document);
});

const modal = () => document.getElementById("compilation-report-modal");
const dispatched = () => core.calls.filter((c) => c.command === "app.dispatch").map((c) => c.args.action.type);
const complete = (age, gender, extra = {}) => ({
    age, gender, sprites: ["A", "B"], atts: ["A", "B"], shared: null, missingSprites: [], missingAtts: [], ...extra,
});
const row = (age) => document.querySelectorAll(".verify-tbody tr")[age];
const cell = (age, gender, kind) => row(age).querySelector(`.${gender}-${kind}-value`);
const keyUp = (key, target = document.body) => target.dispatchEvent(new window.KeyboardEvent("keyup", { key, bubbles: true }));

test("the table: header ids from the counter, seven age rows, rows without statistics hidden", () => {
    core.push("verification.show", { stats: [complete(0, 1), complete(0, 2), complete(3, 1)] });
    assert.ok(modal().open);
    assert.equal(modal().hidden, false);
    assert.equal(modal().getAttribute("aria-hidden"), "false");

    const headers = [...document.querySelectorAll("thead th")].map((th) => [th.id, th.textContent, th.colSpan, th.className]);
    assert.deepEqual(headers, [
        ["", "", 1, ""],
        ["verify-2-header-male", "Male", 3, ""],
        ["verify-2-header-female", "Female", 3, ""],
        ["verify-2-header-age", "Age", 1, "verify-age-header"],
        ["verify-2-header-male-sprites", "Sprites", 1, "verify-sprites-header sprite-column"],
        ["verify-2-header-male-atts", "ATT", 1, "verify-att-header att-column"],
        ["verify-2-header-male-creature", "Creature", 1, "verify-creature-header"],
        ["verify-2-header-female-sprites", "Sprites", 1, "verify-sprites-header sprite-column"],
        ["verify-2-header-female-atts", "ATT", 1, "verify-att-header att-column"],
        ["verify-2-header-female-creature", "Creature", 1, "verify-creature-header"],
    ]);
    assert.ok([...document.querySelectorAll("thead th")].every((th) => th.getAttribute("role") === "columnheader" && th.getAttribute("scope") === "col"));
    assert.equal(document.querySelector("thead th").getAttribute("aria-hidden"), "true");
    assert.ok([...document.querySelectorAll("tr")].every((tr) => tr.getAttribute("role") === "row"));

    assert.deepEqual([...document.querySelectorAll(".verify-age-value")].map((td) => td.textContent),
        ["Age 0", "Age 1", "Age 2", "Age 3", "Age 4", "Age 5", "Age 6"]);
    assert.deepEqual([...document.querySelectorAll(".verify-tbody tr")].map((tr) => [tr.hidden, tr.dataset.disabled]), [
        [false, "false"], [true, "true"], [true, "true"], [false, "false"], [true, "true"], [true, "true"], [true, "true"],
    ]);
    const maleAtts = cell(0, "male", "atts");
    assert.equal(maleAtts.className, "male-atts-value verify-atts-value att-column");
    assert.equal(maleAtts.dataset.valuesFor, "atts");
    assert.equal(maleAtts.getAttribute("aria-labelledby"), "verify-2-header-male verify-2-header-male-atts");
    assert.equal(cell(0, "female", "sprites").getAttribute("aria-labelledby"), "verify-2-header-female verify-2-header-female-sprites");

    // Complete cells show the check icon; the gender without statistics shows nothing.
    const check = cell(0, "female", "sprites").querySelector("img.complete-icon");
    assert.equal(check.getAttribute("src"), "src/images/icons/check_circle.svg");
    assert.deepEqual([check.alt, check.getAttribute("aria-label"), check.title], ["complete sprites", "complete sprites", "complete sprites"]);
    assert.equal(cell(3, "male", "atts").querySelector("img.complete-icon").alt, "complete atts");
    assert.equal(cell(3, "female", "sprites").textContent, "");
    assert.equal(cell(3, "female", "sprites").children.length, 0);
    assert.equal(cell(3, "female", "atts").dataset.sharedAtts, "false");
    assert.equal(document.querySelector(".compilation-report-items article").hidden, true);

    // A second table (another page) takes the next number.
    const other = loadPage().window;
    polyfillDialogs(other);
    installVerificationDialog(other.document, { dialogManager: new DialogManager(other.document) }).show([complete(1, 1)]);
    assert.ok(other.document.getElementById("verify-3-header-male"));
});

test("the verbose log names the gender without statistics; the debug log the missing letters", () => {
    Log.setMode(LOG_VERBOSE, true);
    Log.setMode(LOG_DEBUG, true);
    dialog.show([complete(2, 2, { missingSprites: ["A"], missingAtts: ["B", "C"] })]);
    const texts = logged.lines.map((l) => l.text);
    assert.ok(texts.includes("Male stats for age 2 is null; AllStats: [\n\tAgeGenderStats(age=2, gender=2, sprites=[A, B], "
        + "atts=[A, B], shared=null, missingSprites=[A], missingAtts=[B, C])\n]"), texts.join("|"));
    assert.ok(texts.includes("Age 2; Gender: 2; Missing: [Sprites=[A], Atts=[B, C]]"));
});

test("no statistics show the empty-state note; statistics again bring the table back", () => {
    dialog.show([complete(4, 1, { missingSprites: ["A"] })]);
    const table = document.querySelector(".compilation-report-items table");
    const note = document.querySelector(".compilation-report-items article");
    assert.equal(note.textContent, "No files defined for project and breed slot");
    assert.deepEqual([table.hidden, note.hidden], [false, true]);

    for (const stats of [[], null, undefined]) {
        dialog.close();
        dialog.show(stats);
        assert.deepEqual([table.hidden, note.hidden], [true, false], String(stats));
        assert.equal(cell(4, "male", "sprites").querySelector(".missing-text").hidden, true);
        assert.equal(cell(4, "male", "sprites").querySelector(".missing-text").textContent, "");
        assert.equal(cell(4, "male", "atts").querySelector("img.complete-icon").hidden, true);
    }
    dialog.close();
    dialog.show([complete(4, 1)]);
    assert.deepEqual([table.hidden, note.hidden], [false, true]);
    assert.equal(document.querySelectorAll(".compilation-report-items table").length, 1, "the table is built once");
});

test("a value cell: check, link or the runs of what is missing, with tooltip and label", () => {
    const td = document.createElement("td");
    td.setAttribute("data-values-for", "atts");
    const link = () => td.querySelector("img.shared-icon");
    const check = () => td.querySelector("img.complete-icon");
    const text = () => td.querySelector(".missing-text");

    fillCell(td, ["A", "B", "C", "E", "F"], null);
    assert.deepEqual([td.dataset.hasMissing, td.dataset.sharedAtts, link(), check()], ["true", "false", null, null]);
    assert.equal(text().hidden, false);
    assert.equal(text().textContent, "missingA-C, E-F");
    assert.equal(text().querySelector(".missing-runs").textContent, "A-C, E-F");
    assert.equal(text().title, "Missing Parts: [A, B, C, E, F]");
    assert.equal(text().getAttribute("aria-label"), "missing: [A, B, C, E, F]");

    // The female ATT files the male ones cover: the link icon.
    td.setAttribute("aria-label", "stale");
    fillCell(td, ["C", "D"], ["C", "D", "E"]);
    assert.deepEqual([td.dataset.hasMissing, td.dataset.sharedAtts], ["false", "true"]);
    assert.equal(link().getAttribute("src"), "src/images/icons/link.svg");
    assert.deepEqual([link().hidden, link().alt, link().title, link().getAttribute("aria-label")], [false, "shared atts", "shared atts", "shared atts"]);
    assert.equal(check(), null);
    assert.deepEqual([text().hidden, text().textContent, text().title, text().hasAttribute("aria-label")], [true, "", "", false]);
    assert.equal(td.hasAttribute("aria-label"), false);

    // Sharing that leaves letters: the runs of what is left, the whole list in the tooltip.
    fillCell(td, ["A", "B", "C"], ["A"]);
    assert.deepEqual([td.dataset.hasMissing, td.dataset.sharedAtts, link().hidden], ["true", "true", true]);
    assert.equal(text().querySelector(".missing-runs").textContent, "B-C");
    assert.equal(text().title, "Missing Parts: [A, B, C]");

    fillCell(td, [], ["A"]);
    assert.deepEqual([check().hidden, link().hidden, text().hidden, td.dataset.hasMissing], [false, true, true, "false"]);
    assert.equal(td.querySelectorAll("img").length, 2, "icons are made once, then shown or hidden");
});

test("Escape closes the dialog and reports the cancellation; without a dialog it does nothing", async () => {
    keyUp("Escape");
    dialog.show([complete(0, 1)]);
    keyUp("escape", document.querySelector(".compilation-report-items"));
    await settle();
    assert.equal(modal().open, false);
    assert.equal(modal().hidden, true);
    assert.equal(modal().getAttribute("aria-hidden"), "true");
    assert.deepEqual(dispatched(), ["CompileEggCancelledAction"]);
    keyUp("Escape");
    keyUp("Enter");
    await settle();
    assert.deepEqual(dispatched(), ["CompileEggCancelledAction"]);
});

test("Cancel reports the cancellation once; the core's close and a reopening report once each", async () => {
    dialog.show([complete(0, 1)]);
    document.getElementById("close-compilation-report").click();
    await settle();
    assert.equal(modal().open, false);
    assert.deepEqual(dispatched(), ["CompileEggCancelledAction"]);

    // Opened again: one close handler, not one per opening.
    core.push("verification.show", { stats: [complete(0, 1)] });
    core.push("verification.show", { stats: [complete(0, 1)] });
    assert.ok(modal().open);
    core.push("verification.close", null);
    core.push("verification.close", null);
    await settle();
    assert.equal(modal().open, false);
    assert.equal(dispatched().length, 2);
});

test("the user's Compile closes the dialog without a cancellation; the next opening reports again", async () => {
    core.push("state", { projectFolder: "/p", missing: [], defaultOutputFile: "/p/Egg.agents" });
    dialog.show([complete(0, 1)]);
    await settle();
    assert.ok(document.body.classList.contains("verification-open"), "the page behind is dimmed");
    modal().querySelector(".confirm-compile").click();
    dialog.close(); // the footer form's close in a browser
    core.push("verification.close", null); // the core's, on the compile request
    await settle();
    assert.deepEqual(dispatched(), []);
    assert.equal(document.body.classList.contains("verification-open"), false);

    dialog.show([complete(0, 1)]);
    keyUp("Escape");
    await settle();
    assert.deepEqual(dispatched(), ["CompileEggCancelledAction"]);
    assert.equal(document.body.classList.contains("verification-open"), false);
});

test("one Escape, one action: the debug panel over the dialog closes first, then the dialog", async () => {
    initLoggerPanels(document, window);
    const panel = document.getElementById("debug-logger-panel");
    for (const order of ["dialog first", "panel first"]) {
        if (order === "dialog first") dialog.show([complete(0, 1)]);
        document.getElementById("show-log-button").click();
        if (order === "panel first") dialog.show([complete(0, 1)]);
        keyUp("Escape");
        await settle();
        assert.ok(panel.classList.contains("hidden"), order);
        assert.ok(modal().open, `${order}: the dialog stays open`);
        keyUp("Escape");
        await settle();
        assert.equal(modal().open, false, order);
    }
    assert.deepEqual(dispatched(), ["CompileEggCancelledAction", "CompileEggCancelledAction"]);
});

const PNG = (name) => `data:image/png;base64,${name}`;
const drawn = (age, gender, tag = "") => ({
    age, gender, facings: { right: PNG(`r${tag}`), left: PNG(`l${tag}`), towards: PNG(`t${tag}`), away: PNG(`a${tag}`) },
});
const creature = (age, gender) => cell(age, gender, "creature");

test("the assembled creatures: a picture per drawn row and gender, a short text for the others", () => {
    core.push("verification.show", { stats: [complete(0, 1), complete(0, 2), complete(4, 1), complete(5, 2)], generation: 5 });
    // The table does not wait for the pictures.
    assert.deepEqual([creature(0, "male"), creature(0, "female"), creature(4, "male")].map((c) => [c.dataset.creature, c.textContent]),
        [["waiting", "drawing…"], ["waiting", "drawing…"], ["waiting", "drawing…"]]);
    assert.equal(creature(4, "female").textContent, "");
    assert.equal(creature(0, "male").getAttribute("aria-labelledby"), "verify-2-header-male verify-2-header-male-creature");

    const reason = "no body sprite for a female of age 0 in slot 0z (nor of a younger age)";
    core.push("verification.creatures", { generation: 5, creatures: [
        drawn(0, 1, "0m"),
        { age: 0, gender: 2, error: reason },
        // A picture that is not a PNG's data is not shown.
        { age: 5, gender: 2, facings: { ...drawn(5, 2).facings, away: "https://example.invalid/x.png" } },
    ] });
    const thumb = creature(0, "male").querySelector("img.creature-thumb");
    assert.deepEqual([thumb.getAttribute("src"), thumb.alt, thumb.tabIndex], [PNG("r0m"), "Baby male, facing right", 0]);
    assert.equal(creature(0, "male").dataset.creature, "drawn");
    // A row the core could not draw, or sent nothing for, says so; its reason is the tooltip.
    for (const [age, gender, title] of [[0, "female", reason], [4, "male", undefined], [5, "female", undefined]]) {
        const text = creature(age, gender).querySelector(".creature-note");
        assert.equal(text.textContent, "not drawn", `${age} ${gender}`);
        assert.equal(creature(age, gender).querySelector("img"), null);
        if (title) assert.equal(text.title, title);
        else assert.ok(text.title.length > 0);
    }
});

test("hovering or focusing a creature's picture shows it larger in the four facings", () => {
    core.push("verification.show", { stats: [complete(4, 2)], generation: 1 });
    core.push("verification.creatures", { generation: 1, creatures: [drawn(4, 2)] });
    const thumb = creature(4, "female").querySelector("img.creature-thumb");
    // One view for the dialog, outside the table's scrolling box.
    const view = modal().querySelector(":scope > .creature-facings");
    const facings = () => [...view.querySelectorAll("img")].map((img) => [img.alt, img.getAttribute("src")]);
    assert.equal(view.hidden, true);

    thumb.focus();
    assert.equal(document.activeElement, thumb, "reachable by keyboard");
    assert.equal(view.hidden, false);
    assert.equal(view.getAttribute("aria-label"), "Adult female in four facings");
    assert.deepEqual(facings(), [
        ["Adult female, facing right", PNG("r")], ["Adult female, facing left", PNG("l")],
        ["Adult female, facing towards", PNG("t")], ["Adult female, facing away", PNG("a")],
    ]);

    thumb.dispatchEvent(new window.MouseEvent("mouseenter"));
    thumb.dispatchEvent(new window.MouseEvent("mouseleave"));
    assert.equal(view.hidden, false, "still focused");
    thumb.blur();
    assert.equal(view.hidden, true);
    thumb.dispatchEvent(new window.MouseEvent("mouseenter"));
    assert.equal(view.hidden, false);
    thumb.dispatchEvent(new window.MouseEvent("mouseleave"));
    assert.equal(view.hidden, true);

    // Closing the dialog takes the view with it, whatever pointed at the picture.
    thumb.dispatchEvent(new window.MouseEvent("mouseenter"));
    core.push("verification.close", null);
    assert.equal(view.hidden, true);
});

test("pictures and warnings of a closed or earlier opening are ignored", () => {
    core.push("verification.show", { stats: [complete(0, 1)], generation: 1 });
    core.push("verification.close", null);
    core.push("verification.creatures", { generation: 1, creatures: [drawn(0, 1)] });
    core.push("verification.bodyData", { generation: 1, warnings: [{ path: "/p/a00z.c16", line: 0, column: 0, message: "late" }] });
    assert.equal(creature(0, "male").dataset.creature, "waiting");

    core.push("verification.show", { stats: [complete(0, 1)], generation: 2 });
    core.push("verification.creatures", { generation: 1, creatures: [drawn(0, 1)] });
    core.push("verification.bodyData", { generation: 1, warnings: [{ path: "/p/a00z.c16", line: 0, column: 0, message: "late" }] });
    assert.equal(creature(0, "male").dataset.creature, "waiting");
    assert.equal(document.querySelector(".compilation-report-body-data").hidden, true);

    core.push("verification.creatures", { generation: 2, creatures: [drawn(0, 1, "2")] });
    assert.equal(creature(0, "male").querySelector("img").getAttribute("src"), PNG("r2"));
    // Only a cell still waiting takes a picture: a second answer changes nothing.
    core.push("verification.creatures", { generation: 2, creatures: [drawn(0, 1, "again")] });
    assert.equal(creature(0, "male").querySelector("img").getAttribute("src"), PNG("r2"));
});

test("the body-data warnings: every one as text below the project folder, counted; none shown when there are none", () => {
    core.push("state", { projectFolder: "/home/bob/Spotted" });
    core.push("verification.show", { stats: [complete(0, 1)], generation: 3 });
    const section = document.querySelector(".compilation-report-body-data");
    assert.equal(section.hidden, true, "nothing before they come");

    const warnings = [
        { path: "/home/bob/Spotted/Body Data/b04z.att", line: 3, column: 7, message: "point 2 lies outside its 40×30 frame" },
        { path: "/home/bob/Spotted/a04z.c16", line: 0, column: 0, message: "has 16 frames; the game draws <b>192</b>" },
        { path: "/elsewhere/c04z.att", line: 17, column: 0, message: "a 17th line" },
    ];
    core.push("verification.bodyData", { generation: 3, warnings });
    assert.equal(section.hidden, false);
    assert.equal(section.querySelector("h3").textContent, "3 body-data warnings");
    assert.deepEqual([...section.querySelectorAll("li")].map((li) => li.textContent), [
        "Body Data/b04z.att:3:7: point 2 lies outside its 40×30 frame",
        "a04z.c16: has 16 frames; the game draws <b>192</b>",
        "/elsewhere/c04z.att:17: a 17th line",
    ]);
    assert.equal(section.querySelector("b"), null, "a message is text, never markup");

    core.push("verification.show", { stats: [complete(0, 1)], generation: 4 });
    assert.equal(section.hidden, true, "each opening starts without them");
    core.push("verification.bodyData", { generation: 4, warnings: [warnings[0]] });
    assert.equal(section.querySelector("h3").textContent, "1 body-data warning");
    core.push("verification.show", { stats: [complete(0, 1)], generation: 5 });
    core.push("verification.bodyData", { generation: 5, warnings: [] });
    assert.equal(section.hidden, true);
    assert.equal(section.querySelectorAll("li").length, 0);
});
