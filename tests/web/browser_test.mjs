// The browser build in headless Chromium against the headless runner: the
// same keys, typed or given with the key bar (clicked or tapped), must give the
// same pixels, and so must mouse drags, clicks and the wheel, and touch taps,
// against the runner's pointer tokens; the glyph view shown must have the
// runner's picture, after keys and after drags on it (with Shift too), and
// its pixels too must be even blocks; every screen pixel must be an even block
// of device pixels at every display scaling; the key reference must show the
// keys of the screen in use; a font put into the page, edited and saved must
// come back byte for byte as the runner writes it; leaving the page asks first
// while the font has unsaved changes, and only then; the page must open again
// offline. Keys given at once are all run; the undo history holds 1,000 loads
// as in the runner; an editor that stops (out of memory) is shown as stopped,
// with its reason, and starts again fresh with the page's fonts. It also
// measures the page's figures and prints them (they are not checked).
//
// Usage: node browser_test.mjs REPLAY_BINARY DIST_DIR
import { spawnSync } from "node:child_process";
import fs from "node:fs";
import http from "node:http";
import os from "node:os";
import path from "node:path";
import { fileURLToPath, pathToFileURL } from "node:url";
import { chromium } from "playwright-core";
import { keyTables } from "../../web/make-dist.mjs";
import { decodePng } from "./png.mjs";

const [replay, dist] = process.argv.slice(2);
const here = path.dirname(fileURLToPath(import.meta.url));
const readme = keyTables(fs.readFileSync(path.join(here, "../../README.md"), "utf8"));
const palette = [
    0x000000, 0x0000aa, 0x00aa00, 0x00aaaa, 0xaa0000, 0xaa00aa, 0xaa5500, 0xaaaaaa,
    0x555555, 0x5555ff, 0x55ff55, 0x55ffff, 0xff5555, 0xff55ff, 0xffff55, 0xffffff,
];

function findChromium() {
    if (process.env.CHROMIUM) return process.env.CHROMIUM;
    for (const dir of (process.env.PATH || "").split(":")) {
        for (const name of ["chromium", "chromium-browser"]) {
            const candidate = path.join(dir, name);
            if (fs.existsSync(candidate)) return candidate;
        }
    }
    return null;
}

// Runner tokens to the keys Playwright presses.
const namedKeys = {
    Enter: "Enter", Esc: "Escape", Backspace: "Backspace", Tab: "Tab", Space: " ",
    Home: "Home", End: "End", Up: "ArrowUp", Down: "ArrowDown", Left: "ArrowLeft",
    Right: "ArrowRight", PgUp: "PageUp", PgDn: "PageDown", Ins: "Insert", Del: "Delete",
    "Ctrl+Left": "Control+ArrowLeft", "Ctrl+Right": "Control+ArrowRight",
    "Ctrl+Z": "Control+z", "Ctrl+Y": "Control+y",
};
for (let i = 1; i <= 10; ++i) namedKeys["F" + i] = "F" + i;

// The key bar's buttons, named as the runner names the keys.
const barKeys = new Set(["F1", "F2", "F4", "F5", "F6", "F7", "F8", "F9", "F10", "Esc", "Home", "End",
                         "Ctrl+Left", "Ctrl+Right", "R", "Enter"]);

function pressesFor(tokens) {
    const presses = [];
    for (const token of tokens) {
        if (token.length >= 2 && token.startsWith('"') && token.endsWith('"')) {
            for (const c of token.slice(1, -1)) presses.push(c);
        } else if (token.length === 1) {
            presses.push(token);
        } else if (token in namedKeys) {
            presses.push(namedKeys[token]);
        } else {
            throw new Error("no browser key for token " + token);
        }
    }
    return presses;
}

// A static server for the page, as any would serve it.
function serve(root) {
    const types = {
        ".html": "text/html", ".js": "text/javascript", ".css": "text/css", ".svg": "image/svg+xml",
        ".png": "image/png", ".webmanifest": "application/manifest+json",
    };
    const server = http.createServer((request, response) => {
        const file = path.join(root, decodeURIComponent(new URL(request.url, "http://x").pathname));
        const target = file.endsWith("/") ? path.join(file, "index.html") : file;
        if (!target.startsWith(root) || !fs.existsSync(target)) {
            response.writeHead(404);
            response.end();
            return;
        }
        response.writeHead(200, { "Content-Type": types[path.extname(target)] || "application/octet-stream" });
        response.end(fs.readFileSync(target));
    });
    return new Promise((resolve) => server.listen(0, "127.0.0.1", () => resolve(server)));
}

function stop(server) {
    server.closeAllConnections();
    server.close();
}

// The editor has taken every key given: it waits for the next one, or it has
// ended.
function editorWaits(page) {
    return page.waitForFunction(() => window.fontedPage.idle || window.fontedPage.endedAs !== null);
}

// The editor runs: the page tells of no end.
function goesOn(page) {
    return page.evaluate(() => window.fontedPage.endedAs === null && document.getElementById("ended").hidden);
}

async function openPage(context, url) {
    const page = await context.newPage();
    await page.goto(url);
    await page.waitForFunction(() => window.fontedPage && window.fontedPage.idle);
    return page;
}

// Types the tokens; with `bar` ("click" or "tap"), the keys the key bar has
// are given with its buttons instead.
async function typeKeys(page, tokens, bar = null) {
    for (const token of tokens) {
        if (bar && barKeys.has(token)) {
            const button = page.locator(`#keybar button[data-key="${token}"]`);
            await (bar === "tap" ? button.tap() : button.click());
            await editorWaits(page);
            continue;
        }
        for (const key of pressesFor([token])) {
            await page.keyboard.press(key);
            await editorWaits(page);
        }
    }
}

// Where the middle of a screen pixel is on the page.
async function pagePoint(page, x, y) {
    const box = await page.locator("#screen").boundingBox();
    return [box.x + (x + 0.5) * box.width / 320, box.y + (y + 0.5) * box.height / 200];
}

// Runner tokens, the pointer ones done with the mouse (or, with `touch`,
// clicks as taps on the touch screen); keys typed.
async function act(page, tokens, touch = false) {
    for (const token of tokens) {
        const match = /^(Click|Drag|Wheel):(.*)$/.exec(token);
        if (!match) {
            await typeKeys(page, [token]);
            continue;
        }
        const numbers = match[2].split(",").map(Number);
        if (match[1] === "Click") {
            const [x, y] = await pagePoint(page, numbers[0], numbers[1]);
            if (touch) await page.touchscreen.tap(x, y);
            else await page.mouse.click(x, y);
        } else if (match[1] === "Drag") {
            const [x1, y1] = await pagePoint(page, numbers[0], numbers[1]);
            const [x2, y2] = await pagePoint(page, numbers[2], numbers[3]);
            await page.mouse.move(x1, y1);
            await page.mouse.down();
            await page.mouse.move(x2, y2, { steps: 6 });
            await page.mouse.up();
        } else {
            // A notch of the wheel towards the user scrolls down by 100.
            const [x, y] = await pagePoint(page, 250, 100);
            await page.mouse.move(x, y);
            await page.mouse.wheel(0, 100 * numbers[0]);
        }
        await editorWaits(page);
    }
}

// The canvas as displayed colours.
async function canvasRgb(page) {
    return page.evaluate(() => {
        const canvas = document.getElementById("screen");
        const data = canvas.getContext("2d").getImageData(0, 0, 320, 200).data;
        const rgb = new Array(64000);
        for (let i = 0; i < 64000; ++i)
            rgb[i] = (data[4 * i] << 16) | (data[4 * i + 1] << 8) | data[4 * i + 2];
        return rgb;
    });
}

