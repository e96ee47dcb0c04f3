// The browser version's figures, measured in this run (node bench/web/page.mjs [--runs N] [--skip-frames]):
//  - download: the bytes a server sends for the program and the content, gzip and brotli as web/serve.mjs
//    does, and what the browser received (bench/web/download.mjs says what they are made of);
//  - first level drawn: ms from the navigation's start to the first frame of level 1 on screen, in
//    headless Chromium at 390x844@3 (median of N fresh profiles);
//  - frame time at the end of level 1 (the final service and the score board) in Chromium with the
//    frame-rate limit off, against the native game's window on SDL's offscreen driver at the same pixel
//    size (build/bench/window_bench), as a ratio. Chromium composites the page on its GPU process (on
//    SwiftShader, as a phone's browser does on its GPU): with the GPU turned off (--disable-gpu, as the
//    browser tests run) the compositor is software, and it reads the whole canvas back every frame
//    ("GPU stall due to ReadPixels"), which a phone never does. The ratio is of the time between frames
//    (WebGL's finish does not wait in Chromium, so a frame's drawing cannot be timed apart); the game's
//    frame callback, the page's own GL reads and waits and its ReadPixels warnings are printed beside it.
import fs from 'node:fs';
import path from 'node:path';
import zlib from 'node:zlib';
import os from 'node:os';
import { createRequire } from 'node:module';
import { execFileSync } from 'node:child_process';
import { startServer, launchChromium, openGame, swipe, waitFor, repoRoot, Failures } from '../../tests/web/harness.mjs';

const args = process.argv.slice(2);
const runs = Number(args.includes('--runs') ? args[args.indexOf('--runs') + 1] : 5);
const web = path.join(repoRoot, 'build-web');
const native = path.join(repoRoot, 'build');
const median = (a) => { const s = [...a].sort((x, y) => x - y); return s.length % 2 ? s[(s.length - 1) / 2] : (s[s.length / 2 - 1] + s[s.length / 2]) / 2; };

// Headless Chromium compositing on its GPU process (SwiftShader through ANGLE) with the frame-rate limit off:
// the tests' launcher turns the GPU off, which makes the compositor read the canvas back every frame.
async function launchComposited() {
  const require = createRequire(path.join(repoRoot, 'tests', 'web', 'package.json'));
  const puppeteer = require('puppeteer-core');
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'skillet-chromium-'));
  const args = ['--headless', '--use-angle=swiftshader', '--enable-unsafe-swiftshader', '--ignore-gpu-blocklist',
                '--disable-frame-rate-limit', '--disable-gpu-vsync', '--disable-quic', '--no-first-run',
                '--disable-background-networking', '--disable-component-update', '--disable-sync',
                `--user-data-dir=${profile}`, '--autoplay-policy=user-gesture-required'];
  if (typeof process.getuid === 'function' && process.getuid() === 0) args.push('--no-sandbox');
  const executablePath = process.env.SKILLET_CHROMIUM ||
    execFileSync('sh', ['-c', 'command -v chromium || command -v chromium-browser'], { encoding: 'utf8' }).trim();
  const browser = await puppeteer.launch({ executablePath, headless: true, args, protocolTimeout: 120000 });
  const close = browser.close.bind(browser);
  browser.close = async () => {
    await close();
    fs.rmSync(profile, { recursive: true, force: true });
  };
  return browser;
}

// Download: each file as gzip -9 and as brotli (the server's FILE.br) would send it; what the browser
// received is measured in the first run below.
let totalGzip = 0, totalBrotli = 0;
for (const f of ['skillet-sprint.wasm', 'skillet-sprint.js', 'skillet-sprint.worker.js', 'content.pack', 'index.html', 'page.js']) {
  const body = fs.readFileSync(path.join(web, f));
  const gz = Math.min(zlib.gzipSync(body, { level: 9 }).length, body.length);
  const br = Math.min(zlib.brotliCompressSync(body, { params: { [zlib.constants.BROTLI_PARAM_QUALITY]: 11,
    [zlib.constants.BROTLI_PARAM_LGWIN]: 24, [zlib.constants.BROTLI_PARAM_SIZE_HINT]: body.length } }).length, body.length);
  totalGzip += gz;
  totalBrotli += br;
  console.log(`download_bytes ${f} raw ${body.length} gzip ${gz} brotli ${br}`);
}
console.log(`download_gzip_bytes_total ${totalGzip}`);
console.log(`download_brotli_bytes_total ${totalBrotli}`);

