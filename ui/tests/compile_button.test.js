import { test, beforeEach } from "node:test";
import assert from "node:assert/strict";
import { connect } from "../src/js/bridge.js";
import { createCompileButton, defaultPathFor } from "../src/js/compile_button.js";
import { missingReasons, shortReason } from "../src/js/compile_missing.js";
import { Log } from "../src/js/log.js";
import { connectStoreMirror } from "../src/js/store_mirror.js";
import { installVerificationDialog } from "../src/js/verification_dialog.js";
import { freshPage, installFakeCore, settle } from "./support.js";

let window;
let document;
let clock;
let logged;

beforeEach(() => {
    ({ window, document, clock, logged } = freshPage({ dialogs: true }));
});

function startCore(answers = {}) {
    const core = installFakeCore(window, {
        "host.os.platform": "linux",
        "app.settings.get": null,
        "app.settings.set": true,
        "host.dialog.save": null,
        ...answers,
    });
    connectStoreMirror();
    connect();
    return core;
}

const header = () => document.getElementById("compile");
const dialogButton = () => document.querySelector('#compilation-report-modal [data-id="compile-button"]');
const label = (id) => header().querySelector(`[data-id="${id}"]`);
const shown = (element) => !element.hidden && !element.classList.contains("hidden") && element.getAttribute("aria-hidden") === "false";
const hidden = (element) => element.hidden && element.classList.contains("hidden") && element.getAttribute("aria-hidden") === "true";
const actions = (core) => core.calls.filter((c) => c.command === "app.dispatch").map((c) => c.args.action);
const argsOf = (core, command) => core.calls.filter((c) => c.command === command).map((c) => c.args);
const READY = {
    projectFolder: "/home/bob/Breeds/Spotted",
    name: " Spotted Norn ",
    defaultOutputFile: "/home/bob/Breeds/Spotted/Spotted Norn.agents",
    missing: [],
    compiling: false,
};

test("the button is enabled, in a separate task, exactly when no input is missing", () => {
    const core = startCore();
    createCompileButton(header(), { timers: clock });
    core.push("state", { ...READY, missing: ["name", "male glyph"] });
    clock.advance(0);
    assert.equal(header().disabled, true);
    assert.equal(label("compile-text").textContent, "Compile Egg");

    core.push("state", READY);
    assert.equal(header().disabled, true, "not before the task runs");
    clock.advance(0);
    assert.equal(header().disabled, false);

    core.push("state", { ...READY, missing: ["breed slot"] });
    clock.advance(0);
    assert.equal(header().disabled, true);
    header().click();
    assert.deepEqual(actions(core), [], "a disabled button receives no presses");
});

test("compile events: Cancel and the spinner while compiling, and a press cancels", async () => {
    const core = startCore();
    createCompileButton(header(), { timers: clock });
    core.push("state", { ...READY, missing: ["name"] });
    clock.advance(0);

    core.push("compile", { type: "CompileEggStartedAction", outputFile: "/tmp/a.agents" });
    assert.equal(header().disabled, false, "enabled for cancelling");
    assert.ok(shown(label("cancel-compile-text")));
    assert.ok(hidden(label("compile-text")));
    assert.ok(shown(document.getElementById("compiling-spinner")));
    assert.equal(document.body.dataset.compiling, "true");

    header().click();
    await settle();
    assert.deepEqual(actions(core), [{ type: "RequestCompileCancelAction" }]);

    core.push("compile", { type: "CompileEggCancelledAction" });
    assert.ok(shown(label("compile-text")));
    assert.ok(hidden(label("cancel-compile-text")));
    assert.ok(hidden(document.getElementById("compiling-spinner")));
    assert.equal(document.body.dataset.compiling, "false");

    // The state's word on compiling counts when it came last.
    core.push("state", { ...READY, compiling: true });
    header().click();
    await settle();
    assert.deepEqual(actions(core).map((a) => a.type), ["RequestCompileCancelAction", "RequestCompileCancelAction"]);
});

