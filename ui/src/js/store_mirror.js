// The page's view of the store that lives in the core: the last state the core pushed, and
// dispatch as a call to the core.

import { call, onEvent } from "./bridge.js";
import { Log } from "./log.js";

export class StoreMirror {
    #state;
    #known = false;
    #compiling = false;
    #subscriptions = [];
    #send;

    /** `send(action)` hands one action to the core and answers a Promise. */
    constructor(send) {
        this.#send = send;
        this.dispatch = this.dispatch.bind(this);
    }

    get state() { return this.#state; }

    /** Whether a compile runs: as the last compile event or state said, whichever came last. */
    get compiling() { return this.#compiling; }

    /** A compile event from the core: compiling exactly after CompileEggStartedAction. */
    noteCompileEvent(action) {
        this.#compiling = action?.type === "CompileEggStartedAction";
    }

    /** Calls fn(state, dispatch) now when a state is known and on every later state. */
    subscribe(fn) {
        this.#subscriptions.push(fn);
        if (this.#known) fn(this.#state, this.dispatch);
        return () => {
            const index = this.#subscriptions.indexOf(fn);
            if (index >= 0) this.#subscriptions.splice(index, 1);
        };
    }

    /** A state pushed by the core. */
    setState(state) {
        this.#state = state;
        this.#known = true;
        if (typeof state?.compiling === "boolean") this.#compiling = state.compiling;
        for (const fn of [...this.#subscriptions]) fn(state, this.dispatch);
    }

    /** Sends the action to the core; a refusal is logged, never thrown at the control. */
    dispatch(action) {
        this.#send(action).catch((failure) => {
            Log.e(`Failed to dispatch ${action?.type ?? "an action"}: ${failure?.message ?? failure}`);
        });
    }
}

/** The listeners of compile events; each listener is kept once, in the order added. */
export class CompilerListeners {
    #listeners = [];

    addListener(listener) {
        if (!this.#listeners.includes(listener)) this.#listeners.push(listener);
        return () => this.removeListener(listener);
    }

    removeListener(listener) {
        const index = this.#listeners.indexOf(listener);
        if (index >= 0) this.#listeners.splice(index, 1);
    }

    notify(action) {
        for (const listener of [...this.#listeners]) listener(action);
    }
}

let mirror;
let listeners;

export function storeMirror() {
    mirror ??= new StoreMirror((action) => call("app.dispatch", { action }));
    return mirror;
}

export function compilerListeners() {
    listeners ??= new CompilerListeners();
    return listeners;
}

export const subscribe = (fn) => storeMirror().subscribe(fn);
export const dispatch = (action) => storeMirror().dispatch(action);
export const isCompiling = () => storeMirror().compiling;

/** Feeds the mirror and the compile listeners from the core's "state" and "compile" events. */
export function connectStoreMirror() {
    const offState = onEvent("state", (state) => storeMirror().setState(state));
    const offCompile = onEvent("compile", (action) => {
        storeMirror().noteCompileEvent(action);
        compilerListeners().notify(action);
    });
    return () => {
        offState();
        offCompile();
    };
}

/** Forgets the mirror and the listeners (each test builds a fresh page). */
export function resetStoreMirror() {
    mirror = undefined;
    listeners = undefined;
}