function runKeys(tokens, workDir, extra = []) {
    const run = spawnSync(replay, ["-C", workDir, ...extra, ...tokens], { stdio: "ignore" });
    // 1: a file error happened, as some scripts mean it to; the run went on
    // and its outputs are written all the same.
    if (run.status !== 0 && run.status !== 1) throw new Error("the runner failed on " + tokens.join(" "));
    return run;
}

// The runner's screen for the keys, as displayed colours.
function runnerRgb(tokens, workDir) {
    const out = path.join(workDir, "screen.indices");
    runKeys(tokens, workDir, ["--indices", out]);
    const indices = fs.readFileSync(out);
    // Index 0 shows as cyan once start-up has given the background.
    return Array.from(indices, (index) => (index === 0 ? palette[3] : palette[index]));
}

// Leaves the page as its user would (closing the tab asks the same question
// as going elsewhere). True when the page asks first: the question is then
// dismissed and the page stays.
async function asksBeforeLeaving(page) {
    let asked = false;
    const answer = async (dialog) => {
        asked = dialog.type() === "beforeunload";
        await dialog.dismiss();
    };
    page.on("dialog", answer);
    try {
        await page.goto("about:blank");
    } catch {
        // The page stayed.
    }
    page.off("dialog", answer);
    return asked;
}

// A change asks before the page is left; undone, it no longer does. The
// browser never acts on Ctrl+Z itself.
async function unsavedChanges(browser, url) {
    const context = await browser.newContext();
    const unchanged = await openPage(context, url);
    check("leaving an unchanged page does not ask", !(await asksBeforeLeaving(unchanged)));
    const edited = await openPage(context, url);
    await typeKeys(edited, ["F1", '"65"', "Enter", "F4", "4", "0", "Esc"]);
    check("leaving asks first with an unsaved change", await asksBeforeLeaving(edited));
    const kept = await edited.evaluate(() => document.getElementById("screen").dispatchEvent(
        new KeyboardEvent("keydown", { key: "z", ctrlKey: true, cancelable: true })));
    check("the page keeps Ctrl+Z from the browser", kept === false);
    await edited.waitForFunction(() => window.fontedPage.idle);
    check("leaving does not ask once the change is undone", !(await asksBeforeLeaving(edited)));
    // A save that fails marks nothing saved.
    const failedSave = await openPage(context, url);
    await typeKeys(failedSave, ["F1", '"65"', "Enter", "F4", "4", "0", "Esc", "F6", '"nowhere/x"', "Enter", "Space"]);
    check("leaving still asks first after a save that failed", await asksBeforeLeaving(failedSave));
    await context.close();
}

function scratchDir() {
    return fs.mkdtempSync(path.join(os.tmpdir(), "fonted-web-"));
}

function firstDifference(seen, expected) {
    for (let i = 0; i < 64000; ++i) {
        if (seen[i] !== expected[i]) return "first difference at (" + (i % 320) + ", " + Math.floor(i / 320) + ")";
    }
    return "";
}

let failures = 0;
let passes = 0;
function check(name, ok, detail = "") {
    if (ok) {
        ++passes;
        console.log("ok   " + name);
    } else {
        ++failures;
        console.log("FAIL " + name + (detail ? ": " + detail : ""));
    }
}

async function checkSamePixels(page, tokens, label) {
    const work = scratchDir();
    const difference = firstDifference(await canvasRgb(page), runnerRgb(tokens, work));
    check(label + tokens.join(" "), difference === "", difference);
    fs.rmSync(work, { recursive: true, force: true });
}

const glyphKeys = ["F1", '"66"', "Enter", "F4", "1", "4", "6", "0", "1", "0", "1", "0", "2", "1", "1", "0", "C", "8",
                   "E", "0"];

async function samePixels(browser, url) {
    const scripts = [
        ["+"],
        ["Esc"],
        ["+", "+", "+", "-", "F1", '"65"', "Enter"],
        [...glyphKeys, "Esc"],
        [...glyphKeys, "Home", "Right", "Right", "Ctrl+Right", "End", "Backspace", "F9", "F7", '"12.5"', "Enter", "R",
         "Ctrl+Left", "Esc", "F2", '"32"', "Enter"],
        ["F5", '"nothing"', "Backspace", "Esc", '"x"', "Enter"],
        // A file error: the report stays on the canvas until a key, and the
        // editor goes on.
        ["F5", '"nowhere/x"', "Enter"],
        ["F6", '"no/x"', "Enter", "Space", "+", "F5", '"no/y"', "Enter"],
        ["F1", '"66"', "Enter", "F4", "4", "0", "Right", "5", "Ctrl+Z", "Esc", "Ctrl+Z", "+", "Ctrl+Y"],
    ];
    const context = await browser.newContext();
    for (const tokens of scripts) {
        const page = await openPage(context, url);
        await typeKeys(page, tokens);
        await checkSamePixels(page, tokens, "same pixels for: ");
        check("the editor has not ended: " + tokens.join(" "), await goesOn(page));
        await page.close();
    }
    await context.close();
}

// The pointer: mouse drags, clicks and the wheel, and touch taps, on a glyph
// of three points drawn at (210, 24), (258, 24) and (258, 72); the drag shape
// over a point; a drag undone as one step.
async function pointer(browser, url) {
    const glyph = ["F1", '"65"', "Enter", "F4", '"406020202280208080E0"', "Backspace", "Esc"];
    const scripts = [
        { touch: false, tokens: [...glyph, "Drag:258,72,300,160", "Click:60,2", "Click:230,100",
                                 "Drag:258,24,180,20", "Esc", "Wheel:2", "Wheel:-1"] },
        { touch: false, tokens: [...glyph, "Drag:258,24,230,60", "Ctrl+Z"] },
        { touch: true, tokens: [...glyph, "Click:60,2", "Click:230,100", "Click:0,0", "Esc"] },
    ];
    for (const { touch, tokens } of scripts) {
        const context = await browser.newContext({ hasTouch: touch });
        const page = await openPage(context, url);
        await act(page, glyph, touch);
        const before = await canvasRgb(page);
        if (!touch) {
            // The drag shape over a point's marker, the arrow elsewhere.
            const shapeAt = async (x, y) => {
                const [px, py] = await pagePoint(page, x, y);
                await page.mouse.move(px, py);
                return page.evaluate(() => document.getElementById("screen").style.cursor);
            };
            check("the pointer shows the drag shape over a point", (await shapeAt(211, 23)) === "grab");
            check("and the arrow off the points", (await shapeAt(230, 60)) === "");
        }
        await act(page, tokens.slice(glyph.length), touch);
        const label = touch ? "touch: " : "mouse: ";
        await checkSamePixels(page, tokens, label + "same pixels for: ");
        const after = await canvasRgb(page);
        check(label + "the pointer changed the screen", after.some((v, i) => v !== before[i]));
        await context.close();
    }
}

// Every screen pixel an even block of the page's scale in device pixels, of
// the runner's colour, in a screenshot of what the browser shows.
async function checkSharp(page, expected, label, screenshot = () => page.screenshot()) {
    const layout = await page.evaluate(() => ({
        ratio: window.devicePixelRatio,
        box: document.getElementById("screen").getBoundingClientRect().toJSON(),
        scrollWidth: document.documentElement.scrollWidth, width: window.innerWidth,
    }));
    const shot = decodePng(await screenshot());
    const { ratio, box } = layout;
    // The block size as the canvas is shown, whatever the page thinks.
    const scale = Math.max(1, Math.round((box.width * ratio) / 320));
    const left = Math.round(box.left * ratio);
    const top = Math.round(box.top * ratio);
    let uneven = "";
    for (let y = 0; y < 200 && !uneven; ++y) {
        for (let x = 0; x < 320 && !uneven; ++x) {
            const want = expected[y * 320 + x];
            for (let dy = 0; dy < scale && !uneven; ++dy) {
                for (let dx = 0; dx < scale && !uneven; ++dx) {
                    const seen = shot.rgb(left + x * scale + dx, top + y * scale + dy);
                    if (seen !== want) {
                        uneven = "screen pixel (" + x + ", " + y + ") has #" + seen.toString(16).padStart(6, "0") +
                                 " at device pixel (" + dx + ", " + dy + ") of its block, not #" +
                                 want.toString(16).padStart(6, "0");
                    }
                }
            }
        }
    }
    check(label + ": every screen pixel " + scale + " x " + scale + " device pixels of the runner's colour",
          uneven === "", uneven);
    check(label + ": nothing to scroll sideways", layout.scrollWidth <= layout.width,
          layout.scrollWidth + " wide in " + layout.width);
}

