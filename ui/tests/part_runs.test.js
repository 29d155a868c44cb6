import { test } from "node:test";
import assert from "node:assert/strict";
import { bracketList, cellFill, partRuns, partRunsText } from "../src/js/part_runs.js";

test("runs of part letters", () => {
    const cases = [
        [[], ""],
        [["a"], "A"],
        [["A", "B", "C", "E", "F"], "A-C, E-F"],
        [["f", "a", "c", "e", "b"], "A-C, E-F"],
        [["A", "C", "E"], "A, C, E"],
        [["A", "B", "B", "C"], "A-B, B-C"],
        [["B", "B"], "B, B"],
        [["A", "B", "C", "D", "E", "F", "G", "H", "I", "J", "K", "L", "M", "N", "O", "P", "Q"], "A-Q"],
        [["Q", "A"], "A, Q"],
    ];
    for (const [letters, expected] of cases) {
        assert.equal(partRunsText(letters), expected, JSON.stringify(letters));
    }
    assert.deepEqual(partRuns(["A", "B", "C", "E", "F"]), ["A-C", "E-F"]);
    assert.equal(bracketList(["A", "B"]), "[A, B]");
});

test("what a value cell shows for missing and shared letters", () => {
    // [missing, shared, remaining, sharedAtts, link, check, runs, tooltip]
    const cases = [
        [[], null, [], false, false, true, "", ""],
        [[], ["A"], [], false, false, true, "", ""],
        [["A", "B", "C", "E", "F"], null, ["A", "B", "C", "E", "F"], false, false, false, "A-C, E-F", "Missing Parts: [A, B, C, E, F]"],
        [["C", "D"], ["C", "D", "E"], [], true, true, false, "", ""],
        [["A", "B", "C"], ["A"], ["B", "C"], true, false, false, "B-C", "Missing Parts: [A, B, C]"],
        [["A", "B"], [], ["A", "B"], false, false, false, "A-B", "Missing Parts: [A, B]"],
        [["A", "B"], ["Q"], ["A", "B"], false, false, false, "A-B", "Missing Parts: [A, B]"],
    ];
    for (const [missing, shared, remaining, sharedAtts, link, check, runs, tooltip] of cases) {
        const fill = cellFill(missing, shared);
        const name = `${JSON.stringify(missing)} / ${JSON.stringify(shared)}`;
        assert.deepEqual(fill.remaining, remaining, name);
        assert.equal(fill.sharedAtts, sharedAtts, name);
        assert.equal(fill.hasMissing, remaining.length > 0, name);
        assert.equal(fill.showLink, link, name);
        assert.equal(fill.showCheck, check, name);
        assert.equal(fill.runs, runs, name);
        assert.equal(fill.tooltip, tooltip, name);
        assert.equal(fill.label, tooltip.replace("Missing Parts: ", "missing: "), name);
    }
});
