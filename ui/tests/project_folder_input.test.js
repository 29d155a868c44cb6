import { test } from "node:test";
import assert from "node:assert/strict";
import { createEggNameField } from "../src/js/egg_name_field.js";
import { LOG_DEBUG, Log } from "../src/js/log.js";
import { createProjectFolderInput } from "../src/js/project_folder_input.js";
import { connectedPage } from "./connected_page.js";
import { settle } from "./support.js";

const LONG = "/home/someone/Documents/Creatures/MyBreedProject";

function folderInput(answers) {
    const page = connectedPage(answers);
    const input = createProjectFolderInput(page.document);
    const field = page.document.getElementById("project-root-path");
    const click = async (id) => {
        page.document.getElementById(id).click();
        await settle();
    };
    return { ...page, input, field, click, hasRoot: () => page.document.body.getAttribute("data-has-project-root") };
}

test("choosing a folder: the chooser, the settings, the core's project and the display", async () => {
    const page = folderInput({ "host.dialog.open": [LONG] });
    await page.pushState();
    assert.equal(page.field.getAttribute("data-path"), "");
    assert.notEqual(page.hasRoot(), "true", "the refresh button is hidden before a folder is chosen");

    await page.click("root-project-open");

    assert.deepEqual(page.argsOf("host.dialog.open"), [
        { title: "Choose the breed's project folder", defaultPath: "~/", directory: true, multiple: false, recursive: true },
    ]);
    assert.deepEqual(page.argsOf("app.settings.set"), [{ key: "last_project_root", value: LONG }]);
    assert.deepEqual(page.argsOf("app.project.setRoot"), [{ path: LONG }]);
    const commands = page.core.commands();
    assert.ok(commands.indexOf("app.settings.set") < commands.indexOf("app.project.setRoot"));
    assert.ok(commands.indexOf("app.project.setRoot") < commands.indexOf("app.dispatch"));
    assert.deepEqual(page.actions(), [{ type: "SetProjectRootAction", path: LONG }]);
    assert.equal(page.field.value, "creatures/mybreedproject");
    assert.equal(page.field.getAttribute("data-path"), LONG);
    assert.equal(page.hasRoot(), "true");
    assert.deepEqual(page.texts("info"), [`Directory: ${LONG}; Response: "${LONG}"`]);
    assert.deepEqual(page.texts("error"), []);

    // The folder's short form is a developer's detail: logged only in debug mode, never as an error.
    const debugging = folderInput({ "host.dialog.open": [LONG] });
    Log.setMode(LOG_DEBUG, true);
    await debugging.click("root-project-open");
    assert.deepEqual(debugging.texts("info"), [`Directory: ${LONG}; Response: "${LONG}"`, `NewRoot: ${LONG}; ShortPath: creatures/mybreedproject`]);
    assert.deepEqual(debugging.texts("error"), []);
});

test("the chooser's default folder: the one shown, then the settings, then home on Linux", async () => {
    const cases = [
        { settings: "/saved/root", platform: "linux", expected: "/saved/root" },
        { settings: null, platform: "linux", expected: "~/" },
        { settings: null, platform: "windows", expected: undefined },
    ];
    for (const { settings, platform, expected } of cases) {
        const page = folderInput({ "host.dialog.open": [null], "app.settings.get": settings, "host.os.platform": platform });
        await page.click("root-project-open");
        assert.equal(page.argsOf("host.dialog.open")[0].defaultPath, expected, `${settings} ${platform}`);
        assert.deepEqual(page.argsOf("app.settings.get"), [{ key: "last_project_root" }]);
    }

    const page = folderInput({ "host.dialog.open": ["/home/bob/Breeds", null], "app.settings.get": "/saved/root" });
    await page.click("root-project-open");
    await page.click("project-root-path");
    assert.deepEqual(page.argsOf("host.dialog.open").map((a) => a.defaultPath), ["/saved/root", "/home/bob/Breeds"]);
});

test("a cancelled chooser, and an answer without a folder, change nothing", async () => {
    const cases = [
        { answer: null, logs: ["No project folder selected"] },
        { answer: [], logs: ["Directory: null; Response: []", "Directory was null after response was non-null; []"] },
        { answer: {}, logs: ["Directory: null; Response: {}", "Directory was null after response was non-null; {}"] },
    ];
    for (const { answer, logs } of cases) {
        const page = folderInput({ "host.dialog.open": [answer] });
        await page.click("root-project-open");
        assert.deepEqual(page.texts(), logs);
        for (const command of ["app.settings.set", "app.project.setRoot", "app.dispatch"]) {
            assert.deepEqual(page.argsOf(command), [], command);
        }
        assert.equal(page.field.value, "");
        assert.equal(page.hasRoot(), null);
    }
});

