// The debug log panels: full-window overlays that keep every message of the run.

const ALL = "*";

// Shared by every panel of the page.
const panels = { logFunctions: [], current: undefined, keyListenerInstalled: false, initialized: false };

// A namespace comes from the logged text; white space cannot stand in a class name.
const namespaceClass = (namespace) => `log-namespace-${namespace.trim().replace(/\s+/g, "-")}`;

export class LoggerPanel {
    constructor(element, namespaces = [ALL], extraClasses = []) {
        this.element = element;
        this.namespaces = namespaces.map((name) => String(name).toLowerCase());
        this.extraClasses = [...extraClasses];
    }

    get showing() {
        return !this.element.classList.contains("hidden") || this.element.dataset.showing === "true";
    }

    accepts(namespace) {
        if (this.namespaces.includes(ALL)) return true;
        return namespace != null && this.namespaces.includes(String(namespace).toLowerCase());
    }

    log(namespace, type, text) {
        if (!this.accepts(namespace)) return;
        const entry = this.element.ownerDocument.createElement("p");
        entry.classList.add("log-item", `log-${String(type).toLowerCase()}`, ...this.extraClasses);
        if (namespace != null && namespace.trim() !== "") entry.classList.add(namespaceClass(namespace));
        entry.textContent = text;
        this.element.appendChild(entry);
    }
}

export function showPanel(panel) {
    if (panels.current && panels.current !== panel) {
        panels.current.element.dataset.showing = "false";
        panels.current.element.classList.add("hidden");
    }
    panel.element.dataset.showing = "true";
    panel.element.classList.remove("hidden");
    panels.current = panel;
}

export function hidePanel(panel) {
    if (panels.current === panel) panels.current = undefined;
    panel.element.dataset.showing = "false";
    panel.element.classList.add("hidden");
}

/** Hands one entry to every panel. */
export function logToLoggerPanels(namespace, type, message) {
    for (const log of panels.logFunctions) log(namespace, type, message);
}

/** Builds the page's debug panel and its controls; runs once. */
export function initLoggerPanels(document = globalThis.document, win = globalThis.window) {
    if (panels.initialized) return;
    panels.initialized = true;

    const element = document.getElementById("debug-logger-panel");
    if (!element) return;
    const debugPanel = new LoggerPanel(element, [ALL]);
    if (debugPanel.showing) showPanel(debugPanel);
    else hidePanel(debugPanel);
    panels.logFunctions.push((namespace, type, message) => debugPanel.log(namespace, type, message));
    element.querySelector(".close-log-button")?.addEventListener("click", () => hidePanel(debugPanel));

    debugPanel.log(undefined, "info", "initializing logger panel");

    document.getElementById("show-log-button")?.addEventListener("click", () => showPanel(debugPanel));

    if (!panels.keyListenerInstalled) {
        panels.keyListenerInstalled = true;
        win.addEventListener(
            "keyup",
            (event) => {
                if (event.metaKey && String(event.key).toLowerCase() === "d") showPanel(debugPanel);
                else if (event.key === "Escape" && panels.current) {
                    // The panel covers the whole window, dialogs too: this Escape is the panel's
                    // alone, and the dialog under it stays open.
                    hidePanel(panels.current);
                    event.stopPropagation();
                }
            },
            { capture: true },
        );
    }
}

/** Forgets every panel (each test builds a fresh page). */
export function resetLoggerPanels() {
    panels.logFunctions = [];
    panels.current = undefined;
    panels.keyListenerInstalled = false;
    panels.initialized = false;
}
