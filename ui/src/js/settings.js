// The folders the user last used in each file dialog. The settings file itself is kept by the
// core; the page asks for one member at a time. A failure never stops the dialog that asked:
// a getter then answers nothing and a setter answers false.

import { call } from "./bridge.js";
import { Log } from "./log.js";

async function get(key) {
    try {
        const value = await call("app.settings.get", { key });
        return typeof value === "string" ? value : undefined;
    } catch (failure) {
        Log.e(`Failed to read config; ${failure?.message ?? failure}`);
        return undefined;
    }
}

async function set(key, value) {
    try {
        return (await call("app.settings.set", { key, value })) === true;
    } catch (failure) {
        Log.e(`Failed to save config; ${failure?.message ?? failure}`);
        return false;
    }
}

export const DedurConfig = Object.freeze({
    getLastProjectRoot: () => get("last_project_root"),
    setLastProjectRoot: (value) => set("last_project_root", value),
    getLastGeneticsDirectory: () => get("last_genetics_directory"),
    setLastGeneticsDirectory: (value) => set("last_genetics_directory", value),
    getLastAgentsDirectory: () => get("last_agents_directory"),
    setLastAgentsDirectory: (value) => set("last_agents_directory", value),
    getLastGlyphDirectory: () => get("last_glyph_directory"),
    setLastGlyphDirectory: (value) => set("last_glyph_directory", value),
});

/** The folder of a chosen file, or the path itself when it has no folder part. */
export function folderOf(path) {
    const cut = Math.max(path.lastIndexOf("/"), path.lastIndexOf("\\"));
    if (cut < 0) return path;
    return cut === 0 ? path.slice(0, 1) : path.slice(0, cut);
}
