// A glyph selector: the preview, frame field and name field of the male or the female egg glyph.
// It mirrors the state's glyph and dispatches SetGlyphAction when the user changes it; the core
// renders the previews and decodes picked pictures.

import { call } from "./bridge.js";
import { host, openSingle } from "./host.js";
import { LOG_STATUS, Log } from "./log.js";
import { DedurConfig, folderOf } from "./settings.js";
import { dispatch as dispatchToStore, subscribe } from "./store_mirror.js";

// The C++ side's glyphs::DEFAULT_GLYPH_FRAME; a test of the glyphs library checks the two agree.
export const DEFAULT_GLYPH_FRAME = 9;
export const PLACEHOLDER_PICTURE = "./src/images/icons/folder_open.svg";
const NAME_PLACEHOLDER = "Glyph output filename...";
const PNG_ADDRESS = "data:image/png;base64,";
const SPRITE_EXTENSIONS = Object.freeze(["spr", "s16", "c16"]);
const FILTERS = Object.freeze([
    { name: "Images", extensions: ["png", "bmp"] },
    { name: "Sprites", extensions: ["spr", "s16", "c16"] },
]);

// The folder of the last glyph file chosen in either selector, while the program runs.
let lastGlyphFolder;

/** Forgets the shared folder (each test builds a fresh page). */
export function resetGlyphFolder() {
    lastGlyphFolder = undefined;
}

/** The core's glyph equality: sprites by name, path and frame; pictures by name, picture and origin. */
export function sameGlyph(a, b) {
    if (!a || !b || a.kind !== b.kind) return false;
    if (a.kind === "sprite") return a.filename === b.filename && a.path === b.path && a.frame === b.frame;
    return a.filename === b.filename && a.image === b.image && a.manual === b.manual;
}

/** A glyph as the logs write it. */
export function glyphText(glyph) {
    if (!glyph) return "null";
    if (glyph.kind === "sprite") {
        return `SpriteGlyph(filename=${glyph.filename}, sourceSprite=${glyph.path}, frame=${glyph.frame}, manual=${glyph.manual})`;
    }
    return `BitmapGlyph(filename=${glyph.filename}, image=${glyph.image}, manual=${glyph.manual})`;
}

const failureText = (failure) => failure?.message ?? String(failure);

function extensionOf(path) {
    const name = path.slice(Math.max(path.lastIndexOf("/"), path.lastIndexOf("\\")) + 1);
    const dot = name.lastIndexOf(".");
    return dot < 0 ? "" : name.slice(dot + 1).toLowerCase();
}

const baseName = (path) => path.slice(Math.max(path.lastIndexOf("/"), path.lastIndexOf("\\")) + 1);

/** The frame a sprite of `frames` frames can show for `frame`, and what to tell the user when it differs. */
export function clampFrame(frame, frames, path) {
    const last = frames - 1;
    if (frame > last) {
        return { frame: last, warning: `Frame ${frame} is past the last frame of ${baseName(path)} (frame ${last}); using frame ${last}` };
    }
    if (frame < 0) return { frame: 0, warning: `Frame ${frame} is before the first frame of ${baseName(path)}; using frame 0` };
    return { frame };
}

// The field's integer value, or none.
function integerOf(field) {
    const text = field.value.trim();
    return /^-?\d+$/.test(text) ? Number.parseInt(text, 10) : undefined;
}

export class GlyphSelect {
    #male;
    #word;
    #timers;
    #preview;
    #image;
    #selectButton;
    #frameField;
    #nameField;
    #dispatch;
    #lastShown;
    #eventsOn = true;
    #timer;
    #showing = 0;
    #frames;
    #choosingNow = false;

