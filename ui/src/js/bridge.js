// The page's side of the wire to the core: calls that answer with a Promise, and pushed events.

export const NOT_IN_APP = "The Ovicraft core is not reachable: this page runs outside the Ovicraft window";

/**
 * One connection to the core. `win` is the page's window; the core pushes events by calling
 * `win.__ovicraftBridge.receive(event)`.
 */
export class Bridge {
    #win;
    #session;
    #ready;
    #handlers = new Map();

    constructor(win = globalThis.window) {
        this.#win = win;
        win.__ovicraftBridge = Object.freeze({ receive: (event) => this.receive(event) });
    }

    get session() { return this.#session; }

    #channel() {
        const channel = this.#win?.webkit?.messageHandlers?.ovicraft;
        return channel && typeof channel.postMessage === "function" ? channel : undefined;
    }

    /**
     * Says hello to the core and keeps the session id it answers with. Calls made meanwhile wait
     * for the answer; when the hello fails, they fail with its text.
     */
    connect() {
        this.#ready ??= this.#hello();
        return this.#ready;
    }

    async #hello() {
        const answer = await this.#post({ command: "bridge.hello", args: {} });
        if (typeof answer?.session !== "string" || answer.session === "") {
            throw new Error("The Ovicraft core answered bridge.hello without a session");
        }
        this.#session = answer.session;
        return this.#session;
    }

    /** Sends one command; resolves with the core's JSON answer or rejects with its error text. */
    async call(command, args = {}) {
        if (this.#ready === undefined) throw new Error(`${command}: the bridge is not connected`);
        const session = await this.#ready;
        return this.#post({ session, command, args });
    }

    async #post(message) {
        const channel = this.#channel();
        if (!channel) throw new Error(NOT_IN_APP);
        return channel.postMessage(message);
    }

    /** Adds a handler for one event name; returns a function that removes it. */
    onEvent(name, handler) {
        let list = this.#handlers.get(name);
        if (!list) this.#handlers.set(name, (list = []));
        list.push(handler);
        return () => {
            const index = list.indexOf(handler);
            if (index >= 0) list.splice(index, 1);
        };
    }

    /** One event from the core: {event, data}. A handler's failure never stops the others. */
    receive(event) {
        if (event === null || typeof event !== "object" || typeof event.event !== "string") return;
        for (const handler of [...(this.#handlers.get(event.event) ?? [])]) {
            try {
                handler(event.data);
            } catch (failure) {
                this.#win.console?.error?.(`Handler of the core's "${event.event}" event failed: ${failure?.message ?? failure}`);
            }
        }
    }
}

let current;

/** The page's one bridge, made on first use. */
export function bridge() {
    current ??= new Bridge(globalThis.window);
    return current;
}

export const connect = () => bridge().connect();
export const call = (command, args) => bridge().call(command, args);
export const onEvent = (name, handler) => bridge().onEvent(name, handler);

/** Forgets the page's bridge (tests build a fresh page per case). */
export function resetBridge() {
    current = undefined;
}
