// "Compile into slot": the breed letter the egg installs the breed under, one of the 26 of its
// sprites' genus. Every opening of the verification dialog starts at the sprites' own slot, so
// a compile that leaves it alone is the plain one; another letter goes with the compile request
// as its asSlot.

import { slotText } from "./breed_slot_select.js";

const LETTERS = [..."abcdefghijklmnopqrstuvwxyz"];
export const LABEL_TEXT = "Compile into slot";
export const OWN_SLOT_NOTE = " (own slot)";

const isSlot = (slot) => Number.isSafeInteger(slot?.genus) && typeof slot?.breed === "string" && /^[a-z]$/i.test(slot.breed);

export class CompileIntoSlot {
    #select;
    #own;

    constructor(document) {
        this.element = document.createElement("span");
        this.element.className = "compile-into-slot";
        const label = document.createElement("label");
        label.htmlFor = "compile-into-slot-select";
        label.textContent = LABEL_TEXT;
        this.#select = document.createElement("select");
        this.#select.id = "compile-into-slot-select";
        this.element.append(label, this.#select);
        this.reset(undefined);
    }

    get select() { return this.#select; }

    /** The letters of the slot's genus, the slot's own chosen; nothing to choose without a slot. */
    reset(slot) {
        this.#own = isSlot(slot) ? { genus: slot.genus, breed: slot.breed.toLowerCase() } : undefined;
        const document = this.#select.ownerDocument;
        this.#select.replaceChildren(...(this.#own ? LETTERS : []).map((breed) => {
            const option = document.createElement("option");
            option.value = breed;
            const own = breed === this.#own.breed;
            option.textContent = slotText({ genus: this.#own.genus, breed }) + (own ? OWN_SLOT_NOTE : "");
            return option;
        }));
        if (this.#own) this.#select.value = this.#own.breed;
        this.#select.disabled = !this.#own;
    }

    /** The slot chosen when it is not the sprites' own: {genus, breed}; otherwise nothing. */
    target() {
        if (!this.#own || !LETTERS.includes(this.#select.value) || this.#select.value === this.#own.breed) return undefined;
        return { genus: this.#own.genus, breed: this.#select.value };
    }
}
