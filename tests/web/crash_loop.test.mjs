// The browser process killed (SIGKILL) again and again during play, each time started again on
// the same profile. The page's own random player plays (autoplay=SEED: placements, the pause
// panel, the background and back, leaving to the menu, other boards), so the game saves wherever
// a phone would make it save; a verdict, which a random player seldom reaches in a few hundred
// frames, has a test of its own below. The page writes the store's records into its trace at
// every flush; each kill comes right after the game is halted, at a seeded moment counted in
// frames or flushes, never by the clock. The next visit must find in its store exactly the
// records of one flush of the visit before: the last one the page had reported persisted
// (brisel.flushed()), or a newer one whose write the kill caught under way; never an older one,
// never a mixture, and the best scores with it. The last visit resumes the saved classic game.
// BRISEL_WEB_KILLS sets how many kills (20 by default), BRISEL_WEB_KILL_SEED their seed.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { once } from 'node:events';
import { mkdtemp, rm } from 'node:fs/promises';
import os from 'node:os';
import path from 'node:path';
import { launchBrowser, startServer, openGame } from './harness.mjs';
import { makeStore, classicRecord, nativeProgram, stuckBoard } from './store.mjs';

const native = nativeProgram();

const kills = Number(process.env.BRISEL_WEB_KILLS ?? 20);
const killSeed = Number(process.env.BRISEL_WEB_KILL_SEED ?? 1);

// A small seeded generator (mulberry32), so a failing run repeats with the same moments.
function seeded(seed) {
  let a = seed >>> 0;
  return (n) => {
    a = (a + 0x6d2b79f5) >>> 0;
    let t = a;
    t = Math.imul(t ^ (t >>> 15), t | 1);
    t ^= t + Math.imul(t ^ (t >>> 7), t | 61);
    return ((t ^ (t >>> 14)) >>> 0) % n;
  };
}

// The store's records as one text, to compare whole.
const recordsText = (records) => JSON.stringify(records ?? {});

// The records' little-endian 32-bit numbers, as the state dump shows them.
function intsOf(hex) {
  const bytes = Buffer.from(hex, 'hex');
  const out = [];
  for (let i = 0; i + 4 <= bytes.length; i += 4) out.push(bytes.readInt32LE(i));
  return out;
}

function describeRecords(records) {
  if (!records || !records.matrixdata) return 'no saved game';
  const data = records.data ? intsOf(records.data) : [];
  return `classic game score ${intsOf(records.matrixdata)[181]}, classic best ${data[1]}`;
}

// The records of every flush of the visit, in order, from the page's trace.
function flushedRecords(trace) {
  return trace.filter((e) => e.event === 'store-flush').map((e) => e.records ?? {});
}

// What the page's player did in the visit: the line it logs when the game is halted.
function played(trace) {
  for (const e of trace) {
    const m = e.event === 'log' && /^autoplay: \d+ boards opened, (\d+) drags, (\d+) taken/.exec(e.text);
    if (m) return { drags: Number(m[1]), taken: Number(m[2]) };
  }
  return null;
}

const traceOf = async (game) => (await game.trace()).map((line) => JSON.parse(line));

const storedAtStart = (game) => game.page.evaluate(() => window.brisel.storedAtStart());
const halt = (game, flush = 0) => game.page.evaluate((n) => window.brisel.halt(n), flush);

// Which flush of the visit before the records found are (`expected`: the records of flushes
// 0 to `to`, 0 being what that visit found at its start, `from` the last one reported
// persisted): the newest from `from` on that they equal, or -1.
function flushFound(expected, found) {
  const text = recordsText(found);
  for (let i = expected.to; i >= expected.from; --i) {
    if (recordsText(expected.records[i]) === text) return i;
  }
  return -1;
}

function describeMismatch(expected, found) {
  const text = recordsText(found);
  return (
    `the store holds ${describeRecords(found)}, not the last flush reported persisted ` +
    `(flush ${expected.from}: ${describeRecords(expected.records[expected.from])})` +
    (expected.to > expected.from ? ` nor a newer one under way (up to flush ${expected.to})` : '') +
    (expected.records.some((r) => recordsText(r) === text) ? '; it is an older flush' : '')
  );
}

