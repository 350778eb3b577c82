// A board where nothing moves lets the browser's frame loop rest: over many frames of the page
// (counted by a probe's own animation-frame callbacks, not by the clock) the game runs almost no
// ticks, and a finger on the board wakes it at once.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { withBrowser, openGame, rectCentre, boardMiddle } from './harness.mjs';

// Runs `frames` animation-frame callbacks of a probe of the page's own and tells what the game
// did meanwhile: its ticks, the frames it put on the canvas, whether it rests at the end.
function probe(game, frames) {
  return game.page.evaluate(
    (n) =>
      new Promise((resolve) => {
        const ticks = window.brisel.ticks();
        const drawn = window.brisel.frames();
        let seen = 0;
        const step = () => {
          if (++seen < n) {
            requestAnimationFrame(step);
            return;
          }
          resolve({
            ticks: window.brisel.ticks() - ticks,
            drawn: window.brisel.frames() - drawn,
            resting: window.brisel.resting(),
          });
        };
        requestAnimationFrame(step);
      }),
    frames,
  );
}

test('a still board runs almost no ticks over many frames and wakes on a touch', () =>
  withBrowser(async ({ browser, server }) => {
    // No seed and no input lines: the page steps by real time and may rest, as a player's does.
    const game = await openGame(browser, server);
    await game.press('btnPlay');
    const shown = await game.boardShown('classic');
    await game.waitFrames(60);

    const still = await probe(game, 240);
    assert.equal(still.drawn, 0, 'a still board drew frames');
    assert.ok(still.ticks <= 12, `a still board ran ${still.ticks} ticks in 240 frames of the page`);
    assert.ok(still.resting, 'the loop does not rest on a still board');

    // A finger on a waiting piece lifts it, with no automation waking the loop.
    const ts = game.page.touchscreen;
    const piece = shown.board.pieces.findIndex((p) => !p.dimmed);
    const from = await game.toCss(rectCentre(shown.board.pieces[piece].touchRect));
    const to = await game.toCss(boardMiddle.classic);
    await ts.touchStart(from.x, from.y);
    const lifted = await probe(game, 20);
    assert.ok(lifted.ticks > 0 && lifted.drawn > 0,
              `a touch did not wake the loop: ${JSON.stringify(lifted)}`);
    assert.notEqual((await game.stateDump()).board.selected, null, 'the touched piece is not held');
    await ts.touchMove(to.x, to.y);
    await probe(game, 10);
    await ts.touchEnd();
    await probe(game, 60);
    assert.equal((await game.stateDump()).board.selected, null, 'the piece was not let go');
  }));
