// The project folder input: the read-only path field with its short display text, the folder
// chooser behind it and the refresh button.

import { call } from "./bridge.js";
import { isCancellation } from "./cancellation.js";
import { displayTextOf } from "./display_path.js";
import { fileOf, host } from "./host.js";
import { LOG_DEBUG, Log } from "./log.js";
import { DedurConfig } from "./settings.js";
import { storeMirror } from "./store_mirror.js";

export const PROJECT_CHOOSER_TITLE = "Choose the breed's project folder";

const failureText = (failure) => failure?.message ?? String(failure);

/** The folder the chooser opens in: the one shown, the one of the last run, or home on Linux. */
export async function defaultProjectFolder(lastShown) {
    if (lastShown !== undefined) return lastShown;
    const remembered = await DedurConfig.getLastProjectRoot();
    if (remembered !== undefined) return remembered;
    return (await host.os.platform()) === "linux" ? "~/" : undefined;
}

class ProjectFolderInput {
    #document;
    #field;
    #dispatch;
    #lastShown;
    #remembered = [];
    #choosing;

    constructor(document) {
        this.#document = document;
        this.#field = document.getElementById("project-root-path");
        this.#field.setAttribute("data-path", "");
        const choose = () => {
            this.choose();
        };
        this.#field.addEventListener("click", choose);
        document.getElementById("root-project-open").addEventListener("click", choose);
        document.getElementById("refresh-project-folders-button").addEventListener("click", () => {
            this.#send({ type: "RequestRefresh" });
        });
        storeMirror().subscribe((_state, dispatch) => {
            this.#dispatch ??= dispatch;
        });
    }

    get lastShown() { return this.#lastShown; }

    #send(action) {
        (this.#dispatch ?? storeMirror().dispatch)(action);
    }

    /**
     * Runs the chooser task; it ends quietly, its failures logged. While a chooser is open a
     * second click (a double-click) answers the running task rather than stacking another.
     */
    choose() {
        this.#choosing ??= this.#choose()
            .catch((failure) => {
                if (!isCancellation(failure)) Log.e(`Failed to choose the project folder: ${failureText(failure)}`);
            })
            .finally(() => {
                this.#choosing = undefined;
            });
        return this.#choosing;
    }

    async #choose() {
        const defaultPath = await defaultProjectFolder(this.#lastShown);
        const result = await host.dialog.open({
            title: PROJECT_CHOOSER_TITLE,
            defaultPath,
            directory: true,
            multiple: false,
            recursive: true,
        });
        if (result == null) {
            Log.i("No project folder selected");
            return;
        }
        const folder = fileOf(result);
        Log.i(`Directory: ${folder ?? "null"}; Response: ${JSON.stringify(result)}`);
        if (folder === undefined) {
            Log.i(`Directory was null after response was non-null; ${JSON.stringify(result)}`);
            return;
        }
        await DedurConfig.setLastProjectRoot(folder);
        await call("app.project.setRoot", { path: folder });
        // The field nearly always shows a shortened form, so this nearly always dispatches.
        if (this.#field.value !== folder) this.#send({ type: "SetProjectRootAction", path: folder });
        this.#show(folder);
    }

    #show(folder) {
        if (folder === this.#lastShown) return;
        this.#lastShown = folder;
        this.#field.setAttribute("data-path", folder);
        const body = this.#document.body;
        if (folder.trim() === "") {
            body.setAttribute("data-has-project-root", "false");
            this.#field.value = "";
            return;
        }
        body.setAttribute("data-has-project-root", "true");
        const { text, remembered } = displayTextOf(folder, this.#remembered);
        this.#remembered = remembered;
        Log.iIf(LOG_DEBUG, () => `NewRoot: ${folder}; ShortPath: ${text}`);
        this.#field.value = text;
    }
}

/** Builds the project folder input over the page's path field and its two buttons. */
export function createProjectFolderInput(document, _options = {}) {
    return new ProjectFolderInput(document);
}
