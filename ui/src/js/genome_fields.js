// The genome fields: the base genome (built in or from disk), the genus written into it and its
// file name inside the agent.

import { isCancellation } from "./cancellation.js";
import { isEnterKey } from "./egg_name_field.js";
import { host, openSingle } from "./host.js";
import { Log } from "./log.js";
import { DedurConfig, folderOf } from "./settings.js";
import { storeMirror } from "./store_mirror.js";

export const DISK_MARKER = "::$$$$DISK$$$$::";
export const NAME_PLACEHOLDER = "Output genome file name..";
export const GENOME_CHOOSER_TITLE = "Select Genome";

// [text, value, extra attributes]; the first is the select's placeholder.
export const BASE_GENOME_OPTIONS = Object.freeze([
    ["Select Base Genome", "", { selected: true, hidden: true, disabled: true }],
    ["Stock ChiChi (ex47)", "resource:genomes/ex47.gen"],
    ["CFE (Creatures Full of Edits)", "resource:genomes/cfe.gen"],
    ["TWB (True Warm Blood)", "resource:genomes/twb.gen"],
    ["Select From Disk", DISK_MARKER],
]);

export const GENUS_OPTIONS = Object.freeze([["Norn", "0"], ["Grendel", "1"], ["Ettin", "2"], ["Geat", "3"]]);

// Lets the web view finish its own handling of the event first.
const EVENT_DELAY_MS = 5;

/** Where an option goes among the base genomes: built-ins, then files by name, then the marker. */
export function genomeOptionKey(value, text) {
    if (value.startsWith("resource:")) return "_";
    if (value === DISK_MARKER) return "zzz";
    return `x${text.toLowerCase()}`;
}

/** The entries ({value, text}) ordered by their keys; equal keys keep their order. */
export function sortGenomeOptions(entries) {
    const keyed = entries.map((entry) => ({ entry, key: genomeOptionKey(entry.value, entry.text) }));
    keyed.sort((a, b) => (a.key < b.key ? -1 : a.key > b.key ? 1 : 0));
    return keyed.map(({ entry }) => entry);
}

/** The last component of a path; the path itself when it has none. */
export function fileNameOf(path) {
    const name = path.slice(Math.max(path.lastIndexOf("/"), path.lastIndexOf("\\")) + 1);
    return name === "" ? path : name;
}

/** The name field's placeholder for a genome file name: an automatic name shows as "auto: …". */
export function namePlaceholder(filename) {
    return filename.startsWith(":") ? `auto: ${filename.slice(1)}` : NAME_PLACEHOLDER;
}

const describe = (genome) =>
    genome ? `GenomeFile(filename=${genome.filename}, filepath=${genome.filepath})` : "null";

const failureText = (failure) => failure?.message ?? String(failure);

class GenomeFields {
    #document;
    #timers;
    #base;
    #genus;
    #name;
    #dispatch;
    // Page events are acted on only while nothing holds them off: the fields' own changes are
    // not the user's.
    #holds = 0;
    #lastDispatched;
    #lastDiskPath = "";
    #lastDiskFolder;

    constructor(document, { timers = globalThis } = {}) {
        this.#document = document;
        this.#timers = timers;
        this.#base = document.getElementById("base-genome-select");
        this.#genus = document.getElementById("genome-genus-select");
        this.#name = document.getElementById("output-genome-name-input");
        this.#fillOptions();
        this.#listen();
        storeMirror().subscribe((state, dispatch) => {
            this.#dispatch ??= dispatch;
            this.#mirror(state);
        });
    }

