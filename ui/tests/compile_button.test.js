import { test, beforeEach } from "node:test";
import assert from "node:assert/strict";
import { connect } from "../src/js/bridge.js";
import { createCompileButton, defaultPathFor } from "../src/js/compile_button.js";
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
const READY = { projectFolder: "/home/bob/Breeds/Spotted", name: " Spotted Norn ", missing: [], compiling: false };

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
        { type: "CompileEggCancelledAction" },
        { type: "RequestCompileAction", outputFile: "/home/bob/Eggs/spotted.agents", time: 1234 },
    ]);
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

test("the default output path follows the state's folder and name until the user chooses a file", () => {
    // [current, state, expected]
    const cases = [
        [undefined, { projectFolder: "/home/bob/Breeds", name: " Spotted Norn " }, ":/home/bob/Breeds/Spotted Norn.agents"],
        [undefined, { projectFolder: "C:\\Breeds", name: "Egg" }, ":C:\\Breeds\\Egg.agents"],
        [undefined, { projectFolder: "Breeds", name: "Egg" }, ":Breeds/Egg.agents"],
        [undefined, { projectFolder: "/p", name: null }, ":/p/"],
        [":/old/Old.agents", { projectFolder: "/new", name: "New" }, ":/new/New.agents"],
        ["/chosen/egg.agents", { projectFolder: "/new", name: "New" }, "/chosen/egg.agents"],
        [":/old/Old.agents", { projectFolder: null, name: "New" }, ":/old/Old.agents"],
        [undefined, { name: "New" }, undefined],
    ];
    for (const [current, state, expected] of cases) {
        assert.equal(defaultPathFor(current, state), expected, `${current} ${JSON.stringify(state)}`);
    }
});
