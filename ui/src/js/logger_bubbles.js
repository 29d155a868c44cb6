// The status bubbles: every element with class "logger-bubble" shows the messages meant for the
// user (progress, outcomes, errors) for a short while.

import { LOG_CONSOLE, LOG_PROGRESS, LOG_STATUS, LoggerColor, namespaceLogComponents } from "./log.js";

export const BASE_DISPLAY_TIME = 1000;
export const STATUS_DISPLAY_TIME = 8000;
export const HIDE_CLASS = "hide-logger";

const COLOR_CLASSES = Object.values(LoggerColor).map((color) => `log-color-${color.toLowerCase()}`);
const TYPE_CLASSES = ["log-info", "log-error", "log-warning", "log-debug"];
const INLINING = /^inlining\s+file\s+(\d+)\s*of\s*(\d+).*$/is;

/** "Inlining file 7 of 12 ..." becomes "Inlining  58%;  7 of 12"; any other text stays. */
export function rewriteProgress(text) {
    const match = INLINING.exec(text);
    if (!match) return text;
    const index = Number(match[1]);
    const count = String(Number(match[2]));
    const percent = String(Math.floor((index * 100) / Number(count))).padStart(3, " ");
    return `Inlining ${percent}%; ${String(index).padStart(count.length, " ")} of ${count}`;
}

const shows = (namespace, type) => namespace === LOG_PROGRESS || namespace === LOG_STATUS || type === "error";

export class BubbleController {
    #element;
    #timers;
    #console;
    #hidden = true;
    #disabled;
    #lastType;
    #timer;

    constructor(element, { timers = globalThis, console = globalThis.console } = {}) {
        this.#element = element;
        this.#timers = timers;
        this.#console = console;
        this.#disabled = element.hasAttribute("hidden");
        element.classList.add(HIDE_CLASS);
        element.addEventListener("click", () => {
            if (!this.#hidden) this.#hide();
        });
    }

    get hidden() { return this.#hidden; }

    show(type, message, color) {
        if (this.#disabled) {
            this.#console.log("Logging bubble disabled");
            return;
        }
        const { namespace, text } = namespaceLogComponents(message);
        if (namespace === LOG_CONSOLE || !shows(namespace, type)) return;

        const element = this.#element;
        const typeClass = `log-${String(type).toLowerCase()}`;
        element.classList.remove(...COLOR_CLASSES);
        if (color != null && LoggerColor[color]) element.classList.add(`log-color-${color.toLowerCase()}`);
        element.classList.remove(...TYPE_CLASSES);
        if (this.#lastType) element.classList.remove(this.#lastType);
        element.classList.add(typeClass);
        this.#lastType = typeClass;
        element.textContent = namespace === LOG_PROGRESS ? rewriteProgress(text) : text;
        element.hidden = false;
        if (this.#hidden) {
            element.classList.remove(HIDE_CLASS);
            this.#hidden = false;
        }

        this.#timers.clearTimeout(this.#timer);
        this.#timer = this.#timers.setTimeout(
            () => {
                if (!this.#hidden) this.#hide();
            },
            // An error is read like an outcome, not glanced at like a progress step.
            namespace === LOG_STATUS || type === "error" ? STATUS_DISPLAY_TIME : BASE_DISPLAY_TIME,
        );
    }

    #hide() {
        this.#element.classList.add(HIDE_CLASS);
        this.#hidden = true;
    }
}

/** The bubbles of one document; each element gets its controller with the first message. */
export class LoggerBubbles {
    #document;
    #options;
    #controllers = new WeakMap();

    constructor(document, options = {}) {
        this.#document = document;
        this.#options = options;
    }

    log(type, message, color) {
        for (const element of this.#document.querySelectorAll(".logger-bubble")) {
            let controller = this.#controllers.get(element);
            if (!controller) {
                controller = new BubbleController(element, this.#options);
                this.#controllers.set(element, controller);
            }
            controller.show(type, message, color);
        }
    }
}
