// The browser build in headless Chromium against the headless runner: the
// same keys must give the same pixels, so must mouse drags, clicks and the
// wheel, and touch taps, against the runner's pointer tokens; and a font put
// into the page, edited and saved must come back byte for byte as the runner
// writes it.
//
// Usage: node browser_test.mjs REPLAY_BINARY DIST_DIR
import { execFileSync } from "node:child_process";
import fs from "node:fs";
import http from "node:http";
import os from "node:os";
import path from "node:path";
import { chromium } from "playwright-core";

const [replay, dist] = process.argv.slice(2);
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
};
for (let i = 1; i <= 10; ++i) namedKeys["F" + i] = "F" + i;

function pressesFor(tokens) {
    const presses = [];
    for (const token of tokens) {
        if (token.length >= 2 && token.startsWith('"') && token.endsWith('"')) {
            for (const c of token.slice(1, -1)) presses.push(c === " " ? " " : c);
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

function serve(root) {
    const types = { ".html": "text/html", ".js": "text/javascript", ".css": "text/css" };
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

async function typeKeys(page, tokens) {
    for (const key of pressesFor(tokens)) {
        await page.keyboard.press(key);
        await page.waitForFunction(() => window.fontedPage.idle || window.fontedPage.ended);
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
        await page.waitForFunction(() => window.fontedPage.idle || window.fontedPage.ended);
    }
}

// The canvas as palette indices, given the displayed colours of the runner.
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

function runnerRgb(tokens, workDir) {
    const out = path.join(workDir, "screen.indices");
    const state = path.join(workDir, "state.json");
    execFileSync(replay, ["-C", workDir, "--indices", out, "--state", state, ...tokens], { stdio: ["ignore", "ignore", "ignore"] });
    const indices = fs.readFileSync(out);
    // Index 0 shows as cyan once start-up has given the background.
    return Array.from(indices, (index) => (index === 0 ? palette[3] : palette[index]));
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

async function main() {
    const executablePath = findChromium();
    if (!executablePath) {
        console.log("browser test skipped: no chromium on PATH (set CHROMIUM)");
        process.exit(77);
    }
    const server = await serve(path.resolve(dist));
    const url = "http://127.0.0.1:" + server.address().port + "/index.html";
    const browser = await chromium.launch({
        executablePath,
        headless: true,
        args: ["--disable-gpu", "--disable-quic", "--no-first-run", "--disable-background-networking",
               "--disable-component-update", "--disable-sync"],
    });
    try {
        const scripts = [
            ["+"],
            ["Esc"],
            ["+", "+", "+", "-", "F1", '"65"', "Enter"],
            ["F1", '"66"', "Enter", "F4", "1", "4", "6", "0", "1", "0", "1", "0", "2", "1", "1", "0", "C", "8", "E", "0", "Esc"],
            ["F1", '"66"', "Enter", "F4", "1", "4", "6", "0", "1", "0", "1", "0", "2", "1", "1", "0", "C", "8", "E", "0",
             "Home", "Right", "Right", "Ctrl+Right", "End", "Backspace", "F9", "F7", '"12.5"', "Enter", "R", "Ctrl+Left", "Esc", "F2", '"32"', "Enter"],
            ["F5", '"nothing"', "Backspace", "Esc", '"x"', "Enter"],
        ];
        for (const tokens of scripts) {
            const work = fs.mkdtempSync(path.join(os.tmpdir(), "fonted-web-"));
            const page = await browser.newPage();
            await page.goto(url);
            await page.waitForFunction(() => window.fontedPage && window.fontedPage.idle);
            await typeKeys(page, tokens);
            const seen = await canvasRgb(page);
            const expected = runnerRgb(tokens, work);
            let first = -1;
            for (let i = 0; i < 64000; ++i) if (seen[i] !== expected[i]) { first = i; break; }
            check("same pixels for: " + tokens.join(" "), first < 0,
                  first < 0 ? "" : "first difference at (" + (first % 320) + ", " + Math.floor(first / 320) + ")");
            await page.close();
            fs.rmSync(work, { recursive: true, force: true });
        }

        // The pointer: mouse drags, clicks and the wheel, and touch taps, on a
        // glyph of three points drawn at (210, 24), (258, 24) and (258, 72).
        const glyph = ["F1", '"65"', "Enter", "F4", '"406020202280208080E0"', "Backspace", "Esc"];
        const pointerScripts = [
            { touch: false, tokens: [...glyph, "Drag:258,72,300,160", "Click:60,2", "Click:230,100",
                                     "Drag:258,24,180,20", "Esc", "Wheel:2", "Wheel:-1"] },
            { touch: true, tokens: [...glyph, "Click:60,2", "Click:230,100", "Click:0,0", "Esc"] },
        ];
        for (const { touch, tokens } of pointerScripts) {
            const work = fs.mkdtempSync(path.join(os.tmpdir(), "fonted-web-"));
            const page = await browser.newPage({ hasTouch: touch });
            await page.goto(url);
            await page.waitForFunction(() => window.fontedPage && window.fontedPage.idle);
            const before = runnerRgb(glyph, work);
            await act(page, glyph, touch);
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
            const seen = await canvasRgb(page);
            const expected = runnerRgb(tokens, work);
            let first = -1;
            for (let i = 0; i < 64000; ++i) if (seen[i] !== expected[i]) { first = i; break; }
            check((touch ? "touch: " : "mouse: ") + "same pixels for: " + tokens.join(" "), first < 0,
                  first < 0 ? "" : "first difference at (" + (first % 320) + ", " + Math.floor(first / 320) + ")");
            check((touch ? "touch" : "mouse") + ": the pointer changed the screen",
                  expected.some((v, i) => v !== before[i]));
            await page.close();
            fs.rmSync(work, { recursive: true, force: true });
        }

        // A font in, edited, saved and downloaded, against the runner's file.
        const work = fs.mkdtempSync(path.join(os.tmpdir(), "fonted-web-"));
        const makeFont = ["F5", '"base"', "Enter", "F1", '"65"', "Enter", "F4", "1", "4", "6", "0", "1", "0", "1", "0",
                          "2", "1", "1", "0", "C", "8", "E", "0", "Esc", "F6", '"base"', "Enter"];
        execFileSync(replay, ["-C", work, ...makeFont], { stdio: "ignore" });
        const font = fs.readFileSync(path.join(work, "BASE.FNT"));
        const edit = ["F5", '"base"', "Enter", "F1", '"65"', "Enter", "F4", "Right", "Right", "Right", "4", "0", "F10", "Esc",
                      "F6", '"edited"', "Enter"];
        execFileSync(replay, ["-C", work, ...edit], { stdio: "ignore" });
        const expected = fs.readFileSync(path.join(work, "EDITED.FNT"));

        const page = await browser.newPage({ acceptDownloads: true });
        await page.goto(url);
        await page.waitForFunction(() => window.fontedPage && window.fontedPage.idle);
        await page.setInputFiles("#pick", { name: "BASE.FNT", mimeType: "application/octet-stream", buffer: font });
        await page.waitForFunction(() => document.querySelectorAll("#present li").length === 1);
        await typeKeys(page, edit);
        const link = page.locator("#saved a");
        check("the saved font is offered", (await link.count()) === 1);
        const [download] = await Promise.all([page.waitForEvent("download"), link.first().click()]);
        const saved = fs.readFileSync(await download.path());
        check("the downloaded font is the runner's, byte for byte (" + expected.length + " bytes)",
              Buffer.compare(saved, expected) === 0);
        check("the name offered is EDITED.FNT", download.suggestedFilename() === "EDITED.FNT",
              download.suggestedFilename());
        const afterLoad = await canvasRgb(page);
        check("the page shows the editor after the save", afterLoad.some((v) => v !== palette[3]));
        await page.close();
        fs.rmSync(work, { recursive: true, force: true });
    } finally {
        await browser.close();
        server.close();
    }
    console.log(passes + " passed, " + failures + " failed");
    process.exit(failures === 0 ? 0 : 1);
}

main().catch((error) => {
    console.error(error);
    process.exit(1);
});
