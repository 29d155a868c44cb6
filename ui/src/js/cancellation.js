// A task that is cancelled ends silently: handlers let this error pass and never report it.

export class CancelledError extends Error {
    constructor(message = "cancelled") {
        super(message);
        this.name = "CancelledError";
    }
}

export const isCancellation = (failure) => failure instanceof CancelledError;
