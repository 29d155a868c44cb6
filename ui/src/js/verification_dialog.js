// The verification dialog: for each age and gender of the breed slot, which body-part sprites
// and ATT files the project lacks and the creature they draw, the slot's body-data warnings, and
// the slot to compile into. The core opens it before a compile and closes it on any other
// action; every way of closing it but the user's "Compile" reports a cancellation.

import { buildBodyData, fillBodyData } from "./body_data_warnings.js";
import { onEvent } from "./bridge.js";
import { createCompileButton } from "./compile_button.js";
import { CompileIntoSlot } from "./compile_into_slot.js";
import { DialogManager } from "./dialog_manager.js";
import { LOG_DEBUG, LOG_VERBOSE, Log } from "./log.js";
import { bracketList, cellFill } from "./part_runs.js";
import { dispatch as dispatchToStore, storeMirror } from "./store_mirror.js";
import {
    buildCreatureView, clearCreatureCell, fillCreatureCell, hideCreatureView, waitForCreature,
} from "./verification_creatures.js";

const AGES = [0, 1, 2, 3, 4, 5, 6];
const GENDERS = Object.freeze([
    { word: "male", label: "Male", code: 1 },
    { word: "female", label: "Female", code: 2 },
]);
const ICONS = Object.freeze({
    check: { src: "src/images/icons/check_circle.svg", className: "complete-icon", text: "complete" },
    link: { src: "src/images/icons/link.svg", className: "shared-icon", text: "shared" },
});
const EMPTY_NOTE = "No files defined for project and breed slot";
// On the body while the dialog is open: the page behind it is dimmed (the dialog stays non-modal).
export const BACKDROP_CLASS = "verification-open";

let tableCounter = 1;

/** The table ids start again from the first table's (each test builds a fresh page). */
export function resetVerificationTableIds() {
    tableCounter = 1;
}

const letters = (value) => (Array.isArray(value) ? value.map(String) : []);

/** One statistics entry as the logs write it. */
export function statsText(entry) {
    const list = (value) => (Array.isArray(value) ? bracketList(value) : "null");
    return `AgeGenderStats(age=${entry?.age}, gender=${entry?.gender}, sprites=${list(entry?.sprites)}, `
        + `atts=${list(entry?.atts)}, shared=${list(entry?.shared)}, missingSprites=${list(entry?.missingSprites)}, `
        + `missingAtts=${list(entry?.missingAtts)})`;
}

function headerCell(document, text, { span = 1, id, className } = {}) {
    const cell = document.createElement("th");
    cell.setAttribute("role", "columnheader");
    cell.setAttribute("scope", "col");
    cell.colSpan = span;
    if (id) cell.id = id;
    if (className) cell.className = className;
    cell.textContent = text;
    return cell;
}

function row(document, cells) {
    const tr = document.createElement("tr");
    tr.setAttribute("role", "row");
    tr.append(...cells);
    return tr;
}

function creatureCell(document, gender, headerId) {
    const cell = document.createElement("td");
    cell.className = `${gender}-creature-value verify-creature-value`;
    cell.setAttribute("aria-labelledby", `${headerId} ${headerId}-creature`);
    return cell;
}

function valueCell(document, gender, kind, headerId) {
    const cell = document.createElement("td");
    const column = kind === "sprites" ? "sprite-column" : "att-column";
    cell.className = `${gender}-${kind}-value verify-${kind}-value ${column}`;
    cell.setAttribute("data-values-for", kind);
    cell.setAttribute("aria-labelledby", `${headerId} ${headerId}-${kind}`);
    return cell;
}

