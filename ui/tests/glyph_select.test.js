import { test, beforeEach } from "node:test";
import assert from "node:assert/strict";
import { connect } from "../src/js/bridge.js";
import { clampFrame, createGlyphSelect, PLACEHOLDER_PICTURE, sameGlyph } from "../src/js/glyph_select.js";
import { LOG_STATUS, Log } from "../src/js/log.js";
import { connectStoreMirror } from "../src/js/store_mirror.js";
import { freshPage, installFakeCore, settle } from "./support.js";

let window;
let document;
let clock;
let logged;

beforeEach(() => {
    ({ window, document, clock, logged } = freshPage());
});

const PNG = "data:image/png;base64,iVBORw0KGgo=";
const headGlyph = (frame = 9, extra = {}) => ({ kind: "sprite", filename: ":spotted_norn_male_glyph", manual: false, path: "/p/a04a.c16", frame, ...extra });

// The core: renders sprites with `frames` frames (an image only for a frame inside them).
function startCore({ frames = 13, answers = {} } = {}) {
    const core = installFakeCore(window, {
        "host.os.platform": "linux",
        "app.settings.get": null,
        "app.settings.set": true,
        "host.dialog.open": null,
        "app.glyph.render": ({ glyph }) => (glyph.kind === "sprite"
            ? { image: frames !== null && glyph.frame < frames ? PNG : null, frames }
            : { image: PNG, frames: null }),
        "app.glyph.pickPicture": null,
        ...answers,
    });
    connectStoreMirror();
    connect();
    return core;
}

const section = (gender = "male") => document.querySelector(`section.glyph[data-glyph-gender="${gender}"]`);
const image = (gender) => section(gender).querySelector("img");
const frameField = (gender) => section(gender).querySelector('input[type="number"]');
const nameField = (gender) => section(gender).querySelector('input[type="text"]');
const selectButton = (gender) => section(gender).querySelector("button");
const argsOf = (core, command) => core.calls.filter((c) => c.command === command).map((c) => c.args);
const glyphActions = (core) => argsOf(core, "app.dispatch").map((a) => a.action).filter((a) => a.type === "SetGlyphAction");
const texts = () => logged.lines.map((l) => l.text);
const isPlaceholder = (gender) => image(gender).getAttribute("src") === PLACEHOLDER_PICTURE && image(gender).classList.contains("placeholder");

async function pushState(core, state) {
    core.push("state", state);
    clock.advance(1);
    await settle();
}

test("glyph equality is the core's", () => {
    const bitmap = { kind: "bitmap", filename: "a", manual: true, image: "7" };
    const cases = [
        [headGlyph(), headGlyph(9, { manual: true }), true],
        [headGlyph(), headGlyph(8), false],
        [headGlyph(), headGlyph(9, { path: "/p/b04a.c16" }), false],
        [headGlyph(), headGlyph(9, { filename: "x" }), false],
        [bitmap, { ...bitmap }, true],
        [bitmap, { ...bitmap, image: "8" }, false],
        [bitmap, { ...bitmap, manual: false }, false],
        [bitmap, headGlyph(), false],
        [bitmap, undefined, false],
    ];
    for (const [a, b, same] of cases) assert.equal(sameGlyph(a, b), same, `${JSON.stringify(a)} ${JSON.stringify(b)}`);
});

test("the state's glyph: preview from the core, frame field from its frames, auto name as placeholder", async () => {
    const core = startCore();
    createGlyphSelect(document, "male", { timers: clock });
    await pushState(core, { maleGlyph: headGlyph(), femaleGlyph: null });

    assert.deepEqual(argsOf(core, "app.glyph.render"), [{ glyph: headGlyph() }]);
    assert.equal(image().getAttribute("src"), PNG);
    assert.equal(image().classList.contains("placeholder"), false);
    assert.deepEqual([frameField().disabled, frameField().min, frameField().max, frameField().value], [false, "0", "12", "9"]);
    assert.equal(nameField().placeholder, "auto: spotted_norn_male_glyph");
    assert.equal(nameField().value, "");
    assert.ok(texts().includes(`GlyphSelect fields on State Update: SpriteGlyph(filename=:spotted_norn_male_glyph, sourceSprite=/p/a04a.c16, frame=9, manual=false)`));
    assert.ok(texts().includes("Initializing glyph"));
    assert.ok(texts().includes("Is glyph sprite"));

    // The same glyph again is not rendered again; a typed name goes into the field.
    await pushState(core, { maleGlyph: headGlyph() });
    assert.equal(argsOf(core, "app.glyph.render").length, 1);
    assert.ok(texts().includes("Glyph is the same"));
    await pushState(core, { maleGlyph: headGlyph(9, { filename: "Egg" }) });
    assert.equal(nameField().value, "Egg");
    assert.equal(nameField().placeholder, "Glyph output filename...");

    // No glyph: the placeholder picture; the fields keep what they hold.
    await pushState(core, { maleGlyph: null });
    assert.ok(isPlaceholder());
    assert.deepEqual([nameField().value, frameField().value], ["Egg", "9"]);
});