function settle(page) {
    return page.evaluate(() => new Promise((resolve) => requestAnimationFrame(() => requestAnimationFrame(resolve))));
}

async function sharpAtEveryScaling(browser, url) {
    const tokens = [...glyphKeys, "Esc"];
    const work = scratchDir();
    const expected = runnerRgb(tokens, work);
    fs.rmSync(work, { recursive: true, force: true });
    const windows = [[1280, 800], [800, 600], [390, 844, "phone"], [844, 390, "phone"], [320, 568, "phone"]];
    for (const ratio of [1, 1.25, 1.5, 1.75, 2, 3]) {
        for (const [width, height, phone] of windows) {
            const context = await browser.newContext({
                viewport: { width, height }, deviceScaleFactor: ratio, hasTouch: !!phone, isMobile: !!phone,
            });
            const page = await openPage(context, url);
            await typeKeys(page, tokens);
            await settle(page);
            await checkSharp(page, expected, ratio * 100 + " % in " + width + " x " + height);
            await context.close();
        }
    }
    // A resize and a move to a monitor of another scaling, in one page.
    const context = await browser.newContext({ viewport: { width: 1280, height: 800 }, deviceScaleFactor: 1.25 });
    const page = await openPage(context, url);
    await typeKeys(page, tokens);
    await page.setViewportSize({ width: 1000, height: 700 });
    await settle(page);
    await checkSharp(page, expected, "resized to 1000 x 700 at 125 %");
    // The window keeps its size in device pixels: 1250 x 875.
    const devtools = await context.newCDPSession(page);
    await devtools.send("Emulation.setDeviceMetricsOverride",
                        { width: 714, height: 500, deviceScaleFactor: 1.75, mobile: false });
    await settle(page);
    // Playwright's screenshot would scale to the size it set; the browser's
    // own is taken as the page is shown.
    const shown = async () =>
        Buffer.from((await devtools.send("Page.captureScreenshot", { format: "png" })).data, "base64");
    await checkSharp(page, expected, "moved from 125 % to a monitor at 175 %", shown);
    await context.close();
}

// The same on a display that is scaled itself, not emulated (the browser then
// lays pages out in device pixels).
async function sharpOnScaledDisplays(launch, url) {
    const tokens = [...glyphKeys, "Esc"];
    const work = scratchDir();
    const expected = runnerRgb(tokens, work);
    fs.rmSync(work, { recursive: true, force: true });
    for (const ratio of [1.25, 1.5]) {
        const display = await launch(["--force-device-scale-factor=" + ratio, "--window-size=1100,760"]);
        const page = await openPage(await display.newContext({ viewport: null }), url);
        await typeKeys(page, tokens);
        await settle(page);
        await checkSharp(page, expected, "a display at " + ratio * 100 + " %");
        await display.close();
    }
}

async function keyBar(browser, url) {
    const hex = ["1", "4", "6", "0", "1", "0", "1", "0", "2", "1", "1", "0", "C", "8", "E", "0"];
    const scripts = [
        [...glyphKeys, "Home", "Right", "Right", "Ctrl+Right", "End", "Backspace", "F9", "F7", '"12.5"', "Enter", "R",
         "Ctrl+Left", "Esc", "F2", '"32"', "Enter"],
        ["F5", '"bar"', "Enter", "F1", '"66"', "Enter", "F4", ...hex, "F8", '"-20"', "Enter", "F10", "Esc", "F6",
         '"bar"', "Enter", "F5", '"bar"', "Enter", "F1", '"66"', "Enter", "Esc"],
    ];
    for (const bar of ["click", "tap"]) {
        const context = await browser.newContext(bar === "tap" ? { hasTouch: true, isMobile: true } : {});
        for (const tokens of scripts) {
            const page = await openPage(context, url);
            await typeKeys(page, tokens, bar);
            await checkSamePixels(page, tokens, "the key bar's keys " + (bar === "tap" ? "tapped" : "clicked") + ": ");
            await page.close();
        }
        await context.close();
    }
}