const failures = new Failures();
const server = await startServer('build-web');
const screen = { name: '390x844@3', width: 390, height: 844, deviceScaleFactor: 3 };
try {
  // First level drawn, fresh profiles (nothing cached).
  const times = [];
  for (let i = 0; i < runs; i++) {
    const browser = await launchChromium();
    const context = await browser.createBrowserContext();
    const game = await openGame(context, server.url, screen, failures);
    times.push(await game.page.evaluate('window.skilletFirstFrameMs'));
    if (i === 0) {
      // The bytes that came over the wire (headers aside), per file, as the browser's resource timing has them.
      const got = await game.page.evaluate(() => performance.getEntriesByType('navigation').concat(
        performance.getEntriesByType('resource')).map((e) => [e.name.replace(/^.*\//, ''), e.encodedBodySize, e.decodedBodySize]));
      let received = 0;
      for (const [name, encoded, decoded] of got) {
        received += encoded;
        console.log(`download_received ${name || 'index.html'} ${encoded} (${decoded} decoded)`);
      }
      console.log(`web_download_bytes ${received} (as the browser received them)`);
    }
    await browser.close();
  }
  console.log(`first_level_drawn_ms ${times.map((t) => t.toFixed(0)).join(' ')}`);
  console.log(`first_level_drawn_ms_median ${median(times).toFixed(0)}`);

  if (!args.includes('--skip-frames')) {
    const browser = await launchComposited();
    const context = await browser.createBrowserContext();
    const page0 = await context.newPage();
    await page0.close();
    let readPixels = 0;
    const game = await openGame(context, server.url, screen, failures, () => {
      // Every frame callback's time, from the page's start, and how long the game's own callback took.
      const raf = window.requestAnimationFrame.bind(window);
      window.skilletFrames = [];
      window.skilletWork = [];
      const note = (t) => { window.skilletFrames.push(t); raf(note); };
      raf(note);
      // The game's calls that wait for the GPU or read from it.
      window.skilletGpuWaits = {};
      for (const name of ['readPixels', 'finish', 'getError', 'clientWaitSync', 'getQueryParameter', 'getBufferSubData']) {
        const real = WebGL2RenderingContext.prototype[name];
        WebGL2RenderingContext.prototype[name] = function (...a) {
          window.skilletGpuWaits[name] = (window.skilletGpuWaits[name] || 0) + 1;
          return real.apply(this, a);
        };
      }
      window.requestAnimationFrame = (cb) => raf((t) => {
        const start = performance.now();
        cb(t);
        window.skilletWork.push([start, performance.now() - start]);
      });
    });
    game.page.on('console', (m) => { if (/ReadPixels/.test(m.text())) ++readPixels; });
    let toLeft = false;
    await waitFor(async () => {
      await swipe(game.page, screen, toLeft);
      toLeft = !toLeft;
      return game.locate('NextButton');
    }, 180000, 'the win panel of level 1', 350);
    const frames = await game.page.evaluate('window.skilletFrames');
    const end = frames[frames.length - 1];
    const gaps = [];
    for (let i = 1; i < frames.length; i++)
      if (frames[i] > end - 7000 && frames[i] < end - 1500) gaps.push(frames[i] - frames[i - 1]);
    const browserMs = median(gaps);
    // The page's frame callbacks (the game's and any other) in the same span.
    const work = (await game.page.evaluate('window.skilletWork'))
      .filter(([t]) => t > end - 7000 && t < end - 1500).map(([, ms]) => ms);
    const memory = await game.page.evaluate('Module.wasmMemory.buffer.byteLength');
    const waits = await game.page.evaluate('window.skilletGpuWaits');
    const renderer = await game.page.evaluate(() => {
      const gl = document.createElement('canvas').getContext('webgl2');
      const info = gl && gl.getExtension('WEBGL_debug_renderer_info');
      return info ? gl.getParameter(info.UNMASKED_RENDERER_WEBGL) : 'unknown';
    });
    await browser.close();
    const w = screen.width * screen.deviceScaleFactor, h = screen.height * screen.deviceScaleFactor;
    const out = execFileSync(path.join(native, 'bench', 'window_bench'), [`--size=${w}x${h}`, '--level1', '--every=1'],
                             { encoding: 'utf8', env: { ...process.env, SDL_VIDEODRIVER: 'offscreen' } });
    const pick = (name) => Number((out.match(new RegExp(`^${name} ([0-9.]+)`, 'm')) || [])[1]);
    const nativeMs = median(['service', 'board'].map((m) => pick(`window_frame_ms_median_${m}_level1`) + pick(`window_step_ms_median_${m}_level1`)));
    console.log(`browser_renderer ${renderer}, composited on the GPU process; ReadPixels warnings ${readPixels}`);
    console.log(`browser_wasm_memory_bytes_end_of_level1 ${memory}`);
    console.log(`browser_gl_reads_and_waits_in_level1 ${JSON.stringify(waits)} (over ${frames.length} frames)`);
    console.log(`browser_frame_ms_median_end_of_level1 ${browserMs.toFixed(1)} (${gaps.length} frames, ${w}x${h})`);
    console.log(`browser_frame_callback_ms_median_end_of_level1 ${median(work).toFixed(1)} (mean per frame ${(work.reduce((a, b) => a + b, 0) / gaps.length).toFixed(1)}: the main thread's step and GL calls; the drawing is the GPU process's)`);
    console.log(`native_offscreen_frame_ms_median_end_of_level1 ${nativeMs.toFixed(1)} (service and board: frame + step)`);
    console.log(`ratio browser_vs_native_frame_end_of_level1 ${(browserMs / nativeMs).toFixed(2)}`);
  }
} finally {
  server.close();
}
if (failures.list.length) failures.exitWithReport();
