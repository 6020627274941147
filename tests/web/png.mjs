// Reads the screenshots the browser test takes, 8-bit RGB or RGBA PNG (what
// Chromium writes), and the runner's pictures, indexed PNG of 1 to 8 bits;
// none interlaced.
import zlib from "node:zlib";

function paeth(a, b, c) {
    const p = a + b - c;
    const pa = Math.abs(p - a), pb = Math.abs(p - b), pc = Math.abs(p - c);
    return pa <= pb && pa <= pc ? a : pb <= pc ? b : c;
}

// { width, height, rgb(x, y) } with rgb as 0xRRGGBB.
export function decodePng(buffer) {
    let width = 0, height = 0, channels = 0, depth = 8, colours = null;
    const compressed = [];
    for (let at = 8; at < buffer.length;) {
        const length = buffer.readUInt32BE(at);
        const type = buffer.toString("latin1", at + 4, at + 8);
        const body = buffer.subarray(at + 8, at + 8 + length);
        if (type === "IHDR") {
            width = body.readUInt32BE(0);
            height = body.readUInt32BE(4);
            channels = { 2: 3, 3: 1, 6: 4 }[body[9]];
            depth = body[8];
            const indexed = body[9] === 3 && [1, 2, 4, 8].includes(depth);
            if (!channels || (depth !== 8 && !indexed) || body[12] !== 0)
                throw new Error("not an 8-bit RGB(A) or an indexed PNG");
        } else if (type === "PLTE") {
            colours = [];
            for (let i = 0; i + 2 < body.length; i += 3) colours.push((body[i] << 16) | (body[i + 1] << 8) | body[i + 2]);
        } else if (type === "IDAT") {
            compressed.push(body);
        }
        at += 12 + length;
    }
    const raw = zlib.inflateSync(Buffer.concat(compressed));
    // Bytes per row; the filters look back a whole pixel, or a byte for
    // pixels smaller than one.
    const stride = Math.ceil((width * channels * depth) / 8);
    const pixels = Buffer.alloc(height * stride);
    const none = Buffer.alloc(stride);
    for (let y = 0; y < height; ++y) {
        const filter = raw[y * (stride + 1)];
        const line = raw.subarray(y * (stride + 1) + 1, (y + 1) * (stride + 1));
        const out = pixels.subarray(y * stride, (y + 1) * stride);
        const up = y > 0 ? pixels.subarray((y - 1) * stride, y * stride) : none;
        for (let i = 0; i < stride; ++i) {
            const a = i >= channels ? out[i - channels] : 0;
            const c = i >= channels ? up[i - channels] : 0;
            const predicted = [0, a, up[i], (a + up[i]) >> 1, paeth(a, up[i], c)][filter];
            out[i] = (line[i] + predicted) & 255;
        }
    }
    return {
        width, height,
        rgb(x, y) {
            if (colours !== null) {
                const bit = x * depth;
                const byte = pixels[y * stride + (bit >> 3)];
                return colours[(byte >> (8 - depth - (bit & 7))) & ((1 << depth) - 1)];
            }
            const i = y * stride + x * channels;
            return (pixels[i] << 16) | (pixels[i + 1] << 8) | pixels[i + 2];
        },
    };
}