test("two state notifications within a millisecond show only the second glyph", async () => {
    const core = startCore();
    createGlyphSelect(document, "male", { timers: clock });
    core.push("state", { maleGlyph: headGlyph(3) });
    clock.advance(0.5);
    core.push("state", { maleGlyph: headGlyph(5) });
    clock.advance(1);
    await settle();
    assert.deepEqual(argsOf(core, "app.glyph.render"), [{ glyph: headGlyph(5) }]);
    assert.equal(frameField().value, "5");
    assert.equal(clock.pending, 0);
});

test("frames the core cannot read, no image, a failing render", async () => {
    let core = startCore({ frames: 5, answers: { "app.glyph.render": ({ glyph }) => ({ image: glyph.frame === 1 ? PNG : null, frames: 5 }) } });
    createGlyphSelect(document, "male", { timers: clock });
    await pushState(core, { maleGlyph: headGlyph(1) });
    assert.deepEqual([frameField().disabled, frameField().max, frameField().value], [false, "4", "1"]);
    await pushState(core, { maleGlyph: headGlyph(2) });
    assert.ok(isPlaceholder(), "a frame the core has no image for");
    assert.ok(texts().some((t) => t.startsWith("Bitmap is null for Glyph: SpriteGlyph(")));

    ({ window, document, logged } = freshPage());
    core = startCore({ frames: null });
    createGlyphSelect(document, "male", { timers: clock });
    frameField().disabled = false;
    frameField().value = "3";
    await pushState(core, { maleGlyph: headGlyph(9) });
    assert.deepEqual([frameField().disabled, frameField().value], [true, ""]);
    assert.ok(isPlaceholder());

    ({ window, document, logged } = freshPage());
    core = startCore({ answers: { "app.glyph.render": () => { throw new Error("Unexpected header bytes: 0000"); } } });
    createGlyphSelect(document, "male", { timers: clock });
    await pushState(core, { maleGlyph: { kind: "bitmap", filename: "x", manual: true, image: "1" } });
    assert.ok(isPlaceholder());
    assert.ok(logged.lines.some((l) => l.channel === "error" && l.text.includes("Unexpected header bytes: 0000")));

    // A preview that fails to load goes back to the placeholder.
    image().src = PNG;
    image().classList.remove("placeholder");
    image().dispatchEvent(new window.Event("error"));
    assert.ok(isPlaceholder());
});

test("a frame past the sprite's last frame is clamped, dispatched and said: from the state, a picked sprite and the field", async () => {
    const core = startCore({ frames: 5, answers: { "host.dialog.open": "/p/Glyphs/egg.c16" } });
    Log.setMode(LOG_STATUS, true);
    createGlyphSelect(document, "male", { timers: clock });
    const warnings = () => logged.lines.filter((l) => l.channel === "warn").map((l) => l.text);

    // The state's glyph: 5 frames, frame 9.
    await pushState(core, { maleGlyph: headGlyph(9) });
    assert.deepEqual([frameField().disabled, frameField().max, frameField().value], [false, "4", "4"]);
    assert.deepEqual(glyphActions(core), [{ type: "SetGlyphAction", male: true, glyph: headGlyph(4) }]);
    assert.deepEqual(warnings(), ["Frame 9 is past the last frame of a04a.c16 (frame 4); using frame 4"]);
    assert.equal(image().getAttribute("src"), PNG, "the clamped frame is shown, not a blank preview");
    await pushState(core, { maleGlyph: headGlyph(4) });
    assert.equal(glyphActions(core).length, 1, "the clamped glyph coming back changes nothing");

    // The frame field: a frame past the last, and one before the first.
    const type = async (text) => {
        frameField().value = text;
        frameField().dispatchEvent(new window.Event("input"));
        await settle();
    };
    await type("40");
    await type("-2");
    await type("3");
    assert.deepEqual(glyphActions(core).slice(1).map((a) => a.glyph.frame), [4, 0, 3]);
    assert.deepEqual(warnings().slice(1), [
        "Frame 40 is past the last frame of a04a.c16 (frame 4); using frame 4",
        "Frame -2 is before the first frame of a04a.c16; using frame 0",
    ]);
    assert.equal(frameField().value, "3");

    // A picked sprite takes the default frame 9 into an empty field and is clamped the same way.
    frameField().value = "";
    selectButton().click();
    await settle();
    const picked = { kind: "sprite", filename: "", path: "/p/Glyphs/egg.c16", manual: true };
    assert.deepEqual(glyphActions(core).slice(4).map((a) => a.glyph), [{ ...picked, frame: 9 }, { ...picked, frame: 4 }]);
    assert.equal(frameField().value, "4");
    assert.equal(warnings().at(-1), "Frame 9 is past the last frame of egg.c16 (frame 4); using frame 4");
    assert.equal(image().getAttribute("src"), PNG);


});

