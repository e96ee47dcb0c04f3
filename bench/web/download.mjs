// What the browser version's download is made of (node bench/web/download.mjs [WEB_BUILD]):
//  - each file of the page as a server sends it: raw, gzip -9, and brotli (web/serve.mjs's FILE.br:
//    quality 11, a 16 MB window), the least of the three;
//  - the program (skillet-sprint.wasm) by section: code, data (strings, tables), the rest;
//  - the content archive by folder and kind, each entry as it lies in the archive (deflated or stored).
// Prints `web_download_bytes V` (brotli where it is smaller, as Chromium takes it) and the gzip-only total.
// For the program's functions, link it with --profiling-funcs and read its name section (the sizes of the
// code section's bodies, by name).
import fs from 'node:fs';
import path from 'node:path';
import zlib from 'node:zlib';
import { fileURLToPath } from 'node:url';

const repoRoot = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '..', '..');
const web = path.resolve(process.argv[2] || path.join(repoRoot, 'build-web'));
const files = ['index.html', 'page.js', 'favicon.svg', 'skillet-sprint.js', 'skillet-sprint.worker.js',
               'skillet-sprint.wasm', 'content.pack'];
const brotli = (body) => zlib.brotliCompressSync(body, {
  params: { [zlib.constants.BROTLI_PARAM_QUALITY]: 11, [zlib.constants.BROTLI_PARAM_LGWIN]: 24,
            [zlib.constants.BROTLI_PARAM_SIZE_HINT]: body.length },
}).length;

let sent = 0, sentGzip = 0;
const parts = [];
for (const f of files) {
  const p = path.join(web, f);
  if (!fs.existsSync(p)) {
    console.error(`download: ${p} is missing (scripts/web --build)`);
    process.exit(1);
  }
  const body = fs.readFileSync(p);
  const gz = Math.min(zlib.gzipSync(body, { level: 9 }).length, body.length);
  const br = Math.min(brotli(body), gz);
  sent += br;
  sentGzip += gz;
  parts.push(`${f} ${br}`);
  console.log(`download_file ${f} raw ${body.length} gzip ${gz} brotli ${br}`);
}

// The program by section (LEB128 sizes; the section ids of the WebAssembly binary format).
const wasm = fs.readFileSync(path.join(web, 'skillet-sprint.wasm'));
const leb = (at) => {
  let v = 0, shift = 0, b;
  do { b = wasm[at++]; v += (b & 0x7f) * 2 ** shift; shift += 7; } while (b & 0x80);
  return [v, at];
};
const names = { 1: 'types', 2: 'imports', 3: 'functions', 4: 'tables', 5: 'memory', 6: 'globals', 7: 'exports',
                8: 'start', 9: 'elements', 10: 'code', 11: 'data', 12: 'data count', 13: 'tags' };
const sections = new Map();
for (let at = 8; at < wasm.length;) {
  const id = wasm[at];
  const [size, body] = leb(at + 1);
  let name = names[id];
  if (id === 0) {
    const [len, s] = leb(body);
    name = `custom ${wasm.subarray(s, s + len).toString()}`;
  }
  const bytes = wasm.subarray(body, body + size);
  const entry = sections.get(name) || { raw: 0, gzip: 0, parts: [] };
  entry.raw += size;
  entry.parts.push(bytes);
  sections.set(name, entry);
  at = body + size;
}
for (const [name, s] of [...sections].sort((a, b) => b[1].raw - a[1].raw)) {
  if (s.raw < 1024) continue;
  const gz = zlib.gzipSync(Buffer.concat(s.parts), { level: 9 }).length;
  console.log(`wasm_section ${name.replace(/ /g, '_')} raw ${s.raw} gzip ${gz}`);
}

// The archive by folder and kind (platform/assets/PackFormat.h: the index after a 36-byte header).
const pack = fs.readFileSync(path.join(web, 'content.pack'));
const groups = new Map();
let at = 36;
for (let n = pack.readUInt32LE(12); n > 0; --n) {
  const len = pack.readUInt16LE(at);
  const name = pack.subarray(at + 2, at + 2 + len).toString();
  at += 2 + len;
  const stored = Number(pack.readBigUInt64LE(at + 8));
  const inflated = Number(pack.readBigUInt64LE(at + 21));
  at += 29;
  const dot = name.lastIndexOf('.');
  const key = `${name.includes('/') ? name.slice(0, name.indexOf('/')) : '.'}/*${dot > 0 ? name.slice(dot) : ''}`;
  const g = groups.get(key) || { count: 0, stored: 0, inflated: 0 };
  g.count++;
  g.stored += stored;
  g.inflated += inflated;
  groups.set(key, g);
}
for (const [key, g] of [...groups].sort((a, b) => b[1].stored - a[1].stored))
  console.log(`pack_entries ${key} ${g.count} files, ${g.stored} bytes in the archive (${g.inflated} inflated)`);

console.log(`web_download_bytes ${sent} (${parts.join(', ')}); gzip only ${sentGzip}`);
