// Finishes web/dist after the build: keys.js, the README's key tables for the
// page's key reference, and sw.js, the service worker, stamped with a hash of
// every file it keeps so that each new build replaces the kept copies.
//
// Usage: node make-dist.mjs README.md WEB_DIR DIST_DIR
import crypto from "node:crypto";
import fs from "node:fs";
import path from "node:path";
import { pathToFileURL } from "node:url";

// The screens the page shows keys for; the README has a table for each.
export const screens = ["main", "edit", "code", "line", "exit", "overwrite"];

// The page's files, as the service worker asks for them.
export const pageFiles = [
    "index.html", "page.js", "page.css", "pointer.js", "keys.js", "fonted.js", "manifest.webmanifest",
    "icon.svg", "icon-192.png", "icon-512.png",
];

// The key tables of a README: each `<!-- keys: NAME -->` line, then the title
// line (its colon dropped), then a table of two columns, key and what it does.
export function keyTables(markdown) {
    const lines = markdown.split("\n").map((line) => line.trim());
    const tables = {};
    lines.forEach((line, at) => {
        const mark = /^<!-- keys: (\w+) -->$/.exec(line);
        if (!mark) return;
        const title = lines[at + 1].replace(/:$/, "");
        let row = at + 2;
        while (row < lines.length && lines[row] === "") ++row;
        if (!lines[row].startsWith("| Key | Does |")) throw new Error("no key table after " + line);
        const rows = [];
        for (row += 2; row < lines.length && lines[row].startsWith("|"); ++row) {
            const cells = lines[row].split("|").slice(1, -1).map((cell) => cell.trim());
            if (cells.length !== 2) throw new Error("a key table row of " + cells.length + " cells: " + lines[row]);
            rows.push(cells);
        }
        tables[mark[1]] = { title, rows };
    });
    for (const screen of screens) if (!tables[screen]) throw new Error("the README has no key table for " + screen);
    return tables;
}

function main() {
    const [readme, web, dist] = process.argv.slice(2);
    const tables = keyTables(fs.readFileSync(readme, "utf8"));
    fs.writeFileSync(path.join(dist, "keys.js"),
                     "// The README's key tables (made by make-dist.mjs).\n" +
                     "window.fontedKeys = " + JSON.stringify(tables) + ";\n");
    const hash = crypto.createHash("sha256");
    for (const file of pageFiles) hash.update(fs.readFileSync(path.join(dist, file)));
    const worker = fs.readFileSync(path.join(web, "sw.js"), "utf8")
                       .replace('"@STAMP@"', JSON.stringify(hash.digest("hex").slice(0, 16)))
                       .replace('["@FILES@"]', JSON.stringify(pageFiles));
    fs.writeFileSync(path.join(dist, "sw.js"), worker);
}

if (import.meta.url === pathToFileURL(process.argv[1]).href) main();
