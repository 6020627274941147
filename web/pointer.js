// The pointer on the page: mouse, pen and touch on the screen's canvas and
// on the glyph view's become the editor's pointer events at the pixel under
// them on that surface (a tap is a click; Shift held at a press takes the
// pressed point alone), the wheel over the screen turns the editor's wheel,
// and the pointer shows a shape for dragging over a point the editor can
// take. The editor turns them into keys; this file only says where and when.
"use strict";

(function() {
const screen = document.getElementById("screen");
const view = document.getElementById("glyph-view");
const page = window.fontedPage;
const Press = 0, Move = 1, Release = 2, Wheel = 3;
// The editor's numbers for the surfaces, and their sizes in pixels.
const surfaces = [
    { canvas: screen, number: 0, width: 320, height: 200 },
    { canvas: view, number: 1, width: 256, height: 256 },
];

function send(kind, x, y, surface = 0, alone = false) {
    page.input(() => Module._fonted_pointer(kind, x, y, surface, alone ? 1 : 0));
}

// The pointer that pressed, on either surface; others are ignored until it
// lets go.
let pressing = null;
let lastPixel = null;

for (const surface of surfaces) {
    const canvas = surface.canvas;
    // Touch on the canvases drags and taps; it neither scrolls nor zooms the
    // page.
    canvas.style.touchAction = "none";

    // The pixel under a pointer event, through the canvas's size and the
    // scale transform the page gives it (the box as shown includes both).
    const pixelOf = (event) => {
        const box = canvas.getBoundingClientRect();
        return [
            Math.floor((event.clientX - box.left) * surface.width / box.width),
            Math.floor((event.clientY - box.top) * surface.height / box.height),
        ];
    };

    canvas.addEventListener("pointerdown", (event) => {
        if (pressing !== null || !event.isPrimary || event.button !== 0) return;
        pressing = event.pointerId;
        canvas.setPointerCapture(event.pointerId);
        // The keys go to the screen, wherever the press was.
        screen.focus({ preventScroll: true });
        lastPixel = pixelOf(event);
        send(Press, lastPixel[0], lastPixel[1], surface.number, event.shiftKey);
        event.preventDefault();
    });

    canvas.addEventListener("pointermove", (event) => {
        if (pressing === null) {
            showShape(event);
            return;
        }
        if (event.pointerId !== pressing) return;
        // Every pixel the pointer passed since the last event, as the runner
        // moves through a drag.
        const events = event.getCoalescedEvents ? event.getCoalescedEvents() : [];
        for (const each of events.length > 0 ? events : [ event ]) {
            const [x, y] = pixelOf(each);
            if (x === lastPixel[0] && y === lastPixel[1]) continue;
            lastPixel = [ x, y ];
            send(Move, x, y, surface.number);
        }
        event.preventDefault();
    });

    const letGo = (event) => {
        if (event.pointerId !== pressing) return;
        pressing = null;
        const [x, y] = pixelOf(event);
        send(Release, x, y, surface.number);
        showShape(event);
    };
    canvas.addEventListener("pointerup", letGo);
    canvas.addEventListener("pointercancel", letGo);

    // The drag shape over a point the editor can take and while dragging.
    const showShape = (event) => {
        if (typeof Module === "undefined" || !Module._fonted_pointer_over) return;
        const [x, y] = pixelOf(event);
        const over = pressing !== null || Module._fonted_pointer_over(x, y, surface.number) === 1;
        canvas.style.cursor = over ? (pressing !== null ? "grabbing" : "grab") : "";
    };
}

// Wheel steps: a notch of a mouse wheel is one step, whatever unit the
// browser counts it in; finer scrolling adds up to steps.
const stepSize = [ 100, 3, 1 ]; // pixels, lines, pages
let turned = 0;
screen.addEventListener("wheel", (event) => {
    event.preventDefault();
    const size = stepSize[event.deltaMode] || 100;
    if (Math.sign(event.deltaY) !== Math.sign(turned)) turned = 0;
    turned += event.deltaY;
    if (Math.abs(event.deltaY) >= size / 2 && Math.abs(turned) < size)
        turned = Math.sign(turned) * size;
    const steps = Math.trunc(turned / size);
    if (steps === 0) return;
    turned -= steps * size;
    send(Wheel, Math.max(-255, Math.min(255, steps)), 0);
}, {passive : false});
})();
