// The page's process-wide logger: mode and level gates, formatting, and one installed sink.

export const LOG_DEBUG = "DEBUG";
export const LOG_VERBOSE = "verbose";
export const LOG_PROGRESS = "progress";
export const LOG_STATUS = "@STATUS";
export const LOG_CONSOLE = "@CONSOLE";
export const LOG_NO_PRINT_PREFIX = "log.LOG_NO_PRINT_PREFIX";

export const LogLevel = Object.freeze({ LOG_2: 5, LOG_1: 4, INFO: 3, TRACE: 3, WARN: 2, ERROR: 1 });

export const LoggerColor = Object.freeze({
    BLACK: "BLACK",
    RED: "RED",
    GREEN: "GREEN",
    YELLOW: "YELLOW",
    BLUE: "BLUE",
    MAGENTA: "MAGENTA",
    CYAN: "CYAN",
    WHITE: "WHITE",
});

const ESC = "\u001b";
const COLOR_CODES = Object.freeze({
    BLACK: "30", RED: "31", GREEN: "32", YELLOW: "33", BLUE: "34", MAGENTA: "35", CYAN: "36", WHITE: "38;5;15",
});

export const ConsoleColors = Object.freeze({
    prefix(color) {
        const code = color == null ? undefined : COLOR_CODES[color];
        return code === undefined ? undefined : `${ESC}[${code}m`;
    },
    reset: `${ESC}[0m`,
});

const NAMESPACED = /^%([^%]+)%([^\r\n]*)$/s;

/** Splits "%namespace%text" into its namespace and text; anything else has no namespace. */
export function namespaceLogComponents(statement) {
    const text = String(statement);
    const match = NAMESPACED.exec(text);
    return match ? { namespace: match[1], text: match[2] } : { namespace: undefined, text };
}

export function stripLogNamespace(statement) {
    return namespaceLogComponents(statement).text;
}

/** The console sink: the developer console's channels, namespace prefix stripped. */
export class DefaultLoggerObject {
    constructor(console = globalThis.console) {
        this.console = console;
    }

    get prependLogType() {
        return false;
    }

    #line(message, color) {
        const text = stripLogNamespace(message);
        const prefix = this.getColorPrefix(color);
        return prefix === undefined ? text : prefix + text + ConsoleColors.reset;
    }

    // There is no terminal in the web view: a replacing message is written as a new line.
    log(_replace, message, color) { this.console.log(this.#line(message, color)); }
    info(_replace, message, color) { this.console.info(this.#line(message, color)); }
    warning(message, color) { this.console.warn(this.#line(message, color)); }
    error(message, color) { this.console.error(this.#line(message, color)); }
    getColorPrefix(color) { return ConsoleColors.prefix(color); }
    logMemory() { this.console.log("Cannot log memory"); }
}

/** A sink made of separate functions; a missing function makes its operation do nothing. */
export class CallbackLogger {
    #f;

    constructor(functions) {
        this.#f = { ...functions };
    }

    get prependLogType() {
        return undefined;
    }

    log(replace, message, color) { this.#f.log?.(replace, message, color); }
    info(replace, message, color) { this.#f.info?.(replace, message, color); }
    warning(message, color) { this.#f.warning?.(message, color); }
    error(message, color) { this.#f.error?.(message, color); }
    getColorPrefix(color) { return this.#f.getColor ? this.#f.getColor(color) : ConsoleColors.prefix(color); }
    logMemory() { this.#f.logMemory?.(); }
}

export class LoggerBuilder {
    #f = {};

    withLog(f) { this.#f.log = f; return this; }
    info(f) { this.#f.info = f; return this; }
    warning(f) { this.#f.warning = f; return this; }
    error(f) { this.#f.error = f; return this; }
    logMemory(f) { this.#f.logMemory = f; return this; }
    getColor(f) { this.#f.getColor = f; return this; }
    build() { return new CallbackLogger(this.#f); }
}

const KINDS = Object.freeze({
    i: { level: LogLevel.LOG_1, word: "LOG1" },
    i2: { level: LogLevel.LOG_2, word: "LOG2" },
    w: { level: LogLevel.WARN, word: "WARN" },
    e: { level: LogLevel.ERROR, word: "ERROR" },
});

const textOf = (message) => String(typeof message === "function" ? message() : message);

/**
 * The logger. A message is a text or a function producing it (run only once the call has passed
 * its gates); options are { className, replace, color }.
 */
export class Logger {
    #defaultSink;
    #sink;
    #silent = false;
    #level = LogLevel.LOG_2;
    #modes = [];

    constructor(defaultSink = new DefaultLoggerObject()) {
        this.#defaultSink = defaultSink;
        this.#sink = defaultSink;
    }

    get logger() { return this.#sink; }
    get modes() { return [...this.#modes]; }

    setMode(mode, active) {
        const index = this.#modes.indexOf(mode);
        if (active && index < 0) this.#modes.push(mode);
        if (!active && index >= 0) this.#modes.splice(index, 1);
    }

    hasMode(mode) { return this.#modes.includes(mode); }
    setSilent(silent) { this.#silent = Boolean(silent); }
    setLogLevel(level) { this.#level = level; }
    setLogger(sink) { this.#sink = sink; }
    useDefaultLogger() { this.#sink = this.#defaultSink; }

    i(message, options = {}) { this.#emit("i", message, options); }
    i2(message, options = {}) { this.#emit("i2", message, options); }
    w(message, options = {}) { this.#emit("w", message, options); }
    e(message, options = {}) { this.#emit("e", message, options); }

    iIf(mode, message, options) { if (this.#modeOn(mode)) this.i(message, options); }
    i2If(mode, message, options) { if (this.#modeOn(mode)) this.i2(message, options); }
    wIf(mode, message, options) { if (this.#modeOn(mode)) this.w(message, options); }
    eIf(mode, message, options) { if (this.#modeOn(mode)) this.e(message, options); }
    tIf(mode, message, options) { this.iIf(mode, message, options); }

    iWith(mode, message, options) { if (this.#modeOn(mode)) this.i(withNamespace(mode, message), options); }
    i2With(mode, message, options) { if (this.#modeOn(mode)) this.i2(withNamespace(mode, message), options); }
    wWith(mode, message, options) { if (this.#modeOn(mode)) this.w(withNamespace(mode, message), options); }
    eWith(mode, message, options) { if (this.#modeOn(mode)) this.e(withNamespace(mode, message), options); }
    tWith(mode, message, options) { this.iWith(mode, message, options); }

    #modeOn(mode) {
        return !this.#silent && this.hasMode(mode);
    }

    #emit(kind, message, { className, replace = false, color } = {}) {
        if (this.#silent || this.#level < KINDS[kind].level) return;
        const text = this.#kindPrefix(kind) + classTag(className) + textOf(message);
        const sink = this.#sink;
        if (kind === "i" || kind === "i2") sink.info(Boolean(replace), text, color);
        else if (kind === "w") sink.warning(text, color);
        else sink.error(text, color);
    }

    #kindPrefix(kind) {
        const prepend = this.#sink.prependLogType ?? this.#defaultSink.prependLogType;
        return prepend && !this.hasMode(LOG_NO_PRINT_PREFIX) ? `**${KINDS[kind].word}** ` : "";
    }
}

function withNamespace(mode, message) {
    return () => `%${mode}%${textOf(message)}`;
}

function classTag(className) {
    return typeof className === "string" && className.trim() !== "" ? `${className}::` : "";
}

/** The page's one logger. */
export const Log = new Logger();