/** The table's header and seven empty age rows; ids from the next table number. */
function buildTable(document) {
    const prefix = `verify-${++tableCounter}-header`;
    const table = document.createElement("table");
    const head = document.createElement("thead");
    const corner = headerCell(document, "");
    corner.setAttribute("aria-hidden", "true");
    const genderRow = [corner];
    const kindRow = [headerCell(document, "Age", { id: `${prefix}-age`, className: "verify-age-header" })];
    for (const { word, label } of GENDERS) {
        const id = `${prefix}-${word}`;
        genderRow.push(headerCell(document, label, { span: 3, id }));
        kindRow.push(
            headerCell(document, "Sprites", { id: `${id}-sprites`, className: "verify-sprites-header sprite-column" }),
            headerCell(document, "ATT", { id: `${id}-atts`, className: "verify-att-header att-column" }),
            headerCell(document, "Creature", { id: `${id}-creature`, className: "verify-creature-header" }),
        );
    }
    head.append(row(document, genderRow), row(document, kindRow));

    const body = document.createElement("tbody");
    body.className = "verify-tbody";
    const rows = AGES.map((age) => {
        const ageCell = document.createElement("td");
        ageCell.className = "verify-age-value";
        ageCell.textContent = `Age ${age}`;
        const cells = { age };
        const tds = [ageCell];
        for (const { word } of GENDERS) {
            const headerId = `${prefix}-${word}`;
            cells[word] = {
                sprites: valueCell(document, word, "sprites", headerId),
                atts: valueCell(document, word, "atts", headerId),
                creature: creatureCell(document, word, headerId),
            };
            tds.push(cells[word].sprites, cells[word].atts, cells[word].creature);
        }
        cells.row = row(document, tds);
        return cells;
    });
    body.append(...rows.map((r) => r.row));
    table.append(head, body);

    const note = document.createElement("article");
    const paragraph = document.createElement("p");
    paragraph.textContent = EMPTY_NOTE;
    note.append(paragraph);
    return { table, note, rows };
}

// The cell's icon of this kind, made the first time it is needed.
function icon(cell, which, create) {
    const { src, className, text } = ICONS[which];
    let image = cell.querySelector(`img.${className}`);
    if (!image && create) {
        image = cell.ownerDocument.createElement("img");
        image.src = src;
        image.className = className;
        const label = `${text} ${cell.getAttribute("data-values-for")}`;
        image.alt = label;
        image.setAttribute("aria-label", label);
        image.title = label;
        cell.append(image);
    }
    return image;
}

function hideMissingText(cell) {
    const text = cell.querySelector(".missing-text");
    if (!text) return;
    text.hidden = true;
    text.replaceChildren();
    text.removeAttribute("title");
    text.removeAttribute("aria-label");
}

/** A cell cleared: its missing text hidden and emptied, its check icon hidden. */
function clearCell(cell) {
    hideMissingText(cell);
    const check = icon(cell, "check", false);
    if (check) check.hidden = true;
}

/** One value cell from its missing letters and the letters the other gender shares. */
export function fillCell(cell, missing, shared) {
    const fill = cellFill(missing, shared);
    cell.setAttribute("data-shared-atts", String(fill.sharedAtts));
    const link = icon(cell, "link", fill.showLink);
    if (link) link.hidden = !fill.showLink;
    const check = icon(cell, "check", fill.showCheck);
    if (check) check.hidden = !fill.showCheck;
    cell.setAttribute("data-has-missing", String(fill.hasMissing));
    if (!fill.hasMissing) {
        hideMissingText(cell);
        cell.removeAttribute("aria-label");
        return;
    }
    const document = cell.ownerDocument;
    let text = cell.querySelector(".missing-text");
    if (!text) {
        text = document.createElement("span");
        text.className = "missing-text";
        cell.append(text);
    }
    const word = document.createElement("span");
    word.className = "missing-word";
    word.textContent = "missing";
    const runs = document.createElement("span");
    runs.className = "missing-runs";
    runs.textContent = fill.runs;
    text.replaceChildren(word, document.createElement("br"), runs);
    text.title = fill.tooltip;
    text.setAttribute("aria-label", fill.label);
    text.hidden = false;
}

