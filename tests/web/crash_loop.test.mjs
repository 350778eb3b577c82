// The browser process killed (SIGKILL) again and again at seeded moments of play, each time
// started again on the same profile: every reopened classic game is one whose save the page had
// reported persisted (brisel.flushed()), with its best scores, and never an older one once a newer
// save was reported. The moments are counted in moves and frames, never by the clock.
// BRISEL_WEB_KILLS sets how many kills (6 by default), BRISEL_WEB_KILL_SEED their seed.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { once } from 'node:events';
import { mkdtemp, rm } from 'node:fs/promises';
import os from 'node:os';
import path from 'node:path';
import {
  launchBrowser,
  startServer,
  openGame,
  boardMiddle,
  rectCentre,
  filledCells,
} from './harness.mjs';

const kills = Number(process.env.BRISEL_WEB_KILLS ?? 6);
const killSeed = Number(process.env.BRISEL_WEB_KILL_SEED ?? 1);

// A small seeded generator (mulberry32), so a failing run repeats with the same moments.
function seeded(seed) {
  let a = seed >>> 0;
  return (n) => {
    a = (a + 0x6d2b79f5) >>> 0;
    let t = a;
    t = Math.imul(t ^ (t >>> 15), t | 1);
    t ^= t + Math.imul(t ^ (t >>> 7), t | 61);
    return (((t ^ (t >>> 14)) >>> 0) % n);
  };
}

// What a reopened game must match: the board, its score and every best score.
function gameOf(dump) {
  return {
    cells: dump.board?.cells ?? null,
    score: dump.board?.score ?? null,
    best: dump.best,
  };
}

function describeGame(g) {
  const filled = g.cells ? g.cells.flat().filter((v) => v >= 0).length : 'no';
  return `score ${g.score}, ${filled} cells filled, best ${JSON.stringify(g.best)}`;
}

// A seeded player's move: a waiting piece dragged onto a cell of the board, the cells with the
// most room around them first (ties in a seeded order), other cells and pieces in turn until the
// board takes one; the dump after it. The finger 70 units beside the middle drop puts the piece's
// first cell one cell beside the middle cell (4, 4).
async function placeSomewhere(game, random) {
  const before = await game.stateDump();
  const cells = before.board.cells;
  const filledBefore = filledCells(cells);
  const empty = (r, c) => r >= 0 && r < 10 && c >= 0 && c < 10 && !(cells[r][c] >= 0);
  const room = (r, c) => {
    let n = 0;
    for (let i = -2; i <= 2; ++i) for (let j = -2; j <= 2; ++j) n += empty(r + i, c + j) ? 1 : 0;
    return n;
  };
  const pieces = before.board.pieces.map((p, i) => i).filter((i) => !before.board.pieces[i].dimmed);
  const spots = [];
  for (let dx = -4; dx <= 5; ++dx) {
    for (let dy = -4; dy <= 5; ++dy) {
      // Which way the rows run does not matter for the order: both readings count.
      const score = Math.max(empty(4 + dy, 4 + dx) ? room(4 + dy, 4 + dx) : 0,
                             empty(4 - dy, 4 + dx) ? room(4 - dy, 4 + dx) : 0);
      spots.push({ dx: dx * 70, dy: dy * 70, score, tie: random(1000) });
    }
  }
  spots.sort((a, b) => b.score - a.score || a.tie - b.tie);
  const middle = boardMiddle.classic;
  for (const { dx, dy } of spots) {
    for (const piece of pieces) {
      await game.drag(rectCentre(before.board.pieces[piece].touchRect), { x: middle.x + dx, y: middle.y + dy });
      await game.until('the piece let go', (d) => d.board !== null && d.board.selected === null, 120);
      await game.waitFrames(20);
      const after = await game.stateDump();
      if (after.board.gameOver || filledCells(after.board.cells) !== filledBefore || after.board.score > before.board.score) {
        return after;
      }
    }
  }
  throw new Error(
    `the board took none of its pieces at any cell (overlays ${JSON.stringify(before.overlays)})\n${game.describe()}`,
  );
}

// Where the kill comes: after the moves' saves were reported persisted, just after a move whose
// save may still be under way, or after the pause panel opened (the game saves when paused).
const moments = ['settled', 'inFlight', 'paused'];

async function killBrowser(browser) {
  const child = browser.process();
  const exited = child.exitCode === null ? once(child, 'exit') : Promise.resolve();
  child.kill('SIGKILL');
  await exited;
}

