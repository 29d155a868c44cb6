// A page document wired to a fake core through the real bridge and store mirror, with every
// log line recorded: the set-up of the controls' tests.

import { bridge } from "../src/js/bridge.js";
import { Log, LoggerBuilder } from "../src/js/log.js";
import { connectStoreMirror } from "../src/js/store_mirror.js";
import { installFakeCore, loadPage, resetPageModules, settle } from "./support.js";

/**
 * answers: as for installFakeCore. "host.dialog.open" may be a list of results, answered in
 * order (a function or an Error in it is called or thrown).
 */
export function connectedPage(answers = {}) {
    resetPageModules();
    const window = loadPage().window;
    const table = { "host.os.platform": "linux", "app.settings.get": null, "app.settings.set": true, "app.project.setRoot": null, ...answers };
    const choosers = table["host.dialog.open"];
    if (Array.isArray(choosers)) {
        const queue = [...choosers];
        table["host.dialog.open"] = (args) => {
            if (queue.length === 0) throw new Error("no chooser answer left");
            const next = queue.shift();
            if (next instanceof Error) throw next;
            return typeof next === "function" ? next(args) : next;
        };
    }
    const core = installFakeCore(window, table);
    const logs = [];
    const record = (level) => (...args) => logs.push({ level, text: typeof args[0] === "boolean" ? args[1] : args[0] });
    Log.setLogger(new LoggerBuilder().withLog(record("log")).info(record("info")).warning(record("warning")).error(record("error")).build());
    bridge().connect();
    connectStoreMirror();
    const argsOf = (command) => core.calls.filter((c) => c.command === command).map((c) => c.args);
    return {
        window,
        document: window.document,
        core,
        logs,
        argsOf,
        /** The actions sent to the core so far. */
        actions: () => argsOf("app.dispatch").map((args) => args.action),
        /** Pushes a state (with the fields a state always has) and lets the page react. */
        async pushState(fields = {}) {
            core.push("state", { projectFolder: null, breedSlot: null, availableSlots: [], defaultGenomeFile: null, genomeGenus: 0, ...fields });
            await settle();
        },
        texts: (level) => logs.filter((l) => level === undefined || l.level === level).map((l) => l.text),
    };
}