test("a button that cannot be cancelled says so; an absent attribute means cancellable", async () => {
    const core = startCore();
    const fixed = document.createElement("button");
    fixed.setAttribute("data-is-cancellable", "false");
    document.body.append(fixed);
    createCompileButton(fixed, { timers: clock });
    const plain = document.createElement("button");
    document.body.append(plain);
    createCompileButton(plain, { timers: clock });
    assert.equal(plain.getAttribute("data-is-cancellable"), "true");

    Log.setMode("progress", true);
    core.push("state", READY);
    core.push("compile", { type: "CompileEggStartedAction" });
    fixed.click();
    await settle();
    assert.deepEqual(actions(core), []);
    assert.ok(logged.lines.some((l) => l.text === "Compile cannot be cancelled now"));
    plain.click();
    await settle();
    assert.deepEqual(actions(core), [{ type: "RequestCompileCancelAction" }]);
});

test("the header button asks for verification; the dialog's button asks where to save and requests the compile", async () => {
    let saved = "/home/bob/Eggs/spotted.agents";
    const core = startCore({ "host.dialog.save": () => saved });
    createCompileButton(header(), { timers: clock });
    const dialog = installVerificationDialog(document, { compileButtonOptions: { timers: clock, now: () => 1234 } });
    core.push("state", READY);
    clock.advance(0);
    header().click();
    await settle();
    assert.deepEqual(actions(core), [{ type: "RequestCompileWithVerificationAction" }]);

    dialog.show([]);
    clock.advance(0);
    assert.equal(dialogButton().disabled, false);
    dialogButton().click();
    dialog.close(); // what the footer form does in a browser
    await settle();
    assert.deepEqual(argsOf(core, "host.dialog.save"), [{
        title: "Output Agent File",
        defaultPath: "/home/bob/Breeds/Spotted/Spotted Norn.agents",
        filters: [{ name: "agent", extensions: ["agents", "agent"] }],
    }]);
    assert.deepEqual(argsOf(core, "app.settings.set"), [{ key: "last_agents_directory", value: "/home/bob/Eggs" }]);
    assert.deepEqual(actions(core).slice(1), [
        { type: "RequestCompileAction", outputFile: "/home/bob/Eggs/spotted.agents", time: 1234 },
    ], "the dialog closed by the user's Compile reports no cancellation");
    assert.ok(logged.lines.some((l) => l.text === "Requested compile"));

    // The file chosen is proposed next time, whatever the state says; a cancelled chooser aborts.
    core.push("state", { ...READY, name: "Other" });
    saved = null;
    dialogButton().click();
    await settle();
    assert.equal(argsOf(core, "host.dialog.save")[1].defaultPath, "/home/bob/Eggs/spotted.agents");
    assert.ok(logged.lines.some((l) => l.text === "Compile aborted"));
    assert.equal(actions(core).filter((a) => a.type === "RequestCompileAction").length, 1);
});

test("files outside the project are listed as text and attached only when the box is ticked", async () => {
    const core = startCore({ "host.dialog.save": () => "/home/bob/Eggs/spotted.agents" });
    const dialog = installVerificationDialog(document, { compileButtonOptions: { timers: clock, now: () => 7 } });
    core.push("state", READY);
    const outside = ["/home/bob/Breeds/Spotted/e04a.c16", "/home/bob/Breeds/Spotted/<b>x</b>.att"];
    core.push("verification.show", { stats: [], outside });
    clock.advance(0);
    const section = document.querySelector(".compilation-report-outside");
    assert.equal(section.hidden, false);
    assert.deepEqual([...section.querySelectorAll("li")].map((li) => li.textContent), outside);
    assert.equal(section.querySelector("b"), null, "a file name is text, never markup");
    const box = document.getElementById("allow-outside-files");
    assert.equal(box.checked, false);

    const requests = () => actions(core).filter((a) => a.type === "RequestCompileAction");
    dialogButton().click();
    await settle();
    assert.deepEqual(requests(), [{ type: "RequestCompileAction", outputFile: "/home/bob/Eggs/spotted.agents", time: 7 }]);

    box.checked = true;
    dialogButton().click();
    await settle();
    assert.deepEqual(requests()[1], {
        type: "RequestCompileAction", outputFile: "/home/bob/Eggs/spotted.agents", time: 7, allowOutside: true,
    });

    // Each opening asks again; without such files the list is hidden and nothing is allowed.
    core.push("verification.show", { stats: [], outside });
    assert.equal(box.checked, false);
    core.push("verification.show", { stats: [] });
    assert.equal(section.hidden, true);
    box.checked = true;
    dialogButton().click();
    await settle();
    assert.equal(requests()[2].allowOutside, undefined);
    dialog.close();
});

