import { test } from "node:test";
import assert from "node:assert/strict";
import {
    DefaultLoggerObject, LOG_CONSOLE, LOG_DEBUG, LOG_NO_PRINT_PREFIX, LOG_STATUS, LogLevel, Logger, LoggerBuilder,
    LoggerColor, namespaceLogComponents,
} from "../src/js/log.js";
import { recordingConsole } from "./support.js";

function recordingSink(prependLogType) {
    const calls = [];
    const sink = new LoggerBuilder()
        .withLog((replace, message, color) => calls.push(["log", replace, message, color]))
        .info((replace, message, color) => calls.push(["info", replace, message, color]))
        .warning((message, color) => calls.push(["warning", message, color]))
        .error((message, color) => calls.push(["error", message, color]))
        .build();
    if (prependLogType !== undefined) Object.defineProperty(sink, "prependLogType", { value: prependLogType });
    return { sink, calls };
}

function logger(prependLogType) {
    const { sink, calls } = recordingSink(prependLogType);
    const log = new Logger(new DefaultLoggerObject(recordingConsole()));
    log.setLogger(sink);
    return { log, calls };
}

test("namespaces are split off only from a whole one-line statement", () => {
    const cases = [
        ["%@STATUS%Writing to file...", "@STATUS", "Writing to file..."],
        ["%progress%", "progress", ""],
        ["%%no namespace", undefined, "%%no namespace"],
        ["%a%two\nlines", undefined, "%a%two\nlines"],
        ["%a%cr\rhere", undefined, "%a%cr\rhere"],
        ["no namespace %a%", undefined, "no namespace %a%"],
        ["%open only", undefined, "%open only"],
        ["%a%b%c", "a", "b%c"],
    ];
    for (const [statement, namespace, text] of cases) {
        assert.deepEqual(namespaceLogComponents(statement), { namespace, text }, statement);
    }
});

test("modes gate the If and With calls; With puts the namespace in front", () => {
    const { log, calls } = logger();
    log.setMode(LOG_STATUS, true);
    log.setMode(LOG_STATUS, true);
    log.setMode(LOG_DEBUG, false);
    assert.deepEqual(log.modes, [LOG_STATUS]);
    log.iWith(LOG_STATUS, "Writing to file...", { color: LoggerColor.GREEN });
    log.iIf(LOG_STATUS, "unchanged");
    log.wWith("@status", "case differs");
    log.eWith(LOG_CONSOLE, "console only");
    log.tWith(LOG_STATUS, "traced");
    log.eIf(LOG_STATUS, "error");
    assert.deepEqual(calls, [
        ["info", false, "%@STATUS%Writing to file...", "GREEN"],
        ["info", false, "unchanged", undefined],
        ["info", false, "%@STATUS%traced", undefined],
        ["error", "error", undefined],
    ]);
});

test("a producer runs once, and only when its call passes every gate", () => {
    const { log, calls } = logger();
    let runs = 0;
    const producer = () => `made ${++runs}`;
    log.iIf(LOG_DEBUG, producer);
    log.iWith(LOG_DEBUG, producer);
    log.setLogLevel(LogLevel.INFO);
    log.i(producer);
    log.setLogLevel(LogLevel.LOG_2);
    log.setSilent(true);
    log.e(producer);
    log.setSilent(false);
    assert.equal(runs, 0);
    log.setMode(LOG_DEBUG, true);
    log.i2With(LOG_DEBUG, producer);
    assert.equal(runs, 1);
    assert.deepEqual(calls, [["info", false, "%DEBUG%made 1", undefined]]);
});

test("level gates", () => {
    const cases = [
        [LogLevel.LOG_2, ["i", "i2", "w", "e"]],
        [LogLevel.LOG_1, ["i", "w", "e"]],
        [LogLevel.INFO, ["w", "e"]],
        [LogLevel.WARN, ["w", "e"]],
        [LogLevel.ERROR, ["e"]],
    ];
    for (const [level, emitted] of cases) {
        const { log, calls } = logger();
        log.setLogLevel(level);
        for (const kind of ["i", "i2", "w", "e"]) log[kind](kind);
        assert.deepEqual(calls.map((c) => c.at(-2)), emitted, `level ${level}`);
    }
});

test("kind prefix and class tag", () => {
    const { log, calls } = logger(true);
    log.i("one", { className: "Scanner", replace: true });
    log.i2("two", { className: "  " });
    log.w("three");
    log.setMode(LOG_NO_PRINT_PREFIX, true);
    log.e("four", { className: "Egg" });
    assert.deepEqual(calls, [
        ["info", true, "**LOG1** Scanner::one", undefined],
        ["info", false, "**LOG2** two", undefined],
        ["warning", "**WARN** three", undefined],
        ["error", "Egg::four", undefined],
    ]);
    const unset = logger();
    unset.log.w("no prefix: the console sink's setting is off");
    assert.deepEqual(unset.calls, [["warning", "no prefix: the console sink's setting is off", undefined]]);
});

test("the console sink strips the namespace and colours with ANSI codes", () => {
    const console = recordingConsole();
    const sink = new DefaultLoggerObject(console);
    sink.info(true, "%@STATUS%done", "WHITE");
    sink.warning("%x%careful");
    sink.logMemory();
    assert.deepEqual(console.lines, [
        { channel: "info", text: "\u001b[38;5;15mdone\u001b[0m" },
        { channel: "warn", text: "careful" },
        { channel: "log", text: "Cannot log memory" },
    ]);
    const built = new LoggerBuilder().build();
    assert.equal(built.getColorPrefix("CYAN"), "\u001b[36m");
    assert.equal(built.getColorPrefix(undefined), undefined);
    assert.equal(built.prependLogType, undefined);
    built.info(false, "nothing happens");
    assert.equal(new LoggerBuilder().getColor(() => "#").build().getColorPrefix("RED"), "#");
});
