// The breed slot selector: one option per slot the project's sprites offer, and the state's slot
// selected.

import { Log } from "./log.js";
import { storeMirror } from "./store_mirror.js";

export const NO_PROJECT_TEXT = "Select project root first ^^^^^";
export const NO_SLOTS_TEXT = "No breed C16 files in sprites folder";
export const CHOOSE_SLOT_TEXT = "Select sprite breed slot";

const GENUS_NAMES = ["Norn", "Grendel", "Ettin", "Geat"];

/** The genus word of genus 0 to 3; nothing for any other number. */
export const genusName = (genus) => GENUS_NAMES[genus];

export const slotValue = (slot) => `${slot.genus}:${slot.breed}`;

export function slotText(slot) {
    return `${genusName(slot.genus) ?? `Genus ${slot.genus}`} ${String(slot.breed).toUpperCase()}`;
}

const sameSlot = (a, b) => a.genus === b.genus && a.breed === b.breed;

/** The slots to list, in the order of their values, with the state's slot among them. */
export function slotsToList(available, selected) {
    const slots = [...available];
    if (selected && !slots.some((slot) => sameSlot(slot, selected))) slots.push(selected);
    const values = slots.map((slot) => ({ slot, value: slotValue(slot) }));
    values.sort((a, b) => (a.value < b.value ? -1 : a.value > b.value ? 1 : 0));
    return values.map(({ slot }) => slot);
}

/** The placeholder's text for a state. */
export function placeholderText(hasFolder, slotCount) {
    if (!hasFolder) return NO_PROJECT_TEXT;
    return slotCount > 0 ? CHOOSE_SLOT_TEXT : NO_SLOTS_TEXT;
}

const INTEGER = /^[+-]?\d+$/;

/**
 * The slot an option's value names: {slot} when it reads "{genus}:{letter}", {error} with the
 * message otherwise, and nothing for the empty value.
 */
export function parseSlotValue(value) {
    if (value === "") return undefined;
    const parts = value.split(":");
    if (parts.length !== 2) return { error: "Invalid breed slot value" };
    const [genusText, breed] = parts;
    const genus = INTEGER.test(genusText) ? Number(genusText) : NaN;
    if (!Number.isSafeInteger(genus) || genus < -(2 ** 31) || genus >= 2 ** 31) {
        return { error: `Genus value is not int. Found: ${genusText}` };
    }
    if ([...breed].length !== 1) return { error: `Breed value is not char: ${breed}` };
    return { slot: { genus, breed: breed.toLowerCase() } };
}

class BreedSlotSelect {
    #document;
    #select;
    #placeholder;
    #dispatch;

    constructor(document) {
        this.#document = document;
        this.#select = document.getElementById("breed-slot-select");
        this.#placeholder = document.createElement("option");
        this.#placeholder.value = "";
        this.#placeholder.disabled = true;
        this.#placeholder.textContent = NO_PROJECT_TEXT;
        this.#showPlaceholder(true);
        this.#select.replaceChildren(this.#placeholder);
        // A disabled option is never selected by default: select it outright.
        this.#placeholder.selected = true;
        this.#select.disabled = true;
        this.#select.addEventListener("change", () => this.#changed());
        storeMirror().subscribe((state, dispatch) => {
            this.#dispatch ??= dispatch;
            this.#update(state);
        });
    }

    #showPlaceholder(shown) {
        if (shown) this.#placeholder.removeAttribute("hidden");
        else this.#placeholder.setAttribute("hidden", "");
        this.#placeholder.setAttribute("aria-hidden", shown ? "false" : "true");
    }

    #update(state) {
        const folder = state?.projectFolder;
        const hasFolder = typeof folder === "string" && folder.trim() !== "";
        const available = Array.isArray(state?.availableSlots) ? state.availableSlots : [];
        const selected = state?.breedSlot ?? undefined;
        this.#select.disabled = !hasFolder;
        this.#placeholder.textContent = placeholderText(hasFolder, available.length);

        const options = slotsToList(available, selected).map((slot) => {
            const option = this.#document.createElement("option");
            option.value = slotValue(slot);
            option.textContent = slotText(slot);
            return option;
        });
        this.#select.replaceChildren(...options, this.#placeholder);

        this.#showPlaceholder(!selected);
        if (selected) this.#select.value = slotValue(selected);
        else this.#placeholder.selected = true;
    }

    #changed() {
        const parsed = parseSlotValue(this.#select.value);
        if (parsed === undefined) return;
        if (parsed.error) {
            Log.e(parsed.error);
            return;
        }
        (this.#dispatch ?? storeMirror().dispatch)({ type: "SetBreedSlotAction", slot: parsed.slot });
    }
}

/** Builds the breed slot selector over the page's "breed-slot-select". */
export function createBreedSlotSelect(document) {
    return new BreedSlotSelect(document);
}