test("\"Compile into slot\" starts at the sprites' own slot; another letter of the genus goes with the request", async () => {
    const core = startCore({ "host.dialog.save": () => "/home/bob/Eggs/spotted.agents" });
    const dialog = installVerificationDialog(document, { compileButtonOptions: { timers: clock, now: () => 7 } });
    core.push("state", { ...READY, breedSlot: { genus: 2, breed: "c" } });
    core.push("verification.show", { stats: [], generation: 1 });
    clock.advance(0);
    const select = document.getElementById("compile-into-slot-select");
    assert.equal(document.querySelector('label[for="compile-into-slot-select"]').textContent, "Compile into slot");
    assert.ok(document.querySelector(".compilation-report-footer").contains(select));
    const options = [...select.options];
    assert.deepEqual(options.map((o) => o.value), [..."abcdefghijklmnopqrstuvwxyz"]);
    assert.deepEqual([options[0].textContent, options[2].textContent, options[25].textContent],
        ["Ettin A", "Ettin C (own slot)", "Ettin Z"]);
    assert.equal(select.value, "c");
    assert.equal(select.disabled, false);

    const requests = () => actions(core).filter((a) => a.type === "RequestCompileAction");
    dialogButton().click();
    await settle();
    assert.deepEqual(requests(), [{ type: "RequestCompileAction", outputFile: "/home/bob/Eggs/spotted.agents", time: 7 }]);

    select.value = "q";
    dialogButton().click();
    await settle();
    assert.deepEqual(requests()[1], {
        type: "RequestCompileAction", outputFile: "/home/bob/Eggs/spotted.agents", time: 7, asSlot: { genus: 2, breed: "q" },
    });

    // Each opening starts again at the own slot, of the state's slot of that moment.
    core.push("state", { ...READY, breedSlot: { genus: 0, breed: "z" } });
    core.push("verification.show", { stats: [], generation: 2 });
    assert.equal(select.value, "z");
    assert.equal(select.options[0].textContent, "Norn A");
    dialogButton().click();
    await settle();
    assert.equal(requests()[2].asSlot, undefined);

    // Without a slot there is nothing to choose.
    core.push("state", { ...READY, breedSlot: null });
    core.push("verification.show", { stats: [], generation: 3 });
    assert.equal(select.disabled, true);
    assert.equal(select.options.length, 0);
    dialog.close();
});

test("with no project folder and no saved agents directory the chooser has no default path", async () => {
    const core = startCore();
    const button = document.createElement("button");
    button.setAttribute("data-needs-confirm", "false");
    document.body.append(button);
    createCompileButton(button, { timers: clock });
    core.push("state", { name: "Egg", missing: [], projectFolder: null });
    clock.advance(0);
    button.click();
    await settle();
    assert.deepEqual(argsOf(core, "app.settings.get"), [{ key: "last_agents_directory" }]);
    assert.deepEqual(argsOf(core, "host.dialog.save"), [{ title: "Output Agent File", filters: [{ name: "agent", extensions: ["agents", "agent"] }] }]);
});

