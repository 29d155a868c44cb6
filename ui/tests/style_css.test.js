import { test } from "node:test";
import assert from "node:assert/strict";
import { existsSync, readFileSync } from "node:fs";
import { JSDOM } from "jsdom";

const CSS_URL = new URL("../src/css/style.css", import.meta.url);
const sheet = (() => {
    const { document } = new JSDOM("<!DOCTYPE html><style></style>").window;
    document.querySelector("style").textContent = readFileSync(CSS_URL, "utf8");
    return document.styleSheets[0];
})();

// The declarations of the rules with exactly this selector, later ones winning.
function declared(selector) {
    const style = {};
    for (const rule of sheet.cssRules) {
        if (rule.selectorText?.split(",").map((s) => s.trim()).includes(selector)) {
            for (let i = 0; i < rule.style.length; ++i) style[rule.style[i]] = rule.style.getPropertyValue(rule.style[i]);
        }
    }
    return style;
}

test("the rules that make the page's states visible", () => {
    // [selector, property, test of its value]
    const cases = [
        [".compilation-report", "border", (v) => /solid/.test(v) && !/none/.test(v)],
        [".compilation-report", "box-shadow", (v) => v !== "" && v !== "none"],
        // The backdrop dims the page under the dialog and lets clicks through (the dialog is non-modal).
        ["body.verification-open::before", "background-color", (v) => /rgba?\(/.test(v)],
        ["body.verification-open::before", "pointer-events", (v) => v === "none"],
        [".glyph-preview:focus-within", "outline", (v) => /solid/.test(v)],
        [".glyph-preview.busy::after", "background", (v) => v.includes("loading.svg")],
        [".compile-missing", "max-width", (v) => v !== ""],
        // The larger creature is not clipped by the table's scrolling box; the small one shows its focus.
        [".creature-facings", "position", (v) => v === "fixed"],
        [".creature-facings[hidden]", "display", (v) => v === "none"],
        [".creature-thumb:focus-visible", "outline", (v) => /solid/.test(v)],
    ];
    for (const [selector, property, ok] of cases) {
        const value = declared(selector)[property] ?? "";
        assert.ok(ok(value), `${selector} { ${property}: ${value} }`);
    }
    // Stacking: backdrop under the dialog, the full-window debug panel over both.
    const z = (selector) => Number(declared(selector)["z-index"]);
    assert.ok(z("body.verification-open::before") < z(".compilation-report"));
    assert.ok(z(".compilation-report") < z(".creature-facings"));
    assert.ok(z(".creature-facings") < z("#debug-logger-panel"));
});

test("every picture the style sheet names exists", () => {
    const text = readFileSync(CSS_URL, "utf8");
    const urls = [...text.matchAll(/url\(\s*["']?([^"')]+)["']?\s*\)/g)].map((m) => m[1]);
    assert.ok(urls.length > 0);
    for (const url of urls) assert.ok(existsSync(new URL(url, CSS_URL)), url);
});
