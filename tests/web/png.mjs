// Reads the screenshots the browser test takes: 8-bit RGB or RGBA PNG, not
// interlaced (what Chromium writes).
import zlib from "node:zlib";

function paeth(a, b, c) {
    const p = a + b - c;
    const pa = Math.abs(p - a), pb = Math.abs(p - b), pc = Math.abs(p - c);
    return pa <= pb && pa <= pc ? a : pb <= pc ? b : c;
}

// { width, height, rgb(x, y) } with rgb as 0xRRGGBB.
export function decodePng(buffer) {
    let width = 0, height = 0, channels = 0;
    const compressed = [];
    for (let at = 8; at < buffer.length;) {
        const length = buffer.readUInt32BE(at);
        const type = buffer.toString("latin1", at + 4, at + 8);
        const body = buffer.subarray(at + 8, at + 8 + length);
        if (type === "IHDR") {
            width = body.readUInt32BE(0);
            height = body.readUInt32BE(4);
            channels = { 2: 3, 6: 4 }[body[9]];
            if (body[8] !== 8 || !channels || body[12] !== 0) throw new Error("not an 8-bit RGB(A) PNG");
        } else if (type === "IDAT") {
            compressed.push(body);
        }
        at += 12 + length;
    }
    const raw = zlib.inflateSync(Buffer.concat(compressed));
    const stride = width * channels;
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
            const i = y * stride + x * channels;
            return (pixels[i] << 16) | (pixels[i + 1] << 8) | pixels[i + 2];
        },
    };
}