test("the first of several chosen paths is the folder", async () => {
    const page = folderInput({ "host.dialog.open": [["/home/bob/Breeds", "/other"]] });
    await page.click("root-project-open");
    assert.deepEqual(page.actions(), [{ type: "SetProjectRootAction", path: "/home/bob/Breeds" }]);
    assert.equal(page.field.value, "/home/bob/Breeds");
});

test("choosing the folder shown again dispatches only when the field shows it shortened", async () => {
    const cases = [
        { folder: LONG, shown: "creatures/mybreedproject", dispatches: 2 },
        { folder: "/home/bob/Breeds", shown: "/home/bob/Breeds", dispatches: 1 },
    ];
    for (const { folder, shown, dispatches } of cases) {
        const page = folderInput({ "host.dialog.open": [folder, folder] });
        Log.setMode(LOG_DEBUG, true);
        await page.click("root-project-open");
        await page.click("root-project-open");
        assert.equal(page.actions().length, dispatches, folder);
        assert.equal(page.argsOf("app.project.setRoot").length, 2, "the project is reset each time");
        assert.equal(page.field.value, shown);
        assert.equal(page.texts("info").filter((t) => t.startsWith("NewRoot: ")).length, 1, "the display is updated once");
    }
});

test("a blank folder empties the field and hides the refresh button", async () => {
    const page = folderInput({ "host.dialog.open": [LONG, "  "] });
    await page.click("root-project-open");
    await page.click("root-project-open");
    assert.equal(page.field.value, "");
    assert.equal(page.field.getAttribute("data-path"), "  ");
    assert.equal(page.hasRoot(), "false");
});

test("a refused project reset is logged and dispatches nothing", async () => {
    const page = folderInput({
        "host.dialog.open": [LONG],
        "app.project.setRoot": () => { throw new Error("app.project.setRoot: the argument \"path\" is refused"); },
    });
    await page.click("root-project-open");
    assert.deepEqual(page.actions(), []);
    assert.equal(page.field.value, "");
    assert.ok(page.texts("error").at(-1).includes("the argument \"path\" is refused"));
});

test("a double-click opens one chooser; the next click after it closed opens another", async () => {
    let answer;
    const page = folderInput({ "host.dialog.open": [() => new Promise((resolve) => { answer = resolve; }), null] });
    page.document.getElementById("root-project-open").click();
    await settle();
    await page.click("root-project-open");
    await page.click("project-root-path");
    assert.equal(page.argsOf("host.dialog.open").length, 1);
    answer(LONG);
    await settle();
    assert.deepEqual(page.actions(), [{ type: "SetProjectRootAction", path: LONG }]);
    await page.click("root-project-open");
    assert.equal(page.argsOf("host.dialog.open").length, 2);
});

test("the refresh button asks for a new scan", async () => {
    const page = folderInput();
    await page.pushState();
    await page.click("refresh-project-folders-button");
    assert.deepEqual(page.actions(), [{ type: "RequestRefresh" }]);
});

test("the egg name is sent on Enter (any case) and when the field loses focus", async () => {
    const page = connectedPage();
    createEggNameField(page.document);
    await page.pushState();
    const field = page.document.getElementById("egg-name-input");
    const key = (name) => field.dispatchEvent(new page.window.KeyboardEvent("keyup", { key: name }));
    field.value = "Spotted Norn";
    key("Enter");
    key("a");
    key("Shift");
    field.dispatchEvent(new page.window.FocusEvent("blur"));
    field.value = "";
    key("ENTER");
    await settle();
    assert.deepEqual(page.actions(), [
        { type: "SetNameAction", name: "Spotted Norn" },
        { type: "SetNameAction", name: "Spotted Norn" },
        { type: "SetNameAction", name: "" },
    ]);
});

test("a name the state already holds is not sent again, so the compile dialog stays open", async () => {
    const page = connectedPage();
    createEggNameField(page.document);
    await page.pushState({ name: "Spotted Norn" });
    const field = page.document.getElementById("egg-name-input");
    field.value = "Spotted Norn";
    field.dispatchEvent(new page.window.FocusEvent("blur"));
    field.dispatchEvent(new page.window.KeyboardEvent("keyup", { key: "Enter" }));
    field.value = "Spotted Norn 2";
    field.dispatchEvent(new page.window.FocusEvent("blur"));
    await settle();
    assert.deepEqual(page.actions(), [{ type: "SetNameAction", name: "Spotted Norn 2" }]);
});
