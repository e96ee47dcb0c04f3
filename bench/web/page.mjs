// The browser version's figures, measured in this run (node bench/web/page.mjs [--runs N] [--skip-frames]):
//  - download: the bytes a server sends for the program and the content, gzipped as web/serve.mjs does;
//  - first level drawn: ms from the navigation's start to the first frame of level 1 on screen, in
//    headless Chromium at 390x844@3 (median of N fresh profiles);
//  - frame time at the end of level 1 (the final service and the score board) in Chromium with the
//    frame-rate limit off, against the native game's window on SDL's offscreen driver at the same pixel
//    size (build/bench/window_bench), as a ratio.
import fs from 'node:fs';
import path from 'node:path';
import zlib from 'node:zlib';
import { execFileSync } from 'node:child_process';
import { startServer, launchChromium, openGame, swipe, sleep, waitFor, repoRoot, Failures } from '../../tests/web/harness.mjs';

const args = process.argv.slice(2);
const runs = Number(args.includes('--runs') ? args[args.indexOf('--runs') + 1] : 5);
const web = path.join(repoRoot, 'build-web');
const native = path.join(repoRoot, 'build');
const median = (a) => { const s = [...a].sort((x, y) => x - y); return s.length % 2 ? s[(s.length - 1) / 2] : (s[s.length / 2 - 1] + s[s.length / 2]) / 2; };

// Download.
let total = 0;
for (const f of ['skillet-sprint.wasm', 'skillet-sprint.js', 'skillet-sprint.worker.js', 'content.pack', 'index.html', 'page.js']) {
  const body = fs.readFileSync(path.join(web, f));
  const gz = zlib.gzipSync(body, { level: 9 }).length;
  const sent = Math.min(gz, body.length);
  total += sent;
  console.log(`download_bytes ${f} raw ${body.length} gzip ${gz}`);
}
console.log(`download_gzip_bytes_total ${total}`);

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
    await browser.close();
  }
  console.log(`first_level_drawn_ms ${times.map((t) => t.toFixed(0)).join(' ')}`);
  console.log(`first_level_drawn_ms_median ${median(times).toFixed(0)}`);

  if (!args.includes('--skip-frames')) {
    const browser = await launchChromium(['--disable-frame-rate-limit', '--disable-gpu-vsync']);
    const context = await browser.createBrowserContext();
    const page0 = await context.newPage();
    await page0.close();
    const game = await openGame(context, server.url, screen, failures, () => {
      // Every frame callback's time, from the page's start.
      window.skilletFrames = [];
      const note = (t) => { window.skilletFrames.push(t); requestAnimationFrame(note); };
      requestAnimationFrame(note);
    });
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
    await browser.close();
    const w = screen.width * screen.deviceScaleFactor, h = screen.height * screen.deviceScaleFactor;
    const out = execFileSync(path.join(native, 'bench', 'window_bench'), [`--size=${w}x${h}`, '--level1', '--every=1'],
                             { encoding: 'utf8', env: { ...process.env, SDL_VIDEODRIVER: 'offscreen' } });
    const pick = (name) => Number((out.match(new RegExp(`^${name} ([0-9.]+)`, 'm')) || [])[1]);
    const nativeMs = median(['service', 'board'].map((m) => pick(`window_frame_ms_median_${m}_level1`) + pick(`window_step_ms_median_${m}_level1`)));
    console.log(`browser_frame_ms_median_end_of_level1 ${browserMs.toFixed(1)} (${gaps.length} frames, ${w}x${h})`);
    console.log(`native_offscreen_frame_ms_median_end_of_level1 ${nativeMs.toFixed(1)} (service and board: frame + step)`);
    console.log(`ratio browser_vs_native_frame_end_of_level1 ${(browserMs / nativeMs).toFixed(2)}`);
  }
} finally {
  server.close();
}
if (failures.list.length) failures.exitWithReport();