function fillGender(cells, entry, age) {
    if (!entry) {
        cells.sprites.textContent = "";
        cells.atts.textContent = "";
        cells.atts.setAttribute("data-shared-atts", "false");
        clearCreatureCell(cells.creature);
        return;
    }
    waitForCreature(cells.creature);
    const missingSprites = letters(entry.missingSprites);
    const missingAtts = letters(entry.missingAtts);
    fillCell(cells.sprites, missingSprites, null);
    Log.iIf(LOG_DEBUG, () => `Age ${age}; Gender: ${entry.gender}; Missing: [Sprites=${bracketList(missingSprites)}, Atts=${bracketList(missingAtts)}]`);
    fillCell(cells.atts, missingAtts, Array.isArray(entry.shared) ? letters(entry.shared) : null);
}

/** The table from a list of per-age, per-gender statistics; an empty list shows the note. */
export function fillTable({ table, note, rows }, stats) {
    const cellsOf = (r) => GENDERS.flatMap(({ word }) => [r[word].sprites, r[word].atts]);
    if (stats.length === 0) {
        for (const r of rows) {
            cellsOf(r).forEach(clearCell);
            GENDERS.forEach(({ word }) => clearCreatureCell(r[word].creature));
        }
        table.hidden = true;
        note.hidden = false;
        return;
    }
    for (const r of rows) {
        const entries = GENDERS.map(({ code }) => stats.find((s) => s?.age === r.age && s?.gender === code));
        if (entries.every((entry) => !entry)) {
            r.row.setAttribute("data-disabled", "true");
            cellsOf(r).forEach(clearCell);
            GENDERS.forEach(({ word }) => clearCreatureCell(r[word].creature));
            r.row.hidden = true;
            continue;
        }
        GENDERS.forEach(({ label }, i) => {
            if (entries[i]) return;
            Log.iIf(LOG_VERBOSE, () => `${label} stats for age ${r.age} is null; AllStats: [\n\t${stats.map(statsText).join("\n\t")}\n]`);
        });
        GENDERS.forEach(({ word }, i) => fillGender(r[word], entries[i], r.age));
        r.row.setAttribute("data-disabled", "false");
        r.row.hidden = false;
    }
    table.hidden = false;
    note.hidden = true;
}

/** The creature cells of the rows shown, from the core's drawings: [{age, gender, facings | error}]. */
export function fillCreatures({ rows, creatureView }, creatures) {
    const drawn = Array.isArray(creatures) ? creatures : [];
    for (const r of rows) {
        if (r.row.hidden) continue;
        for (const { word, code } of GENDERS) {
            const cell = r[word].creature;
            if (cell.getAttribute("data-creature") !== "waiting") continue;
            fillCreatureCell(cell, drawn.find((c) => c?.age === r.age && c?.gender === code), r.age, word, creatureView);
        }
    }
}

// The files that lead outside the project folder, and the box that agrees to attach them:
// a private file linked into a project would otherwise leave the machine inside the egg.
function buildOutside(document) {
    const section = document.createElement("section");
    section.className = "compilation-report-outside";
    section.hidden = true;
    const text = document.createElement("p");
    text.textContent = "These files lead outside the project folder; the egg would carry them to everyone who installs it:";
    const list = document.createElement("ul");
    const label = document.createElement("label");
    const checkbox = document.createElement("input");
    checkbox.type = "checkbox";
    checkbox.id = "allow-outside-files";
    label.append(checkbox, " Attach these files");
    section.append(text, list, label);
    return { section, list, checkbox };
}

/** Lists the files outside the project (as text) and asks again: the box starts unticked. */
export function fillOutside({ section, list, checkbox }, files) {
    list.replaceChildren(...files.map((file) => {
        const item = list.ownerDocument.createElement("li");
        item.textContent = file;
        return item;
    }));
    checkbox.checked = false;
    section.hidden = files.length === 0;
}

export class VerificationDialog {
    #document;
    #dialog;
    #manager;
    #options;
    #parts;
    #onClose;
    #confirmed = false;
    // The opening's number from the core: what the core drew for an earlier one is not shown.
    #generation;

    constructor(document, { dialogManager, compileButtonOptions = {} } = {}) {
        this.#document = document;
        this.#dialog = document.getElementById("compilation-report-modal");
        this.#manager = dialogManager ?? new DialogManager(document);
        this.#options = compileButtonOptions;
    }

