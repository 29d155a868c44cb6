// Why Compile Egg is disabled: the state's missing inputs in a breed author's words, as the
// button's tooltip and as the short note beside it.

// A head sprite of the slot, any age: the male's digit is the genus, the female's genus + 4.
const headSprite = (slot, female) => `a${slot.genus + (female ? 4 : 0)}?${slot.breed}.c16`;

const hasSlot = (slot) => Number.isInteger(slot?.genus) && slot.genus >= 0 && slot.genus <= 3
    && typeof slot.breed === "string" && slot.breed.length === 1;

function glyphReason(word, slot) {
    return hasSlot(slot)
        ? `No ${word} head sprite (${headSprite(slot, word === "female")}) for this slot: pick a ${word} glyph`
        : `No ${word} glyph: pick a ${word} glyph`;
}

const REASONS = Object.freeze({
    "project root": () => "No project folder: choose the breed's project folder",
    "name": () => "No egg name: type the name shown in the game",
    "breed slot": () => "No breed slot chosen",
    "base genome": () => "No base genome chosen",
    "genome output filename": () => "No output genome name: type a name for the genome file",
    "original genome file file": () => "The base genome has no file: choose the base genome again",
    "male glyph": (slot) => glyphReason("male", slot),
    "male glyph filename": () => "No male glyph name: type a name for the male glyph file",
    "female glyph": (slot) => glyphReason("female", slot),
    "female glyph filename": () => "No female glyph name: type a name for the female glyph file",
    "file system access": () => "The project folder cannot be read: choose it again",
    "sprite files": () => "No C16 body sprites in the project folder",
});

// The core lists what follows from another missing input too; the author needs only the cause.
const IMPLIED_BY = Object.freeze({
    "genome output filename": "base genome",
    "original genome file file": "base genome",
    "male glyph filename": "male glyph",
    "female glyph filename": "female glyph",
    "file system access": "project root",
    "sprite files": "project root",
});

/** The reasons, in the state's order; a word this page does not know is named as it is. */
export function missingReasons(missing, breedSlot) {
    if (!Array.isArray(missing)) return [];
    const words = missing.filter((word) => typeof word === "string");
    return words
        .filter((word) => !words.includes(IMPLIED_BY[word]))
        .map((word) => (Object.hasOwn(REASONS, word) ? REASONS[word](breedSlot) : `Missing: ${word}`));
}

/** The note beside the button: the first reason, and how many more the tooltip holds. */
export function shortReason(reasons) {
    if (reasons.length === 0) return "";
    return reasons.length === 1 ? reasons[0] : `${reasons[0]} (+${reasons.length - 1} more)`;
}
