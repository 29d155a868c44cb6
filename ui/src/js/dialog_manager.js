// The page's open dialogs, in the order they were opened, and the Escape key that closes the
// last of them.

export class DialogManager {
    #open = [];
    #dropOnClose = new WeakMap();

    /** Catches every key-up of the document before other handlers see it. */
    constructor(document) {
        document.addEventListener("keyup", (event) => this.#onKeyUp(event), { capture: true });
    }

    /** The open dialogs, oldest first: [{dialog, modal}]. */
    get dialogs() {
        return this.#open.map((entry) => ({ ...entry }));
    }

    open(dialog, modal) {
        const known = this.#drop(dialog);
        this.#open.push({ dialog, modal: Boolean(modal) });
        if (!known) dialog.addEventListener("close", this.#dropper(dialog));
        if (!dialog.open) dialog.show();
        dialog.hidden = false;
        dialog.setAttribute("aria-hidden", "false");
    }

    close(dialog) {
        dialog.close();
        this.#drop(dialog);
        dialog.hidden = true;
        dialog.setAttribute("aria-hidden", "true");
    }

    // One listener per dialog, so that opening it again does not add another.
    #dropper(dialog) {
        let drop = this.#dropOnClose.get(dialog);
        if (!drop) {
            drop = () => this.#drop(dialog);
            this.#dropOnClose.set(dialog, drop);
        }
        return drop;
    }

    #drop(dialog) {
        const index = this.#open.findIndex((entry) => entry.dialog === dialog);
        if (index < 0) return false;
        this.#open.splice(index, 1);
        return true;
    }

    #onKeyUp(event) {
        if (typeof event.key !== "string" || event.key.toLowerCase() !== "escape") return;
        const last = this.#open.pop();
        if (!last) return;
        if (!last.modal) {
            this.close(last.dialog);
            return;
        }
        // A modal dialog stays open and keeps its key.
        if (event.target?.closest?.("dialog")) event.stopPropagation();
    }
}
