// What the browser tests and benches share: the page's server, Debian's Chromium, a game page at a phone's
// size with touch, and the checks that no console error or failed request happened.
import { spawn, execFileSync } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import puppeteer from 'puppeteer-core';

const here = path.dirname(fileURLToPath(import.meta.url));
export const repoRoot = path.resolve(here, '..', '..');
export const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

/// Collects failures; the test exits 1 listing them.
export class Failures {
  constructor() { this.list = []; }
  add(text) { this.list.push(text); console.log(`FAIL ${text}`); }
  exitWithReport() {
    if (this.list.length === 0) { console.log('browser tests: all passed'); process.exit(0); }
    console.log(`browser tests: ${this.list.length} failure(s)`);
    process.exit(1);
  }
}

/// web/serve.mjs on a free port of 127.0.0.1, serving `buildDir`.
export async function startServer(buildDir) {
  const root = path.resolve(repoRoot, buildDir);
  for (const f of ['index.html', 'skillet-sprint.js', 'skillet-sprint.wasm', 'content.pack'])
    if (!fs.existsSync(path.join(root, f))) throw new Error(`${path.join(root, f)} is missing: run scripts/web --build`);
  const child = spawn(process.execPath, [path.join(repoRoot, 'web', 'serve.mjs'), '--root', root, '--port', '0'],
                      { stdio: ['ignore', 'pipe', 'inherit'] });
  const url = await new Promise((resolve, reject) => {
    let out = '';
    child.stdout.on('data', (d) => {
      out += d;
      const m = out.match(/http:\/\/127\.0\.0\.1:\d+\//);
      if (m) resolve(m[0]);
    });
    child.on('exit', (code) => reject(new Error(`the server ended (${code}) before it listened`)));
  });
  return { url, close: () => child.kill() };
}

function findChromium() {
  if (process.env.SKILLET_CHROMIUM) return process.env.SKILLET_CHROMIUM;
  for (const name of ['chromium', 'chromium-browser']) {
    try {
      return execFileSync('sh', ['-c', `command -v ${name}`], { encoding: 'utf8' }).trim();
    } catch { /* next */ }
  }
  throw new Error('Chromium not found on the PATH (install Debian\'s chromium, or set SKILLET_CHROMIUM)');
}

/// Headless Chromium with a fresh profile folder (removed when it closes), no network of its own.
export async function launchChromium(extraArgs = []) {
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'skillet-chromium-'));
  const args = ['--headless', '--disable-gpu', '--disable-quic', '--no-first-run', '--disable-background-networking',
                '--disable-component-update', '--disable-sync', `--user-data-dir=${profile}`,
                // Sound waits for the player's first touch, as in a phone's Chrome.
                '--enable-unsafe-swiftshader', '--autoplay-policy=document-user-activation-required', ...extraArgs];
  // The sandbox cannot start as root; only then is it turned off.
  if (typeof process.getuid === 'function' && process.getuid() === 0) args.push('--no-sandbox');
  const browser = await puppeteer.launch({ executablePath: findChromium(), headless: true, args, protocolTimeout: 120000, dumpio: !!process.env.SKILLET_WEB_DUMPIO });
  const close = browser.close.bind(browser);
  browser.close = async () => {
    await close();
    fs.rmSync(profile, { recursive: true, force: true });
  };
  return browser;
}

/// Opens the game at `screen` in `context` and waits for its first frame. Console errors, page errors and
/// failed requests are reported to `failures`. `atStart`, when given, runs in the page before its own scripts.
export async function openGame(context, url, screen, failures, atStart = null) {
  const page = await context.newPage();
  const where = screen.name;
  page.on('console', (m) => {
    if (process.env.SKILLET_WEB_VERBOSE) console.log(`    [${where} console.${m.type()}] ${m.text().slice(0, 300)}`);
    if (m.type() === 'error') failures.add(`${where}: console error: ${m.text()}`);
  });
  page.on('pageerror', (e) => failures.add(`${where}: page error: ${e.message}`));
  page.on('requestfailed', (r) => {
    // A reload cancels what the old page still loads; that is not a failure of the server.
    const why = r.failure()?.errorText || '';
    if (!/ERR_ABORTED/.test(why)) failures.add(`${where}: request failed: ${r.url()} ${why}`);
  });
  page.on('response', (r) => {
    if (r.status() >= 400) failures.add(`${where}: HTTP ${r.status()} for ${r.url()}`);
  });
  await page.emulate({
    viewport: { width: screen.width, height: screen.height, deviceScaleFactor: screen.deviceScaleFactor,
                isMobile: true, hasTouch: true, isLandscape: screen.width > screen.height },
    userAgent: 'Mozilla/5.0 (Linux; Android 14; Pixel) AppleWebKit/537.36 (KHTML, like Gecko) Chrome/120.0 Mobile Safari/537.36',
  });
  // The page is looked at through the DevTools protocol without the "user gesture" that puppeteer's own
  // evaluation grants: the page then knows of no touch but the test's own (sound waits for one).
  const cdp = await page.createCDPSession();
  const look = async (expression) => {
    const r = await cdp.send('Runtime.evaluate', { expression, returnByValue: true, awaitPromise: true, userGesture: false });
    if (r.exceptionDetails) throw new Error(`in the page: ${r.exceptionDetails.exception?.description || r.exceptionDetails.text}`);
    return r.result.value;
  };
  const game = {
    page,
    look,
    async locate(p) {
      return look(`(window.Module && Module.skilletLocate && window.skilletFirstFrameMs) ? Module.skilletLocate(${JSON.stringify(p)}) : null`);
    },
    /// The lifecycle (web/pre.js: Module.skilletState) and the state of the page's sound ('suspended' until
    /// a touch lets it start).
    async state() {
      return look(`window.skilletFirstFrameMs ? Object.assign(Module.skilletState(), { sound: Module.SDL2 && Module.SDL2.audioContext ? Module.SDL2.audioContext.state : 'none' }) : null`);
    },
    async waitFirstFrame() {
      await waitFor(() => look('window.skilletFirstFrameMs !== undefined').catch(() => false), 60000, 'the first frame', 50);
    },
    async reload() {
      await page.reload({ waitUntil: 'load' });
      await game.waitFirstFrame();
    },
    async close() { await page.close({ runBeforeUnload: true }); },
  };
  if (atStart) await page.evaluateOnNewDocument(atStart);
  await page.goto(url, { waitUntil: 'load' });
  await game.waitFirstFrame();
  return game;
}