test("with no project folder the saved agents directory is proposed as a folder, never joined with the name", async () => {
    const core = startCore({ "app.settings.get": ({ key }) => (key === "last_agents_directory" ? "/home/bob/Eggs" : null) });
    const button = document.createElement("button");
    button.setAttribute("data-needs-confirm", "false");
    document.body.append(button);
    createCompileButton(button, { timers: clock });
    core.push("state", { name: "Ettin 1/2 Test", missing: [], projectFolder: null, defaultOutputFile: null });
    clock.advance(0);
    button.click();
    await settle();
    assert.equal(argsOf(core, "host.dialog.save")[0].defaultPath, "/home/bob/Eggs/");
});

test("a refused save chooser ends the request silently", async () => {
    const core = startCore({ "host.dialog.save": () => { throw new Error("no chooser"); } });
    const button = document.createElement("button");
    button.setAttribute("data-needs-confirm", "false");
    document.body.append(button);
    createCompileButton(button, { timers: clock });
    core.push("state", READY);
    clock.advance(0);
    button.click();
    await settle();
    assert.deepEqual(actions(core), []);
    assert.ok(!logged.lines.some((l) => l.channel === "error" || l.text === "Compile aborted"));
});

test("the default output path is the core's proposal until the user chooses a file in this project", () => {
    // [current, state, folder the current file was chosen in, expected]
    const cases = [
        [undefined, { projectFolder: "/home/bob/Breeds", name: "Ettin 1/2 Test", defaultOutputFile: "/home/bob/Breeds/Ettin 1_2 Test.agents" },
            undefined, ":/home/bob/Breeds/Ettin 1_2 Test.agents"],
        // Without the core's proposal the name is never made into a path here: the folder alone.
        [undefined, { projectFolder: "/home/bob/Breeds", name: "Ettin 1/2 Test" }, undefined, ":/home/bob/Breeds/"],
        [undefined, { projectFolder: "C:\\Breeds", name: "Egg", defaultOutputFile: null }, undefined, ":C:\\Breeds\\"],
        [undefined, { projectFolder: "Breeds", name: "Egg" }, undefined, ":Breeds/"],
        [undefined, { projectFolder: "/p", name: null, defaultOutputFile: "" }, undefined, ":/p/"],
        [":/old/Old.agents", { projectFolder: "/new", defaultOutputFile: "/new/New.agents" }, undefined, ":/new/New.agents"],
        [":/old/Old.agents", { projectFolder: null, defaultOutputFile: null }, undefined, ":/old/Old.agents"],
        [undefined, { name: "New" }, undefined, undefined],
        // A chosen file stays while the project folder does, and goes with it.
        ["/chosen/egg.agents", { projectFolder: "/p", defaultOutputFile: "/p/New.agents" }, "/p", "/chosen/egg.agents"],
        ["/chosen/egg.agents", { projectFolder: "/q", defaultOutputFile: "/q/New.agents" }, "/p", ":/q/New.agents"],
        ["/chosen/egg.agents", { projectFolder: null, defaultOutputFile: null }, "/p", undefined],
    ];
    for (const [current, state, chosenIn, expected] of cases) {
        assert.equal(defaultPathFor(current, state, chosenIn), expected, `${current} ${JSON.stringify(state)} ${chosenIn}`);
    }
});

test("after switching projects the chooser proposes the current project's file, not the one chosen before", async () => {
    const core = startCore({ "host.dialog.save": () => "/home/bob/Eggs/spotted.agents" });
    const dialog = installVerificationDialog(document, { compileButtonOptions: { timers: clock } });
    dialog.show([]);
    core.push("state", READY);
    clock.advance(0);
    dialogButton().click();
    await settle();
    dialogButton().click();
    await settle();
    core.push("state", { ...READY, projectFolder: "/home/bob/Breeds/Ettin", name: "Ettin 1/2 Test", defaultOutputFile: "/home/bob/Breeds/Ettin/Ettin 1_2 Test.agents" });
    clock.advance(0);
    dialogButton().click();
    await settle();
    assert.deepEqual(argsOf(core, "host.dialog.save").map((a) => a.defaultPath), [
        "/home/bob/Breeds/Spotted/Spotted Norn.agents",
        "/home/bob/Eggs/spotted.agents",
        "/home/bob/Breeds/Ettin/Ettin 1_2 Test.agents",
    ]);
    dialog.close();
});

