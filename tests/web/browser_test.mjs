// The web build played in headless Chromium at phone sizes, by touch, as a player would:
//   node tests/web/browser_test.mjs [--build build-web] [--only NAME]
// For each screen: the page loads and draws level 1 (not a blank canvas), its sound starts at the first
// touch, level 1 is played to its win panel by swipes, NEXT is tapped, a reload shows level 2 with the
// money kept, and Sound switched off in the settings is still off after a reload. Then the lifecycle: the
// page hidden during a run pauses the game (committed, sound paused), shown again it waits behind "Tap to
// continue" until a tap; turned to the other orientation, the screens are laid out again. No console
// error and no failed request anywhere.
// Chromium is Debian's (on the PATH, or SKILLET_CHROMIUM).
import { startServer, launchChromium, openGame, sleep, swipe, tap, waitFor, pixelsOf, gameViewport, Failures } from './harness.mjs';

const SCREENS = [
  { name: '390x844@3', width: 390, height: 844, deviceScaleFactor: 3 },
  { name: '412x915', width: 412, height: 915, deviceScaleFactor: 1 },
  { name: '844x390', width: 844, height: 390, deviceScaleFactor: 1 },
];

const args = process.argv.slice(2);
const opt = (n, d) => (args.indexOf(n) >= 0 ? args[args.indexOf(n) + 1] : d);
const buildDir = opt('--build', 'build-web');
const only = opt('--only', null);

const failures = new Failures();
const server = await startServer(buildDir);
const browser = await launchChromium();
try {
  for (const screen of SCREENS) {
    if (only && screen.name !== only) continue;
    const started = Date.now();
    const context = await browser.createBrowserContext();  // a fresh profile's storage
    try {
      await playScreen(context, screen);
      console.log(`ok ${screen.name} (${((Date.now() - started) / 1000).toFixed(1)} s)`);
    } catch (e) {
      failures.add(`${screen.name}: ${e.message}`);
    } finally {
      await context.close();
    }
  }
} finally {
  await browser.close();
  server.close();
}
failures.exitWithReport();

function step(screen, what) { console.log(`  ${screen.name}: ${what}`); }

async function playScreen(context, screen) {
  const step = (what) => console.log(`  ${screen.name}: ${what}`);
  const game = await openGame(context, server.url, screen, failures);
  step('level 1 drawn');
  const { page } = game;

  // Level 1 is drawn: a picture with many colours over most of the canvas, not a blank or one-colour one.
  const picture = await pixelsOf(game);
  if (picture.colours < 100 || picture.coverage < 0.5)
    throw new Error(`the first frame looks blank: ${picture.colours} colours, ${(picture.coverage * 100).toFixed(0)}% covered`);
  const label = await game.locate('LevelLabel');
  if (!label || label.text !== 'Level 1') throw new Error(`level 1 expected at the start, the label says ${JSON.stringify(label)}`);

  // Sound waits for the first touch (the browser's rule) and starts with it.
  const before = await game.state();
  if (before.sound !== 'suspended') throw new Error(`the page's sound is ${before.sound} before any touch`);
  await swipe(page, screen, false);
  await waitFor(async () => (await game.state()).sound === 'running', 3000, 'the sound started by the first touch');
  step('sound started at the first touch');

  // Played by swipes across the lower half until the win panel's NEXT button is up.
  let toLeft = true;
  const next = await waitFor(async () => {
    await swipe(page, screen, toLeft);
    toLeft = !toLeft;
    return game.locate('NextButton');
  }, 120000, 'the win panel of level 1 (NEXT) after swiping', 350);
  await sleep(800);  // the panel's buttons come in with a tween
  const nextNow = (await game.locate('NextButton')) || next;
  step('win panel of level 1');
  await tap(page, nextNow.x, nextNow.y);
  await waitFor(async () => (await game.locate('LevelLabel'))?.text === 'Level 2', 30000, 'level 2 after NEXT');
  const money = (await game.locate('MoneyText'))?.text;
  if (!money || !(Number(money) > 0)) throw new Error(`level 1 should have earned money, the wallet says ${money}`);

  step(`level 2 with $${money}`);
  // A reload at once: the page's close commits and writes the store before it goes.
  await game.reload();
  const after = await game.locate('LevelLabel');
  const moneyAfter = (await game.locate('MoneyText'))?.text;
  if (after?.text !== 'Level 2') throw new Error(`after a reload the level label says ${after?.text}, not Level 2`);
  if (moneyAfter !== money) throw new Error(`after a reload the wallet says ${moneyAfter}, it said ${money}`);

  step('reloaded: level 2, the money kept');
  // Sound off in the settings, then a reload: still off.
  await openSettings(game);
  const state = await game.locate('SoundToggle/State');
  if (state?.text !== 'ON') throw new Error(`Sound should start ON, it says ${state?.text}`);
  await tap(page, state.x, state.y);
  await waitFor(async () => (await game.locate('SoundToggle/State'))?.text === 'OFF', 5000, 'Sound OFF after its tap');
  const done = await game.locate('SettingsDone');
  await tap(page, done.x, done.y);
  await waitFor(async () => !(await game.locate('SoundToggle')), 5000, 'the settings panel closed');
  await game.reload();
  await openSettings(game);
  const stateAfter = await game.locate('SoundToggle/State');
  if (stateAfter?.text !== 'OFF') throw new Error(`after a reload Sound says ${stateAfter?.text}, not OFF`);
  step('Sound OFF kept over a reload');
  const doneAgain = await game.locate('SettingsDone');
  await tap(page, doneAgain.x, doneAgain.y);
  await waitFor(async () => !(await game.locate('SoundToggle')), 5000, 'the settings panel closed');

  await lifecycle(game, screen, context);
  await game.close();
}

