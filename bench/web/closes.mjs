// Random page closes: the page is opened, levels are completed (key N, as in a desktop window) and
// upgrades bought by taps, and the page is closed at a random moment: right after a win panel or a
// purchase showed on screen, or a random while later. Reopened, the game must show every completed level
// and every purchase it showed before. Prints the closes and what was lost:
//   web_closes 50 levels_lost 0 purchases_lost 0
// The player starts at level 2 with a full wallet (a store of the game's older layout, which it reads and
// seals), so that upgrades can be bought from the first close on.
//   node bench/web/closes.mjs [--closes N] [--seed S] [--build build-web]
import { execFileSync } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { startServer, launchChromium, openGame, sleep, tap, waitFor, Failures } from '../../tests/web/harness.mjs';

const args = process.argv.slice(2);
const opt = (n, d) => (args.indexOf(n) >= 0 ? Number(args[args.indexOf(n) + 1]) : d);
const closes = opt('--closes', 50);
let seed = opt('--seed', 1);
const random = () => ((seed = (seed * 1103515245 + 12345) % 2147483648) / 2147483648);

const screen = { name: 'closes', width: 390, height: 844, deviceScaleFactor: 1 };
const failures = new Failures();
const buildDir = args.indexOf('--build') >= 0 ? args[args.indexOf('--build') + 1] : 'build-web';
const server = await startServer(buildDir);
const browser = await launchChromium();
const context = await browser.createBrowserContext();
await seedStore(context, server.url, { CURRENT_LEVEL: 2, GAME_TYPE_0: 2, money: 2000000000 });
const number = (t) => Number(String(t || '').replace(/[^0-9]/g, '')) || 0;

// What the player saw last: the level to play next, and each upgrade's level.
const seen = { level: 2, income: 1, bonus: 1 };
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
  const level = number((await waitFor(() => game.locate('LevelLabel'), 10000, 'the level label')).text);
  if (level < seen.level) lostLevels += seen.level - level;
  for (const [key, name] of [['income', 'IncomeButton'], ['bonus', 'BonusButton']]) {
    const shown = await game.locate(`${name}/LevelText`);
    if (shown && number(shown.text) < seen[key]) lostPurchases += seen[key] - number(shown.text);
  }
} finally {
  await browser.close();
  server.close();
}
console.log(`levels_completed ${completed} purchases ${bought}`);
console.log(`web_closes ${closes} levels_lost ${lostLevels} purchases_lost ${lostPurchases}`);
if (lostLevels || lostPurchases || failures.list.length) process.exit(1);

/// Puts a store holding `values` into the page's data folder in IndexedDB (as the page stores its files),
/// before the game first opens.
async function seedStore(context, url, values) {
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'skillet-seed-'));
  const file = path.join(dir, 'prefs.sqlite3');
  const rows = Object.entries(values).map(([k, v]) => [k, v]);
  execFileSync('python3', ['-c', `
import json, sqlite3, sys
db = sqlite3.connect(sys.argv[1])
db.execute("CREATE TABLE prefs(key TEXT PRIMARY KEY NOT NULL, value INTEGER NOT NULL) WITHOUT ROWID")
db.executemany("INSERT INTO prefs VALUES(?, ?)", json.loads(sys.argv[2]))
db.execute("PRAGMA user_version=1")
db.commit()
db.close()
`, file, JSON.stringify(rows)]);
  const bytes = [...fs.readFileSync(file)];
  fs.rmSync(dir, { recursive: true, force: true });
  const page = await context.newPage();
  await page.goto(url + 'favicon.svg');
  await page.evaluate((bytes) => new Promise((resolve, reject) => {
    const open = indexedDB.open('/data', 21);
    open.onupgradeneeded = () => {
      const store = open.result.createObjectStore('FILE_DATA');
      store.createIndex('timestamp', 'timestamp', { unique: false });
    };
    open.onerror = () => reject(open.error);
    open.onsuccess = () => {
      const tx = open.result.transaction(['FILE_DATA'], 'readwrite');
      tx.objectStore('FILE_DATA').put({ timestamp: new Date(), mode: 0o100644, contents: new Uint8Array(bytes) },
                                       '/data/prefs.sqlite3');
      tx.oncomplete = () => { open.result.close(); resolve(); };
      tx.onerror = () => reject(tx.error);
    };
  }), bytes);
  await page.close();
}