// The reference shows the README's table of the screen in use.
async function keyReference(browser, url) {
    const walk = [
        [[], "main"], [["F1"], "code"], [['"65"', "Enter"], "main"], [["F4"], "edit"], [["F7"], "line"],
        [["Enter"], "edit"], [["Esc"], "main"], [["F5"], "line"], [["Enter"], "main"], [["Esc"], "exit"],
        [["N"], "main"], [["F5", '"walk"', "Enter"], "main"],
        // F6's question: a font put in has replaced the file loaded.
        [["F6", '"walk"', "Enter"], "overwrite", putWalk], [["N"], "main"],
    ];
    const plain = (text) => text.replace(/`/g, "");
    const page = await openPage(await browser.newContext(), url);
    async function putWalk() {
        await page.setInputFiles("#pick", { name: "WALK.FNT", mimeType: "application/octet-stream",
                                            buffer: Buffer.alloc(300) });
        await page.waitForFunction(() => document.querySelectorAll("#present li").length === 1);
    }
    const seen = [];
    for (const [tokens, screen, before] of walk) {
        if (before) await before();
        await typeKeys(page, tokens);
        const shown = await page.evaluate(() => ({
            title: document.getElementById("reference-title").textContent,
            rows: [...document.querySelectorAll("#reference-keys tr")].map((row) =>
                [...row.cells].map((cell) => cell.textContent)),
        }));
        const table = readme[screen];
        const same = shown.title === plain(table.title) &&
                     JSON.stringify(shown.rows) === JSON.stringify(table.rows.map((row) => row.map(plain)));
        if (!same) seen.push("after " + (tokens.join(" ") || "start-up") + ": " + shown.title);
        else seen.push(screen);
    }
    check("the reference shows the README's keys of each screen in use: " + seen.join(", "),
          seen.join() === walk.map(([, screen]) => screen).join());
    await page.context().close();
}

// The frame shows when the screen has the keys; a click on it gives them back.
async function keysSign(browser, url) {
    const page = await openPage(await browser.newContext(), url);
    const lit = () => page.evaluate(() => document.getElementById("frame").classList.contains("has-keys"));
    check("the frame is lit when the page opens", await lit());
    await page.click("header h1");
    check("the frame goes dark when the page has the keys", !(await lit()));
    await page.keyboard.press("+");
    await settle(page);
    await checkSamePixels(page, [], "a key off the screen does not reach the editor: ");
    await page.click("#frame", { position: { x: 4, y: 4 } });
    check("a click on the frame lights it", await lit());
    await typeKeys(page, ["+"]);
    await checkSamePixels(page, ["+"], "after the click the keys reach the editor: ");
    await page.context().close();
}

async function fontsInAndOut(browser, url) {
    const work = scratchDir();
    const makeFont = ["F5", '"base"', "Enter", "F1", '"65"', "Enter", "F4", "1", "4", "6", "0", "1", "0", "1", "0",
                      "2", "1", "1", "0", "C", "8", "E", "0", "Esc", "F6", '"base"', "Enter"];
    runKeys(makeFont, work);
    const font = fs.readFileSync(path.join(work, "BASE.FNT"));
    const edit = ["F5", '"base"', "Enter", "F1", '"65"', "Enter", "F4", "Right", "Right", "Right", "4", "0", "F10", "Esc",
                  "F6", '"edited"', "Enter"];
    const editAgain = ["F1", '"65"', "Enter", "F4", "Right", "Right", "Right", "7", "0", "Esc", "F6", '"edited"', "Enter"];
    runKeys([...edit, ...editAgain], work);
    const expected = fs.readFileSync(path.join(work, "EDITED.FNT"));

    // The name the panel gives is the one that loads the font.
    const loadAs = (typed) => ["F5", '"' + typed + '"', "Enter", "F1", '"65"', "Enter"];
    const shown = runnerRgb(loadAs("base"), work);
    for (const name of ["base.fnt", "Schrift ä"]) {
        const page = await openPage(await browser.newContext(), url);
        await page.setInputFiles("#pick", { name, mimeType: "application/octet-stream", buffer: font });
        await page.waitForFunction(() => document.querySelectorAll("#present li").length === 1);
        const typed = await page.locator("#present li kbd").last().textContent();
        await typeKeys(page, loadAs(typed));
        const difference = firstDifference(await canvasRgb(page), shown);
        check("the font put in as '" + name + "' loads by the name the panel gives: " + typed, difference === "",
              difference);
        await page.context().close();
    }

    const context = await browser.newContext({ acceptDownloads: true });
    const page = await openPage(context, url);
    await page.setInputFiles("#pick", { name: "BASE.FNT", mimeType: "application/octet-stream", buffer: font });
    await page.setInputFiles("#pick", { name: "BASE.FNT", mimeType: "application/octet-stream", buffer: font });
    check("a font put in twice is listed once", (await page.locator("#present li").count()) === 1);
    await typeKeys(page, edit);
    await typeKeys(page, editAgain);
    const link = page.locator("#saved a");
    check("a font saved twice under one name is offered once", (await link.count()) === 1);
    check("its entry says it is not downloaded yet",
          (await page.locator("#saved li").textContent()).includes("not downloaded yet"));

    // Closing asks first while a saved font is not downloaded.
    const asked = new Promise((resolve) => page.once("dialog", (dialog) => {
        resolve(dialog.type());
        dialog.dismiss();
    }));
    await page.close({ runBeforeUnload: true });
    const question = await Promise.race([asked, new Promise((resolve) => setTimeout(() => resolve("none"), 5000))]);
    check("closing the page with a font not downloaded asks first", question === "beforeunload", question);
    check("the page stays when the question is dismissed", !page.isClosed());

    const [download] = await Promise.all([page.waitForEvent("download"), link.first().click()]);
    const saved = fs.readFileSync(await download.path());
    check("the downloaded font is the runner's after the second save, byte for byte (" + expected.length + " bytes)",
          Buffer.compare(saved, expected) === 0);
    check("the name offered is EDITED.FNT", download.suggestedFilename() === "EDITED.FNT", download.suggestedFilename());
    const afterSave = await canvasRgb(page);
    check("the page shows the editor after the save", afterSave.some((v) => v !== palette[3]));

    let askedAgain = false;
    page.once("dialog", (dialog) => {
        askedAgain = true;
        dialog.dismiss();
    });
    const closed = page.waitForEvent("close", { timeout: 5000 }).then(() => true, () => false);
    await page.close({ runBeforeUnload: true });
    check("once it is downloaded the page closes without asking", (await closed) && !askedAgain);
    await context.close();
    fs.rmSync(work, { recursive: true, force: true });
}

// After the editor ends the page says so over the screen and starts it again.
async function endAndStartAgain(browser, url) {
    const page = await openPage(await browser.newContext(), url);
    await typeKeys(page, ["Esc", "Y"]);
    const ended = () => page.evaluate(() => ({
        how: window.fontedPage.endedAs, shown: !document.getElementById("ended").hidden,
        text: document.getElementById("ended-text").textContent,
    }));
    let state = await ended();
    check("after Esc and Y the page says over the screen that the editor has ended",
          state.how === "exit" && state.shown && state.text.includes("ended"), JSON.stringify(state));
    check("with nothing unsaved the ended notice offers no font",
          await page.evaluate(() => document.getElementById("ended-font").hidden));
    await page.click("#start-again");
    await page.waitForFunction(() => window.fontedPage.idle);
    state = await ended();
    check("Start again hides the notice", state.how === null && !state.shown, JSON.stringify(state));
    await checkSamePixels(page, [], "started again, the editor is fresh: ");
    await typeKeys(page, ["+", "+"]);
    await checkSamePixels(page, ["+", "+"], "started again, it takes keys: ");

    // A file error does not end the editor: its report is on the screen until
    // a key, and the keys after it are the editor's.
    const failed = ["+", "+", "F5", '"nowhere/x"', "Enter"];
    await typeKeys(page, failed.slice(2));
    await checkSamePixels(page, failed, "started again, a file error's report is on the screen: ");
    check("after a file error the page tells of no end", await goesOn(page), JSON.stringify(await ended()));
    await typeKeys(page, ["Space", "-"]);
    await checkSamePixels(page, [...failed, "Space", "-"], "after the report's key the editor goes on: ");
    await page.context().close();
}

// Served once, the page opens again with its server gone and can be
// installed; opened from disk it works as well.
async function offline(browser, launchProfile) {
    const server = await serve(path.resolve(dist));
    const url = "http://127.0.0.1:" + server.address().port + "/";
    // A profile of its own: the browser offers no installing in a private one.
    const profile = scratchDir();
    const context = await launchProfile(profile);
    const page = await openPage(context, url);
    const state = await page.evaluate(async () => {
        const ready = await Promise.race([navigator.serviceWorker.ready.then(() => true),
                                          new Promise((resolve) => setTimeout(() => resolve(false), 10000))]);
        const manifest = document.querySelector("link[rel=manifest]").href;
        return { ready, kept: (await caches.keys()).length,
                 name: (await fetch(manifest).then((response) => response.json())).name };
    });
    check("the page's service worker is ready and keeps its files", state.ready && state.kept > 0,
          JSON.stringify(state));
    check("the page has a manifest with the program's name", state.name.startsWith("fonted"), state.name);
    const devtools = await context.newCDPSession(page);
    const { installabilityErrors } = await devtools.send("Page.getInstallabilityErrors");
    check("the browser can install the page", installabilityErrors.length === 0,
          installabilityErrors.map((error) => error.errorId).join(", "));
    stop(server);
    let opened = true;
    try {
        await page.reload();
        await page.waitForFunction(() => window.fontedPage && window.fontedPage.idle, null, { timeout: 10000 });
    } catch (error) {
        opened = false;
    }
    check("with the server gone the page opens again", opened);
    if (opened) {
        await typeKeys(page, ["+"]);
        await checkSamePixels(page, ["+"], "offline: same pixels for: ");
    }
    await context.close();
    fs.rmSync(profile, { recursive: true, force: true });

    const fromDisk = await openPage(await browser.newContext(),
                                    pathToFileURL(path.join(path.resolve(dist), "index.html")).href);
    await typeKeys(fromDisk, ["+"]);
    await checkSamePixels(fromDisk, ["+"], "opened from disk: same pixels for: ");
    await fromDisk.context().close();
}

function median(values) {
    const sorted = [...values].sort((a, b) => a - b);
    return sorted[Math.floor(sorted.length / 2)];
}

// The heaviest glyph that is still decoded and drawn in full (as the
// benchmarks build it): 202 bytes, a polyline of 31 points and two curves of
// 11 segments swinging across the grid.
function heaviestGlyph() {
    const bytes = [200, 96, 0, 0, 32 + 31];
    for (let i = 1; i <= 31; ++i) bytes.push(i % 2 === 1 ? 250 : 0, (i * 8) % 256);
    for (let curve = 0; curve < 2; ++curve) {
        bytes.push(64 + 11);
        for (let segment = 0; segment < 11; ++segment) {
            const down = (segment + curve) % 2 === 0;
            bytes.push(250, down ? 0 : 255, 0, down ? 255 : 0, segment % 2 === 0 ? 250 : 0, down ? 255 : 0);
        }
    }
    bytes.push(224);
    return bytes;
}

// A font file named `name` holding only `glyph`, at code 65.
function fontOf(name, glyph) {
    const nameBytes = Buffer.from(name);
    const offsets = Buffer.alloc(250);
    for (let j = 0; j < 125; ++j) offsets.writeUInt16BE(j > 33 ? glyph.length : 0, 2 * j);
    return Buffer.concat([Buffer.alloc(4), Buffer.from([nameBytes.length]), nameBytes, offsets, Buffer.from(glyph)]);
}

function heavyFont() {
    return fontOf("HEAVY", heaviestGlyph());
}

// Fonts P, Q, S and T, each a different line at code 65, in the page and in
// the runner's folder.
const lineFonts = { P: [20, 20, 230, 40], Q: [20, 230, 230, 20], S: [128, 10, 128, 240], T: [10, 128, 240, 140] };
async function putLineFonts(page, work) {
    for (const [name, [x0, y0, x1, y1]] of Object.entries(lineFonts)) {
        const font = fontOf(name, [200, 96, x0, y0, 33, x1, y1, 224]);
        fs.writeFileSync(path.join(work, name + ".FNT"), font);
        await page.evaluate(([file, bytes]) => window.fontedPutFont(file, new Uint8Array(bytes)),
                            [name + ".FNT", [...font]]);
    }
}

// Gives the keys all at once (window.fontedPage.give) and waits until the
// editor has taken them or has ended.
async function giveAtOnce(page, names) {
    await page.evaluate((keys) => window.fontedPage.give(keys), names);
    await editorWaits(page);
}

// The keys of loading the fonts one after another: F5, the name, Enter (the
// page's and the runner's names for them alike).
function loadKeys(names) {
    return names.flatMap((name) => ["F5", name, "Enter"]);
}

// The undo history holds what the README promises in the page too: 1,100
// loads of fonts that differ, then 1,000 undos, lead back to the font of the
// 100th load (the first 100 alternate P and Q, the rest S and T, so that a
// history that kept fewer lands on S or T). Every key is given at once.
async function historyOfLoads(browser, url) {
    const page = await openPage(await browser.newContext(), url);
    const work = scratchDir();
    await putLineFonts(page, work);
    const names = [];
    for (let i = 0; i < 1100; ++i) names.push(i < 100 ? (i % 2 === 0 ? "P" : "Q") : (i % 2 === 0 ? "S" : "T"));
    const loads = loadKeys(names);
    const undos = new Array(1000).fill("Ctrl+Z");
    const show = ["F1", "6", "5", "Enter"];
    const before = await page.evaluate(() => window.fontedPage.itemsTaken());
    await giveAtOnce(page, [...loads, ...undos, ...show]);
    const taken = (await page.evaluate(() => window.fontedPage.itemsTaken())) - before;
    const given = loads.length + undos.length + show.length;
    check("the editor takes all " + given + " keys given at once", taken === given, taken + " taken");
    check("after 1,100 loads and 1,000 undos the editor goes on", await goesOn(page),
          JSON.stringify(await page.evaluate(() => [window.fontedPage.endedAs, window.fontedPage.stopReason])));
    const expected = runnerRgb([...loads, ...undos, "F1", '"65"', "Enter"], work);
    const difference = firstDifference(await canvasRgb(page), expected);
    check("1,000 undos of 1,100 loads lead back to the 100th load's font, as in the runner", difference === "",
          difference);
    fs.rmSync(work, { recursive: true, force: true });
    await page.context().close();
}

// An editor that aborts (here: the browser refuses the page more memory while
// fonts are loaded) is shown as stopped, with the reason, over the screen;
// the keys no longer seem to go to it; Start again gives a fresh editor that
// has the page's fonts.
async function stopsAndStartsAgain(browser, url) {
    const context = await browser.newContext();
    await context.addInitScript(() => {
        const grow = WebAssembly.Memory.prototype.grow;
        WebAssembly.Memory.prototype.grow = function (...pages) {
            if (window.refuseMemory) throw new RangeError("no more memory for this page");
            return grow.apply(this, pages);
        };
    });
    const page = await openPage(context, url);
    const work = scratchDir();
    await putLineFonts(page, work);
    await page.evaluate(() => { window.refuseMemory = true; });
    const names = [];
    for (let i = 0; i < 1000; ++i) names.push(i % 2 === 0 ? "P" : "Q");
    await giveAtOnce(page, loadKeys(names));
    const state = await page.evaluate(() => ({
        how: window.fontedPage.endedAs, reason: window.fontedPage.stopReason,
        shown: !document.getElementById("ended").hidden, text: document.getElementById("ended-text").textContent,
        sign: document.getElementById("keys-sign-text").textContent,
        lit: document.getElementById("frame").classList.contains("has-keys"),
    }));
    check("an editor out of memory is shown as stopped over the screen, with the reason",
          state.how === "stopped" && state.shown && state.text.includes("stopped") && state.text.includes("memory"),
          JSON.stringify(state));
    check("and the page no longer says that typing goes to the editor",
          !state.lit && !state.sign.includes("goes to the editor"), JSON.stringify(state));
    await page.evaluate(() => { window.refuseMemory = false; });
    await page.click("#start-again");
    await page.waitForFunction(() => window.fontedPage.idle);
    check("Start again after a stop hides the notice", await goesOn(page));
    await checkSamePixels(page, [], "started again after a stop, the editor is fresh: ");
    await typeKeys(page, ["F5", '"Q"', "Enter", "F1", '"65"', "Enter"]);
    const difference = firstDifference(await canvasRgb(page), runnerRgb(["F5", '"Q"', "Enter", "F1", '"65"', "Enter"], work));
    check("the fresh editor loads a font that was put into the page before the stop", difference === "", difference);
    fs.rmSync(work, { recursive: true, force: true });
    await context.close();
}

// The page's figures, printed: navigation to the first frame, a key to the
// frame that shows it, and a redraw of the heaviest glyph (the R key in edit
// mode) in the page against the same keys in the native runner.
async function figures(browser, url) {
    const context = await browser.newContext();
    const firstFrames = [];
    for (let i = 0; i < 5; ++i) {
        const page = await openPage(context, url);
        firstFrames.push(await page.waitForFunction(() => window.fontedPage.figures.firstFrame > 0 &&
                                                          window.fontedPage.figures.firstFrame).then((v) => v.jsonValue()));
        await page.close();
    }

    const page = await openPage(context, url);
    await typeKeys(page, ["F1", '"65"', "Enter"]);
    const steps = [];
    for (let i = 0; i < 30; ++i) steps.push(i % 2 === 0 ? "+" : "-");
    await typeKeys(page, steps);
    await settle(page);
    const keyToFrame = (await page.evaluate(() => window.fontedPage.figures.keyToFrame)).slice(-steps.length);
    // The same with the glyph view shown, drawn with each of those frames.
    await page.click("#glyph-view-toggle");
    await page.focus("#screen");
    await typeKeys(page, steps);
    await settle(page);
    const keyToFrameWithView = (await page.evaluate(() => window.fontedPage.figures.keyToFrame)).slice(-steps.length);
    await page.click("#glyph-view-toggle");
    await page.focus("#screen");

    const work = scratchDir();
    fs.writeFileSync(path.join(work, "HEAVY.FNT"), heavyFont());
    await page.evaluate((bytes) => window.fontedPutFont("HEAVY.FNT", new Uint8Array(bytes)), [...heavyFont()]);
    const start = ["F5", '"heavy"', "Enter", "F1", '"65"', "Enter", "F4"];
    await typeKeys(page, start);
    const redraws = 2000;
    const takenBefore = await page.evaluate(() => window.fontedPage.itemsTaken());
    const pageTimes = [];
    for (let round = 0; round < 3; ++round) {
        pageTimes.push(await page.evaluate(async (count) => {
            const began = performance.now();
            window.fontedPage.give(new Array(count).fill("R"));
            await new Promise((resolve) => {
                const poll = () => (window.fontedPage.idle ? resolve() : setTimeout(poll, 0));
                poll();
            });
            return performance.now() - began;
        }, redraws));
    }
    const taken = (await page.evaluate(() => window.fontedPage.itemsTaken())) - takenBefore;
    // The glyph view of the heaviest glyph: drawn by the editor and put on
    // its canvas, as with each changed screen while it is shown.
    await page.click("#glyph-view-toggle");
    const viewTime = await page.evaluate(() => {
        const count = 200;
        const began = performance.now();
        for (let i = 0; i < count; ++i) Module._fonted_show_view(1);
        return (performance.now() - began) / count;
    });
    await page.click("#glyph-view-toggle");
    await page.focus("#screen");
    check("every one of the " + redraws * 3 + " R keys given at once is run", taken === redraws * 3, taken + " run");
    const redrawn = [...start, ...new Array(redraws * 3).fill("R")];
    const difference = firstDifference(await canvasRgb(page), runnerRgb(redrawn, work));
    check("same pixels for the heaviest glyph redrawn " + redraws * 3 + " times", difference === "", difference);
    const nativeTime = (tokens) => {
        let best = Infinity;
        for (let round = 0; round < 3; ++round) {
            const began = process.hrtime.bigint();
            runKeys(tokens, work);
            best = Math.min(best, Number(process.hrtime.bigint() - began) / 1e6);
        }
        return best;
    };
    const native = (nativeTime([...start, ...new Array(redraws).fill("R")]) - nativeTime(start)) / redraws;
    const inPage = Math.min(...pageTimes) / redraws;
    fs.rmSync(work, { recursive: true, force: true });
    await context.close();

    console.log("figure: navigation to the first frame: median " + median(firstFrames).toFixed(0) + " ms of " +
                firstFrames.length + " loads (" + Math.min(...firstFrames).toFixed(0) + "–" +
                Math.max(...firstFrames).toFixed(0) + " ms)");
    console.log("figure: a key to the frame that shows it: median " + median(keyToFrame).toFixed(1) + " ms of " +
                keyToFrame.length + " keys, at most " + Math.max(...keyToFrame).toFixed(1) + " ms; with the glyph view shown: median " +
                median(keyToFrameWithView).toFixed(1) + " ms, at most " + Math.max(...keyToFrameWithView).toFixed(1) + " ms");
    console.log("figure: redraw of the heaviest glyph (R in edit mode), every key run: " + (inPage * 1000).toFixed(1) +
                " µs in the page (WebAssembly), " + (native * 1000).toFixed(1) + " µs native, " +
                (inPage / native).toFixed(2) + " x");
    console.log("figure: the glyph view of the heaviest glyph drawn and put on its canvas: " + (viewTime * 1000).toFixed(1) +
                " µs in the page");
}


// A touch-only user, in a phone held upright and sideways, with taps alone
// (no keyboard event): the code prompt, a typed font name, two hex digits,
// undo, and the exit question, each giving the runner's screen; every
// button shown is at least 44 CSS pixels each way, and the bar of the line
// prompt, the largest, fits on the screen.
async function touchOnly(browser, url) {
    const steps = [["F1", "6", "5", "Enter"], ["F5", "K", "E", "P", "T", "Enter"], ["F1", "6", "5", "Enter", "F4", "4", "A"],
                   ["Ctrl+Z"], ["Esc", "Esc", "Y"]];
    for (const [width, height] of [[390, 844], [844, 390]]) {
        const context = await browser.newContext({ viewport: { width, height }, hasTouch: true, isMobile: true });
        const page = await openPage(context, url);
        await page.evaluate(() => {
            window.keyEvents = 0;
            document.addEventListener("keydown", () => ++window.keyEvents, true);
        });
        const done = [];
        for (const names of steps) {
            for (const name of names) {
                await page.locator(`#keybar button[data-key="${name}"]`).tap();
                await editorWaits(page);
                if (name === "F5") {
                    const sizes = await page.evaluate(() => [...document.querySelectorAll("#keybar button")]
                        .filter((button) => !button.hidden).map((button) => button.getBoundingClientRect().toJSON()));
                    check(width + " x " + height + ": every button of the line prompt's bar is 44 CSS pixels or more",
                          sizes.length > 40 && sizes.every((box) => box.width >= 44 && box.height >= 44), sizes.length + " shown");
                    const bar = await page.evaluate(() => document.getElementById("keybar").getBoundingClientRect().toJSON());
                    check(width + " x " + height + ": the line prompt's bar fits on the screen",
                          bar.width <= width && bar.height <= height && bar.left >= 0, JSON.stringify(bar));
                }
            }
            done.push(...names);
            await checkSamePixels(page, done, width + " x " + height + ", taps only: ");
        }
        check(width + " x " + height + ": the taps gave no keyboard event", (await page.evaluate(() => window.keyEvents)) === 0);
        check(width + " x " + height + ": Esc and Y tapped end the editor",
              (await page.evaluate(() => window.fontedPage.endedAs)) === "exit");
        // Or the system's keyboard, in the bar's field: its text, its
        // deletions and Enter reach the editor.
        const typed = await openPage(context, url);
        await typed.locator('#keybar button[data-key="F5"]').tap();
        await editorWaits(typed);
        await typed.locator("#type-in").fill("Abc");
        await editorWaits(typed);
        await typed.locator("#type-in").press("Backspace");
        await typed.locator("#type-in").press("Enter");
        await editorWaits(typed);
        await checkSamePixels(typed, ["F5", '"Abc"', "Backspace", "Enter"], width + " x " + height + ", the system's keyboard: ");
        await context.close();
    }
}