async function killBrowser(browser) {
  const child = browser.process();
  const exited = child.exitCode === null ? once(child, 'exit') : Promise.resolve();
  child.kill('SIGKILL');
  await exited;
}

// Where the kill comes. `frames`: after a seeded number of frames, whatever the page is doing.
// `writing`: in the step that asks for the visit's n-th flush, its write just begun. `reported`:
// once the n-th flush was reported persisted (it and every one before it). `hidden`: after some
// frames another tab comes to the front, so the page goes to the background as a phone's browser
// sends it there, and the kill comes once its saves were reported, the page still hidden.
const moments = ['frames', 'writing', 'reported', 'hidden'];
// Against a player that does not save: the kill comes after this many frames whatever the moment.
const framesAtMost = 900;

async function haltAt(game, moment, random) {
  if (moment === 'frames') {
    await game.waitFrames(40 + random(200));
    return halt(game);
  }
  const n = 1 + random(3);
  if (moment === 'writing') {
    return game.page.evaluate(
      (flush, most) => {
        const { brisel } = window;
        return Promise.race([brisel.halt(flush), brisel.waitFrames(most).then(() => brisel.halt(0))]);
      },
      n,
      framesAtMost,
    );
  }
  if (moment === 'hidden') {
    await game.waitFrames(40 + random(200));
    const hidden = game.page.evaluate(
      () =>
        new Promise((resolve) => {
          if (document.visibilityState === 'hidden') resolve();
          else document.addEventListener('visibilitychange', () => resolve(), { once: true });
        }),
    );
    const other = await game.page.browser().newPage();
    await other.bringToFront();
    await hidden;
    // A hidden page is not stepped: the board it shows now is the one it went to the background
    // with, and its saves are what the background asked for.
    const board = (await game.stateDump()).board !== null;
    await game.flushed();
    return { ...(await halt(game)), board };
  }
  for (let waited = 0; waited < framesAtMost; waited += 10) {
    if ((await game.flushed()) >= n) break;
    await game.waitFrames(10);
  }
  return halt(game);
}

test(`${kills} kills of the browser during play lose no reported save`, async () => {
  const profile = await mkdtemp(path.join(os.tmpdir(), 'brisel-web-crash-profile-'));
  const server = await startServer();
  const random = seeded(killSeed);
  let expected = null; // what the next visit may find (flushFound)
  let made = 0;
  let writing = 0; // kills that came while a reported flush was not yet persisted
  let newer = 0; // visits that found a flush newer than the last one reported
  let flushes = 0;
  let drags = 0; // the page's player's, and the drops the board took
  let taken = 0;
  const seen = { frames: 0, writing: 0, reported: 0, hidden: 0 };
  let last = null;
  const check = (found, when) => {
    if (!expected) return;
    const k = flushFound(expected, found);
    assert.ok(k >= 0, `${when}: ${describeMismatch(expected, found)}`);
    if (k > expected.from) ++newer;
  };
  try {
    for (let round = 0; round < kills; ++round) {
      const { browser, close } = await launchBrowser(profile);
      try {
        const game = await openGame(browser, server, {
          autoplay: String(killSeed * 1000 + round),
          start: 'classic',
          trace: '1',
        });
        last = game;
        const found = await storedAtStart(game);
        check(found, `visit ${round} after kill ${round}`);

        const moment = moments[random(moments.length)];
        ++seen[moment];
        const halted = await haltAt(game, moment, random);
        const trace = await traceOf(game);
        const records = [found, ...flushedRecords(trace)];
        const player = played(trace);
        assert.ok(player, 'the page has no random player');
        drags += player.drags;
        taken += player.taken;
        assert.equal(records.length - 1, halted.asked, 'a flush the page was asked to keep is not in the trace');
        assert.ok(halted.persisted <= halted.asked);
        if (halted.persisted < halted.asked) ++writing;
        if (moment === 'hidden') {
          // The page heard it was hidden and the game went to the background, saving the board.
          const background = trace.findLastIndex((e) => e.event === 'lifecycle' && e.state === 'background');
          assert.ok(background >= 0, 'the hidden page did not send the game to the background');
          const lastFlush = trace.findLastIndex((e) => e.event === 'store-flush');
          if (halted.board) assert.ok(lastFlush > background, 'going to the background saved nothing');
        }
        flushes += halted.asked;
        expected = { from: halted.persisted, to: halted.asked, records };
        await killBrowser(browser);
        ++made;
      } catch (e) {
        if (last) e.message += '\n--- the page said:\n' + last.describe();
        throw e;
      } finally {
        await close();
      }
    }
    // The last kill's records come back, and the classic board resumes the game they hold.
    const { browser, close } = await launchBrowser(profile);
    try {
      const game = await openGame(browser, server, { seed: '1', start: 'classic' });
      const found = await storedAtStart(game);
      check(found, `the visit after the last kill`);
      const shown = await game.until('on the board', (d) => d.scene === 'classic' && d.board !== null, 600);
      if (found.matrixdata) {
        assert.deepEqual(shown.records.matrixdata, intsOf(found.matrixdata));
        assert.equal(shown.board.score, intsOf(found.matrixdata)[181], 'the saved classic game did not resume');
      }
      if (found.data) assert.equal(shown.best.classic, intsOf(found.data)[1], 'the classic best is not the saved one');
    } finally {
      await close();
    }
  } finally {
    console.log(
      `crash loop: ${made} kills of the browser, ${writing} of them with a flush still being written ` +
        `(${newer} next visits found that newer flush); ${flushes} flushes, ${drags} drags, ${taken} taken; ` +
        `moments ${JSON.stringify(seen)}`,
    );
    await server.close();
    await rm(profile, { recursive: true, force: true });
  }
  assert.equal(made, kills);
  assert.ok(taken > 0, `the page's player placed nothing in ${drags} drags`);
});

