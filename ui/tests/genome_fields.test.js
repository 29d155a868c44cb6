import { test } from "node:test";
import assert from "node:assert/strict";
import { DISK_MARKER, createGenomeFields, sortGenomeOptions } from "../src/js/genome_fields.js";
import { connectedPage } from "./connected_page.js";
import { ManualClock, settle } from "./support.js";

const CFE = "resource:genomes/cfe.gen";
const TWB = "resource:genomes/twb.gen";

async function genomeFields(answers) {
    const page = connectedPage(answers);
    const clock = new ManualClock();
    createGenomeFields(page.document, { timers: clock });
    const byId = (id) => page.document.getElementById(id);
    const base = byId("base-genome-select");
    const genus = byId("genome-genus-select");
    const name = byId("output-genome-name-input");
    const fire = (element, event) => element.dispatchEvent(new page.window.Event(event));
    return {
        ...page,
        clock,
        base,
        genus,
        name,
        options: () => [...base.options].map((o) => `${o.value}=${o.textContent}`),
        /** The user picks a value; its handler runs 5 ms later. */
        async pick(select, value) {
            select.value = value;
            fire(select, "change");
            await settle();
            clock.advance(5);
            await settle();
        },
        async type(text, how) {
            name.value = text;
            if (how === "blur") fire(name, "blur");
            else name.dispatchEvent(new page.window.KeyboardEvent("keyup", { key: "Enter" }));
            clock.advance(5);
            await settle();
        },
    };
}

const setGenome = (filename, filepath) => ({ type: "SetGenomeAction", gender: 0, genomeFile: { filename, filepath } });

test("the options the fields start with", async () => {
    const page = await genomeFields();
    assert.deepEqual(page.options(), [
        "=Select Base Genome",
        "resource:genomes/ex47.gen=Stock ChiChi (ex47)",
        `${CFE}=CFE (Creatures Full of Edits)`,
        `${TWB}=TWB (True Warm Blood)`,
        `${DISK_MARKER}=Select From Disk`,
    ]);
    const placeholder = page.base.options[0];
    assert.deepEqual([placeholder.selected, placeholder.hidden, placeholder.disabled], [true, true, true]);
    assert.deepEqual([...page.genus.options].map((o) => `${o.value}=${o.textContent}`),
        ["=Select Genome Genus...", "0=Norn", "1=Grendel", "2=Ettin", "3=Geat"]);
    assert.equal(page.genus.value, "0");
});

test("a built-in genome is sent 5 ms after the change, keeping the name last sent", async () => {
    const page = await genomeFields();
    await page.pushState();
    page.name.value = "mine.gen";
    page.base.value = CFE;
    page.base.dispatchEvent(new page.window.Event("change"));
    page.clock.advance(4);
    await settle();
    assert.deepEqual(page.actions(), []);
    page.clock.advance(1);
    await settle();
    page.name.value = "typed but not sent";
    await page.pick(page.base, TWB);
    assert.deepEqual(page.actions(), [setGenome("mine.gen", CFE), setGenome("mine.gen", TWB)]);
});

test("a genome from disk: the chooser, its folder remembered, the option added and sorted", async () => {
    const page = await genomeFields({
        "host.dialog.open": ["/breeds/genetics/Spotted.gen", "/breeds/genetics/Apple.gen", "/breeds/genetics/apple.GEN", "C:\\g\\Zed.gen"],
        "app.settings.get": "/saved/genetics",
    });
    await page.pushState();
    await page.pick(page.base, DISK_MARKER);

    assert.ok(page.texts("info").includes("Selecting genome from disk"));
    assert.deepEqual(page.argsOf("host.dialog.open"), [{
        title: "Select Genome", defaultPath: "/saved/genetics", multiple: false,
        filters: [{ name: "Genomes", extensions: ["gen"] }],
    }]);
    assert.deepEqual(page.argsOf("app.settings.set"), [{ key: "last_genetics_directory", value: "/breeds/genetics" }]);
    assert.equal(page.base.value, "/breeds/genetics/Spotted.gen");
    assert.deepEqual(page.actions(), [setGenome("", "/breeds/genetics/Spotted.gen")]);

    for (let i = 0; i < 3; ++i) await page.pick(page.base, DISK_MARKER);
    assert.deepEqual(page.argsOf("host.dialog.open").map((a) => a.defaultPath),
        ["/saved/genetics", "/breeds/genetics", "/breeds/genetics", "/breeds/genetics"]);
    assert.deepEqual(page.argsOf("app.settings.get"), [{ key: "last_genetics_directory" }]);
    // apple.GEN replaces Apple.gen (the same file but for case); the built-ins stay first.
    assert.deepEqual(page.options(), [
        "resource:genomes/ex47.gen=Stock ChiChi (ex47)",
        `${CFE}=CFE (Creatures Full of Edits)`,
        `${TWB}=TWB (True Warm Blood)`,
        "/breeds/genetics/apple.GEN=apple.GEN",
        "=Select Base Genome",
        "/breeds/genetics/Spotted.gen=Spotted.gen",
        "C:\\g\\Zed.gen=Zed.gen",
        `${DISK_MARKER}=Select From Disk`,
    ]);
    assert.equal(page.base.value, "C:\\g\\Zed.gen");
    assert.equal(page.actions().length, 4);
});