// From 800 to 1100 CSS pixels wide, with the glyph view hidden and shown,
// the screen's scale is what the width alone allows (the window is tall
// enough that its height never limits it); at 1000 x 700 it is 2.
async function layoutKeepsTheScale(browser, url) {
    const context = await browser.newContext({ viewport: { width: 800, height: 1400 } });
    const page = await openPage(context, url);
    const lost = [];
    for (const view of [false, true]) {
        if (view) await page.click("#glyph-view-toggle");
        for (let width = 800; width <= 1100; width += 25) {
            await page.setViewportSize({ width, height: 1400 });
            await settle(page);
            const seen = await page.evaluate(() => {
                const desk = document.getElementById("desk");
                const style = getComputedStyle(desk);
                const frame = document.getElementById("frame").getBoundingClientRect();
                const glass = document.getElementById("glass").getBoundingClientRect();
                const room = desk.clientWidth - parseFloat(style.paddingLeft) - parseFloat(style.paddingRight) -
                             (frame.width - glass.width);
                return { allowed: Math.floor(room * devicePixelRatio / 320),
                         shown: Math.round(document.getElementById("screen").getBoundingClientRect().width / 320),
                         view: document.getElementById("glyph-view").getBoundingClientRect().width };
            });
            // The view as tall as fits the screen's height, in whole steps.
            if (seen.shown < seen.allowed || (view && seen.view !== 256 * Math.max(1, Math.floor((200 * seen.shown) / 256))))
                lost.push(width + (view ? " with the view" : "") + ": " + JSON.stringify(seen));
        }
    }
    check("from 800 to 1100 wide the side panel and the glyph view cost the screen no scale step", lost.length === 0,
          lost.join("; "));
    await page.setViewportSize({ width: 1000, height: 700 });
    await settle(page);
    const box = await page.locator("#screen").boundingBox();
    check("at 1000 x 700 the screen is 640 x 400", box.width === 640 && box.height === 400, JSON.stringify(box));
    await context.close();
}