    constructor(document, gender, { timers = globalThis } = {}) {
        this.#male = gender === "male";
        this.#word = this.#male ? "Male" : "Female";
        this.#timers = timers;
        const section = document.querySelector(`section.glyph[data-glyph-gender="${this.#word.toLowerCase()}"]`);
        this.#preview = section.querySelector(".glyph-preview-container");
        this.#image = this.#preview.querySelector("img");
        this.#selectButton = section.querySelector("button");
        this.#frameField = section.querySelector('input[type="number"]');
        this.#nameField = section.querySelector('input[type="text"]');

        this.#image.addEventListener("error", () => {
            if (!this.#image.classList.contains("placeholder")) this.#showPlaceholder();
        });
        this.#selectButton.addEventListener("click", () => this.#choose());
        this.#preview.addEventListener("click", (event) => {
            // The select button sits inside the box: its own clicks reach the box too.
            if (this.#eventsOn && event.target !== this.#selectButton) this.#selectButton.click();
        });
        this.#frameField.addEventListener("input", () => this.#onFrameInput());
        this.#nameField.addEventListener("keyup", (event) => {
            if (event.key === "Enter") this.#rename();
        });
        this.#nameField.addEventListener("blur", () => this.#rename());
        this.#nameField.addEventListener("input", () => this.#showNameTitle());

        subscribe((state, dispatch) => this.#onState(state, dispatch));
    }

    /** The glyph this selector last showed. */
    get lastShown() { return this.#lastShown; }

    /** The running choice of a file, for whoever wants to wait for it. */
    choosing = undefined;

    #send(action) {
        (this.#dispatch ?? dispatchToStore)(action);
    }

    #withEventsOff(work) {
        this.#eventsOn = false;
        try {
            return work();
        } finally {
            this.#eventsOn = true;
        }
    }

    #onState(state, dispatch) {
        this.#dispatch ??= dispatch;
        const glyph = (this.#male ? state?.maleGlyph : state?.femaleGlyph) ?? undefined;
        this.#timers.clearTimeout(this.#timer);
        Log.i(`GlyphSelect fields on State Update: ${glyphText(glyph)}`);
        // Only the last of the notifications within a millisecond is shown.
        this.#timer = this.#timers.setTimeout(() => this.#showState(glyph), 1);
    }

    #showState(glyph) {
        if (!glyph) {
            this.#showPlaceholder();
            return;
        }
        this.#showGlyph(glyph);
        const name = typeof glyph.filename === "string" ? glyph.filename : "";
        if (name.startsWith(":")) {
            this.#nameField.placeholder = `auto: ${name.slice(1)}`;
        } else {
            this.#nameField.placeholder = NAME_PLACEHOLDER;
            if (this.#nameField.value !== name) this.#nameField.value = name;
        }
        this.#showNameTitle();
    }

    // A long name is cut in the narrow field: its whole text, or the automatic name, as the tooltip.
    #showNameTitle() {
        const field = this.#nameField;
        const auto = field.placeholder.startsWith("auto: ") ? field.placeholder.slice("auto: ".length) : "";
        const title = field.value !== "" ? field.value : auto;
        if (title === "") field.removeAttribute("title");
        else field.title = title;
    }

    #showPlaceholder() {
        this.#image.src = PLACEHOLDER_PICTURE;
        this.#image.classList.add("placeholder");
    }

    #showGlyph(glyph) {
        if (!this.#lastShown) Log.i(`Previous Glyph value is null; New Glyph: ${glyphText(glyph)}`);
        if (sameGlyph(glyph, this.#lastShown)) {
            Log.i("Glyph is the same");
            return;
        }
        this.#lastShown = glyph;
        Log.i("Initializing glyph");
        this.#render(glyph);
    }

    // One render by the core gives both the frame count and the preview.
    async #render(glyph) {
        const showing = ++this.#showing;
        let rendered;
        try {
            rendered = await call("app.glyph.render", { glyph });
        } catch (failure) {
            Log.e(`Failed to render glyph ${glyphText(glyph)}; ${failureText(failure)}`);
        }
        // A later glyph's preview has started meanwhile: this one is no longer wanted.
        if (showing !== this.#showing) return;
        const clamped = this.#withEventsOff(() => {
            if (glyph.kind === "sprite") {
                Log.i("Is glyph sprite");
                return this.#setUpFrameField(glyph, rendered?.frames);
            }
            Log.i("Is not glyph sprite");
            this.#frames = undefined;
            this.#frameField.disabled = true;
            return undefined;
        });
        if (clamped !== undefined) {
            // The frame the sprite lacks is never shown: the glyph takes the clamped one.
            const fixed = { ...glyph, frame: clamped };
            this.#send({ type: "SetGlyphAction", male: this.#male, glyph: fixed });
            this.#showGlyph(fixed);
            return;
        }
        // The core answers a PNG as a "data:" address, or null when the glyph has no image.
        const image = rendered?.image;
        if (typeof image !== "string" || !image.startsWith(PNG_ADDRESS)) {
            if (rendered) Log.i(`Bitmap is null for Glyph: ${glyphText(glyph)}`);
            this.#showPlaceholder();
            return;
        }
        this.#image.src = image;
        this.#image.classList.remove("placeholder");
    }

    /** Sets the field up for the sprite's frames; answers the frame to use instead of the glyph's, if any. */
    #setUpFrameField(glyph, frames) {
        const field = this.#frameField;
        this.#frames = undefined;
        if (!Number.isInteger(frames)) {
            field.disabled = true;
            field.value = "";
            return undefined;
        }
        if (frames <= 0) {
            field.disabled = true;
            field.value = "";
            Log.wWith(LOG_STATUS, `${baseName(glyph.path)} has no frames: pick another ${this.#word.toLowerCase()} glyph`);
            return undefined;
        }
        this.#frames = { path: glyph.path, count: frames };
        field.disabled = false;
        field.min = "0";
        field.max = String(frames - 1);
        if (!Number.isInteger(glyph.frame)) {
            field.value = "";
            return undefined;
        }
        const { frame, warning } = clampFrame(glyph.frame, frames, glyph.path);
        if (integerOf(field) !== frame) field.value = String(frame);
        if (warning === undefined) return undefined;
        Log.wWith(LOG_STATUS, warning);
        return frame;
    }

    // A click while the chooser is open (a double-click) answers the running choice rather
    // than stacking a second chooser.
    #choose() {
        if (this.#choosingNow) return this.choosing;
        this.#choosingNow = true;
        this.choosing = this.#chooseFile()
            .catch((failure) => {
                Log.e(`Failed to choose the ${this.#word.toLowerCase()} glyph; ${failureText(failure)}`);
            })
            .finally(() => {
                this.#choosingNow = false;
            });
        return this.choosing;
    }

    async #defaultFolder() {
        if (lastGlyphFolder !== undefined) return lastGlyphFolder;
        const saved = await DedurConfig.getLastGlyphDirectory();
        if (saved !== undefined) return saved;
        return (await host.os.platform()) === "linux" ? "~/" : undefined;
    }

    async #chooseFile() {
        const defaultPath = await this.#defaultFolder();
        const file = await openSingle({ title: `Select ${this.#word} Glyph`, multiple: false, defaultPath, filters: FILTERS });
        if (file === undefined) return;
        lastGlyphFolder = folderOf(file);
        await DedurConfig.setLastGlyphDirectory(lastGlyphFolder);

        if (SPRITE_EXTENSIONS.includes(extensionOf(file))) {
            const wasEmpty = integerOf(this.#frameField) === undefined;
            const glyph = { kind: "sprite", filename: this.#nameField.value, path: file, frame: integerOf(this.#frameField) ?? DEFAULT_GLYPH_FRAME, manual: true };
            this.#dispatchGlyph(glyph);
            if (wasEmpty) this.#frameField.value = String(glyph.frame);
            this.#frameField.disabled = false;
            return;
        }
        // The core reads and decodes the picture, logs a failure and dispatches the glyph; a
        // large picture takes a while.
        const picked = await this.#whileBusy(() => call("app.glyph.pickPicture", { male: this.#male, path: file, filename: this.#nameField.value }));
        if (!picked) return;
        this.#withEventsOff(() => {
            this.#lastShown = picked;
            this.#render(picked);
            this.#frameField.value = "";
            this.#frameField.disabled = true;
        });
    }

    async #whileBusy(work) {
        this.#preview.classList.add("busy");
        this.#preview.setAttribute("aria-busy", "true");
        try {
            return await work();
        } finally {
            this.#preview.classList.remove("busy");
            this.#preview.removeAttribute("aria-busy");
        }
    }

    #dispatchGlyph(glyph) {
        if (sameGlyph(glyph, this.#lastShown)) {
            Log.i("Glyph is unchanged for dispatch");
            return;
        }
        this.#withEventsOff(() => {
            this.#send({ type: "SetGlyphAction", male: this.#male, glyph });
            this.#showGlyph(glyph);
        });
    }

    #onFrameInput() {
        if (!this.#eventsOn) return;
        const typed = integerOf(this.#frameField);
        const glyph = this.#lastShown;
        if (glyph?.kind !== "sprite" || typed === undefined) return;
        let frame = typed;
        // The frame count is known once the core has rendered this sprite.
        if (this.#frames?.path === glyph.path) {
            const clamped = clampFrame(typed, this.#frames.count, glyph.path);
            if (clamped.warning !== undefined) {
                frame = clamped.frame;
                this.#withEventsOff(() => {
                    this.#frameField.value = String(frame);
                });
                Log.wWith(LOG_STATUS, clamped.warning);
            }
        }
        this.#send({ type: "SetGlyphAction", male: this.#male, glyph: { ...glyph, frame } });
    }

    #rename() {
        this.#withEventsOff(() => {
            const glyph = this.#lastShown;
            const name = this.#nameField.value;
            if (!glyph || name === glyph.filename) return;
            // An automatic name shows as the placeholder over an empty field: leaving that empty
            // field keeps the automatic name rather than blanking it.
            if (name === "" && glyph.filename?.startsWith(":")) return;
            const renamed = { ...glyph, filename: name };
            this.#send({ type: "SetGlyphAction", male: this.#male, glyph: renamed });
            this.#lastShown = renamed;
        });
    }
}

/** The selector of one gender ("male" or "female"); it follows the store from now on. */
export function createGlyphSelect(document, gender, options = {}) {
    return new GlyphSelect(document, gender, options);
}