test("a sprite without frames is said and keeps the frame field disabled", async () => {
    const core = startCore({ frames: 0 });
    Log.setMode(LOG_STATUS, true);
    createGlyphSelect(document, "female", { timers: clock });
    await pushState(core, { femaleGlyph: headGlyph(9, { path: "/p/a44a.c16" }) });
    assert.deepEqual([frameField("female").disabled, frameField("female").value], [true, ""]);
    assert.deepEqual(glyphActions(core), []);
    assert.ok(logged.lines.some((l) => l.channel === "warn" && l.text === "a44a.c16 has no frames: pick another female glyph"));
    assert.ok(isPlaceholder("female"));
});

test("a picked sprite (any case) takes frame 9 into an empty frame field; the folder is shared", async () => {
    const core = startCore({ answers: { "host.dialog.open": "/p/Glyphs/Egg.C16" } });
    createGlyphSelect(document, "male", { timers: clock });
    createGlyphSelect(document, "female", { timers: clock });
    await pushState(core, { maleGlyph: null, femaleGlyph: null });

    selectButton("male").click();
    await settle();
    assert.deepEqual(argsOf(core, "host.dialog.open"), [{
        title: "Select Male Glyph",
        multiple: false,
        defaultPath: "~/",
        filters: [{ name: "Images", extensions: ["png", "bmp"] }, { name: "Sprites", extensions: ["spr", "s16", "c16"] }],
    }]);
    assert.deepEqual(argsOf(core, "app.settings.set"), [{ key: "last_glyph_directory", value: "/p/Glyphs" }]);
    const picked = { kind: "sprite", filename: "", path: "/p/Glyphs/Egg.C16", frame: 9, manual: true };
    assert.deepEqual(glyphActions(core), [{ type: "SetGlyphAction", male: true, glyph: picked }]);
    assert.deepEqual([frameField("male").value, frameField("male").disabled], ["9", false]);
    assert.deepEqual(argsOf(core, "app.glyph.render"), [{ glyph: picked }]);
    assert.equal(image("male").getAttribute("src"), PNG);

    // The state brings the same glyph back: nothing is rendered again.
    await pushState(core, { maleGlyph: picked, femaleGlyph: null });
    assert.equal(argsOf(core, "app.glyph.render").length, 1);

    // A click on the female preview box opens the chooser in the shared folder.
    frameField("female").value = "2";
    nameField("female").value = "Her";
    section("female").querySelector(".glyph-preview-container").click();
    await settle();
    assert.deepEqual(argsOf(core, "host.dialog.open").map((a) => [a.title, a.defaultPath]),
        [["Select Male Glyph", "~/"], ["Select Female Glyph", "/p/Glyphs"]]);
    assert.deepEqual(glyphActions(core)[1].glyph, { kind: "sprite", filename: "Her", path: "/p/Glyphs/Egg.C16", frame: 2, manual: true });
    assert.equal(frameField("female").value, "2");
});

test("a picked PNG goes to the core, which dispatches it; the frame field is disabled", async () => {
    const bitmap = { kind: "bitmap", filename: "Egg", manual: true, image: "4" };
    let answer = bitmap;
    const core = startCore({
        answers: {
            "host.dialog.open": ["/p/egg.PNG"],
            "app.settings.get": ({ key }) => (key === "last_glyph_directory" ? "/saved" : null),
            "app.glyph.pickPicture": () => answer,
        },
    });
    createGlyphSelect(document, "male", { timers: clock });
    await pushState(core, { maleGlyph: headGlyph() });
    nameField().value = "Egg";

    selectButton().click();
    await settle();
    assert.equal(argsOf(core, "host.dialog.open")[0].defaultPath, "/saved");
    assert.deepEqual(argsOf(core, "app.glyph.pickPicture"), [{ male: true, path: "/p/egg.PNG", filename: "Egg" }]);
    assert.deepEqual(glyphActions(core), [], "the core dispatches the picture glyph itself");
    assert.deepEqual(argsOf(core, "app.glyph.render").at(-1), { glyph: bitmap });
    assert.deepEqual([frameField().disabled, frameField().value], [true, ""]);
    assert.equal(image().getAttribute("src"), PNG);
    assert.ok(texts().includes("Is not glyph sprite"));

    // An undecodable picture: the core answers null and nothing changes here.
    answer = null;
    const renders = argsOf(core, "app.glyph.render").length;
    selectButton().click();
    await settle();
    assert.equal(argsOf(core, "app.glyph.render").length, renders);
    assert.deepEqual(glyphActions(core), []);
});

