// What the page does when its script starts.

import { bridge } from "./bridge.js";
import { LOG_DEBUG, LOG_PROGRESS, LOG_STATUS, LOG_VERBOSE, Log, LoggerColor } from "./log.js";
import { initLoggerPanels } from "./logger_panels.js";
import { createPageOnce } from "./page.js";
import { connectStoreMirror } from "./store_mirror.js";
import { runVersionTask } from "./version_task.js";

const failureText = (failure) => failure?.message ?? String(failure);

/**
 * A line the core logged ({type, text, color}) goes to the sink installed now: the console sink
 * until the page has installed its own.
 */
export function routeCoreLog(entry, log = Log) {
    if (entry === null || typeof entry !== "object" || typeof entry.text !== "string") return;
    const color = typeof entry.color === "string" && LoggerColor[entry.color] ? entry.color : undefined;
    const sink = log.logger;
    switch (entry.type) {
        case "log": sink.log(false, entry.text, color); break;
        case "info": sink.info(false, entry.text, color); break;
        case "warning": sink.warning(entry.text, color); break;
        case "error": sink.error(entry.text, color); break;
        default: break;
    }
}

/** Runs the page's start; answers the connection and version task for whoever wants to wait. */
export function runEntrySequence({ document = globalThis.document, win = globalThis.window, pageOptions = {} } = {}) {
    for (const mode of [LOG_VERBOSE, LOG_DEBUG, LOG_PROGRESS, LOG_STATUS]) Log.setMode(mode, true);
    initLoggerPanels(document, win);

    const wire = bridge();
    wire.onEvent("log", (entry) => routeCoreLog(entry));
    connectStoreMirror();
    const connected = wire.connect();
    connected.catch((failure) => Log.e(`Failed to connect to the Ovicraft core: ${failureText(failure)}`));

    const versionTask = runVersionTask({ document }).catch((failure) => {
        Log.e(`Failed to show the application's version: ${failureText(failure)}`);
    });

    const page = createPageOnce({ document, ...pageOptions });
    document.body.dataset.loadingMain = "false";
    return { page, connected, versionTask };
}
