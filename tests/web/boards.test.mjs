// Each of the three boards, opened from the menu with touches on its buttons, takes a waiting
// piece dragged onto it by a finger: the state dump shows the piece on the board.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { withBrowser, openGame, filledCells } from './harness.mjs';

const boards = [
  { scene: 'classic', mode: 'btnMode0', gameMode: 0 },
  { scene: 'gem', mode: 'btnMode1', gameMode: 1 },
  { scene: 'hex', mode: 'btnMode2', gameMode: 2 },
];

for (const board of boards) {
  test(`the ${board.scene} board opens from the menu and takes a piece dragged onto it`, () =>
    withBrowser(async ({ browser, server }) => {
      const game = await openGame(browser, server, { seed: '7' });
      await game.press(board.mode);
      await game.until(`${board.scene} chosen`, (d) => d.gameMode === board.gameMode, 60);
      await game.press('btnPlay');
      const shown = await game.boardShown(board.scene);
      assert.equal(shown.gameMode, board.gameMode);
      assert.equal(shown.board.pieces.length, 3);

      const { before, after } = await game.placeAPiece(board.scene);
      assert.ok(
        filledCells(after.board.cells) > filledCells(before.board.cells) ||
          after.board.score > before.board.score,
        'the drop put nothing on the board',
      );
      assert.ok(after.board.score > 0, `no score for the placement: ${after.board.score}`);
      assert.equal(after.scene, board.scene);
    }));
}
