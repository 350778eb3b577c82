// A saved classic game that no waiting piece fits ends when the board resumes it: the game-over
// overlay opens and its score counts up to the game's score.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { withBrowser, openGame, widgetOf } from './harness.mjs';
import { makeStore, classicRecord, nativeProgram, stuckBoard } from './store.mjs';

const native = nativeProgram();

test('a game over shows its overlay, the score counting up', { skip: !native && 'BRISEL_NATIVE_PROGRAM not set' }, () =>
  withBrowser(async ({ browser, server }) => {
    const score = 700;
    const store = await makeStore(native, {
      matrixdata: classicRecord(stuckBoard(), [[8, 0], [6, 0], [1, 1]], score),
      data: [0, 500, 0, 0, 0],
      FirstChoose: 1,
    });
    const game = await openGame(browser, server, { seed: '3', start: 'classic' }, { store });
    const over = await game.until('game over', (d) => d.board?.gameOver === true, 600);
    assert.ok(over.board.pieces.every((p) => p.dimmed), 'a piece still fits');

    // The overlay's score label (drawn over the board's), frame by frame until it shows the score.
    const shown = [];
    const final = await game.until(
      `the overlay counting up to ${score}`,
      (d) => {
        if (!d.overlays.includes('over')) return false;
        const label = widgetOf(d, 'curScore');
        if (label?.text !== undefined && shown.at(-1) !== label.text) shown.push(label.text);
        return label?.text === String(score);
      },
      900,
    );
    assert.deepEqual(final.overlays.at(-1), 'over');
    const values = shown.map(Number);
    assert.ok(values.length >= 3, `no count-up, the label showed only ${JSON.stringify(shown)}`);
    assert.ok(values[0] < score, `it started at ${values[0]}`);
    for (let i = 1; i < values.length; ++i) {
      assert.ok(values[i] > values[i - 1], `it went from ${values[i - 1]} to ${values[i]}`);
    }
    assert.equal(final.best.classic, score);
  }));