// The picker is a button in the focus order, and Tab takes the focus from
// the screen on to the page's controls.
async function focusOrder(browser, url) {
    const page = await openPage(await browser.newContext(), url);
    check("the font picker is a button", (await page.evaluate(() => document.getElementById("pick-button").tagName)) === "BUTTON");
    await page.keyboard.press("Tab");
    const after = await page.evaluate(() => document.activeElement.id || document.activeElement.tagName);
    check("Tab leaves the screen", after !== "screen", after);
    await checkSamePixels(page, [], "Tab does not reach the editor: ");
    let reached = false;
    for (let i = 0; i < 60 && !reached; ++i) {
        await page.keyboard.press("Tab");
        reached = await page.evaluate(() => document.activeElement.id === "pick-button");
    }
    check("Tab reaches the font picker", reached);
    await page.context().close();
}

// The live region tells the code prompt, the exit question and a file
// error's report as they appear, and nothing for keys that show none; the
// reference is not live; axe reports no violation, with the glyph view shown
// and on touch too.
async function forScreenReaders(browser, url) {
    const page = await openPage(await browser.newContext(), url);
    const told = async () => {
        await page.waitForTimeout(120);
        return page.evaluate(() => document.getElementById("spoken").textContent);
    };
    const walk = [[["F1"], "ASCII code = ?"], [['"65"', "Enter", "+"], "ASCII code = ?"], [["Esc"], "Exit (Y/N)?"],
                  [["N", "F5", '"nowhere/x"', "Enter"], "Error"]];
    const heard = [];
    for (const [tokens, text] of walk) {
        await typeKeys(page, tokens);
        const now = await told();
        heard.push(now);
        if (!now.includes(text)) check("the live region tells " + text + " after " + tokens.join(" "), false, now);
    }
    check("the live region tells the code prompt, the exit question and the file error: " + heard.join(" | "),
          heard[0].includes("ASCII code = ?") && heard[2] === "Exit (Y/N)?" && heard[3].includes("Read 'nowhere/x.FNT'") &&
          heard[3].includes("Error"));
    const attributes = await page.evaluate(() => ({
        reference: document.getElementById("reference").getAttribute("aria-live"),
        label: document.getElementById("screen").getAttribute("aria-label"),
    }));
    check("the reference is not live and the screen has a label", attributes.reference === null &&
          attributes.label.includes("screen"), JSON.stringify(attributes));
    const axe = fs.readFileSync(path.join(here, "node_modules/axe-core/axe.min.js"), "utf8");
    for (const [label, options] of [["desktop", {}], ["touch", { viewport: { width: 390, height: 844 }, hasTouch: true, isMobile: true }]]) {
        const checked = await openPage(await browser.newContext(options), url);
        await checked.click("#glyph-view-toggle");
        await checked.addScriptTag({ content: axe });
        const violations = await checked.evaluate(async () =>
            (await window.axe.run(document)).violations.map((v) => v.id + ": " + v.nodes.map((n) => n.target).join(", ")));
        check("axe reports no violation (" + label + ")", violations.length === 0, violations.join("; "));
        await checked.context().close();
    }
    await page.context().close();
}

