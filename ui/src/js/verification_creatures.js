// The assembled creature in the verification table: a small picture facing right per age and
// gender, and, while it is hovered or focused, the creature larger in its four facings. The
// core draws them after the table is shown; until then a row says it waits for them.

export const LIFE_STAGES = Object.freeze(["Baby", "Child", "Adolescent", "Youth", "Adult", "Old", "Senile"]);
export const FACINGS = Object.freeze(["right", "left", "towards", "away"]);
export const WAITING_TEXT = "drawing…";
export const NOT_DRAWN_TEXT = "not drawn";

const PNG_ADDRESS = "data:image/png;base64,";
// Between the picture and the larger view, and between the view and the window's edges.
const GAP = 8;

/** "Adult male, facing right": what a picture of the creature is called. */
export function creatureName(age, gender, facing) {
    return `${LIFE_STAGES[age] ?? `Age ${age}`} ${gender}, facing ${facing}`;
}

/** The four facings' picture addresses of a row from the core, or nothing when any is not a PNG's. */
export function facingAddresses(facings) {
    if (typeof facings !== "object" || facings === null) return undefined;
    const addresses = FACINGS.map((facing) => facings[facing]);
    const fit = addresses.every((address) => typeof address === "string" && address.startsWith(PNG_ADDRESS));
    return fit ? addresses : undefined;
}

/** Empties the cell. */
export function clearCreatureCell(cell) {
    cell.replaceChildren();
    cell.removeAttribute("data-creature");
}

function note(cell, text, state, reason) {
    const span = cell.ownerDocument.createElement("span");
    span.className = "creature-note";
    span.textContent = text;
    if (reason) span.title = reason;
    cell.replaceChildren(span);
    cell.setAttribute("data-creature", state);
}

/** The cell while the core draws its creature. */
export function waitForCreature(cell) {
    note(cell, WAITING_TEXT, "waiting");
}

function picture(document, address, name, className) {
    const image = document.createElement("img");
    image.className = className;
    image.src = address;
    image.alt = name;
    return image;
}

// The small picture each larger view shows the creature of.
const anchors = new WeakMap();

// Beside the small picture, inside the window.
function place(view, thumb) {
    const screen = thumb.ownerDocument.defaultView;
    const at = thumb.getBoundingClientRect();
    const width = view.offsetWidth;
    const height = view.offsetHeight;
    const left = at.left - GAP - width >= GAP ? at.left - GAP - width : Math.min(at.right + GAP, screen.innerWidth - width - GAP);
    const top = Math.min(Math.max(GAP, at.top + at.height / 2 - height / 2), screen.innerHeight - height - GAP);
    view.style.left = `${Math.max(GAP, left)}px`;
    view.style.top = `${Math.max(GAP, top)}px`;
}

/**
 * The dialog's one larger view, hidden until a small picture is hovered or focused. It lives
 * outside the table: WebKit clips even a fixed element inside the table's scrolling box.
 */
export function buildCreatureView(document) {
    const view = document.createElement("div");
    view.className = "creature-facings";
    view.setAttribute("role", "group");
    view.hidden = true;
    const images = FACINGS.map(() => picture(document, "", "", "creature-facing"));
    // Its size is known once its pictures are: placed again as each one loads.
    for (const image of images) {
        image.addEventListener("load", () => {
            const thumb = anchors.get(view);
            if (thumb && !view.hidden) place(view, thumb);
        });
    }
    view.append(...images);
    return view;
}

/** Hides the larger view, whichever creature it showed. */
export function hideCreatureView(view) {
    view.hidden = true;
    delete view.dataset.shows;
}

function showView(view, thumb, addresses, age, gender) {
    view.setAttribute("aria-label", `${LIFE_STAGES[age] ?? `Age ${age}`} ${gender} in four facings`);
    [...view.querySelectorAll("img")].forEach((image, i) => {
        image.src = addresses[i];
        image.alt = creatureName(age, gender, FACINGS[i]);
    });
    view.dataset.shows = thumb.alt;
    anchors.set(view, thumb);
    view.hidden = false;
    place(view, thumb);
}

/**
 * The cell from the core's row for its age and gender: {facings} shows the small picture,
 * which shows the creature in `view` while hovered or focused; {error} or nothing at all says
 * the creature could not be drawn (the reason as its tooltip).
 */
export function fillCreatureCell(cell, entry, age, gender, view) {
    const addresses = facingAddresses(entry?.facings);
    if (!addresses) {
        const reason = typeof entry?.error === "string" ? entry.error : "The core drew no creature for this age and gender";
        note(cell, NOT_DRAWN_TEXT, "none", reason);
        return;
    }
    const thumb = picture(cell.ownerDocument, addresses[0], creatureName(age, gender, FACINGS[0]), "creature-thumb");
    // Focusable, so that the larger view is reachable without a mouse.
    thumb.tabIndex = 0;
    let pointed = false;
    let focused = false;
    const update = () => {
        if (pointed || focused) showView(view, thumb, addresses, age, gender);
        else if (view.dataset.shows === thumb.alt) hideCreatureView(view);
    };
    thumb.addEventListener("mouseenter", () => { pointed = true; update(); });
    thumb.addEventListener("mouseleave", () => { pointed = false; update(); });
    thumb.addEventListener("focus", () => { focused = true; update(); });
    thumb.addEventListener("blur", () => { focused = false; update(); });
    cell.replaceChildren(thumb);
    cell.setAttribute("data-creature", "drawn");
}
