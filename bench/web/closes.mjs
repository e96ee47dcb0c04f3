// Random page closes: the page is opened, levels are completed (key N, as in a desktop window) and
// upgrades bought by taps, and the page is closed at a random moment: right after a win panel or a
// purchase showed on screen, or a random while later. Reopened, the game must show every completed level
// and every purchase it showed before. Prints the closes and what was lost.
//   node bench/web/closes.mjs [--closes N] [--seed S]
import { startServer, launchChromium, openGame, sleep, tap, waitFor, Failures } from '../../tests/web/harness.mjs';

const args = process.argv.slice(2);
const opt = (n, d) => (args.indexOf(n) >= 0 ? Number(args[args.indexOf(n) + 1]) : d);
const closes = opt('--closes', 50);
let seed = opt('--seed', 1);
const random = () => ((seed = (seed * 1103515245 + 12345) % 2147483648) / 2147483648);

const screen = { name: 'closes', width: 390, height: 844, deviceScaleFactor: 1 };
const failures = new Failures();
const server = await startServer('build-web');
const browser = await launchChromium();
const context = await browser.createBrowserContext();
const number = (t) => Number(String(t || '').replace(/[^0-9]/g, '')) || 0;

// What the player saw last: the level to play next, and each upgrade's level.
const seen = { level: 1, income: 1, bonus: 1 };
let lostLevels = 0, lostPurchases = 0, completed = 0, bought = 0;
try {
  for (let i = 0; i < closes; i++) {
    const game = await openGame(context, server.url, screen, failures);
    const level = number((await waitFor(() => game.locate('LevelLabel'), 10000, 'the level label')).text);
    if (level < seen.level) {
      lostLevels += seen.level - level;
      console.log(`close ${i}: LOST ${seen.level - level} level(s): the game shows level ${level}, level ${seen.level} was due`);
    }
    seen.level = Math.max(level, 1);
    for (const [key, name] of [['income', 'IncomeButton'], ['bonus', 'BonusButton']]) {
      const shown = await game.locate(`${name}/LevelText`);
      if (!shown) continue;
      const v = number(shown.text);
      if (v < seen[key]) {
        lostPurchases += seen[key] - v;
        console.log(`close ${i}: LOST ${seen[key] - v} ${key} upgrade(s): shows ${v}, ${seen[key]} was bought`);
      }
      seen[key] = v;
    }
    // A few actions, then the close at a random moment.
    const actions = 1 + Math.floor(random() * 3);
    for (let a = 0; a < actions; a++) {
      if (random() < 0.5) {
        const name = random() < 0.5 ? 'IncomeButton' : 'BonusButton';
        const key = name === 'IncomeButton' ? 'income' : 'bonus';
        const b = await game.locate(`${name}/LevelText`);
        if (b) {
          await tap(game.page, b.x, b.y);
          const after = await game.locate(`${name}/LevelText`);
          if (after && number(after.text) > seen[key]) {
            seen[key] = number(after.text);
            bought++;
          }
          continue;
        }
      }
      await game.page.keyboard.press('n');
      const next = await waitFor(() => game.locate('NextButton'), 10000, 'the win panel after key N').catch(() => null);
      if (!next) continue;
      seen.level += 1;  // the level is complete: the next one is due after a reload
      completed++;
      if (random() < 0.4) break;  // closed right at the win panel
      await sleep(700);
      const n = await game.locate('NextButton');
      if (n) await tap(game.page, n.x, n.y);
      await waitFor(async () => number((await game.locate('LevelLabel'))?.text) === seen.level, 10000, 'the next level');
    }
    await sleep(random() < 0.5 ? 0 : Math.floor(random() * 1500));
    await game.page.close({ runBeforeUnload: false });
  }
  const game = await openGame(context, server.url, screen, failures);
  const level = number((await game.locate('LevelLabel'))?.text);
  if (level < seen.level) lostLevels += seen.level - level;
} finally {
  await browser.close();
  server.close();
}
console.log(`closes ${closes} levels_completed ${completed} purchases ${bought}`);
console.log(`levels_lost ${lostLevels}`);
console.log(`purchases_lost ${lostPurchases}`);
if (lostLevels || lostPurchases || failures.list.length) process.exit(1);