    get lastDispatched() { return this.#lastDispatched; }

    #fillOptions() {
        this.#base.replaceChildren(...BASE_GENOME_OPTIONS.map(([text, value, flags = {}]) => {
            const option = this.#option(text, value);
            if (flags.hidden) option.setAttribute("hidden", "");
            option.disabled = Boolean(flags.disabled);
            option.selected = Boolean(flags.selected);
            return option;
        }));
        this.#genus.append(...GENUS_OPTIONS.map(([text, value]) => this.#option(text, value)));
        this.#genus.value = "0";
    }

    #option(text, value) {
        const option = this.#document.createElement("option");
        option.value = value;
        option.textContent = text;
        return option;
    }

    get #eventsOn() { return this.#holds === 0; }

    #quietly(fn) {
        ++this.#holds;
        try {
            return fn();
        } finally {
            --this.#holds;
        }
    }

    // The handler runs a moment after the event, and only when the event was the user's.
    #later(handler) {
        return () => {
            if (!this.#eventsOn) return;
            this.#timers.setTimeout(() => {
                if (this.#eventsOn) handler();
            }, EVENT_DELAY_MS);
        };
    }

    #listen() {
        this.#base.addEventListener("change", this.#later(() => this.#baseChanged()));
        this.#genus.addEventListener("change", this.#later(() => this.#genusChanged()));
        const rename = this.#later(() => this.#quietly(() => this.#renamed()));
        this.#name.addEventListener("blur", () => {
            if (this.#eventsOn && this.#name.value.trim() === "") this.#name.value = "";
            rename();
        });
        this.#name.addEventListener("keyup", (event) => {
            if (isEnterKey(event)) rename();
        });
    }

    #send(genomeFile) {
        this.#lastDispatched = genomeFile;
        (this.#dispatch ?? storeMirror().dispatch)({ type: "SetGenomeAction", gender: 0, genomeFile });
    }

    // The genome last sent with its path replaced, or a new one named by the name field.
    #sendPath(filepath) {
        const filename = this.#lastDispatched?.filename ?? this.#name.value;
        this.#send({ filename, filepath });
    }

    #baseChanged() {
        if (this.#base.value !== DISK_MARKER) {
            this.#quietly(() => this.#sendPath(this.#base.value));
            return undefined;
        }
        Log.i("Selecting genome from disk");
        return this.chooseFromDisk();
    }

    /** Runs the genome chooser; it ends quietly, its failures logged. */
    chooseFromDisk() {
        // Events are held off only while the fields change themselves, not while the chooser
        // waits: what the user does meanwhile is the user's.
        return this.#chooseFromDisk().catch((failure) => {
            this.#quietly(() => this.#restoreSelection());
            if (!isCancellation(failure)) Log.e(`Failed to choose a genome: ${failureText(failure)}`);
        });
    }

    async #defaultGenomeFolder() {
        if (this.#lastDiskFolder !== undefined) return this.#lastDiskFolder;
        const remembered = await DedurConfig.getLastGeneticsDirectory();
        if (remembered !== undefined) return remembered;
        return (await host.os.platform()) === "linux" ? "~/" : undefined;
    }

    async #chooseFromDisk() {
        const defaultPath = await this.#defaultGenomeFolder();
        const file = await openSingle({
            title: GENOME_CHOOSER_TITLE,
            defaultPath,
            multiple: false,
            filters: [{ name: "Genomes", extensions: ["gen"] }],
        });
        if (file === undefined) {
            this.#quietly(() => this.#restoreSelection());
            return;
        }
        this.#lastDiskFolder = folderOf(file);
        this.#lastDiskPath = file;
        await DedurConfig.setLastGeneticsDirectory(this.#lastDiskFolder);
        this.#quietly(() => {
            this.#addDiskOption(file);
            this.#base.value = file;
            this.#sendPath(file);
        });
    }

    // Back to the genome these fields last sent (which a pick from disk also sets), so that the
    // select never shows a genome other than the state's.
    #restoreSelection() {
        const candidates = [this.#lastDispatched?.filepath, this.#lastDiskPath];
        const options = [...this.#base.options];
        const back = candidates.find((path) => path && options.some((option) => option.value === path));
        this.#base.value = back ?? "";
    }

    #addDiskOption(path) {
        const options = [...this.#base.options];
        if (!options.some((option) => option.value === path)) {
            const lower = path.toLowerCase();
            for (const option of options) {
                if (option.value.toLowerCase() === lower) option.remove();
            }
            this.#base.append(this.#option(fileNameOf(path), path));
        }
        this.#sortOptions();
    }

    #sortOptions() {
        const entries = [...this.#base.options].map((option) => ({ option, value: option.value, text: option.textContent }));
        this.#base.append(...sortGenomeOptions(entries).map(({ option }) => option));
    }

    #genusChanged() {
        const genus = /^\d+$/.test(this.#genus.value) ? Number(this.#genus.value) : undefined;
        if (genus === undefined) return;
        this.#quietly(() => {
            this.#genus.setAttribute("data-user-selected", "true");
            (this.#dispatch ?? storeMirror().dispatch)({ type: "SetGenomeGenus", genus });
        });
    }

    #renamed() {
        const filename = this.#name.value;
        const genomeFile = this.#lastDispatched
            ? { ...this.#lastDispatched, filename }
            : { filename, filepath: this.#base.value };
        this.#send(genomeFile);
    }

    #mirror(state) {
        const genome = state?.defaultGenomeFile ?? undefined;
        Log.i(`Genome fields on State Update; ${describe(genome)}`);
        this.#quietly(() => {
            this.#mirrorName(genome);
            this.#mirrorGenus(state?.genomeGenus);
        });
    }

    #mirrorName(genome) {
        if (genome?.filepath === DISK_MARKER) return;
        const filename = genome ? genome.filename : this.#name.value;
        if (typeof filename !== "string") return;
        this.#name.setAttribute("placeholder", namePlaceholder(filename));
        if (!filename.startsWith(":") && this.#name.value !== filename) this.#name.value = filename;
    }

    #mirrorGenus(genus) {
        if (this.#genus.getAttribute("data-user-selected") === "true") return;
        if (Number.isInteger(genus)) this.#genus.value = String(genus);
    }
}

/** Builds the genome fields over the page's "genome-inputs" row. */
export function createGenomeFields(document, options = {}) {
    return new GenomeFields(document, options);
}
