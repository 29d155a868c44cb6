// The short text the project path field shows for a folder: a user folder shortened to "~/",
// and of a long path only as many innermost components as set it apart from the folders shown
// before. Pure functions; the caller keeps the remembered component lists.

// An optional drive ("C:\" or "C:/") or a "/" with a few more characters, then
// "users{sep}{name}{sep}". "/home/{user}/" is left alone on purpose.
const USER_FOLDER = /^(?:[\s\S]:[\\/]|\/[^/]*?)?users[\\/][^\\/]+[\\/]/i;

/** Above this many characters a path with several components is shortened to a few of them. */
export const SHORT_PATH_LENGTH = 34;

/** The path with a leading user folder replaced by "~/". */
export function shortenUserFolder(path) {
    return path.replace(USER_FOLDER, "~/");
}

/** The components of a path in lower case, innermost first, without empty ones. */
export function pathComponents(path) {
    return path.toLowerCase().split(/[\\/]+/).filter((part) => part !== "").reverse();
}

const sameList = (a, b) => a.length === b.length && a.every((part, i) => part === b[i]);

/** The remembered lists with `components` added unless an equal list is already there. */
export function rememberComponents(remembered, components) {
    return remembered.some((list) => sameList(list, components)) ? remembered : [...remembered, components];
}

// Keeps the innermost component, then one more per depth while another folder shown before
// still has the same component at that depth.
function distinguishingComponents(components, others) {
    const kept = [components[0]];
    let rivals = others;
    for (let depth = 1; depth < components.length; ++depth) {
        rivals = rivals.filter((list) => depth < list.length && list[depth] === components[depth]);
        kept.push(components[depth]);
        if (rivals.length === 0) break;
    }
    return kept;
}

/**
 * The display text of `path` and the remembered component lists with this folder's added.
 * `remembered` holds the component lists of every folder shown before; it is not changed.
 */
export function displayTextOf(path, remembered) {
    const shortened = shortenUserFolder(path);
    const components = pathComponents(shortened);
    const others = remembered;
    const next = rememberComponents(remembered, components);
    if ([...shortened].length < SHORT_PATH_LENGTH || components.length < 2) {
        return { text: shortened, remembered: next };
    }
    const separator = shortened.includes("\\") ? "\\" : "/";
    const text = distinguishingComponents(components, others).reverse().join(separator);
    return { text, remembered: next };
}
