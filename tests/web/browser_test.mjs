// The web build played in headless Chromium at phone sizes, by touch, as a player would:
//   node tests/web/browser_test.mjs [--build build-web] [--only NAME]
// For each screen: the page loads and draws level 1 (not a blank canvas), level 1 is played to its win
// panel by swipes, NEXT is tapped, a reload shows level 2 with the money kept, and Sound switched off in
// the settings is still off after a reload. No console error and no failed request anywhere.
// Chromium is Debian's (on the PATH, or SKILLET_CHROMIUM).
import { startServer, launchChromium, openGame, sleep, swipe, tap, waitFor, pixelsOf, Failures } from './harness.mjs';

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

async function playScreen(context, screen) {
  const step = (what) => console.log(`  ${screen.name}: ${what}`);
  const game = await openGame(context, server.url, screen, failures);
  step('level 1 drawn');
  const { page } = game;

  // Level 1 is drawn: a picture with many colours over most of the canvas, not a blank or one-colour one.
  const picture = await pixelsOf(page);
  if (picture.colours < 100 || picture.coverage < 0.5)
    throw new Error(`the first frame looks blank: ${picture.colours} colours, ${(picture.coverage * 100).toFixed(0)}% covered`);
  const label = await game.locate('LevelLabel');
  if (!label || label.text !== 'Level 1') throw new Error(`level 1 expected at the start, the label says ${JSON.stringify(label)}`);

  // Played by swipes across the lower half until the win panel's NEXT button is up.
  let toLeft = false;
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
  await game.close();
}

async function openSettings(game) {
  const gear = await waitFor(() => game.locate('SettingsButton'), 10000, 'the settings button');
  await tap(game.page, gear.x, gear.y);
  await waitFor(() => game.locate('SoundToggle'), 5000, 'the settings panel');
  await sleep(500);  // the panel slides in
}
