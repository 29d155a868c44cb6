// The egg-name field: its text becomes the egg's name when the field loses focus or on Enter.

import { storeMirror } from "./store_mirror.js";

export const isEnterKey = (event) => typeof event.key === "string" && event.key.toLowerCase() === "enter";

/** Builds the egg-name field over the page's "egg-name-input". */
export function createEggNameField(document) {
    const field = document.getElementById("egg-name-input");
    let dispatch;
    let current;
    storeMirror().subscribe((state, first) => {
        dispatch ??= first;
        current = state?.name;
    });
    // Only a changed name is sent: every action closes the compile dialog, and the field loses
    // its focus to the very press that opens the dialog.
    const send = () => {
        if (field.value === current) return;
        (dispatch ?? storeMirror().dispatch)({ type: "SetNameAction", name: field.value });
    };
    field.addEventListener("blur", send);
    field.addEventListener("keyup", (event) => {
        if (isEnterKey(event)) send();
    });
    return { field };
}
