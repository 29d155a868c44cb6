import { test } from "node:test";
import assert from "node:assert/strict";
import { displayTextOf, pathComponents, shortenUserFolder } from "../src/js/display_path.js";

test("a leading user folder becomes ~/ and nothing else does", () => {
    const cases = [
        ["C:\\Users\\Bob\\Documents\\Breeds", "~/Documents\\Breeds"],
        ["c:/users/bob/Breeds", "~/Breeds"],
        ["/Users/alice/Creatures/Norns", "~/Creatures/Norns"],
        ["/mnt/Users/alice/x", "/mnt/Users/alice/x"],
        ["/Volumes-Users/alice/x", "~/x"],
        ["USERS\\bob\\x", "~/x"],
        ["/home/bob/Breeds", "/home/bob/Breeds"],
        ["/home/users/bob/Breeds", "/home/users/bob/Breeds"],
        ["C:\\Users\\Bob", "C:\\Users\\Bob"],
        ["C:\\Users\\\\x", "C:\\Users\\\\x"],
        ["D:\\Data\\Users\\Bob\\x", "D:\\Data\\Users\\Bob\\x"],
    ];
    for (const [path, expected] of cases) assert.equal(shortenUserFolder(path), expected, path);
});

test("components are lower case, innermost first, split at runs of either separator", () => {
    assert.deepEqual(pathComponents("~/My Docs\\\\Breeds//Spotted/"), ["spotted", "breeds", "my docs", "~"]);
    assert.deepEqual(pathComponents("/"), []);
});

test("display texts of single folders", () => {
    const cases = [
        ["/home/someone/Documents/Creatures/MyBreedProject", "creatures/mybreedproject"],
        ["C:\\Users\\Bob\\Documents\\Breeds", "~/Documents\\Breeds"],
        ["/home/bob/Breeds", "/home/bob/Breeds"],
        ["/home/Bob/Short/Path/Kept/AS/IS", "/home/Bob/Short/Path/Kept/AS/IS"],
        // 33 characters: kept; 34: shortened.
        ["/home/someone/Documents/Creatures", "/home/someone/Documents/Creatures"],
        ["/home/someone/Documents/Creatures1", "documents/creatures1"],
        ["/AVeryLongSingleFolderNameThatGoesOnAndOn", "/AVeryLongSingleFolderNameThatGoesOnAndOn"],
        ["D:\\Games\\Creatures Docking Station\\My Agents\\Spotted", "my agents\\spotted"],
        ["C:\\Users\\Bob\\Documents\\Creatures\\Breeds\\Spotted", "breeds\\spotted"],
    ];
    for (const [path, expected] of cases) assert.equal(displayTextOf(path, []).text, expected, path);
});

test("folders shown before that share the inner components make the text longer", () => {
    const cases = [
        {
            before: ["/home/someone/Documents/Creatures/MyBreedProject"],
            path: "/home/someone/Backup/Creatures/MyBreedProject",
            expected: "backup/creatures/mybreedproject",
        },
        {
            before: ["/home/someone/Documents/Creatures/MyBreedProject", "/home/someone/Backup/Creatures/MyBreedProject"],
            path: "/home/other/Backup/Creatures/MyBreedProject",
            expected: "other/backup/creatures/mybreedproject",
        },
        {
            // The innermost component is never compared: another parent is enough.
            before: ["/home/someone/Documents/Creatures/MyBreedProject"],
            path: "/home/someone/Documents/Backups/MyBreedProject",
            expected: "backups/mybreedproject",
        },
        {
            // Compared in lower case; a shallower folder drops out where it has no component.
            before: ["/HOME/SOMEONE/DOCUMENTS/CREATURES/MYBREEDPROJECT", "/Creatures/MyBreedProject"],
            path: "/home/someone/Archive/Creatures/MyBreedProject",
            expected: "archive/creatures/mybreedproject",
        },
        {
            // Short paths are still remembered.
            before: ["/x/Creatures/Breed"],
            path: "/home/someone/Documents/x/Creatures/Breed",
            expected: "documents/x/creatures/breed",
        },
    ];
    for (const { before, path, expected } of cases) {
        let remembered = [];
        for (const earlier of before) remembered = displayTextOf(earlier, remembered).remembered;
        assert.equal(displayTextOf(path, remembered).text, expected, path);
    }
});

test("the remembered set holds each component list once and is not changed in place", () => {
    const first = displayTextOf("/home/someone/Documents/Creatures/MyBreedProject", []);
    const again = displayTextOf("/HOME/someone/Documents/Creatures/MyBreedProject/", first.remembered);
    assert.equal(again.remembered, first.remembered);
    const other = displayTextOf("/home/bob/Breeds", first.remembered);
    assert.equal(first.remembered.length, 1);
    assert.deepEqual(other.remembered, [...first.remembered, ["breeds", "bob", "home"]]);
});