test("the missing inputs in a breed author's words; what follows from another is left out", () => {
    const slot = { genus: 0, breed: "z" };
    // [missing, breed slot, reasons]
    const cases = [
        [[], slot, []],
        [["female glyph"], slot, ["No female head sprite (a4?z.c16) for this slot: pick a female glyph"]],
        [["male glyph"], { genus: 3, breed: "b" }, ["No male head sprite (a3?b.c16) for this slot: pick a male glyph"]],
        [["female glyph", "female glyph filename"], null, ["No female glyph: pick a female glyph"]],
        [["project root", "file system access", "sprite files"], null, ["No project folder: choose the breed's project folder"]],
        [["sprite files"], slot, ["No C16 body sprites in the project folder"]],
        [["breed slot", "name"], null, ["No breed slot chosen", "No egg name: type the name shown in the game"]],
        [["base genome", "genome output filename", "original genome file file"], slot, ["No base genome chosen"]],
        [["genome output filename"], slot, ["No output genome name: type a name for the genome file"]],
        [["male glyph filename"], slot, ["No male glyph name: type a name for the male glyph file"]],
        [["file system access"], slot, ["The project folder cannot be read: choose it again"]],
        [["a new word", 7], slot, ["Missing: a new word"]],
        [undefined, slot, []],
    ];
    for (const [missing, breedSlot, reasons] of cases) {
        assert.deepEqual(missingReasons(missing, breedSlot), reasons, JSON.stringify(missing));
    }
    assert.equal(shortReason(["a"]), "a");
    assert.equal(shortReason(["a", "b", "c"]), "a (+2 more)");
});

test("a disabled Compile Egg says why, as its tooltip and beside it; not while compiling or when ready", () => {
    const core = startCore();
    const note = document.getElementById("compile-missing");
    createCompileButton(header(), { timers: clock, note });
    assert.equal(header().getAttribute("aria-describedby"), "compile-missing");
    assert.ok(hidden(note), "nothing is said before the first state");

    core.push("state", { ...READY, breedSlot: { genus: 0, breed: "z" }, missing: ["name", "female glyph", "female glyph filename"] });
    clock.advance(0);
    assert.equal(header().title, "No egg name: type the name shown in the game\n"
        + "No female head sprite (a4?z.c16) for this slot: pick a female glyph");
    assert.ok(shown(note));
    assert.equal(note.textContent, "No egg name: type the name shown in the game (+1 more)");
    assert.equal(note.title, header().title, "the note's tooltip holds every reason too");

    core.push("compile", { type: "CompileEggStartedAction", outputFile: "/tmp/a.agents" });
    assert.ok(hidden(note));
    assert.equal(header().hasAttribute("title"), false);
    core.push("state", { ...READY, compiling: true, missing: ["name"] });
    clock.advance(0);
    assert.ok(hidden(note), "a state during the compile says nothing either");
    core.push("compile", { type: "CompileEggFailedAction", message: "x" });
    core.push("state", { ...READY, missing: ["name"] });
    clock.advance(0);
    assert.equal(note.textContent, "No egg name: type the name shown in the game", "the reasons come back after the compile");

    core.push("state", READY);
    clock.advance(0);
    assert.ok(hidden(note));
    assert.equal(note.textContent, "");
    assert.deepEqual([header().hasAttribute("title"), note.hasAttribute("title")], [false, false]);
});
