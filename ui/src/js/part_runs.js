// The verification table's pure rules: runs of body-part letters and what a value cell shows.

/**
 * Runs of part letters: ["A", "B", "C", "E", "F"] gives ["A-C", "E-F"]. Letters are upper-cased
 * and sorted; a repeated letter ends a run and starts a new one with the same letter.
 */
export function partRuns(letters) {
    if (letters.length === 0) return [];
    if (letters.length === 1) return [String(letters[0]).toUpperCase()];
    const sorted = letters.map((letter) => String(letter).toUpperCase()).sort();
    const runs = [];
    let first = sorted[0];
    let last = first;
    const close = () => runs.push(first === last ? first : `${first}-${last}`);
    for (const letter of sorted.slice(1)) {
        if (letter.charCodeAt(0) === last.charCodeAt(0) + 1) {
            last = letter;
        } else {
            close();
            first = last = letter;
        }
    }
    close();
    return runs;
}

/** The runs as the cell shows them: "A-C, E-F". */
export const partRunsText = (letters) => partRuns(letters).join(", ");

/** A list as the tooltip and label write it: "[A, B, C]". */
export const bracketList = (letters) => `[${letters.join(", ")}]`;

/**
 * What one value cell shows for its missing letters and the letters the other gender's ATT
 * files cover (null or a list):
 * - remaining: the missing letters left after sharing;
 * - sharedAtts: sharing removed at least one letter;
 * - showLink: sharing removed letters and none are left;
 * - showCheck: nothing was missing to begin with;
 * - runs, tooltip, label: the missing-parts text, only when letters are left.
 */
export function cellFill(missing, shared) {
    const remaining = missing.length > 0 && shared?.length > 0
        ? missing.filter((letter) => !shared.includes(letter))
        : missing;
    const sharedAtts = remaining.length < missing.length;
    const hasMissing = remaining.length > 0;
    return {
        remaining,
        sharedAtts,
        hasMissing,
        showLink: sharedAtts && !hasMissing,
        showCheck: missing.length === 0,
        runs: hasMissing ? partRunsText(remaining) : "",
        tooltip: hasMissing ? `Missing Parts: ${bracketList(missing)}` : "",
        label: hasMissing ? `missing: ${bracketList(missing)}` : "",
    };
}