test("renaming: Enter dispatches once, a second Enter nothing; leaving an automatic name's empty field keeps it", async () => {
    const core = startCore();
    createGlyphSelect(document, "male", { timers: clock });
    await pushState(core, { maleGlyph: headGlyph() });
    const keyUp = (key) => nameField().dispatchEvent(new window.KeyboardEvent("keyup", { key, bubbles: true }));

    nameField().dispatchEvent(new window.Event("blur"));
    keyUp("Enter");
    assert.deepEqual(glyphActions(core), []);

    nameField().value = "Egg";
    keyUp("a");
    keyUp("Enter");
    keyUp("Enter");
    nameField().dispatchEvent(new window.Event("blur"));
    await settle();
    assert.deepEqual(glyphActions(core), [{ type: "SetGlyphAction", male: true, glyph: headGlyph(9, { filename: "Egg" }) }]);

    // The frame field dispatches the glyph last shown with the new frame.
    frameField().value = "4";
    frameField().dispatchEvent(new window.Event("input"));
    frameField().value = "";
    frameField().dispatchEvent(new window.Event("input"));
    await settle();
    assert.deepEqual(glyphActions(core).slice(1), [{ type: "SetGlyphAction", male: true, glyph: headGlyph(4, { filename: "Egg" }) }]);
});

test("a preview that answers after a later glyph's is dropped", async () => {
    let release;
    const late = new Promise((resolve) => { release = resolve; });
    const core = startCore({
        answers: {
            "app.glyph.render": async ({ glyph }) => {
                if (glyph.frame === 3) await late;
                return { image: `${PNG}#${glyph.frame}`, frames: 13 };
            },
        },
    });
    createGlyphSelect(document, "male", { timers: clock });
    await pushState(core, { maleGlyph: headGlyph(3) });
    await pushState(core, { maleGlyph: headGlyph(5) });
    release();
    await settle();
    assert.equal(argsOf(core, "app.glyph.render").length, 2);
    assert.equal(image().getAttribute("src"), `${PNG}#5`);
    assert.equal(frameField().value, "5");
});

test("a double-click opens one chooser; picking a picture shows a busy box until the core answers or fails", async () => {
    let answerChooser;
    let answerPicture;
    const chooser = [() => new Promise((resolve) => { answerChooser = resolve; }), () => "/p/big.png", () => "/p/bad.png"];
    const core = startCore({
        answers: {
            "host.dialog.open": () => chooser.shift()(),
            "app.glyph.pickPicture": ({ path }) => {
                if (path === "/p/bad.png") throw new Error("the picture cannot be read");
                return new Promise((resolve) => { answerPicture = resolve; });
            },
        },
    });
    createGlyphSelect(document, "male", { timers: clock });
    await pushState(core, { maleGlyph: null });
    const box = section().querySelector(".glyph-preview-container");
    const busy = () => [box.classList.contains("busy"), box.getAttribute("aria-busy")];

    box.click();
    await settle();
    box.click();
    selectButton().click();
    await settle();
    assert.equal(argsOf(core, "host.dialog.open").length, 1, "a second click while the chooser is open is ignored");
    answerChooser(null);
    await settle();

    box.click();
    await settle();
    assert.deepEqual(argsOf(core, "app.glyph.pickPicture").map((a) => a.path), ["/p/big.png"]);
    assert.deepEqual(busy(), [true, "true"]);
    answerPicture({ kind: "bitmap", filename: "big", manual: true, image: "1" });
    await settle();
    assert.deepEqual(busy(), [false, null]);

    box.click();
    await settle();
    assert.deepEqual(busy(), [false, null], "a failed picture ends the busy sign too");
    assert.ok(logged.lines.some((l) => l.channel === "error" && l.text.includes("the picture cannot be read")));
});

test("the name field's tooltip is its whole text, or the automatic name", async () => {
    const core = startCore();
    createGlyphSelect(document, "male", { timers: clock });
    assert.equal(nameField().hasAttribute("title"), false);
    await pushState(core, { maleGlyph: headGlyph() });
    assert.equal(nameField().title, "spotted_norn_male_glyph");
    nameField().value = "a rather long glyph name that the field cuts";
    nameField().dispatchEvent(new window.Event("input"));
    assert.equal(nameField().title, "a rather long glyph name that the field cuts");
    await pushState(core, { maleGlyph: headGlyph(9, { filename: "Egg" }) });
    assert.equal(nameField().title, "Egg");
});
