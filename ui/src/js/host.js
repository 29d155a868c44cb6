// The host's services for the page, each one call over the bridge, and the dialog helpers that
// every control uses.

import { call } from "./bridge.js";
import { CancelledError } from "./cancellation.js";

// Only the named options travel; an option left undefined is not sent at all.
function pick(options, names) {
    const picked = {};
    for (const name of names) {
        if (options?.[name] !== undefined) picked[name] = options[name];
    }
    return picked;
}

function base64ToBytes(text) {
    const binary = atob(text);
    const bytes = new Uint8Array(binary.length);
    for (let i = 0; i < binary.length; ++i) bytes[i] = binary.charCodeAt(i);
    return bytes;
}

function bytesToBase64(bytes) {
    let binary = "";
    const chunk = 0x8000;
    for (let i = 0; i < bytes.length; i += chunk) {
        binary += String.fromCharCode(...bytes.subarray(i, i + chunk));
    }
    return btoa(binary);
}

const OPEN_OPTIONS = ["title", "defaultPath", "directory", "multiple", "recursive", "filters"];
const SAVE_OPTIONS = ["title", "defaultPath", "filters"];
const MESSAGE_OPTIONS = ["title", "type"];

export const host = Object.freeze({
    app: Object.freeze({
        version: () => call("host.app.version", {}),
    }),
    window: Object.freeze({
        setTitle: (title) => call("host.window.setTitle", { title }),
    }),
    dialog: Object.freeze({
        open: (options = {}) => call("host.dialog.open", pick(options, OPEN_OPTIONS)),
        save: (options = {}) => call("host.dialog.save", pick(options, SAVE_OPTIONS)),
        message: (text, options = {}) => call("host.dialog.message", { text, ...pick(options, MESSAGE_OPTIONS) }),
    }),
    process: Object.freeze({
        exit: (code) => call("host.process.exit", { code }),
    }),
    os: Object.freeze({
        platform: () => call("host.os.platform", {}),
    }),
    path: Object.freeze({
        appConfigDirectory: () => call("host.path.appConfigDirectory", {}),
        resolveResource: (path) => call("host.path.resolveResource", { path }),
    }),
    fs: Object.freeze({
        readBytes: async (path) => base64ToBytes(await call("host.fs.readBytes", { path })),
        writeBytes: (path, bytes) => call("host.fs.writeBytes", { path, data: bytesToBase64(bytes) }),
        readText: (name) => call("host.fs.readText", { name }),
        writeText: (name, text) => call("host.fs.writeText", { name, text }),
        exists: (path, { relativeToConfig = false } = {}) => call("host.fs.exists", { path, relativeToConfig }),
        createDirectory: (path, { recursive = false } = {}) => call("host.fs.createDirectory", { path, recursive }),
        listDirectory: (path) => call("host.fs.listDirectory", { path }),
    }),
    invoke: (command, args = {}) => call("host.invoke", { command, args }),
});

/** A chooser's result as one path: a path as it is, the first of a list, otherwise none. */
export function fileOf(result) {
    if (typeof result === "string") return result;
    if (Array.isArray(result)) return typeof result[0] === "string" ? result[0] : undefined;
    return undefined;
}

/** Waits for the open chooser; none when the user cancels. */
export async function openSingle(options) {
    const result = await host.dialog.open(options);
    return result == null ? undefined : fileOf(result);
}

/** Waits for the save chooser; none when the user cancels. A refused chooser cancels the task. */
export async function save(options) {
    let result;
    try {
        result = await host.dialog.save(options);
    } catch {
        throw new CancelledError("the save chooser was refused");
    }
    return typeof result === "string" ? result : undefined;
}

/** Shows a message box and waits until it is dismissed; a refusal reaches the caller. */
export async function showMessageAndWait(text, options = {}) {
    await host.dialog.message(text, options);
}

/** Shows a message box without waiting for it; its failures are ignored. */
export function message(text, options = {}) {
    host.dialog.message(text, options).catch(() => {});
}
