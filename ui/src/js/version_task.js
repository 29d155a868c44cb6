// The version task: the window title and the debug log button name the host's version.

import { host } from "./host.js";
import { Log } from "./log.js";

export const OVICRAFT_VERSION = "0.2.1";
const VERSION_PLACEHOLDER = "{{ _version_ }}";

export async function runVersionTask({ document = globalThis.document, services = host, log = Log } = {}) {
    const version = await services.app.version();
    if (typeof version !== "string") throw new Error("The host answered host.app.version without a version");
    if (version.toLowerCase() !== OVICRAFT_VERSION.toLowerCase()) {
        log.i(`The host's version ${version} differs from the interface's version ${OVICRAFT_VERSION}`);
    }
    await services.window.setTitle(`Ovicraft - v${version}`);

    const button = document.getElementById("show-log-button");
    if (!button) {
        log.e("Failed to find show log button");
        return;
    }
    const label = button.getAttribute("aria-label") ?? "";
    button.setAttribute(
        "aria-label",
        label.trim() === "" ? `v${version} - Debug Log` : label.replaceAll(VERSION_PLACEHOLDER, version),
    );
}
