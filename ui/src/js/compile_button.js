// A compile button: the header's "Compile Egg" (asks for verification first, cancels a running
// compile) and the verification dialog's "Compile" (goes straight to the output chooser).

import { isCancellation } from "./cancellation.js";
import { missingReasons, shortReason } from "./compile_missing.js";
import { host, save } from "./host.js";
import { LOG_PROGRESS, Log } from "./log.js";
import { DedurConfig, folderOf } from "./settings.js";
import { compilerListeners, dispatch as dispatchToStore, isCompiling, subscribe } from "./store_mirror.js";

const AGENT_FILTERS = Object.freeze([{ name: "agent", extensions: ["agents", "agent"] }]);

// A default path that begins with ":" was derived from the state or the settings; one without
// it is the file the user last chose.
const AUTO_MARK = ":";

const separatorOf = (folder) => (folder.includes("/") ? "/" : folder.includes("\\") ? "\\" : "/");

/**
 * The default path after a state: a derived one is the core's proposal for the state's folder
 * and name (the folder alone when the core has none). A file the user chose is kept while the
 * project folder is the one it was chosen in (`chosenIn`).
 */
export function defaultPathFor(current, state, chosenIn) {
    const folder = state?.projectFolder;
    const chosen = current !== undefined && !current.startsWith(AUTO_MARK);
    if (chosen && folder === chosenIn) return current;
    if (typeof folder !== "string") return chosen ? undefined : current;
    const proposal = state.defaultOutputFile;
    return AUTO_MARK + (typeof proposal === "string" && proposal !== "" ? proposal : folder + separatorOf(folder));
}

/** Shown: hidden state, class "hidden" and aria-hidden all cleared; hidden: all set. */
export function setShown(element, shown) {
    element.hidden = !shown;
    element.classList.toggle("hidden", !shown);
    element.setAttribute("aria-hidden", shown ? "false" : "true");
}

export class CompileButton {
    #button;
    #document;
    #timers;
    #now;
    #needsConfirm;
    #cancellable;
    #dispatch;
    #state;
    #allowOutside;
    #asSlot;
    #note;
    #chosenIn;
    defaultPath = undefined;

    // `allowOutside`, when given, answers whether the user agreed to attach the files that
    // lead outside the project folder; the compile request carries the answer. `asSlot`, when
    // given, answers the slot to compile into when it is not the sprites' own. `note`, when
    // given, is the element beside the button that says why it is disabled.
    constructor(button, { timers = globalThis, now = Date.now, allowOutside, asSlot, note } = {}) {
        this.#button = button;
        this.#allowOutside = allowOutside;
        this.#asSlot = asSlot;
        this.#note = note ?? undefined;
        this.#document = button.ownerDocument;
        this.#timers = timers;
        this.#now = now;
        this.#needsConfirm = button.getAttribute("data-needs-confirm") === "true";
        if (!button.hasAttribute("data-is-cancellable")) button.setAttribute("data-is-cancellable", "true");
        this.#cancellable = button.getAttribute("data-is-cancellable") === "true";

        button.addEventListener("click", () => this.press());
        compilerListeners().addListener((action) => this.#onCompileEvent(action));
        subscribe((state, dispatch) => this.#onState(state, dispatch));
    }

    get button() { return this.#button; }

    #onState(state, dispatch) {
        this.#dispatch ??= dispatch;
        this.#state = state;
        this.defaultPath = defaultPathFor(this.defaultPath, state, this.#chosenIn);
        this.#timers.setTimeout(() => {
            this.#button.disabled = !(Array.isArray(state?.missing) && state.missing.length === 0);
            this.#showReasons();
        }, 0);
    }

    // Said only while the button is disabled and no compile runs.
    #showReasons() {
        const reasons = this.#button.disabled && !isCompiling()
            ? missingReasons(this.#state?.missing, this.#state?.breedSlot)
            : [];
        const shown = this.#note ? [this.#button, this.#note] : [this.#button];
        for (const element of shown) {
            if (reasons.length > 0) element.title = reasons.join("\n");
            else element.removeAttribute("title");
        }
        if (!this.#note) return;
        this.#note.textContent = shortReason(reasons);
        setShown(this.#note, reasons.length > 0);
    }

    #send(action) {
        (this.#dispatch ?? dispatchToStore)(action);
    }

    /** What a press does; a disabled button receives no presses. */
    press() {
        if (isCompiling()) {
            if (this.#cancellable) this.#send({ type: "RequestCompileCancelAction" });
            else Log.iIf(LOG_PROGRESS, "Compile cannot be cancelled now");
            return undefined;
        }
        if (this.#button.disabled) return undefined;
        if (this.#needsConfirm) {
            this.#send({ type: "RequestCompileWithVerificationAction" });
            return undefined;
        }
        return this.requestCompile().catch((failure) => {
            if (!isCancellation(failure)) Log.e(`Failed to request the compile: ${failure?.message ?? failure}`);
        });
    }

    async requestCompile() {
        Log.i("Requested compile");
        // The slot chosen as the user pressed, whatever happens to the dialog meanwhile.
        const asSlot = this.#asSlot?.();
        const platform = await host.os.platform();
        const defaultPath = this.defaultPath ?? (await this.#fallbackPath(platform));
        // DECISION: the ":" marker of a derived path is the page's own; the chooser is handed
        // the path without it, so it opens in the folder and proposes the file name.
        const chooserPath = defaultPath?.startsWith(AUTO_MARK) ? defaultPath.slice(AUTO_MARK.length) : defaultPath;
        const file = await save({ title: "Output Agent File", defaultPath: chooserPath, filters: AGENT_FILTERS });
        if (file === undefined) {
            Log.i("Compile aborted");
            return;
        }
        const folder = folderOf(file);
        await DedurConfig.setLastAgentsDirectory(folder);
        this.defaultPath = platform === "darwin" ? folder : file;
        this.#chosenIn = this.#state?.projectFolder;
        const request = { type: "RequestCompileAction", outputFile: file, time: this.#now() };
        if (this.#allowOutside?.() === true) request.allowOutside = true;
        if (asSlot) request.asSlot = asSlot;
        this.#send(request);
    }

    // Only a folder: the core's safe file name comes with a project folder, and then the
    // derived default is used instead.
    async #fallbackPath(platform) {
        const base = (await DedurConfig.getLastAgentsDirectory()) ?? this.#state?.projectFolder ?? undefined;
        if (typeof base !== "string") return undefined;
        return AUTO_MARK + base + (platform === "darwin" || base.endsWith(separatorOf(base)) ? "" : separatorOf(base));
    }

    #onCompileEvent(action) {
        const compiling = action?.type === "CompileEggStartedAction";
        for (const element of this.#document.querySelectorAll(".hide-on-not-compiling")) setShown(element, compiling);
        if (compiling) this.#button.disabled = false;
        const compileLabel = this.#button.querySelector('[data-id="compile-text"]');
        const cancelLabel = this.#button.querySelector('[data-id="cancel-compile-text"]');
        if (compileLabel) setShown(compileLabel, !compiling);
        if (cancelLabel) setShown(cancelLabel, compiling);
        this.#document.body.setAttribute("data-compiling", compiling ? "true" : "false");
        this.#showReasons();
    }
}

/** Gives the button its compile behaviour; it follows the store from now on. */
export function createCompileButton(button, options = {}) {
    return new CompileButton(button, options);
}