/// The page hidden during a run (another tab in front), shown again, tapped; then turned.
async function lifecycle(game, screen, context) {
  const { page } = game;
  await swipe(page, screen, false);  // the run starts
  await sleep(300);
  const running = await game.state();
  if (running.paused || running.awaitingTap) throw new Error(`the run did not start: ${JSON.stringify(running)}`);
  const other = await context.newPage();
  await other.bringToFront();
  const hidden = await waitFor(async () => { const s = await game.state(); return s.paused && s; }, 5000, 'the pause of a hidden page');
  if (!hidden.audioPaused || hidden.savesOnPause <= running.savesOnPause)
    throw new Error(`a hidden page should pause the sound and commit the store: ${JSON.stringify(hidden)}`);
  await page.bringToFront();
  await other.close();
  const back = await waitFor(async () => { const s = await game.state(); return !s.paused && s; }, 5000, 'the page shown again');
  if (!back.awaitingTap || !back.audioPaused) throw new Error(`shown again during a run the game should wait for a tap, silent: ${JSON.stringify(back)}`);
  const vp = gameViewport(screen);
  await tap(page, vp.x + vp.width / 2, vp.y + vp.height / 2);
  const going = await waitFor(async () => { const s = await game.state(); return !s.awaitingTap && s; }, 3000, 'the tap that continues');
  if (going.audioPaused) throw new Error('the tap that continues should bring the sound back');

  // The other orientation: the game's screen follows the page and the labels are laid out for it.
  const turned = { ...screen, width: screen.height, height: screen.width };
  await page.setViewport({ width: turned.width, height: turned.height, deviceScaleFactor: screen.deviceScaleFactor,
                           isMobile: true, hasTouch: true, isLandscape: turned.width > turned.height });
  const tv = gameViewport(turned);
  const dpr = screen.deviceScaleFactor;
  await waitFor(async () => {
    const s = await game.state();
    return Math.abs(s.screen[0] - tv.width * dpr) <= dpr && Math.abs(s.screen[1] - tv.height * dpr) <= dpr;
  }, 5000, `the game's screen at ${tv.width}x${tv.height} after turning to ${turned.width}x${turned.height}`);
  const label = await waitFor(() => game.locate('LevelLabel'), 5000, 'the level label after turning');
  if (Math.abs(label.x - (tv.x + tv.width / 2)) > 2 || label.y < 0 || label.y > tv.height * 0.2)
    throw new Error(`after turning the level label is at ${label.x.toFixed(0)},${label.y.toFixed(0)}, not at the top middle of ${JSON.stringify(tv)}`);
  step(screen, 'hidden: paused, committed, silent; shown: "Tap to continue"; turned: laid out again');
}

async function openSettings(game) {
  const gear = await waitFor(() => game.locate('SettingsButton'), 10000, 'the settings button');
  await tap(game.page, gear.x, gear.y);
  await waitFor(() => game.locate('SoundToggle'), 5000, 'the settings panel');
  await sleep(500);  // the panel slides in
}
