// A classic script, not a module, so that it runs even when the program's modules cannot load
// (the page's content policy allows no script written into the page itself). It opens the
// load-failure notice if the program's script fails to load and removes the notice once it
// has loaded, and it keeps the form from being submitted: the page has nowhere to send it.
(function () {
    "use strict";
    function isProgram(event) {
        return event.target && event.target.id === "main-script";
    }
    document.addEventListener("error", function (event) {
        if (!isProgram(event)) return;
        var dialog = document.getElementById("load-failed");
        if (!dialog) return;
        dialog.removeAttribute("hidden");
        if (typeof dialog.showModal === "function") {
            if (!dialog.open) dialog.showModal();
        } else {
            dialog.setAttribute("open", "");
        }
    }, true);
    document.addEventListener("load", function (event) {
        if (!isProgram(event)) return;
        var dialog = document.getElementById("load-failed");
        if (dialog) dialog.remove();
    }, true);
    document.addEventListener("submit", function (event) {
        event.preventDefault();
    }, true);
})();