test("the genome chooser's default folder without a remembered one", async () => {
    for (const [platform, expected] of [["linux", "~/"], ["windows", undefined]]) {
        const page = await genomeFields({ "host.dialog.open": [null], "host.os.platform": platform });
        await page.pick(page.base, DISK_MARKER);
        assert.equal(page.argsOf("host.dialog.open")[0].defaultPath, expected, platform);
    }
});

test("a cancelled or failed genome chooser returns the select to the genome chosen before", async () => {
    const cases = [
        { before: [], answers: [null], expected: "" },
        { before: [CFE], answers: [null], expected: CFE },
        { before: [CFE], answers: [new Error("the chooser failed")], expected: CFE },
        { before: [DISK_MARKER], answers: ["/g/a.gen", null], expected: "/g/a.gen" },
        // The list's choice after a pick from disk is the one the state holds.
        { before: [DISK_MARKER, TWB], answers: ["/g/a.gen", null], expected: TWB },
    ];
    for (const { before, answers, expected } of cases) {
        const page = await genomeFields({ "host.dialog.open": answers });
        await page.pushState();
        for (const value of before) await page.pick(page.base, value);
        const sent = page.actions().length;
        await page.pick(page.base, DISK_MARKER);
        assert.equal(page.base.value, expected, JSON.stringify(before));
        assert.equal(page.actions().length, sent, "nothing more is dispatched");
    }
});

test("genome options sort built-ins first, files by name, the marker last, keeping equal keys in order", () => {
    const entries = [
        { value: DISK_MARKER, text: "Select From Disk" },
        { value: "/b/zeta.gen", text: "zeta.gen" },
        { value: "resource:genomes/twb.gen", text: "TWB" },
        { value: "/a/Beta.gen", text: "Beta.gen" },
        { value: "resource:genomes/ex47.gen", text: "Ex47" },
        { value: "/c/beta.gen", text: "beta.gen" },
        { value: "RESOURCE:x.gen", text: "Zulu" },
    ];
    assert.deepEqual(sortGenomeOptions(entries).map((e) => e.value), [
        "resource:genomes/twb.gen", "resource:genomes/ex47.gen", "/a/Beta.gen", "/c/beta.gen", "/b/zeta.gen", "RESOURCE:x.gen", DISK_MARKER,
    ]);
});

test("the genus follows the state until the user picks one", async () => {
    const page = await genomeFields();
    await page.pushState({ genomeGenus: 1 });
    assert.equal(page.genus.value, "1");
    assert.equal(page.genus.hasAttribute("data-user-selected"), false);
    await page.pick(page.genus, "2");
    assert.equal(page.genus.getAttribute("data-user-selected"), "true");
    assert.deepEqual(page.actions(), [{ type: "SetGenomeGenus", genus: 2 }]);
    await page.pushState({ genomeGenus: 3 });
    assert.equal(page.genus.value, "2");
});

test("the output name: automatic names as the placeholder, typed names in the field", async () => {
    const page = await genomeFields();
    const show = () => [page.name.value, page.name.getAttribute("placeholder")];
    await page.pushState({ defaultGenomeFile: { filename: ":norn.spotted.cfe.gen", filepath: CFE } });
    assert.deepEqual(show(), ["", "auto: norn.spotted.cfe.gen"]);
    assert.ok(page.texts("info").includes(`Genome fields on State Update; GenomeFile(filename=:norn.spotted.cfe.gen, filepath=${CFE})`));

    await page.pushState({ defaultGenomeFile: { filename: "spotted.gen", filepath: CFE } });
    assert.deepEqual(show(), ["spotted.gen", "Output genome file name.."]);
    await page.pushState({ defaultGenomeFile: { filename: ":ignored.gen", filepath: DISK_MARKER } });
    assert.deepEqual(show(), ["spotted.gen", "Output genome file name.."]);
    await page.pushState({ defaultGenomeFile: null });
    assert.deepEqual(show(), ["spotted.gen", "Output genome file name.."]);
    assert.ok(page.texts("info").includes("Genome fields on State Update; null"));
    assert.deepEqual(page.actions(), [], "mirroring the state dispatches nothing");
});

test("the output name is sent on Enter and on leaving the field; white space alone is emptied", async () => {
    const page = await genomeFields();
    await page.pushState();
    await page.type("first.gen", "enter");
    await page.pick(page.base, CFE);
    await page.type("   ", "blur");
    assert.equal(page.name.value, "");
    await page.type("last.gen", "blur");
    assert.deepEqual(page.actions(), [
        setGenome("first.gen", ""),
        setGenome("first.gen", CFE),
        setGenome("", CFE),
        setGenome("last.gen", CFE),
    ]);
});
