// The classic game through the pause panel (resume, leave) and across a reload of the page:
// what the game saved in the browser's storage comes back.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { withBrowser, openGame } from './harness.mjs';

test('pause, resume and leave keep the game', () =>
  withBrowser(async ({ browser, server }) => {
    const game = await openGame(browser, server, { seed: '11', start: 'classic' });
    await game.boardShown('classic');
    const { after: placed } = await game.placeAPiece('classic');

    await game.press('btnprev');
    const paused = await game.until('paused', (d) => d.overlays.includes('pause'), 120);
    assert.deepEqual(paused.overlays, ['pause']);

    await game.press('btnPlay');
    const resumed = await game.until('resumed', (d) => d.overlays.length === 0, 120);
    assert.deepEqual(resumed.board.cells, placed.board.cells);
    // The board takes touches again.
    const { after: again } = await game.placeAPiece('classic');
    assert.ok(again.board.score > placed.board.score);

    await game.press('btnprev');
    await game.until('paused again', (d) => d.overlays.includes('pause'), 120);
    await game.press('btnMain');
    const menu = await game.until('on the menu', (d) => d.scene === 'menu', 240);
    assert.equal(menu.records.matrixdata[181], again.board.score, 'the left game was not kept');
  }));

test('a reload resumes the saved game', () =>
  withBrowser(async ({ browser, server }) => {
    const game = await openGame(browser, server, { seed: '12', start: 'classic' });
    await game.boardShown('classic');
    const { after: placed } = await game.placeAPiece('classic');
    // The game saves after each move; wait until the browser reports that save persisted.
    const flushes = await game.flushed();
    assert.ok(flushes >= 1, `no flush reported persisted (${flushes})`);

    await game.reload();
    const back = await game.until('back on the board', (d) => d.scene === 'classic' && d.board, 600);
    assert.equal(back.board.score, placed.board.score);
    assert.deepEqual(back.board.cells, placed.board.cells);
    assert.deepEqual(
      back.board.pieces.map((p) => [p.group, p.variant]),
      placed.board.pieces.map((p) => [p.group, p.variant]),
    );
  }));
