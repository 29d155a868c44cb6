import { test } from "node:test";
import assert from "node:assert/strict";
import { createBreedSlotSelect, parseSlotValue } from "../src/js/breed_slot_select.js";
import { connectedPage } from "./connected_page.js";
import { settle } from "./support.js";

const slot = (genus, breed) => ({ genus, breed });

async function slotSelect() {
    const page = connectedPage();
    createBreedSlotSelect(page.document);
    const select = page.document.getElementById("breed-slot-select");
    const view = () => ({
        disabled: select.disabled,
        value: select.value,
        options: [...select.options].map((o) => {
            const hidden = o.hasAttribute("hidden");
            assert.equal(o.getAttribute("aria-hidden") ?? "false", hidden ? "true" : "false", o.textContent);
            return `${o.value}=${o.textContent}${hidden ? " (hidden)" : ""}`;
        }),
    });
    return { ...page, select, view };
}

test("before any state, and before a project folder, the select is disabled and asks for the folder", async () => {
    const page = await slotSelect();
    assert.deepEqual(page.view(), { disabled: true, value: "", options: ["=Select project root first ^^^^^"] });
    assert.equal(page.select.options[0].disabled, true);
    await page.pushState({ projectFolder: "  " });
    assert.deepEqual(page.view(), { disabled: true, value: "", options: ["=Select project root first ^^^^^"] });
});

test("the options and the placeholder follow the state", async () => {
    const cases = [
        {
            state: { projectFolder: "/p", availableSlots: [] },
            view: { disabled: false, value: "", options: ["=No breed C16 files in sprites folder"] },
        },
        {
            state: { projectFolder: "/p", availableSlots: [slot(2, "c"), slot(0, "a")] },
            view: { disabled: false, value: "", options: ["0:a=Norn A", "2:c=Ettin C", "=Select sprite breed slot"] },
        },
        {
            state: { projectFolder: "/p", availableSlots: [slot(3, "z"), slot(1, "b"), slot(0, "a")], breedSlot: slot(1, "b") },
            view: { disabled: false, value: "1:b", options: ["0:a=Norn A", "1:b=Grendel B", "3:z=Geat Z", "=Select sprite breed slot (hidden)"] },
        },
        {
            // The state's slot stays listed, in its place, when the sprites no longer offer it.
            state: { projectFolder: "/p", availableSlots: [slot(0, "a"), slot(2, "c")], breedSlot: slot(1, "q") },
            view: { disabled: false, value: "1:q", options: ["0:a=Norn A", "1:q=Grendel Q", "2:c=Ettin C", "=Select sprite breed slot (hidden)"] },
        },
        {
            state: { projectFolder: "/p", availableSlots: [], breedSlot: slot(0, "z") },
            view: { disabled: false, value: "0:z", options: ["0:z=Norn Z", "=No breed C16 files in sprites folder (hidden)"] },
        },
        {
            state: { projectFolder: null, availableSlots: [], breedSlot: slot(0, "z") },
            view: { disabled: true, value: "0:z", options: ["0:z=Norn Z", "=Select project root first ^^^^^ (hidden)"] },
        },
    ];
    const page = await slotSelect();
    for (const { state, view } of cases) {
        await page.pushState(state);
        assert.deepEqual(page.view(), view, JSON.stringify(state));
    }
});

test("choosing a slot dispatches it; the placeholder does nothing", async () => {
    const page = await slotSelect();
    await page.pushState({ projectFolder: "/p", availableSlots: [slot(0, "a"), slot(2, "c")] });
    const choose = (value) => {
        page.select.value = value;
        page.select.dispatchEvent(new page.window.Event("change"));
    };
    choose("2:c");
    choose("");
    await settle();
    assert.deepEqual(page.actions(), [{ type: "SetBreedSlotAction", slot: { genus: 2, breed: "c" } }]);
});

test("option values that do not name a slot are logged", async () => {
    const cases = [
        ["0:a", { slot: { genus: 0, breed: "a" } }],
        ["2:C", { slot: { genus: 2, breed: "c" } }],
        ["", undefined],
        ["0a", { error: "Invalid breed slot value" }],
        ["0:a:b", { error: "Invalid breed slot value" }],
        ["x:a", { error: "Genus value is not int. Found: x" }],
        ["1.5:a", { error: "Genus value is not int. Found: 1.5" }],
        [":a", { error: "Genus value is not int. Found: " }],
        ["99999999999:a", { error: "Genus value is not int. Found: 99999999999" }],
        ["0:ab", { error: "Breed value is not char: ab" }],
        ["0:", { error: "Breed value is not char: " }],
    ];
    for (const [value, expected] of cases) assert.deepEqual(parseSlotValue(value), expected, value);

    const page = await slotSelect();
    await page.pushState({ projectFolder: "/p", availableSlots: [slot(0, "a")] });
    page.select.options[0].value = "x:a";
    page.select.value = "x:a";
    page.select.dispatchEvent(new page.window.Event("change"));
    await settle();
    assert.deepEqual(page.actions(), []);
    assert.deepEqual(page.texts("error"), ["Genus value is not int. Found: x"]);
});
