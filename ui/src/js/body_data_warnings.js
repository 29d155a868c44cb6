// The slot's body-data warnings in the verification dialog, as `scan` tells them: faults the
// game meets only when it draws the creature. They warn; the compile still goes ahead.

/** "Body Data/b04z.att:3:7: message": a warning's text, its path shown below the project folder. */
export function warningText(warning, projectFolder) {
    let path = typeof warning?.path === "string" ? warning.path : "";
    if (typeof projectFolder === "string" && projectFolder !== "") {
        const folder = /[\\/]$/.test(projectFolder) ? projectFolder : `${projectFolder}/`;
        if (path.startsWith(folder)) path = path.slice(folder.length);
    }
    const line = Number.isSafeInteger(warning?.line) && warning.line > 0 ? warning.line : 0;
    const column = Number.isSafeInteger(warning?.column) && warning.column > 0 ? warning.column : 0;
    const place = line > 0 ? `:${line}${column > 0 ? `:${column}` : ""}` : "";
    return `${path}${place}: ${typeof warning?.message === "string" ? warning.message : ""}`;
}

/** "1 body-data warning", "12 body-data warnings". */
export function warningCount(count) {
    return `${count} body-data warning${count === 1 ? "" : "s"}`;
}

/** The hidden section that lists them. */
export function buildBodyData(document) {
    const section = document.createElement("section");
    section.className = "compilation-report-body-data";
    section.setAttribute("aria-live", "polite");
    section.hidden = true;
    const heading = document.createElement("h3");
    const text = document.createElement("p");
    text.textContent = "The game may draw this breed wrongly; the egg is made all the same:";
    const list = document.createElement("ul");
    list.className = "body-data-warnings";
    section.append(heading, text, list);
    return { section, heading, list };
}

/** Every warning as text; the section is hidden when there are none. */
export function fillBodyData({ section, heading, list }, warnings, projectFolder) {
    const shown = Array.isArray(warnings) ? warnings.filter((w) => typeof w === "object" && w !== null) : [];
    heading.textContent = warningCount(shown.length);
    list.replaceChildren(...shown.map((warning) => {
        const item = list.ownerDocument.createElement("li");
        item.textContent = warningText(warning, projectFolder);
        return item;
    }));
    section.hidden = shown.length === 0;
}