/// Calls `probe` every `interval` ms until it returns something truthy; throws naming `what` after `timeout`.
export async function waitFor(probe, timeout, what, interval = 100) {
  const end = Date.now() + timeout;
  for (;;) {
    const v = await probe();
    if (v) return v;
    if (Date.now() > end) throw new Error(`timed out after ${timeout / 1000} s waiting for ${what}`);
    await sleep(interval);
  }
}

/// A tap of one finger at CSS pixels (x, y).
export async function tap(page, x, y) {
  await page.touchscreen.touchStart(x, y);
  await sleep(60);
  await page.touchscreen.touchEnd();
  await sleep(60);
}

/// One finger swiped sideways across the lower half of the game's screen, in a few moves.
export async function swipe(page, screen, toLeft) {
  const vp = gameViewport(screen);
  const y = vp.y + vp.height * 0.7;
  const from = vp.x + vp.width * (toLeft ? 0.7 : 0.3);
  const to = vp.x + vp.width * (toLeft ? 0.3 : 0.7);
  await page.touchscreen.touchStart(from, y);
  for (let i = 1; i <= 4; i++) {
    await sleep(16);
    await page.touchscreen.touchMove(from + ((to - from) * i) / 4, y);
  }
  await page.touchscreen.touchEnd();
}

/// The game's screen in the page, in CSS pixels: all of a portrait page; a landscape one letterboxes a
/// 9:16 screen in its middle (as a desktop window does).
export function gameViewport(screen) {
  if (screen.width <= screen.height) return { x: 0, y: 0, width: screen.width, height: screen.height };
  const width = Math.floor((screen.height * 9) / 16);
  return { x: Math.floor((screen.width - width) / 2), y: 0, width, height: screen.height };
}

/// A look at the page as shown: distinct colours (4 bits a channel) and the share of the game's screen
/// (its central eight tenths) that is not one flat colour, from a screenshot decoded in the page itself.
export async function pixelsOf(game) {
  const { page } = game;
  const png = await page.screenshot({ encoding: 'base64', type: 'png' });
  const screen = page.viewport();
  const vp = gameViewport({ width: screen.width, height: screen.height });
  return game.look(`(${(async (data, vp) => {
    const img = new Image();
    img.src = 'data:image/png;base64,' + data;
    await img.decode();
    const c = document.createElement('canvas');
    c.width = img.width;
    c.height = img.height;
    const g = c.getContext('2d');
    g.drawImage(img, 0, 0);
    const scale = img.width / window.innerWidth;
    const x0 = Math.floor((vp.x + vp.width * 0.1) * scale), y0 = Math.floor((vp.y + vp.height * 0.1) * scale);
    const w = Math.floor(vp.width * 0.8 * scale), h = Math.floor(vp.height * 0.8 * scale);
    const px = g.getImageData(x0, y0, w, h).data;
    const colours = new Set();
    const counts = new Map();
    for (let i = 0; i < px.length; i += 4) {
      const key = ((px[i] >> 4) << 8) | ((px[i + 1] >> 4) << 4) | (px[i + 2] >> 4);
      colours.add(key);
      counts.set(key, (counts.get(key) || 0) + 1);
    }
    const flat = Math.max(...counts.values());
    return { colours: colours.size, coverage: 1 - flat / (px.length / 4) };
  }).toString()})(${JSON.stringify(png)}, ${JSON.stringify(vp)})`);
}