// Fonts put in and saved stay in the browser across reloads until removed;
// ending with unsaved changes offers that font in the ended notice.
async function keptFonts(browser, url) {
    const work = scratchDir();
    const context = await browser.newContext({ acceptDownloads: true });
    const page = await openPage(context, url);
    const dialogs = [];
    let answer = true;
    page.on("dialog", (dialog) => {
        dialogs.push(dialog.message());
        return answer ? dialog.accept() : dialog.dismiss();
    });
    const font = fontOf("PUTIN", [200, 96, 20, 20, 33, 230, 40, 224]);
    fs.writeFileSync(path.join(work, "PUTIN.FNT"), font);
    await page.setInputFiles("#pick", { name: "PUTIN.FNT", mimeType: "application/octet-stream", buffer: font });
    await typeKeys(page, ["F1", '"66"', "Enter", "F4", "4", "0", "Esc", "F6", '"kept"', "Enter"]);
    const listed = () => page.evaluate(() => ({
        present: [...document.querySelectorAll("#present li")].map((item) => item.textContent.split(" ")[0]),
        saved: [...document.querySelectorAll("#saved a")].map((link) => link.textContent),
    }));
    const reload = async () => {
        await page.evaluate(() => window.fontedPage.keeping);
        await page.reload();
        await page.waitForFunction(() => window.fontedPage && window.fontedPage.idle);
    };
    await reload();
    let shown = await listed();
    check("after a reload the font put in and the font saved are both listed",
          JSON.stringify(shown) === JSON.stringify({ present: ["PUTIN.FNT"], saved: ["KEPT.FNT"] }), JSON.stringify(shown));
    await typeKeys(page, ["F5", '"putin"', "Enter", "F1", '"65"', "Enter"]);
    const difference = firstDifference(await canvasRgb(page), runnerRgb(["F5", '"putin"', "Enter", "F1", '"65"', "Enter"], work));
    check("after a reload the kept font loads with F5 as in the runner", difference === "", difference);
    await page.locator("#present li button.remove").click();
    await reload();
    shown = await listed();
    check("a font removed is gone after a reload, the other kept",
          JSON.stringify(shown) === JSON.stringify({ present: [], saved: ["KEPT.FNT"] }), JSON.stringify(shown));
    // A saved font not downloaded is held nowhere else: Remove asks, and
    // answered no, keeps it.
    answer = false;
    dialogs.length = 0;
    await page.locator("#saved li button.remove").click();
    answer = true;
    await reload();
    shown = await listed();
    check("Remove of a saved font not downloaded asks first, and no keeps it",
          dialogs.filter((message) => message.includes("KEPT.FNT was saved with F6 and not downloaded")).length === 1 &&
          JSON.stringify(shown.saved) === JSON.stringify(["KEPT.FNT"]),
          JSON.stringify({ dialogs, shown }));

    // Ending with an unsaved change offers the font as F6 would write it.
    const edit = ["F5", '"kept"', "Enter", "F1", '"65"', "Enter", "F4", "4", "0", "Esc"];
    await typeKeys(page, [...edit, "Esc", "Y"]);
    runKeys([...["F1", '"66"', "Enter", "F4", "4", "0", "Esc", "F6", '"kept"', "Enter"], ...edit, "F6", '"kept"', "Enter"], work);
    const link = page.locator("#ended-download");
    check("the ended notice offers the unsaved font", await link.isVisible());
    const [download] = await Promise.all([page.waitForEvent("download"), link.click()]);
    const bytes = fs.readFileSync(await download.path());
    check("the font offered at the end is the one F6 would save, byte for byte, as " + download.suggestedFilename(),
          Buffer.compare(bytes, fs.readFileSync(path.join(work, "KEPT.FNT"))) === 0 && download.suggestedFilename() === "kept.FNT");
    await context.close();
    fs.rmSync(work, { recursive: true, force: true });
}

// The glyph view's canvas as displayed colours.
async function viewCanvasRgb(page) {
    return page.evaluate(() => {
        const data = document.getElementById("glyph-view").getContext("2d").getImageData(0, 0, 256, 256).data;
        const rgb = new Array(65536);
        for (let i = 0; i < 65536; ++i)
            rgb[i] = data[4 * i + 3] === 0 ? -1 : (data[4 * i] << 16) | (data[4 * i + 1] << 8) | data[4 * i + 2];
        return rgb;
    });
}

// The runner's glyph view after the keys (--view), as displayed colours.
function runnerViewRgb(tokens, workDir) {
    const out = path.join(workDir, "view.png");
    runKeys(tokens, workDir, ["--view", out]);
    const picture = decodePng(fs.readFileSync(out));
    if (picture.width !== 256 || picture.height !== 256) throw new Error("the runner's view is not 256 x 256");
    const rgb = new Array(65536);
    for (let i = 0; i < 65536; ++i) rgb[i] = picture.rgb(i % 256, Math.floor(i / 256));
    return rgb;
}

