import { test } from "node:test";
import assert from "node:assert/strict";
import { JSDOM } from "jsdom";
import { INDEX_HTML, loadPage } from "./support.js";

const document = loadPage().window.document;
const byId = (id) => document.getElementById(id);
const labelOf = (id) => document.querySelector(`label[for="${id}"]`)?.textContent;

test("the head: title, style sheets and the one deferred script the build joins the modules into", () => {
    assert.equal(document.title, "Ovicraft");
    const sheets = [...document.querySelectorAll('link[rel="stylesheet"]')].map((l) => l.getAttribute("href"));
    assert.deepEqual(sheets.sort(), ["./src/css/style.css", "src/fonts/material-icons/material-icons.css"]);
    const scripts = [...document.querySelectorAll("script[src]")];
    assert.equal(scripts.length, 1);
    const [script] = scripts;
    assert.equal(script.getAttribute("src"), "./src/ovicraft.js");
    // A classic script: a module script would wait for the first rendering of the page.
    assert.equal(script.hasAttribute("type"), false);
    assert.ok(script.hasAttribute("defer"));
    assert.equal(document.querySelectorAll('link[rel="modulepreload"]').length, 0);
    assert.equal(document.body.dataset.compiling, "false");
});

// [selector, tag, attributes (null: must be absent), text content (undefined: not checked)]
const ELEMENTS = [
    ["#compile-egg-form", "FORM", {}],
    ["img.logo", "IMG", { src: "src/images/logo/logo.png", alt: "ovicraft logo" }],
    ["#logger-bubble-header", "P", { class: "logger-bubble", hidden: null }, "Loading..."],
    ["#compile", "BUTTON", { "data-id": "compile-button", disabled: "", "data-needs-confirm": "true", "data-is-cancellable": "true", "aria-describedby": "compile-missing" }],
    [".header-end #compile-missing", "P", { class: "compile-missing hidden", hidden: "", "aria-hidden": "true" }, ""],
    ['#compile [data-id="compile-text"]', "SPAN", { class: "hide-on-compile" }, "Compile Egg"],
    ['#compile [data-id="cancel-compile-text"]', "SPAN", { class: "hide-on-not-compiling" }, "Cancel"],
    ["#compile #compiling-spinner", "IMG", { src: "./src/images/loading.svg", class: "hide-on-not-compiling", alt: "loading spinner" }],
    ["#debug-logger-panel", "DIV", { class: "hidden" }],
    ["#debug-logger-panel #close-log-button", "BUTTON", { class: "button-plain close-log-button" }, "cancel"],
    ["#close-log-button span", "SPAN", { class: "material-icons" }, "cancel"],
    ["#project-root-path", "INPUT", { type: "text", class: "path-display", "aria-readonly": "true", placeholder: "select input folder" }],
    ["#refresh-project-folders-button", "BUTTON", { class: "refresh-button", "aria-label": "refresh project" }],
    ["#refresh-project-folders-button img", "IMG", { src: "src/images/icons/refresh.svg" }],
    ["#root-project-open", "BUTTON", { class: "input-button", "aria-label": "select project root" }],
    ["#root-project-open img", "IMG", { src: "src/images/icons/folder_open.svg" }],
    ["#breed-slot-select", "SELECT", { "data-has-selection": "false" }],
    ['img[src="src/images/icons/arrow_drop_down.svg"]', "IMG", {}],
    ["#egg-name-input", "INPUT", { type: "text", placeholder: "Egg display name.." }],
    ['section.glyph[data-glyph-gender="male"] h2', "H2", {}, "Male Glyph"],
    ['section.glyph[data-glyph-gender="female"] h2', "H2", {}, "Female Glyph"],
    ["#genome-inputs", "DIV", {}],
    ["#genome-inputs #base-genome-select", "SELECT", { "data-has-selection": "false" }],
    ["#genome-inputs #genome-genus-select", "SELECT", { "data-has-selection": "false" }],
    ["#genome-genus-select option", "OPTION", { value: "", hidden: "", disabled: "", selected: "" }, "Select Genome Genus..."],
    ["#genome-inputs #output-genome-name-input", "INPUT", { type: "text", placeholder: "Output genome file name.." }],
    ["#show-log-button", "BUTTON", { "aria-label": "v{{ _version_ }} - Debug Log" }, "0.2.2"],
    ["#compilation-report-modal", "DIALOG", { class: "compilation-report compilation-report-floating", hidden: "" }],
    ["#compilation-report-modal h2", "H2", {}, "Verify for Compilation"],
    ["#compilation-report-modal section.compilation-report-items", "SECTION", {}, ""],
    ['#compilation-report-modal form[method="dialog"] #close-compilation-report', "BUTTON", { class: "cancel-button", "aria-label": "Cancel Compilation" }, "Cancel"],
    ['#compilation-report-modal form[method="dialog"] .confirm-compile', "BUTTON", { class: "go-button confirm-compile", "data-id": "compile-button", "data-needs-confirm": "false" }, "Compile"],
    ["#load-failed", "DIALOG", { hidden: "" }],
    ["#load-failed h2", "H2", {}, "Load failed!"],
];

