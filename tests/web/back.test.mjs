// The browser's back (a phone's back gesture or button) as the app's back key: on the menu it
// opens the exit prompt, whose Play on keeps the page and whose Quit leaves it; on the game-over
// overlay it goes to the menu; in the middle of a game it never leaves the page.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { withBrowser, openGame, Game, hangTimeoutMs } from './harness.mjs';
import { makeStore, classicRecord, nativeProgram } from './store.mjs';

const native = nativeProgram();
const cameFrom = 'app/manifest-en.webmanifest';

// The page puts its own history entry above its first one as soon as the game runs.
async function armed(game) {
  await game.waitFrames(2);
}

async function back(game) {
  await game.page.goBack();
  await game.waitFrames(5);
}

// Whether the exit prompt shows within `frames` frames.
async function promptWithin(game, frames) {
  for (let i = 0; i < frames; ++i) {
    if (await promptShown(game)) return true;
    await game.waitFrames(1);
  }
  return promptShown(game);
}

function promptShown(game) {
  return game.page.evaluate(() => {
    const prompt = document.getElementById('exit-prompt');
    return Boolean(prompt && !prompt.hidden);
  });
}

test('back on the menu opens the exit prompt; Play on stays, Quit leaves', () =>
  withBrowser(async ({ browser, server }) => {
    const game = await openGame(browser, server, { seed: '31' }, { cameFrom });
    const gameUrl = game.page.url();
    await armed(game);
    await back(game);
    assert.ok(await promptWithin(game, 60), 'no exit prompt');
    assert.ok(game.log.some((l) => l.includes('platform: exit prompt')), game.describe());
    assert.equal(game.page.url(), gameUrl);
    assert.equal((await game.stateDump()).scene, 'menu');
    // The prompt covers the game: a touch on the play button behind it starts nothing.
    await game.press('btnPlay');
    await game.waitFrames(60);
    assert.equal((await game.stateDump()).scene, 'menu', 'a touch went through the prompt');
    assert.equal(await promptShown(game), true);

    await game.page.click('#exit-stay');
    assert.equal(await promptShown(game), false);
    // A second back with the prompt open answers it as Play on does.
    await back(game);
    assert.ok(await promptWithin(game, 60), 'no exit prompt');
    await back(game);
    assert.equal(await promptShown(game), false);
    assert.equal(game.page.url(), gameUrl);

    await back(game);
    assert.ok(await promptWithin(game, 60), 'no exit prompt');
    await Promise.all([game.page.waitForNavigation(), game.page.click('#exit-quit')]);
    assert.equal(game.page.url(), server.url + cameFrom);
  }));

// A tab opened straight on the game (as from a link or the home screen), not by a script: its
// history holds nothing before the page, and the browser lets no script close it.
test('Quit on a page that opened its tab says the game is saved instead of doing nothing', () =>
  withBrowser(async ({ browser, server }) => {
    const url = server.url + '?' + new URLSearchParams({ lang: 'en', seed: '34' }).toString();
    const session = await browser.target().createCDPSession();
    await session.send('Target.createTarget', { url });
    const page = await (await browser.waitForTarget((t) => t.url() === url)).page();
    page.setDefaultTimeout(hangTimeoutMs);
    const log = [];
    page.on('console', (m) => log.push(`console.${m.type()}: ${m.text()}`));
    const game = new Game(page, log, new Promise(() => {}));
    await game.waitReady();
    await armed(game);
    assert.equal(await page.evaluate(() => history.length), 2, 'the page is not the first');
    await back(game);
    assert.ok(await promptWithin(game, 60), 'no exit prompt');
    await page.click('#exit-quit');
    const note = await page.waitForSelector('#exit-saved');
    assert.match(await note.evaluate((n) => n.textContent), /saved/);
    assert.equal(page.url(), url);
  }));

test('back in the middle of a game keeps the page and the game', () =>
  withBrowser(async ({ browser, server }) => {
    const game = await openGame(browser, server, { seed: '32', start: 'classic' }, { cameFrom });
    const gameUrl = game.page.url();
    await game.boardShown('classic');
    const { after: placed } = await game.placeAPiece('classic');
    await armed(game);
    for (let i = 0; i < 3; ++i) await back(game);
    assert.equal(game.page.url(), gameUrl);
    const dump = await game.stateDump();
    assert.equal(dump.scene, 'classic');
    assert.deepEqual(dump.board.cells, placed.board.cells);
    assert.equal(await promptShown(game), false);
  }));

// Every cell but (0, 0) filled: none of the waiting pieces fits.
function stuckBoard() {
  const filled = [];
  for (let r = 0; r < 10; ++r) for (let c = 0; c < 10; ++c) if (r || c) filled.push([r, c]);
  return filled;
}

test('back on the game-over overlay goes to the menu', { skip: !native && 'BRISEL_NATIVE_PROGRAM not set' }, () =>
  withBrowser(async ({ browser, server }) => {
    const store = await makeStore(native, {
      matrixdata: classicRecord(stuckBoard(), [[8, 0], [6, 0], [1, 1]], 300),
      data: [0, 500, 0, 0, 0],
      FirstChoose: 1,
    });
    const game = await openGame(browser, server, { seed: '33', start: 'classic' }, { store });
    const gameUrl = game.page.url();
    await game.until('the game-over overlay', (d) => d.overlays.includes('over'), 600);
    await armed(game);
    await back(game);
    const menu = await game.until('on the menu', (d) => d.scene === 'menu', 240);
    assert.deepEqual(menu.overlays, []);
    assert.equal(game.page.url(), gameUrl);
    assert.equal(await promptShown(game), false);
  }));