test(`${kills} kills of the browser during play lose no reported save`, async () => {
  const profile = await mkdtemp(path.join(os.tmpdir(), 'brisel-web-crash-profile-'));
  const server = await startServer();
  const random = seeded(killSeed);
  let confirmed = null; // the game when the last save was reported persisted
  let pending = null; // a newer game whose save the kill may have caught under way
  let made = 0;
  let flushes = 0; // saves reported persisted in the current run
  let reported = 0; // in all runs
  let moves = 0;
  const seenMoments = { settled: 0, inFlight: 0, paused: 0, gameOver: 0 };
  let last = null;
  try {
    for (let round = 0; round < kills; ++round) {
      const { browser, close } = await launchBrowser(profile);
      try {
        const game = await openGame(browser, server, { seed: String(killSeed * 1000 + round), start: 'classic' });
        last = game;
        const opened = await game.until('on the board', (d) => d.scene === 'classic' && d.board !== null, 600);
        if (confirmed) {
          const got = gameOf(opened);
          const matches = (want) => want && JSON.stringify(got) === JSON.stringify(want);
          assert.ok(
            matches(confirmed) || matches(pending),
            `kill ${round}: the reopened game (${describeGame(got)}) is neither the last one reported ` +
              `saved (${describeGame(confirmed)})` +
              (pending ? ` nor the newer one under way (${describeGame(pending)})` : ''),
          );
          if (matches(pending)) confirmed = pending;
        }
        pending = null;
        let dump = await game.boardShown('classic');
        if (dump.overlays.includes('pause')) {
          // A game saved while paused comes back paused.
          await game.press('btnPlay');
          dump = await game.until('resumed', (d) => d.overlays.length === 0, 120);
        }
        if (dump.board.gameOver) {
          // A finished game (its verdict saved before the kill) starts again.
          await game.until('the game-over overlay', (d) => d.overlays.includes('over'), 900);
          await game.press('btnReplay');
          dump = await game.until('a new game', (d) => d.board && !d.board.gameOver && d.overlays.length === 0, 600);
          await game.waitFrames(40);
        }
        flushes = await game.flushed();
        confirmed = gameOf(await game.stateDump());

        const moment = moments[random(moments.length)];
        const count = 1 + random(3);
        for (let i = 0; i < count; ++i) {
          const after = await placeSomewhere(game, random);
          ++moves;
          if (after.board.gameOver) break;
          if (moment === 'inFlight' && i === count - 1) break;
          const before = flushes;
          flushes = await game.flushed();
          assert.ok(flushes > before, `no save of move ${moves} reported persisted (${flushes})`);
          confirmed = gameOf(await game.stateDump());
        }
        dump = await game.stateDump();
        if (dump.board.gameOver) {
          // The verdict saves the best score; the kill comes once that save is reported.
          await game.until('the game-over overlay', (d) => d.overlays.includes('over'), 900);
          flushes = await game.flushed();
          confirmed = gameOf(await game.stateDump());
          ++seenMoments.gameOver;
        } else if (moment === 'inFlight') {
          pending = gameOf(dump);
          ++seenMoments.inFlight;
        } else if (moment === 'paused') {
          await game.press('btnprev');
          await game.until('paused', (d) => d.overlays.includes('pause'), 120);
          flushes = await game.flushed();
          confirmed = gameOf(await game.stateDump());
          ++seenMoments.paused;
        } else {
          ++seenMoments.settled;
        }
        reported += flushes;
        await killBrowser(browser);
        ++made;
      } catch (e) {
        if (last) e.message += '\n--- the page said:\n' + last.describe();
        throw e;
      } finally {
        await close();
      }
    }
    // The last kill's game comes back too.
    const { browser, close } = await launchBrowser(profile);
    try {
      const game = await openGame(browser, server, { seed: '1', start: 'classic' });
      const opened = await game.until('on the board', (d) => d.scene === 'classic' && d.board !== null, 600);
      const got = JSON.stringify(gameOf(opened));
      assert.ok(
        got === JSON.stringify(confirmed) || (pending && got === JSON.stringify(pending)),
        `after the last kill the game is ${describeGame(gameOf(opened))}, not ${describeGame(confirmed)}`,
      );
    } finally {
      await close();
    }
  } finally {
    console.log(
      `crash loop: ${made} kills of the browser, ${moves} moves, ${reported} saves reported ` +
        `persisted before the kills; kills ${JSON.stringify(seenMoments)}`,
    );
    await server.close();
    await rm(profile, { recursive: true, force: true });
  }
  assert.equal(made, kills);
});
