import { test, beforeEach } from "node:test";
import assert from "node:assert/strict";
import { Bridge, NOT_IN_APP, bridge } from "../src/js/bridge.js";
import { CancelledError } from "../src/js/cancellation.js";
import { fileOf, host, message, openSingle, save, showMessageAndWait } from "../src/js/host.js";
import { installFakeCore, loadPage, resetPageModules, settle } from "./support.js";

let window;

beforeEach(() => {
    resetPageModules();
    window = loadPage().window;
});

async function connected(answers) {
    const core = installFakeCore(window, answers);
    await bridge().connect();
    return core;
}

test("fileOf", () => {
    const cases = [["/a", "/a"], [["/a", "/b"], "/a"], [[], undefined], [null, undefined], [{ path: "/a" }, undefined], [[3], undefined]];
    for (const [result, expected] of cases) assert.equal(fileOf(result), expected, JSON.stringify(result));
});

test("the dialog helpers", async () => {
    const answers = [null, ["/p/one", "/p/two"], "/p/single"];
    const core = await connected({
        "host.dialog.open": () => answers.shift(),
        "host.dialog.save": (args) => {
            if (args.title === "refused") throw new Error("refused by the host");
            return args.title === "cancel" ? null : "/out/egg.agents";
        },
        "host.dialog.message": (args) => {
            if (args.text === "fails") throw new Error("no display");
            return null;
        },
    });
    assert.equal(await openSingle({ title: "t", directory: true, multiple: false, recursive: true, defaultPath: null, extra: 1 }), undefined);
    assert.equal(await openSingle({}), "/p/one");
    assert.equal(await openSingle({}), "/p/single");
    assert.deepEqual(core.calls.find((c) => c.command === "host.dialog.open").args,
        { title: "t", directory: true, multiple: false, recursive: true, defaultPath: null });

    assert.equal(await save({ title: "save" }), "/out/egg.agents");
    assert.equal(await save({ title: "cancel" }), undefined);
    await assert.rejects(save({ title: "refused" }), CancelledError);

    await showMessageAndWait("hello", { title: "T", type: "error" });
    await assert.rejects(showMessageAndWait("fails"), { message: "no display" });
    assert.equal(message("fails"), undefined);
    await settle();
});

test("calls reject with the core's text; nothing is sent before the hello", async () => {
    const early = bridge().call("host.app.version");
    await assert.rejects(early, { message: "host.app.version: the bridge is not connected" });
    await connected();
    await assert.rejects(bridge().call("no.such"), { message: "command no.such not found" });
    assert.equal(await host.app.version(), "0.2.2");
});

test("calls made during the hello wait for it", async () => {
    const core = installFakeCore(window);
    const b = bridge();
    const hello = b.connect();
    const version = host.app.version();
    assert.equal(await version, "0.2.2");
    assert.equal(await hello, "session-1");
    assert.deepEqual(core.commands(), ["bridge.hello", "host.app.version"]);
});

test("outside the app, or with a hello without session, calls fail clearly", async () => {
    await assert.rejects(new Bridge(window).connect(), { message: NOT_IN_APP });
    window.webkit = { messageHandlers: { ovicraft: { postMessage: async () => ({}) } } };
    const b = new Bridge(window);
    await assert.rejects(b.connect(), /without a session/);
    await assert.rejects(b.call("host.app.version"), /without a session/);
});

test("file bytes travel as Base64", async () => {
    const bytes = Uint8Array.from({ length: 70000 }, (_, i) => (i * 7) & 0xff);
    let written;
    await connected({
        "host.fs.readBytes": () => Buffer.from([0, 255, 1]).toString("base64"),
        "host.fs.writeBytes": (args) => { written = args; return null; },
    });
    assert.deepEqual([...(await host.fs.readBytes("/p/a.c16"))], [0, 255, 1]);
    await host.fs.writeBytes("/p/out.agents", bytes);
    assert.equal(written.path, "/p/out.agents");
    assert.ok(Buffer.from(written.data, "base64").equals(Buffer.from(bytes)));
});

test("events: malformed ones are ignored, a failing handler does not stop the others", async () => {
    const b = bridge();
    const seen = [];
    b.onEvent("state", () => { throw new Error("boom"); });
    const off = b.onEvent("state", (data) => seen.push(data));
    const errors = [];
    window.console.error = (text) => errors.push(text);
    for (const event of [null, "state", { data: 1 }, { event: 3 }]) window.__ovicraftBridge.receive(event);
    window.__ovicraftBridge.receive({ event: "state", data: { n: 1 } });
    off();
    window.__ovicraftBridge.receive({ event: "state", data: { n: 2 } });
    assert.deepEqual(seen, [{ n: 1 }]);
    assert.equal(errors.length, 2);
});