function firstViewDifference(seen, expected) {
    for (let i = 0; i < 65536; ++i) {
        if (seen[i] !== expected[i]) return "first difference at (" + (i % 256) + ", " + Math.floor(i / 256) + ")";
    }
    return "";
}

// The screen and the glyph view both as the runner has them after the tokens.
async function checkSamePair(page, tokens, label) {
    await checkSamePixels(page, tokens, label + "same screen for: ");
    const work = scratchDir();
    const difference = firstViewDifference(await viewCanvasRgb(page), runnerViewRgb(tokens, work));
    check(label + "same glyph view for: " + tokens.join(" "), difference === "", difference);
    fs.rmSync(work, { recursive: true, force: true });
}

// Where the middle of a glyph view pixel is on the page.
async function viewPoint(page, x, y) {
    const box = await page.locator("#glyph-view").boundingBox();
    return [box.x + (x + 0.5) * box.width / 256, box.y + (y + 0.5) * box.height / 256];
}

// The glyph view: drawn nothing while hidden; shown, the runner's picture of
// the glyph typed by keys; a mouse drag on it, and one with Shift held, as
// the runner's ViewDrag: and ViewShiftDrag: (on an "A": two strokes meet at
// its apex, at view pixel (80, 48)), and one on the screen with Shift held as
// ShiftDrag:, the view following; the drag shape over a marker; every
// view pixel an even block of device pixels at 125 %.
async function glyphView(browser, url) {
    const keys = ["F1", '"65"', "Enter", "F4", '"506028B0215030"', '"6078B0215030E0"', "R"];
    // Wide enough for the view beside the screen, in sight.
    const context = await browser.newContext({ viewport: { width: 1900, height: 800 }, deviceScaleFactor: 1.25 });
    const page = await openPage(context, url);
    await typeKeys(page, keys);
    const hidden = await viewCanvasRgb(page);
    check("the hidden glyph view is not drawn", hidden.every((v) => v === -1));
    await page.click("#glyph-view-toggle");
    await settle(page);
    await checkSamePair(page, keys, "the view shown: ");
    const shapeAt = async (x, y) => {
        const [px, py] = await viewPoint(page, x, y);
        await page.mouse.move(px, py);
        return page.evaluate(() => document.getElementById("glyph-view").style.cursor);
    };
    check("on the view the pointer shows the drag shape over a point", (await shapeAt(82, 46)) === "grab");
    check("and the arrow off the points", (await shapeAt(10, 240)) === "");

    const before = await viewCanvasRgb(page);
    // The joint dragged to (100, 30), one of its points dragged on alone,
    // that undone, and one dragged alone on the screen (where (100, 30) is
    // pixel (244, 23)): Shift there too takes the pressed point alone.
    const drags = [["ViewDrag:80,48,100,30", true], ["ViewShiftDrag:100,30,120,60", true], ["Ctrl+Z"],
                   ["ShiftDrag:244,23,270,40", false]];
    const done = [...keys];
    for (const [token, onView] of drags) {
        if (onView === undefined) {
            await typeKeys(page, [token]);
            done.push(token);
            continue;
        }
        const shift = token.includes("Shift");
        const [x1, y1, x2, y2] = token.split(":")[1].split(",").map(Number);
        const from = await (onView ? viewPoint : pagePoint)(page, x1, y1);
        const to = await (onView ? viewPoint : pagePoint)(page, x2, y2);
        await page.mouse.move(...from);
        if (shift) await page.keyboard.down("Shift");
        await page.mouse.down();
        await page.mouse.move(...to, { steps: 6 });
        await page.mouse.up();
        if (shift) await page.keyboard.up("Shift");
        await editorWaits(page);
        done.push(token);
        const label = (shift ? "Shift+drag on the " : "drag on the ") + (onView ? "view: " : "screen: ");
        await checkSamePair(page, done, label);
        if (shift) {
            // Without Shift the whole joint would have moved.
            const work = scratchDir();
            const joint = runnerViewRgb([...done.slice(0, -1), token.replace("Shift", "")], work);
            fs.rmSync(work, { recursive: true, force: true });
            check(label + "not the view of the drag without Shift", firstViewDifference(await viewCanvasRgb(page), joint) !== "");
        }
    }
    const after = await viewCanvasRgb(page);
    check("the drags changed the view", after.some((v, i) => v !== before[i]));

    // What the browser shows: each view pixel a block of the page's view
    // scale, of the runner's colour.
    const work = scratchDir();
    const expected = runnerViewRgb(done, work);
    fs.rmSync(work, { recursive: true, force: true });
    await page.mouse.move(0, 0);
    await settle(page);
    const layout = await page.evaluate(() => ({
        ratio: window.devicePixelRatio, scale: window.fontedPage.viewScale,
        box: document.getElementById("glyph-view").getBoundingClientRect().toJSON(),
    }));
    const shot = decodePng(await page.screenshot());
    const scale = Math.max(1, Math.round((layout.box.width * layout.ratio) / 256));
    const left = Math.round(layout.box.left * layout.ratio);
    const top = Math.round(layout.box.top * layout.ratio);
    let uneven = scale === layout.scale ? "" : "shown at " + scale + ", not the page's " + layout.scale;
    if (top + 256 * scale > shot.height || left + 256 * scale > shot.width) uneven = "the view is out of sight";
    for (let i = 0; i < 65536 && !uneven; ++i) {
        const x = i % 256, y = Math.floor(i / 256);
        for (let d = 0; d < scale * scale && !uneven; ++d) {
            const seen = shot.rgb(left + x * scale + (d % scale), top + y * scale + Math.floor(d / scale));
            if (seen !== expected[i]) uneven = "view pixel (" + x + ", " + y + ") has #" + seen.toString(16) + ", not #" + expected[i].toString(16);
        }
    }
    check("at 125 % every view pixel is " + scale + " x " + scale + " device pixels of the runner's colour", uneven === "", uneven);
    await context.close();
}

async function main() {
    const executablePath = findChromium();
    if (!executablePath) {
        console.log("browser test skipped: no chromium on PATH (set CHROMIUM)");
        process.exit(77);
    }
    const server = await serve(path.resolve(dist));
    const url = "http://127.0.0.1:" + server.address().port + "/index.html";
    const options = (extra = []) => ({
        executablePath,
        headless: true,
        args: ["--disable-gpu", "--disable-quic", "--no-first-run", "--disable-background-networking",
               "--disable-component-update", "--disable-sync", ...extra],
    });
    const launch = (extra) => chromium.launch(options(extra));
    const launchProfile = (profile) => chromium.launchPersistentContext(profile, options());
    const browser = await launch();
    try {
        await samePixels(browser, url);
        await pointer(browser, url);
        await glyphView(browser, url);
        await sharpAtEveryScaling(browser, url);
        await sharpOnScaledDisplays(launch, url);
        await keyBar(browser, url);
        await touchOnly(browser, url);
        await layoutKeepsTheScale(browser, url);
        await focusOrder(browser, url);
        await forScreenReaders(browser, url);
        await keptFonts(browser, url);
        await keyReference(browser, url);
        await keysSign(browser, url);
        await fontsInAndOut(browser, url);
        await unsavedChanges(browser, url);
        await endAndStartAgain(browser, url);
        await historyOfLoads(browser, url);
        await stopsAndStartsAgain(browser, url);
        await offline(browser, launchProfile);
        await figures(browser, url);
    } finally {
        await browser.close();
        stop(server);
    }
    console.log(passes + " passed, " + failures + " failed");
    process.exit(failures === 0 ? 0 : 1);
}

main().catch((error) => {
    console.error(error);
    process.exit(1);
});
