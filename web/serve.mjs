// Serves the built page on 127.0.0.1: the cross-origin-isolation headers the game's threads need,
// brotli or gzip for clients that take it, and nothing outside the folder. Each file is compressed once:
// gzip in memory; brotli (at its best, a fifth smaller than gzip for the program, but seconds for it) into
// FILE.br beside it, which --precompress writes ahead for the page's own files (scripts/web --build).
//   node web/serve.mjs --root build-web [--port 8080]
//   node web/serve.mjs --root build-web --precompress
import http from 'node:http';
import fs from 'node:fs';
import path from 'node:path';
import zlib from 'node:zlib';

const args = process.argv.slice(2);
function option(name, fallback) {
  const i = args.indexOf(name);
  return i >= 0 && i + 1 < args.length ? args[i + 1] : fallback;
}
const root = fs.realpathSync(option('--root', '.'));
const port = Number(option('--port', '8080'));
if (!Number.isInteger(port) || port < 0 || port > 65535) {
  console.error(`serve: --port takes a number from 0 to 65535, not '${option('--port')}'`);
  process.exit(2);
}

const types = {
  '.html': 'text/html; charset=utf-8', '.js': 'text/javascript; charset=utf-8', '.mjs': 'text/javascript',
  '.wasm': 'application/wasm', '.svg': 'image/svg+xml', '.png': 'image/png', '.json': 'application/json',
  '.pack': 'application/octet-stream', '.css': 'text/css',
};
const cache = new Map();  // path -> { mtimeMs, body, gzip, brotli }

// FILE.br when it was made from this FILE (it carries FILE's modification time), else written now (in
// memory only for a file in a folder we cannot write to, and for a .br file itself).
function brotliOf(file, body, st) {
  const br = file + '.br';
  const keep = !file.endsWith('.br');
  try {
    if (keep && Math.abs(fs.statSync(br).mtimeMs - st.mtimeMs) < 1) return fs.readFileSync(br);
  } catch { /* not written yet */ }
  const out = zlib.brotliCompressSync(body, {
    params: {
      [zlib.constants.BROTLI_PARAM_QUALITY]: zlib.constants.BROTLI_MAX_QUALITY,
      [zlib.constants.BROTLI_PARAM_LGWIN]: 24,
      [zlib.constants.BROTLI_PARAM_SIZE_HINT]: body.length,
    },
  });
  if (keep) {
    try {
      fs.writeFileSync(br + '.part', out);
      fs.utimesSync(br + '.part', st.atimeMs / 1000, st.mtimeMs / 1000);
      fs.renameSync(br + '.part', br);
    } catch { /* served from memory */ }
  }
  return out;
}

function load(file) {
  const st = fs.statSync(file);
  const hit = cache.get(file);
  if (hit && hit.mtimeMs === st.mtimeMs && hit.size === st.size) return hit;
  const body = fs.readFileSync(file);
  const entry = { mtimeMs: st.mtimeMs, size: st.size, body, gzip: zlib.gzipSync(body, { level: 9 }),
                  brotli: brotliOf(file, body, st) };
  cache.set(file, entry);
  return entry;
}

// The page's own files, compressed ahead so that no first request waits for it.
const pageFiles = ['index.html', 'page.js', 'favicon.svg', 'skillet-sprint.js', 'skillet-sprint.worker.js',
                          'skillet-sprint.wasm', 'content.pack'];
if (args.includes('--precompress')) {
  for (const f of pageFiles) if (fs.existsSync(path.join(root, f))) load(path.join(root, f));
  process.exit(0);
}

const server = http.createServer((req, res) => {
  const headers = {
    'Cross-Origin-Opener-Policy': 'same-origin',
    'Cross-Origin-Embedder-Policy': 'require-corp',
    'Cross-Origin-Resource-Policy': 'same-origin',
    'Cache-Control': 'no-cache',
    'X-Content-Type-Options': 'nosniff',
  };
  if (req.method !== 'GET' && req.method !== 'HEAD') {
    res.writeHead(405, headers).end();
    return;
  }
  let rel;
  try {
    rel = decodeURIComponent(new URL(req.url, 'http://localhost').pathname);
  } catch {
    res.writeHead(400, headers).end();
    return;
  }
  if (rel.endsWith('/')) rel += 'index.html';
  const file = path.resolve(root, '.' + rel);
  let real;
  try {
    real = fs.realpathSync(file);
  } catch {
    real = null;
  }
  if (!real || (real !== root && !real.startsWith(root + path.sep)) || !fs.statSync(real).isFile()) {
    res.writeHead(404, { ...headers, 'Content-Type': 'text/plain' }).end('not found\n');
    return;
  }
  const entry = load(real);
  headers['Content-Type'] = types[path.extname(real)] || 'application/octet-stream';
  headers['Vary'] = 'Accept-Encoding';
  let body = entry.body;
  const accepts = req.headers['accept-encoding'] || '';
  if (/\bbr\b/.test(accepts) && entry.brotli.length < Math.min(entry.body.length, entry.gzip.length)) {
    body = entry.brotli;
    headers['Content-Encoding'] = 'br';
  } else if (/\bgzip\b/.test(accepts) && entry.gzip.length < entry.body.length) {
    body = entry.gzip;
    headers['Content-Encoding'] = 'gzip';
  }
  headers['Content-Length'] = body.length;
  res.writeHead(200, headers);
  res.end(req.method === 'HEAD' ? undefined : body);
});
server.listen(port, '127.0.0.1', () => {
  console.log(`Skillet Sprint: http://127.0.0.1:${server.address().port}/`);
});
