// The page's log sink: every message goes to the status bubbles and then to the debug panels.

import { LoggerBuilder, LoggerColor, namespaceLogComponents, stripLogNamespace } from "./log.js";
import { LoggerBubbles } from "./logger_bubbles.js";
import { logToLoggerPanels } from "./logger_panels.js";

/** Builds the sink; `console` is the developer console, `timers` drives the bubbles' hide timers. */
export function makePageLogSink({ document = globalThis.document, console = globalThis.console, timers = globalThis } = {}) {
    const bubbles = new LoggerBubbles(document, { console, timers });
    const deliver = (type, message, color) => {
        bubbles.log(type, message, color);
        const { namespace, text } = namespaceLogComponents(message);
        logToLoggerPanels(namespace, type, text);
    };
    return new LoggerBuilder()
        .withLog((_replace, message, color) => deliver("info", message, color))
        .info((_replace, message, color) => {
            deliver("info", message, color);
            console.info(stripLogNamespace(message));
        })
        .warning((message, color) => {
            deliver("warning", message, color);
            console.warn(stripLogNamespace(message));
        })
        .error((message, color) => {
            deliver("error", message, color ?? LoggerColor.RED);
            console.error(stripLogNamespace(message));
        })
        .build();
}
