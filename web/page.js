// The page around the editor: draws its screen on the canvas, turns browser
// keys into the editor's key texts, puts dropped or picked fonts into its file
// system and offers every saved font as a download.
"use strict";

(function () {
    const palette = [
        0x000000, 0x0000aa, 0x00aa00, 0x00aaaa, 0xaa0000, 0xaa00aa, 0xaa5500, 0xaaaaaa,
        0x555555, 0x5555ff, 0x55ff55, 0x55ffff, 0xff5555, 0xff55ff, 0xffff55, 0xffffff,
    ];
    const canvas = document.getElementById("screen");
    const context = canvas.getContext("2d");
    const image = context.createImageData(320, 200);
    const status = document.getElementById("status");
    const savedList = document.getElementById("saved");
    const presentList = document.getElementById("present");

    // Extended keys: scan codes.
    const scanCodes = {
        F1: 59, F2: 60, F3: 61, F4: 62, F5: 63, F6: 64, F7: 65, F8: 66, F9: 67, F10: 68,
        Home: 71, ArrowUp: 72, PageUp: 73, ArrowLeft: 75, ArrowRight: 77, End: 79,
        ArrowDown: 80, PageDown: 81, Insert: 82, Delete: 83,
    };
    const characterKeys = { Enter: 13, Escape: 27, Backspace: 8, Tab: 9 };

    let keyWaiter = null;
    let running = false;
    const writtenFiles = new Set();

    const page = {
        // The editor waits: the screen is complete and nothing is queued.
        idle : false,
        ended : null,

        present(pixels, backgroundCyan) {
            const data = image.data;
            for (let i = 0, j = 0; i < 64000; ++i, j += 4) {
                const index = pixels[i];
                const rgb = index === 0 && backgroundCyan ? palette[3] : palette[index & 15];
                data[j] = rgb >> 16;
                data[j + 1] = (rgb >> 8) & 255;
                data[j + 2] = rgb & 255;
                data[j + 3] = 255;
            }
            context.putImageData(image, 0, 0);
            page.idle = true;
        },

        nextKeyArrived() { return new Promise((resolve) => { keyWaiter = resolve; }); },

        // Input other than keys (web/pointer.js): `push` hands it to the
        // editor while it runs, which then wakes as for a key.
        input(push) {
            if (!running) return;
            page.idle = false;
            push();
            if (keyWaiter) {
                const wake = keyWaiter;
                keyWaiter = null;
                wake();
            }
        },

        ended(kind, report) {
            page.ended = kind === 0 ? "exit" : "error";
            running = false;
            status.textContent = kind === 0
                ? "The editor has ended. Reload the page to start again."
                : report + " — the editor has ended. Reload the page to start again.";
        },
    };

    function sendKey(first, second, length) {
        if (!running) return;
        page.idle = false;
        Module._fonted_push_key(first, second, length);
        if (keyWaiter) {
            const wake = keyWaiter;
            keyWaiter = null;
            wake();
        }
    }

    document.addEventListener("keydown", (event) => {
        if (event.altKey || event.metaKey) return;
        let handled = true;
        if (event.key in scanCodes) {
            let scan = scanCodes[event.key];
            if (event.ctrlKey && event.key === "ArrowLeft") scan = 115;
            else if (event.ctrlKey && event.key === "ArrowRight") scan = 116;
            else if (event.ctrlKey) handled = false;
            if (handled) sendKey(0, scan, 2);
        } else if (event.key in characterKeys && !event.ctrlKey) {
            sendKey(characterKeys[event.key], 0, 1);
        } else if ([...event.key].length === 1 && !event.ctrlKey) {
            const code = running ? Module._fonted_code_for_unicode(event.key.codePointAt(0)) : 0;
            if (code > 0) sendKey(code, 0, 1);
        } else {
            handled = false;
        }
        // The editor's keys never reach the browser (F5 must not reload).
        if (handled) event.preventDefault();
    });

    function baseName(path) {
        return path.substring(path.lastIndexOf("/") + 1);
    }

    let puttingFont = false;

    function putFont(name, bytes) {
        // The page's own writes are not saves of the editor.
        puttingFont = true;
        try {
            FS.writeFile(name, bytes);
        } finally {
            puttingFont = false;
        }
        const item = document.createElement("li");
        item.textContent = name + " (" + bytes.length + " bytes) is in; load it with F5.";
        presentList.appendChild(item);
    }

    async function putFiles(files) {
        for (const file of files) {
            putFont(baseName(file.name), new Uint8Array(await file.arrayBuffer()));
        }
        canvas.focus();
    }

    function offerDownload(path) {
        const bytes = FS.readFile(path);
        const name = baseName(path);
        const url = URL.createObjectURL(new Blob([bytes], { type: "application/octet-stream" }));
        const none = savedList.querySelector(".none");
        if (none) none.remove();
        const link = document.createElement("a");
        link.href = url;
        link.download = name;
        link.textContent = name;
        const item = document.createElement("li");
        item.appendChild(link);
        item.appendChild(document.createTextNode(" (" + bytes.length + " bytes, " +
            new Date().toLocaleTimeString() + ")"));
        savedList.appendChild(item);
    }

    document.getElementById("pick").addEventListener("change", (event) => {
        putFiles(event.target.files);
        event.target.value = "";
    });
    document.addEventListener("dragover", (event) => {
        event.preventDefault();
        document.body.classList.add("dragging");
    });
    document.addEventListener("dragleave", () => document.body.classList.remove("dragging"));
    document.addEventListener("drop", (event) => {
        event.preventDefault();
        document.body.classList.remove("dragging");
        putFiles(event.dataTransfer.files);
    });

    function fitCanvas() {
        const factor = Math.max(1, Math.floor(Math.min((window.innerWidth - 24) / 320,
                                                        (window.innerHeight - 200) / 200)));
        canvas.style.width = 320 * factor + "px";
        canvas.style.height = 200 * factor + "px";
    }
    window.addEventListener("resize", fitCanvas);
    fitCanvas();

    window.fontedPage = page;
    window.fontedPutFont = putFont;
    window.Module = {
        fontedPage: page,
        preRun: [function () {
            // A font written by the editor is offered once its file is closed.
            FS.trackingDelegate.onWriteToFile = (path) => {
                if (!puttingFont) writtenFiles.add(path);
            };
            FS.trackingDelegate.onCloseFile = (path) => {
                if (writtenFiles.delete(path)) offerDownload(path);
            };
        }],
        onRuntimeInitialized() {
            running = true;
            canvas.focus();
        },
        print: (text) => console.log(text),
        printErr: (text) => console.warn(text),
    };
})();
