// jsdom 22 has no show() or close() on dialogs: these do what a browser's do for a non-modal
// dialog (close fires "close" once, when the dialog was open).

import { VirtualConsole } from "jsdom";

export function polyfillDialogs(win) {
    const proto = win.HTMLDialogElement.prototype;
    if (typeof proto.show !== "function") {
        proto.show = function show() {
            this.setAttribute("open", "");
        };
    }
    if (typeof proto.close !== "function") {
        proto.close = function close() {
            if (!this.hasAttribute("open")) return;
            this.removeAttribute("open");
            this.dispatchEvent(new win.Event("close"));
        };
    }
}

/**
 * jsdom reports form submission as not implemented; the dialog's footer form (method "dialog")
 * would close its dialog, which the tests do by hand where it matters.
 */
export function quietConsole() {
    const console = new VirtualConsole();
    console.on("jsdomError", (error) => {
        if (!String(error?.message).startsWith("Not implemented: HTMLFormElement.prototype.requestSubmit")) globalThis.console.error(error);
    });
    return console;
}