// A saved classic game that no piece fits ends as soon as the board resumes it; the verdict saves
// the best score and erases the finished game. A kill once those saves were reported: the next
// visit has the new best score and starts a new game, never the finished one again.
const needsNative = { skip: !native && 'BRISEL_NATIVE_PROGRAM not set' };
test('a kill after the verdict was saved keeps the best score and drops the finished game', needsNative, async () => {
  const profile = await mkdtemp(path.join(os.tmpdir(), 'brisel-web-crash-verdict-'));
  const server = await startServer();
  const score = 700;
  try {
    const store = await makeStore(native, {
      matrixdata: classicRecord(stuckBoard(), [[8, 0], [6, 0], [1, 1]], score),
      data: [0, 500, 0, 0, 0],
      FirstChoose: 1,
    });
    let expected;
    {
      const { browser, close } = await launchBrowser(profile);
      try {
        const params = { seed: '3', start: 'classic', trace: '1' };
        const game = await openGame(browser, server, params, { store });
        const found = await storedAtStart(game);
        assert.equal(intsOf(found.matrixdata)[181], score, 'the seeded game is not the one found');
        await game.until('the verdict', (d) => d.board?.gameOver === true, 600);
        await game.flushed();
        const halted = await halt(game);
        const records = [found, ...flushedRecords(await traceOf(game))];
        const reported = records[halted.persisted];
        const saved = describeRecords(reported);
        assert.equal(intsOf(reported.data)[1], score, `the verdict's best score was not saved: ${saved}`);
        assert.equal(intsOf(reported.matrixdata)[181], 0, `the finished game was not erased: ${saved}`);
        expected = { from: halted.persisted, to: halted.asked, records };
        await killBrowser(browser);
      } finally {
        await close();
      }
    }
    const { browser, close } = await launchBrowser(profile);
    try {
      const game = await openGame(browser, server, { seed: '4', start: 'classic' });
      const found = await storedAtStart(game);
      assert.ok(flushFound(expected, found) >= 0, `after the kill ${describeMismatch(expected, found)}`);
      const shown = await game.boardShown('classic');
      assert.equal(shown.board.gameOver, false, 'the finished game came back');
      assert.equal(shown.board.score, 0);
      assert.equal(shown.best.classic, score);
    } finally {
      await close();
    }
  } finally {
    await server.close();
    await rm(profile, { recursive: true, force: true });
  }
});