    get dialog() { return this.#dialog; }
    get isOpen() { return Boolean(this.#dialog.open); }

    show(stats, outside, generation) {
        this.#parts ??= this.#build();
        this.#generation = generation;
        if (this.#onClose) this.#dialog.removeEventListener("close", this.#onClose);
        this.#confirmed = false;
        // The user's "Compile" closes the dialog too (its form, then the core on the compile
        // request): that is no cancellation. The core's close for any other action is one: the
        // compile the user was verifying will not run, and the core hears it as from Cancel.
        this.#onClose = () => {
            this.#document.body.classList.remove(BACKDROP_CLASS);
            hideCreatureView(this.#parts.creatureView);
            if (!this.#confirmed) dispatchToStore({ type: "CompileEggCancelledAction" });
        };
        this.#dialog.addEventListener("close", this.#onClose);
        this.#document.body.classList.add(BACKDROP_CLASS);
        hideCreatureView(this.#parts.creatureView);
        fillTable(this.#parts, Array.isArray(stats) ? stats : []);
        fillOutside(this.#parts.outside, Array.isArray(outside) ? outside.filter((f) => typeof f === "string") : []);
        fillBodyData(this.#parts.bodyData, [], undefined);
        this.#parts.intoSlot.reset(storeMirror().state?.breedSlot ?? undefined);
        this.#manager.open(this.#dialog, false);
    }

    #current(generation) {
        return this.isOpen && this.#parts !== undefined && generation === this.#generation;
    }

    /** The slot's body-data warnings, when they are of the opening shown. */
    showBodyData(warnings, generation) {
        if (!this.#current(generation)) return;
        fillBodyData(this.#parts.bodyData, warnings, storeMirror().state?.projectFolder);
    }

    /** The creatures the core drew for the rows, when they are of the opening shown. */
    showCreatures(creatures, generation) {
        if (!this.#current(generation)) return;
        fillCreatures(this.#parts, creatures);
    }

    close() {
        if (this.#dialog.open) this.#manager.close(this.#dialog);
    }

    // The table, its note, the "Cancel" button and the dialog's compile button, on first use.
    #build() {
        const parts = buildTable(this.#document);
        this.#dialog.querySelector(".compilation-report-items").append(parts.table, parts.note);
        // Closing reports the cancellation, once.
        this.#dialog.querySelector("#close-compilation-report").addEventListener("click", () => this.close());
        parts.bodyData = buildBodyData(this.#document);
        parts.outside = buildOutside(this.#document);
        this.#dialog.querySelector(".compilation-report-items").append(parts.bodyData.section, parts.outside.section);
        parts.creatureView = buildCreatureView(this.#document);
        this.#dialog.append(parts.creatureView);
        parts.intoSlot = new CompileIntoSlot(this.#document);
        const footer = this.#dialog.querySelector(".compilation-report-footer");
        footer?.prepend(parts.intoSlot.element);
        const compile = this.#dialog.querySelector('[data-id="compile-button"]');
        const allowOutside = () => !parts.outside.section.hidden && parts.outside.checkbox.checked;
        if (compile) {
            // Before the button's own press: a disabled button receives no clicks at all.
            compile.addEventListener("click", () => {
                this.#confirmed = true;
            });
            const asSlot = () => parts.intoSlot.target();
            parts.compileButton = createCompileButton(compile, { ...this.#options, allowOutside, asSlot });
        }
        return parts;
    }
}

/**
 * The dialog, shown and closed by the core's "verification.show" and "verification.close",
 * and completed by its "verification.bodyData" and "verification.creatures".
 */
export function installVerificationDialog(document, options = {}) {
    const dialog = new VerificationDialog(document, options);
    onEvent("verification.show", (data) => dialog.show(data?.stats, data?.outside, data?.generation));
    onEvent("verification.bodyData", (data) => dialog.showBodyData(data?.warnings, data?.generation));
    onEvent("verification.creatures", (data) => dialog.showCreatures(data?.creatures, data?.generation));
    onEvent("verification.close", () => dialog.close());
    return dialog;
}
