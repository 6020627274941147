// The page around the editor: draws its screen on the canvas, every screen
// pixel the same whole number of device pixels; turns browser keys and the key
// bar's buttons into the editor's key texts; shows the keys of the screen in
// use, on the key bar too (with the typing keys for touch); tells a screen
// reader of each prompt, question and file error's report; lays the screen,
// the glyph view and the side panel out so that neither costs the screen a
// scale step; puts dropped or picked fonts into its file system and keeps
// them in the browser with the fonts saved, offers every saved font as a
// download and asks before closing would lose one.
"use strict";

(function () {
    const palette = [
        0x000000, 0x0000aa, 0x00aa00, 0x00aaaa, 0xaa0000, 0xaa00aa, 0xaa5500, 0xaaaaaa,
        0x555555, 0x5555ff, 0x55ff55, 0x55ffff, 0xff5555, 0xff55ff, 0xffff55, 0xffffff,
    ];
    const ScreenWidth = 320;
    const ScreenHeight = 200;
    // The glyph view: one pixel per grid unit.
    const ViewSize = 256;
    // The host's numbers for the screen that waits for a key, and the names of
    // the key tables (keys.js, from the README) for them; a file error's
    // report has the line prompt's table, as any key acknowledges it.
    const screenNames = ["main", "edit", "code", "line", "exit", "overwrite", "error"];
    const tableOf = (name) => (name === "error" ? "line" : name);
    const keyTables = window.fontedKeys;

    const element = (id) => document.getElementById(id);
    const canvas = element("screen");
    const context = canvas.getContext("2d");
    const image = context.createImageData(ScreenWidth, ScreenHeight);
    const frame = element("frame");
    const glass = element("glass");
    const stage = element("stage");
    const desk = element("desk");
    const screens = element("screens");
    const viewFrame = element("glyph-view-frame");
    const viewCanvas = element("glyph-view");
    const viewContext = viewCanvas.getContext("2d");
    const viewImage = viewContext.createImageData(ViewSize, ViewSize);
    const keybar = element("keybar");
    const savedList = element("saved");
    const presentList = element("present");

    // Key texts: [first byte, second byte, length]; an extended key is a zero
    // byte and its scan code.
    const extended = (scan) => [0, scan, 2];
    const character = (code) => [code, 0, 1];
    const scanCodes = {
        F1: 59, F2: 60, F3: 61, F4: 62, F5: 63, F6: 64, F7: 65, F8: 66, F9: 67, F10: 68,
        Home: 71, ArrowUp: 72, PageUp: 73, ArrowLeft: 75, ArrowRight: 77, End: 79,
        ArrowDown: 80, PageDown: 81, Insert: 82, Delete: 83,
    };
    const CtrlLeft = 115;
    const CtrlRight = 116;
    // Tab is not among them: it moves the focus, in and out of the screen.
    const characterKeys = { Enter: 13, Escape: 27, Backspace: 8 };
    // Ctrl+Z and Ctrl+Y as a PC keyboard gives them.
    const controlKeys = { z: 26, y: 25 };

    // The key bar's buttons by their names, as the README names the keys.
    const barKeys = {
        Esc: character(characterKeys.Escape), Enter: character(characterKeys.Enter),
        Backspace: character(characterKeys.Backspace), Space: character(32),
        Home: extended(scanCodes.Home), End: extended(scanCodes.End),
        Left: extended(scanCodes.ArrowLeft), Right: extended(scanCodes.ArrowRight),
        "Ctrl+Left": extended(CtrlLeft), "Ctrl+Right": extended(CtrlRight),
        "Ctrl+Z": character(controlKeys.z), "Ctrl+Y": character(controlKeys.y),
    };
    for (const name of ["F1", "F2", "F4", "F5", "F6", "F7", "F8", "F9", "F10"]) barKeys[name] = extended(scanCodes[name]);
    const letters = [..."ABCDEFGHIJKLMNOPQRSTUVWXYZ"];
    const digits = [..."0123456789"];
    const marks = ["+", "-", ".", "_", "/"];
    for (const c of [...letters, ...digits, ...marks]) barKeys[c] = character(c.charCodeAt(0));

    // The bar's buttons, in groups, each once: [name, text shown] (the name
    // where they are the same).
    const barGroups = [
        ["F1", "F2"], ["F4", "F5", "F6"], ["F7", "F8", "F9", "F10"], ["Esc", "Enter"],
        [["Backspace", "\u232b"]], ["Home", "End", ["Left", "\u2190"], ["Right", "\u2192"]],
        [["Ctrl+Left", "Ctrl+\u2190"], ["Ctrl+Right", "Ctrl+\u2192"]], ["Ctrl+Z", "Ctrl+Y"],
        ["+", "-"], digits, letters, [".", "_", "/", "Space", ["Case", "a/A"]],
    ];
    // The buttons each screen shows: `keys` always, `typing` (the characters
    // a keyboard gives) where a coarse pointer may be the only one. A file
    // error's report takes any key and goes on at the main screen.
    const mainBar = ["F1", "F2", "F4", "F5", "F6", "+", "-", "Ctrl+Z", "Ctrl+Y", "Esc"];
    const barSets = {
        main: { keys: mainBar, typing: [] },
        edit: { keys: ["Left", "Right", "Home", "End", "Backspace", "Ctrl+Left", "Ctrl+Right", "F7", "F8", "F9", "F10",
                       "R", "Ctrl+Z", "Ctrl+Y", "Esc"],
                typing: [...digits, ...letters.slice(0, 6)] },
        code: { keys: ["Backspace", "Enter"], typing: digits },
        line: { keys: ["Backspace", "Esc", "Enter"], typing: [...letters, ...digits, ...marks.slice(1), "Space", "Case"] },
        exit: { keys: ["Y", "N"], typing: [] },
        overwrite: { keys: ["Y", "N"], typing: [] },
        error: { keys: [...mainBar, "Enter"], typing: [] },
        ended: { keys: [], typing: [] },
    };
    const coarsePointer = matchMedia("(any-pointer: coarse)");
    // Letters from the bar are capitals until the case key turns them small.
    let smallLetters = false;

    let keyWaiter = null;
    let running = false;
    // When the last key was given, until the frame that shows it.
    let keyGivenAt = null;

    const page = {
        // The editor waits: the screen is complete and nothing is queued.
        idle: false,
        // "exit" once the editor has ended at the exit question (after a file
        // error it goes on), "stopped" once it has stopped on a failure (an
        // abort, such as running out of memory); null while it runs.
        endedAs: null,
        // Why the editor stopped, as the runtime or the editor told it.
        stopReason: null,
        // The screen that waits for a key: one of screenNames.
        screenInUse: null,
        // The keeping of fonts in the browser: settles once every change so
        // far is written (or has failed, as `keepFailure` then tells).
        keeping: Promise.resolve(),
        keepFailure: null,
        // Whole device pixels per screen pixel, and per glyph view pixel.
        scale: 1,
        viewScale: 1,
        // Milliseconds: from navigation to the first frame, and from each key
        // to the frame that shows it (the last 200).
        figures: { firstFrame: null, keyToFrame: [] },

        present(pixels, backgroundCyan, screenInUse) {
            paint(image, pixels, backgroundCyan);
            context.putImageData(image, 0, 0);
            page.idle = true;
            if (screenInUse >= 0) showKeysOf(screenNames[screenInUse]);
            noteFrame();
        },

        // The glyph view's picture (drawn by the editor only while the view
        // is shown), in the screen's colours.
        presentView(pixels, backgroundCyan) {
            paint(viewImage, pixels, backgroundCyan);
            viewContext.putImageData(viewImage, 0, 0);
        },

        nextKeyArrived() {
            return new Promise((resolve) => { keyWaiter = resolve; });
        },

        // Input other than keys (web/pointer.js): `push` hands it to the
        // editor while it runs, which then wakes as for a key.
        input(push) {
            if (!running) return;
            page.idle = false;
            push();
            wakeEditor();
        },

        // `font`: { name, bytes } when the font had unsaved changes.
        ended(font) {
            editorEnded(font);
        },

        // The text of a prompt, a question or a file error's report that has
        // just appeared, for a screen reader.
        announce(text) {
            announce(text);
        },

        stopped(reason) {
            editorStopped(reason);
        },

        // Gives the editor keys all at once: each a key bar name, Ctrl+Z,
        // Ctrl+Y or one character.
        give(names) {
            for (const name of names) pushKey(givenKey(name));
            wakeEditor();
        },

        // The keys and pointer events the editor has taken since the page
        // opened.
        itemsTaken() {
            return Module._fonted_items_taken();
        },
    };

    // Palette indices into an image's colours: index 0 is cyan once the
    // background has been given.
    function paint(target, pixels, backgroundCyan) {
        const data = target.data;
        for (let i = 0, j = 0; i < pixels.length; ++i, j += 4) {
            const index = pixels[i];
            const rgb = index === 0 && backgroundCyan ? palette[3] : palette[index & 15];
            data[j] = rgb >> 16;
            data[j + 1] = (rgb >> 8) & 255;
            data[j + 2] = rgb & 255;
            data[j + 3] = 255;
        }
    }

    function noteFrame() {
        const figures = page.figures;
        if (figures.firstFrame === null) {
            figures.firstFrame = -1;
            requestAnimationFrame(() => { figures.firstFrame = performance.now(); });
        }
        if (keyGivenAt !== null) {
            const given = keyGivenAt;
            keyGivenAt = null;
            requestAnimationFrame(() => {
                figures.keyToFrame.push(performance.now() - given);
                if (figures.keyToFrame.length > 200) figures.keyToFrame.shift();
            });
        }
    }

    function givenKey(name) {
        if (Object.hasOwn(barKeys, name)) return barKeys[name];
        return character(Module._fonted_code_for_unicode(name.codePointAt(0)));
    }

    function pushKey([first, second, length]) {
        if (!running) return;
        page.idle = false;
        Module._fonted_push_key(first, second, length);
    }

    function wakeEditor() {
        if (keyWaiter) {
            const wake = keyWaiter;
            keyWaiter = null;
            wake();
        }
    }

    function giveKey(key, time) {
        if (!running) return;
        keyGivenAt = time;
        pushKey(key);
        wakeEditor();
    }

    // The browser key as the editor's key text, or null for a key it leaves
    // to the browser.
    function keyTextOf(event) {
        if (event.altKey || event.metaKey) return null;
        if (event.key in scanCodes) {
            if (event.ctrlKey && event.key === "ArrowLeft") return extended(CtrlLeft);
            if (event.ctrlKey && event.key === "ArrowRight") return extended(CtrlRight);
            return event.ctrlKey ? null : extended(scanCodes[event.key]);
        }
        // Undo and redo as a PC keyboard gives them (key codes 26 and 25);
        // the browser's own meaning of these keys is kept from it.
        if (event.ctrlKey && Object.hasOwn(controlKeys, event.key.toLowerCase()))
            return character(controlKeys[event.key.toLowerCase()]);
        // Tab and Shift+Tab take the keys from the screen to the page's
        // buttons: the editor has no use for Tab.
        if (event.ctrlKey || event.key === "Tab") return null;
        if (event.key in characterKeys) return character(characterKeys[event.key]);
        if ([...event.key].length === 1) {
            const code = running ? Module._fonted_code_for_unicode(event.key.codePointAt(0)) : 0;
            // A character the editor's set does not have is still kept from
            // the browser.
            return code > 0 ? character(code) : [];
        }
        return null;
    }

    // The screen has the keys while it has the focus.
    canvas.addEventListener("keydown", (event) => {
        const key = keyTextOf(event);
        if (key === null) return;
        // The editor's keys never reach the browser (F5 must not reload).
        event.preventDefault();
        if (key.length > 0) giveKey(key, event.timeStamp);
    });
    canvas.addEventListener("focus", () => showHasKeys(true));
    canvas.addEventListener("blur", () => showHasKeys(false));
    function showHasKeys(hasKeys) {
        frame.classList.toggle("has-keys", hasKeys);
        element("keys-sign-text").textContent = hasKeys
            ? "Typing goes to the editor; Tab leaves the screen"
            : "Click the screen to type; Tab reaches it too";
    }
    function giveScreenTheKeys() {
        canvas.focus({ preventScroll: true });
    }
    frame.addEventListener("pointerdown", (event) => {
        if (event.target.closest("button")) return;
        event.preventDefault();
        giveScreenTheKeys();
    });

    // The key bar: a press does not take the keys from the screen.
    keybar.addEventListener("pointerdown", (event) => {
        if (event.target.closest("button")) event.preventDefault();
    });
    keybar.addEventListener("click", (event) => {
        const button = event.target.closest("button[data-key]");
        if (!button) return;
        const name = button.dataset.key;
        if (name === "Case") {
            smallLetters = !smallLetters;
            button.setAttribute("aria-pressed", String(smallLetters));
            for (const letter of letters) barButtons.get(letter).textContent = smallLetters ? letter.toLowerCase() : letter;
            return;
        }
        const small = smallLetters && letters.includes(name) && page.screenInUse === "line";
        giveKey(small ? character(name.toLowerCase().charCodeAt(0)) : barKeys[name], event.timeStamp);
        giveScreenTheKeys();
    });

    // The bar's buttons by name.
    const barButtons = new Map();
    for (const group of barGroups) {
        const span = document.createElement("span");
        span.className = "group";
        for (const entry of group) {
            const [name, text] = Array.isArray(entry) ? entry : [entry, entry];
            const button = document.createElement("button");
            button.type = "button";
            button.dataset.key = name;
            button.textContent = text;
            if (text !== name) button.setAttribute("aria-label", name === "Case" ? "Small letters" : name);
            if (name === "Case") button.setAttribute("aria-pressed", "false");
            button.hidden = true;
            barButtons.set(name, button);
            span.append(button);
        }
        keybar.append(span);
    }

    // A field for the system's keyboard (a touch screen's brings itself up
    // for it): what is typed there goes to the editor as its keys, and the
    // field stays empty.
    const typeIn = document.createElement("input");
    typeIn.id = "type-in";
    typeIn.type = "text";
    typeIn.autocomplete = "off";
    typeIn.spellcheck = false;
    typeIn.setAttribute("autocapitalize", "off");
    typeIn.setAttribute("enterkeyhint", "enter");
    typeIn.placeholder = "Type here";
    typeIn.setAttribute("aria-label", "Type into the editor with the system's keyboard");
    typeIn.hidden = true;
    const typeInGroup = document.createElement("span");
    typeInGroup.className = "group";
    typeInGroup.append(typeIn);
    keybar.append(typeInGroup);
    typeIn.addEventListener("input", (event) => {
        const text = typeIn.value;
        typeIn.value = "";
        if (!running) return;
        if (event.inputType === "deleteContentBackward") {
            giveKey(barKeys.Backspace, event.timeStamp);
            return;
        }
        keyGivenAt = event.timeStamp;
        for (const c of text) {
            const code = Module._fonted_code_for_unicode(c.codePointAt(0));
            if (code > 0) pushKey(character(code));
        }
        wakeEditor();
    });
    // The keys that type no text: Enter, Esc, and Backspace in the empty field.
    typeIn.addEventListener("keydown", (event) => {
        const key = { Enter: barKeys.Enter, Escape: barKeys.Esc, Backspace: barKeys.Backspace }[event.key];
        if (!key) return;
        event.preventDefault();
        giveKey(key, event.timeStamp);
    });

    // Shows the buttons of a screen's bar set; returns nothing.
    function showBarOf(setName) {
        const set = barSets[setName];
        const shown = new Set(coarsePointer.matches ? [...set.keys, ...set.typing] : set.keys);
        for (const [name, button] of barButtons) button.hidden = !shown.has(name);
        typeIn.hidden = !(coarsePointer.matches && set.typing.length > 0);
        for (const group of keybar.children) group.hidden = [...group.children].every((child) => child.hidden);
    }
    let barSet = "main";
    coarsePointer.addEventListener("change", () => {
        showBarOf(barSet);
        fitScreen();
    });

    // The key reference: the README's table for the screen in use.

    // The keys a cell of a key column names, e.g. "F5 / F6" or "`0`–`9`, `A`–`F`".
    const keyName = /^(F\d+|Esc|Enter|Backspace|Home|End|Left|Right|Up|Down|Tab|Ctrl\+\w+|[A-Z])$/;

    // Inline README text as nodes: `code` spans as `tag` elements; with
    // `keys`, plain key names as keys too.
    function inlineNodes(text, tag, keys) {
        const nodes = [];
        text.split(/(`[^`]*`)/).forEach((part) => {
            const code = part.length > 1 && part.startsWith("`") && part.endsWith("`");
            if (code || (keys && keyName.test(part))) {
                const node = document.createElement(tag);
                node.textContent = code ? part.slice(1, -1) : part;
                nodes.push(node);
            } else if (part !== "") {
                nodes.push(document.createTextNode(part));
            }
        });
        return nodes;
    }

    // A README cell as nodes; a key cell's keys ("F5 / F6", "`0`–`9`, `A`–`F`")
    // each kept on one line.
    function cellNodes(text, isKeyCell) {
        if (!isKeyCell) return inlineNodes(text, "code", false);
        return text.split(/( \/ |, )/).map((part) => {
            if (part === " / " || part === ", ") return document.createTextNode(part);
            const group = document.createElement("span");
            group.className = "keys";
            group.append(...inlineNodes(part, "kbd", true));
            return group;
        });
    }

    function fillTable(table, rows) {
        table.replaceChildren();
        for (const [keys, does] of rows) {
            const row = table.insertRow();
            row.insertCell().append(...cellNodes(keys, true));
            row.insertCell().append(...cellNodes(does, false));
        }
    }

    function showKeysOf(name) {
        if (page.screenInUse === name) return;
        page.screenInUse = name;
        barSet = name;
        showBarOf(name);
        const table = keyTables[tableOf(name)];
        element("reference-title").replaceChildren(...cellNodes(table.title, false));
        fillTable(element("reference-keys"), table.rows);
        // The bar's buttons tell what they do here.
        for (const button of keybar.querySelectorAll("button[data-key]")) {
            const row = table.rows.find(([keys]) =>
                keys.replace(/`/g, "").split(/ \/ |, /).includes(button.dataset.key));
            button.title = row ? row[1].replace(/`/g, "") : "";
        }
    }

    for (const name of screenNames.filter((screen) => screen !== "error")) {
        const heading = document.createElement("h3");
        heading.append(...cellNodes(keyTables[name].title, false));
        const table = document.createElement("table");
        fillTable(table, keyTables[name].rows);
        element("every-key").append(heading, table);
    }
    showKeysOf("main");

    // What a screen reader is told: the live region's text, emptied first so
    // that the same text told again is heard again.
    const spoken = element("spoken");
    function announce(text) {
        spoken.textContent = "";
        setTimeout(() => { spoken.textContent = text; }, 50);
    }

    // The font that had unsaved changes when the editor ended, offered in the
    // ended notice: { name, url, downloaded }, or null.
    let endedFont = null;
    function offerEndedFont(font) {
        if (endedFont) URL.revokeObjectURL(endedFont.url);
        endedFont = null;
        element("ended-font").hidden = font === null;
        if (font === null) return;
        endedFont = { name: font.name, downloaded: false,
                      url: URL.createObjectURL(new Blob([font.bytes], { type: "application/octet-stream" })) };
        const link = element("ended-download");
        link.href = endedFont.url;
        link.download = font.name;
        link.textContent = "Download " + font.name + " (" + font.bytes.length + " bytes), the font with its unsaved changes";
    }
    element("ended-download").addEventListener("click", () => {
        if (endedFont) endedFont.downloaded = true;
    });

    // The end of the editor is shown in one place, over the screen.
    function showEnd(how, text, title, font = null) {
        running = false;
        keyWaiter = null;
        page.endedAs = how;
        element("ended-text").textContent = text;
        offerEndedFont(font);
        element("ended").hidden = false;
        element(font ? "ended-download" : "start-again").focus({ preventScroll: true });
        page.screenInUse = null;
        barSet = "ended";
        showBarOf("ended");
        element("reference-title").textContent = title;
        fillTable(element("reference-keys"), [["Enter", "start it again (the button over the screen)"]]);
    }

    function editorEnded(font) {
        showEnd("exit", font ? "The editor has ended; its font had unsaved changes." : "The editor has ended.",
                "The editor has ended", font);
    }

    // A failure ends the editor's instance for good: its runtime can run no
    // more. The first report of it counts (an abort also throws).
    function editorStopped(reason) {
        if (page.endedAs !== null) return;
        page.stopReason = reason;
        // The runtime's word for a heap that could not grow.
        const told = reason === "OOM" ? "it ran out of memory (OOM)" : reason;
        stoppedInstance = window.Module;
        showEnd("stopped", "The editor has stopped: " + told + ". Start again for a fresh editor; the fonts in the page stay.",
                "The editor has stopped");
    }

    // A trap of the WebAssembly (an abort among them) that no one caught.
    window.addEventListener("error", (event) => {
        if (event.error instanceof WebAssembly.RuntimeError) editorStopped(event.error.message);
    });
    window.addEventListener("unhandledrejection", (event) => {
        if (event.reason instanceof WebAssembly.RuntimeError) editorStopped(event.reason.message);
    });

    element("start-again").addEventListener("click", () => {
        const stopped = page.endedAs === "stopped";
        // The font the editor ended with stays on offer, in the panel.
        if (endedFont && !endedFont.downloaded) offerBytes(endedFont.name, endedFont.url, "left unsaved at the end");
        else if (endedFont) URL.revokeObjectURL(endedFont.url);
        endedFont = null;
        element("ended").hidden = true;
        page.endedAs = null;
        page.stopReason = null;
        page.idle = false;
        giveScreenTheKeys();
        if (stopped) {
            startEditor(stoppedInstance);
            stoppedInstance = null;
            return;
        }
        running = true;
        tellViewShown();
        Module.ccall("fonted_start_again", null, [], [], { async: true });
    });

    // Fonts in: each one put in is written to the editor's file system under
    // a name that F5 reaches, listed with the name to type, and kept in the
    // browser.

    function baseName(path) {
        return path.substring(path.lastIndexOf("/") + 1);
    }

    // The name to type at F5 for a file: its name without the suffix, which the
    // editor adds, and with '_' for what cannot be typed. Files without the
    // suffix are stored with it.
    function storedNames(fileName) {
        let typed = [...fileName].map((c) => (c >= " " && c <= "~" && c !== "/" ? c : "_")).join("");
        let suffix = ".FNT";
        if (/\.fnt$/i.test(typed)) {
            suffix = typed.slice(-4);
            typed = typed.slice(0, -4);
        }
        if (typed.trim() === "") typed = "FONT";
        return { typed, file: typed + suffix };
    }

    // Keeping fonts in the browser (IndexedDB): one record for each file of
    // the page's file system that was put in or saved, by its path as the
    // editor names it, { name, bytes, put, saved, downloaded } (`saved`: the
    // time of the newest save, or null). They are written back into the file
    // system when the page opens, until removed.
    const keptFonts = new Map();
    const store = new Promise((resolve) => {
        let request;
        try {
            request = indexedDB.open("fonted-fonts", 1);
        } catch (error) {
            resolve(null);
            keepingFailed(error);
            return;
        }
        request.onupgradeneeded = () => request.result.createObjectStore("fonts", { keyPath: "name" });
        request.onsuccess = () => resolve(request.result);
        request.onerror = () => {
            resolve(null);
            keepingFailed(request.error);
        };
    });

    // One change to the kept fonts, after those before it.
    function changeKept(change) {
        page.keeping = page.keeping.then(() => store).then((database) => {
            if (database === null) return undefined;
            return new Promise((resolve) => {
                const transaction = database.transaction("fonts", "readwrite");
                change(transaction.objectStore("fonts"));
                transaction.oncomplete = () => resolve();
                transaction.onabort = () => {
                    keepingFailed(transaction.error);
                    resolve();
                };
            });
        }).catch((error) => {
            // A connection the browser closed throws here: said on the
            // panel, and the changes after it still tried.
            keepingFailed(error);
        });
    }

    function keepingFailed(error) {
        page.keepFailure = String(error && error.message ? error.message : error);
        const note = element("keeping");
        note.textContent = "This browser does not keep the fonts (" + page.keepFailure +
                           "): they stay in this page until it is closed, so download the ones to keep.";
        note.classList.add("waiting");
    }

    function keepFont(record) {
        keptFonts.set(record.name, record);
        changeKept((fonts) => fonts.put(record));
    }

    // The kept fonts, once read.
    const keptAtOpening = store.then((database) => database === null ? [] : new Promise((resolve) => {
        const request = database.transaction("fonts", "readonly").objectStore("fonts").getAll();
        request.onsuccess = () => resolve(request.result);
        request.onerror = () => {
            keepingFailed(request.error);
            resolve([]);
        };
    })).catch((error) => {
        // The editor starts without the kept fonts rather than not at all.
        keepingFailed(error);
        return [];
    });

    // A Remove button for an entry of the panel: the font leaves the page and
    // the browser.
    function removeButton(name) {
        const button = document.createElement("button");
        button.type = "button";
        button.className = "remove";
        button.textContent = "Remove";
        button.setAttribute("aria-label", "Remove " + baseName(name) + " from this page and this browser");
        button.addEventListener("click", () => removeFont(name));
        return button;
    }

    // A font saved with F6 and not downloaded is held nowhere else: taking
    // it away, or putting another file in under its name, asks first.
    function mayDropSaved(name, doing) {
        const saved = savedEntries.get(name);
        return !saved || saved.downloaded ||
               window.confirm(baseName(name) + " was saved with F6 and not downloaded: " + doing +
                              " anyway?");
    }

    function removeFont(name) {
        if (!mayDropSaved(name, "remove it from this page and this browser")) return;
        keptFonts.delete(name);
        changeKept((fonts) => fonts.delete(name));
        try {
            puttingFont = true;
            if (Module.FS.analyzePath(name).exists) Module.FS.unlink(name);
        } catch (error) {
            console.warn("the page could not remove " + name + ": " + error);
        } finally {
            puttingFont = false;
        }
        const present = presentEntries.get(name);
        if (present) present.remove();
        presentEntries.delete(name);
        const saved = savedEntries.get(name);
        if (saved) {
            saved.item.remove();
            if (saved.url) URL.revokeObjectURL(saved.url);
            savedEntries.delete(name);
            if (savedEntries.size === 0) savedList.append(noneSaved);
        }
    }

    const presentEntries = new Map(); // file name -> list item
    let puttingFont = false;

    function listPresent(file, typedName, length) {
        let item = presentEntries.get(file);
        if (!item) {
            item = document.createElement("li");
            presentEntries.set(file, item);
            presentList.appendChild(item);
        }
        const typed = document.createElement("kbd");
        typed.textContent = typedName;
        const load = document.createElement("kbd");
        load.textContent = "F5";
        item.replaceChildren(file + " (" + length + " bytes) is in: load it with ", load,
                             " by typing ", typed, ". ", removeButton(file));
    }

    function putFont(fileName, bytes) {
        const names = storedNames(baseName(fileName));
        if (!mayDropSaved(names.file, "put " + baseName(fileName) + " in its place")) return null;
        // The page's own writes are not saves of the editor.
        puttingFont = true;
        try {
            Module.FS.writeFile(names.file, bytes);
        } finally {
            puttingFont = false;
        }
        listPresent(names.file, names.typed, bytes.length);
        // The bytes put in are not those of a save: the kept record says so.
        keepFont({ name: names.file, bytes: new Uint8Array(bytes), put: true, saved: null, downloaded: false });
        return names.typed;
    }

    async function putFiles(files) {
        for (const file of files) putFont(file.name, new Uint8Array(await file.arrayBuffer()));
        giveScreenTheKeys();
    }

    element("pick-button").addEventListener("click", () => element("pick").click());
    element("pick").addEventListener("change", (event) => {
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

    // Fonts out: one entry for each file the editor saved, its newest save
    // offered as a download, and one for the font an ended editor left
    // unsaved once Start again takes its notice away.

    const savedEntries = new Map(); // path -> { item, link, state, url, downloaded, saved }
    const noneSaved = savedList.querySelector(".none");

    // The entry of `key` offering `bytes` (or a blob's `url`) as `fileName`.
    function offerEntry(key, fileName, { bytes = null, url = null, saved, downloaded = false, removable = true }) {
        let entry = savedEntries.get(key);
        if (!entry) {
            noneSaved.remove();
            entry = { item: document.createElement("li"), link: document.createElement("a"),
                      state: document.createElement("span"), url: null, downloaded: false };
            entry.link.download = fileName;
            entry.link.textContent = fileName;
            entry.link.addEventListener("click", () => {
                entry.downloaded = true;
                entry.state.textContent = entry.saved + ", downloaded)";
                entry.state.className = "";
                const record = keptFonts.get(key);
                if (record) keepFont({ ...record, downloaded: true });
                giveScreenTheKeys();
            });
            entry.item.append(entry.link, " ", entry.state);
            if (removable) entry.item.append(" ", removeButton(key));
            savedEntries.set(key, entry);
            savedList.appendChild(entry.item);
        }
        if (entry.url) URL.revokeObjectURL(entry.url);
        entry.url = url || URL.createObjectURL(new Blob([bytes], { type: "application/octet-stream" }));
        entry.link.href = entry.url;
        entry.downloaded = downloaded;
        entry.saved = saved;
        entry.state.textContent = entry.saved + (downloaded ? ", downloaded)" : ", not downloaded yet)");
        entry.state.className = downloaded ? "" : "waiting";
    }

    // The page's file system names files from its folder: a font is kept by
    // its name there.
    function keptName(path) {
        const folder = Module.FS.cwd() + "/";
        return path.startsWith(folder) ? path.slice(folder.length) : path;
    }

    function offerDownload(path) {
        const bytes = Module.FS.readFile(path);
        const name = keptName(path);
        const saved = "(" + bytes.length + " bytes, saved " + new Date().toLocaleTimeString();
        offerEntry(name, baseName(path), { bytes, saved });
        const before = keptFonts.get(name);
        keepFont({ name, bytes: new Uint8Array(bytes), put: before ? before.put : false, saved, downloaded: false });
    }

    // Each ended editor's font has an entry of its own: two left unsaved
    // under one name are two fonts.
    let endedOffers = 0;
    function offerBytes(fileName, url, how) {
        endedOffers += 1;
        offerEntry("\0ended " + endedOffers + " " + fileName, fileName,
                   { url, saved: "(" + how, removable: false });
    }

    // Whether the font in the editor has changes that no save holds: the one
    // place the page asks the editor that.
    function fontHasUnsavedChanges() {
        return running && Module._fonted_has_unsaved_changes() !== 0;
    }

    function closingLosesWork() {
        return fontHasUnsavedChanges() || (endedFont !== null && !endedFont.downloaded) ||
               [...savedEntries.values()].some((entry) => !entry.downloaded);
    }

    window.addEventListener("beforeunload", (event) => {
        if (!closingLosesWork()) return;
        event.preventDefault();
        event.returnValue = "";
    });

    // The screen's size: the largest whole number of device pixels per screen
    // pixel that fits the room the page gives it (the stage's width, the
    // window's height under the header and over the key bar) at the device
    // pixel ratio of the moment.
    //
    // Browsers snap the box of a canvas to whole pixels (CSS pixels or device
    // pixels, depending on the browser and on emulation): a box that falls
    // between them comes out a pixel off in place or size, and the screen's
    // pixels uneven. So the box is laid out on whole CSS pixels that are also
    // whole device pixels (every `unit` CSS pixels), and a scale transform,
    // which is not snapped, gives it exactly its device size.
    //
    // The side panel and the glyph view go beside the screen only where
    // that costs it no scale step, and under it otherwise: the room for the
    // screen's height counts the key bar under it (at its tallest, for the
    // screen in use must not change the scale), nothing else.
    //
    // The glyph view's pixels are whole device pixels too: as many as make
    // the view no taller than the screen (one at least), so that beside the
    // screen it does not push the key bar down.
    function fitScreen() {
        const ratio = window.devicePixelRatio || 1;
        const frameBox = frame.getBoundingClientRect();
        const glassBox = glass.getBoundingClientRect();
        const chromeWidth = frameBox.width - glassBox.width;
        const chromeHeight = frameBox.height - glassBox.height;
        const top = frameBox.top + window.scrollY;
        const deskStyle = getComputedStyle(desk);
        const deskWidth = desk.clientWidth - parseFloat(deskStyle.paddingLeft) - parseFloat(deskStyle.paddingRight);
        const sideRoom = SideWidth + parseFloat(deskStyle.columnGap);
        const viewShown = !viewFrame.hidden;
        const unit = wholePixelUnit(ratio);
        let viewRoom = 0;
        const arrange = (sideBeside, viewBeside) => {
            desk.classList.toggle("side-under", !sideBeside);
            screens.classList.toggle("view-under", !viewBeside);
        };
        // The screen's scale in an arrangement: the key bar's height is that
        // of its width there. A short window (a phone held sideways) gives the
        // screen all its height under the header, and the key bar is scrolled
        // to.
        const scaleIn = (sideBeside, viewBeside) => {
            arrange(sideBeside, viewBeside);
            const roomHeight = window.innerHeight - top - chromeHeight -
                               (window.innerHeight < 500 ? 8 : stageGap() + tallestBar() + 12);
            const roomWidth = deskWidth - (sideBeside ? sideRoom : 0) - (viewBeside ? viewRoom : 0) - chromeWidth;
            return Math.floor(Math.min(roomWidth * ratio / ScreenWidth, roomHeight * ratio / ScreenHeight) + 1e-6);
        };
        // Beside, the screen must keep this scale and have room for 1 at least.
        const best = Math.max(1, scaleIn(false, false));
        const viewScale = Math.max(1, Math.floor((ScreenHeight * best) / ViewSize));
        page.viewScale = viewScale;
        if (viewShown) {
            sizeOnDevicePixels(viewCanvas, ViewSize * viewScale, ViewSize * viewScale, ratio, unit);
            viewRoom = viewFrame.getBoundingClientRect().width + parseFloat(getComputedStyle(screens).columnGap);
        }
        const arrangements = viewShown
            ? [[true, true], [true, false], [false, true], [false, false]]
            : [[true, false], [false, false]];
        const [sideBeside, viewBeside] =
            arrangements.find(([side, view]) => scaleIn(side, view) >= best) || [false, false];
        arrange(sideBeside, viewBeside);
        tallestBar();
        page.layout = { sideBeside, viewBeside: viewShown && viewBeside };
        const scale = best;
        page.scale = scale;

        sizeOnDevicePixels(canvas, ScreenWidth * scale, ScreenHeight * scale, ratio, unit);
        placeOnDevicePixels(canvas, unit);
        if (viewShown) placeOnDevicePixels(viewCanvas, unit);
    }

    // A canvas's box on whole CSS pixels that are whole device pixels, and
    // the transform that gives it exactly its size in device pixels.
    function sizeOnDevicePixels(target, deviceWidth, deviceHeight, ratio, unit) {
        const width = Math.max(unit, Math.round(deviceWidth / ratio / unit) * unit);
        const height = Math.max(unit, Math.round(deviceHeight / ratio / unit) * unit);
        target.style.width = width + "px";
        target.style.height = height + "px";
        target.style.transform =
            "scale(" + deviceWidth / (width * ratio) + ", " + deviceHeight / (height * ratio) + ")";
    }

    // A canvas's top left corner moved onto a whole device pixel, once the
    // layout around it is settled.
    function placeOnDevicePixels(target, unit) {
        target.style.left = "0px";
        target.style.top = "0px";
        const box = target.getBoundingClientRect();
        const x = box.left + window.scrollX;
        const y = box.top + window.scrollY;
        target.style.left = Math.round(x / unit) * unit - x + "px";
        target.style.top = Math.round(y / unit) * unit - y + "px";
    }

    // The side panel's width beside the screen (page.css).
    const SideWidth = 350;

    function stageGap() {
        return parseFloat(getComputedStyle(stage).rowGap) || 0;
    }

    // The key bar's height at its tallest, with the keys of any screen; it
    // keeps that height, so that the page below it stays in place.
    function tallestBar() {
        keybar.style.minHeight = "";
        let tallest = 0;
        for (const name of Object.keys(barSets)) {
            showBarOf(name);
            tallest = Math.max(tallest, keybar.getBoundingClientRect().height);
        }
        showBarOf(barSet);
        keybar.style.minHeight = tallest + "px";
        return tallest;
    }

    // The fewest CSS pixels that make whole device pixels (4 at 1.25 and
    // 1.75, 2 at 1.5, 1 at whole ratios).
    function wholePixelUnit(ratio) {
        for (let unit = 1; unit <= 64; ++unit) {
            if (Math.abs(unit * ratio - Math.round(unit * ratio)) < 1e-3) return unit;
        }
        return 1;
    }

    // A change of the device pixel ratio (zoom, another monitor) need not
    // resize the window.
    function watchRatio() {
        matchMedia("(resolution: " + window.devicePixelRatio + "dppx)")
            .addEventListener("change", () => { fitScreen(); watchRatio(); }, { once: true });
    }
    // The glyph view is shown or hidden by its button; the layout makes room
    // for it while it is shown, and the editor draws it only then.
    const viewToggle = element("glyph-view-toggle");
    viewToggle.addEventListener("click", () => {
        const show = viewFrame.hidden;
        viewFrame.hidden = !show;
        viewToggle.textContent = show ? "Hide the glyph view" : "Show the glyph view";
        viewToggle.setAttribute("aria-expanded", String(show));
        tellViewShown();
        fitScreen();
    });
    // Told to the editor while it runs, and to each editor as it starts (one
    // that has stopped can be told nothing).
    function tellViewShown() {
        if (running) Module._fonted_show_view(viewFrame.hidden ? 0 : 1);
    }

    window.addEventListener("resize", fitScreen);
    new ResizeObserver(fitScreen).observe(stage);
    watchRatio();
    fitScreen();

    // Served from a web server, the page keeps its files to open offline and
    // can be installed; opened from disk it needs neither.
    if ("serviceWorker" in navigator && location.protocol !== "file:") {
        navigator.serviceWorker.register("sw.js").catch(() => {});
    }

    // The files of the page's file system (the fonts put in and saved) from
    // one editor's instance into another's.
    function copyFiles(from, to) {
        const folder = from.cwd();
        for (const name of from.readdir(folder)) {
            const path = folder + "/" + name;
            if (from.isFile(from.stat(path).mode)) to.writeFile(path, from.readFile(path));
        }
    }

    // The instance that stopped, until Start again makes a fresh one.
    let stoppedInstance = null;

    // The kept fonts back in the file system of the first instance, and in
    // the panel.
    function restoreKept(fs, records) {
        puttingFont = true;
        try {
            for (const record of records) {
                try {
                    fs.writeFile(record.name, record.bytes);
                } catch (error) {
                    console.warn("the page could not put back the kept font " + record.name + ": " + error);
                    continue;
                }
                keptFonts.set(record.name, record);
                if (record.put) listPresent(record.name, storedNames(baseName(record.name)).typed, record.bytes.length);
                if (record.saved)
                    offerEntry(record.name, baseName(record.name),
                               { bytes: record.bytes, saved: record.saved, downloaded: record.downloaded });
            }
        } finally {
            puttingFont = false;
        }
    }

    // A fresh instance of the editor (window.Module while it runs), with the
    // files of `previous` when it replaces one that stopped, or else the
    // fonts kept in the browser.
    function startEditor(previous, kept = []) {
        const instance = {
            fontedPage: page,
            preRun: [function () {
                const fs = instance.FS;
                if (previous) copyFiles(previous.FS, fs);
                else restoreKept(fs, kept);
                // A font written by the editor is offered once its file is closed.
                const writtenFiles = new Set();
                fs.trackingDelegate.onWriteToFile = (path) => {
                    if (!puttingFont) writtenFiles.add(path);
                };
                fs.trackingDelegate.onCloseFile = (path) => {
                    if (writtenFiles.delete(path)) offerDownload(path);
                };
            }],
            onRuntimeInitialized() {
                running = true;
                tellViewShown();
                giveScreenTheKeys();
            },
            onAbort(what) {
                editorStopped(String(what));
            },
            print: (text) => console.log(text),
            printErr: (text) => console.warn(text),
        };
        window.Module = instance;
        createFonted(instance);
    }

    window.fontedPage = page;
    window.fontedPutFont = putFont;
    // fonted.js, which defines createFonted, comes after this file.
    // It starts once the kept fonts are read.
    const loaded = new Promise((resolve) => document.addEventListener("DOMContentLoaded", resolve));
    Promise.all([loaded, keptAtOpening]).then(([, kept]) => startEditor(null, kept));
})();