for (const gender of ["male", "female"]) {
    const section = `section.glyph[data-glyph-gender="${gender}"]`;
    ELEMENTS.push(
        [`${section} img.placeholder`, "IMG", { src: "src/images/icons/folder_open.svg" }],
        [`${section} #${gender}-glyph-select-button`, "BUTTON", { class: "screen-reader-only" }, `Select ${gender} glyph file`],
        [`${section} #glyph-${gender}-frame-select`, "INPUT", { type: "number", disabled: "", min: "0", "data-has-selection": "false" }],
        [`${section} #glyph-${gender}-filename-input`, "INPUT", { type: "text", placeholder: "Glyph output filename...", "data-has-selection": "false" }],
    );
}

test("every element of the page with its attributes and text", () => {
    for (const [selector, tag, attributes, text] of ELEMENTS) {
        const element = document.querySelector(selector);
        assert.ok(element, `${selector} exists`);
        assert.equal(element.tagName, tag, selector);
        for (const [name, value] of Object.entries(attributes)) {
            assert.equal(element.getAttribute(name), value, `${selector} [${name}]`);
        }
        if (text !== undefined) assert.equal(element.textContent.trim(), text, `${selector} text`);
    }
});

test("the labels of the fields", () => {
    const labels = {
        "project-root-path": "Project Root Folder",
        "breed-slot-select": "Breed Slot",
        "egg-name-input": "Egg Name (shown in the game):",
        "base-genome-select": "Base Genome: ",
        "genome-genus-select": "Genome Genus: ",
        "output-genome-name-input": "Output Genome Name:",
        "glyph-male-frame-select": "Frame",
        "glyph-female-frame-select": "Frame",
        "glyph-male-filename-input": "Output name",
        "glyph-female-filename-input": "Output name",
    };
    for (const [id, label] of Object.entries(labels)) assert.equal(labelOf(id), label, id);
    for (const gender of ["male", "female"]) {
        assert.ok(document.querySelector(`label[for="glyph-${gender}-filename-input"]`).classList.contains("screen-reader-only"));
    }
});

test("ids are unique; the form holds everything but the two dialogs", () => {
    const ids = [...document.querySelectorAll("[id]")].map((e) => e.id);
    assert.deepEqual(ids.filter((id, i) => ids.indexOf(id) !== i), []);
    assert.deepEqual([...document.body.children].map((e) => e.id), ["compile-egg-form", "compilation-report-modal", "load-failed"]);
    for (const id of ["logger-bubble-header", "compile", "debug-logger-panel", "project-root-path", "genome-inputs", "show-log-button"]) {
        assert.ok(byId("compile-egg-form").contains(byId(id)), id);
    }
});

test("every select, glyph frame field and glyph name field says it has no selection", () => {
    const marked = [...document.querySelectorAll('[data-has-selection="false"]')].map((e) => e.id).sort();
    assert.deepEqual(marked, [
        "base-genome-select", "breed-slot-select", "genome-genus-select",
        "glyph-female-filename-input", "glyph-female-frame-select",
        "glyph-male-filename-input", "glyph-male-frame-select",
    ]);
});

test("submitting the form does nothing", () => {
    const dom = new JSDOM(INDEX_HTML, { runScripts: "dangerously", url: "ovicraft://app/index.html" });
    const form = dom.window.document.getElementById("compile-egg-form");
    const event = new dom.window.Event("submit", { cancelable: true });
    form.dispatchEvent(event);
    assert.equal(event.defaultPrevented, true);
});

test("the load-failure notice opens when the program fails to load and goes once it has loaded", () => {
    const failing = new JSDOM(INDEX_HTML, { runScripts: "dangerously", url: "ovicraft://app/index.html" });
    const failed = failing.window.document;
    failed.querySelector("script[src]").dispatchEvent(new failing.window.Event("error"));
    const dialog = failed.getElementById("load-failed");
    assert.ok(dialog.open || dialog.hasAttribute("open"), "the dialog is open");
    assert.equal(dialog.hasAttribute("hidden"), false);

    const loading = new JSDOM(INDEX_HTML, { runScripts: "dangerously", url: "ovicraft://app/index.html" });
    loading.window.document.querySelector("script[src]").dispatchEvent(new loading.window.Event("load"));
    assert.equal(loading.window.document.getElementById("load-failed"), null);
});
