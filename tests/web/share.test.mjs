// The game-over share: where the browser has the system share sheet for files (navigator.share,
// stood in for in the page itself, since headless chromium on Linux has none), the sheet gets
// the screenshot as a JPEG file with the text; where it has none, or it takes no files, the
// picture is downloaded and the text is shown to copy.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { mkdtemp, readFile, rm } from 'node:fs/promises';
import os from 'node:os';
import path from 'node:path';
import { withBrowser, openGame } from './harness.mjs';
import { makeStore, classicRecord, nativeProgram } from './store.mjs';

const native = nativeProgram();
const skip = !native && 'BRISEL_NATIVE_PROGRAM not set';

function stuckBoard() {
  const filled = [];
  for (let r = 0; r < 10; ++r) for (let c = 0; c < 10; ++c) if (r || c) filled.push([r, c]);
  return filled;
}

async function gameOver(browser, server, seed) {
  const store = await makeStore(native, {
    matrixdata: classicRecord(stuckBoard(), [[8, 0], [6, 0], [1, 1]], 420),
    data: [0, 500, 0, 0, 0],
    FirstChoose: 1,
  });
  const game = await openGame(browser, server, { seed, start: 'classic' }, { store });
  await game.until('the game-over overlay', (d) => d.overlays.includes('over'), 600);
  return game;
}

// The browser's share API as a phone's has it; `takesFiles` is what its canShare answers.
function standInShareSheet(takesFiles) {
  window.__shared = [];
  Object.defineProperty(Navigator.prototype, 'canShare', {
    configurable: true,
    value: (data) => takesFiles || !data.files,
  });
  Object.defineProperty(Navigator.prototype, 'share', {
    configurable: true,
    value: (data) => {
      window.__shared.push(data);
      return Promise.resolve();
    },
  });
}

async function waitFor(game, what, read, frames = 240) {
  for (let i = 0; i < frames; ++i) {
    const value = await game.page.evaluate(read);
    if (value) return value;
    await game.waitFrames(1);
  }
  throw new Error(`after ${frames} frames still no ${what}\n${game.describe()}`);
}

test('the share sheet gets the screenshot as a JPEG file with the text', { skip }, () =>
  withBrowser(async ({ browser, server }) => {
    const game = await gameOver(browser, server, '41');
    await game.page.evaluate(standInShareSheet, true);
    await game.press('btnshare');
    const shared = await waitFor(game, 'share', async () => {
      const data = window.__shared[0];
      if (!data) return null;
      const files = [];
      for (const f of data.files ?? []) {
        const head = Array.from(new Uint8Array(await f.slice(0, 3).arrayBuffer()));
        files.push({ name: f.name, type: f.type, size: f.size, head });
      }
      return { text: data.text, files, count: window.__shared.length };
    });
    assert.equal(shared.count, 1);
    assert.match(shared.text, /^I got 420 score/);
    assert.equal(shared.files.length, 1);
    assert.equal(shared.files[0].type, 'image/jpeg');
    assert.match(shared.files[0].name, /\.jpg$/);
    assert.deepEqual(shared.files[0].head, [0xff, 0xd8, 0xff], 'not a JPEG');
    assert.ok(shared.files[0].size > 1000, `a picture of ${shared.files[0].size} bytes`);
    assert.equal(await game.page.$('#share-panel:not([hidden])'), null, 'the fallback showed too');
  }));

const fallbacks = [
  { name: 'no share sheet', setUp: () => delete Navigator.prototype.share },
  { name: 'a share sheet that takes no files', setUp: standInShareSheet, arg: false },
];

for (const c of fallbacks) {
  test(`with ${c.name} the picture is downloaded and the text shown to copy`, { skip }, () =>
    withBrowser(async ({ browser, server }) => {
      const downloads = await mkdtemp(path.join(os.tmpdir(), 'brisel-downloads-'));
      try {
        const game = await gameOver(browser, server, '42');
        await game.page.evaluate(c.setUp, c.arg);
        const cdp = await browser.target().createCDPSession();
        await cdp.send('Browser.setDownloadBehavior', {
          behavior: 'allowAndName',
          downloadPath: downloads,
          eventsEnabled: true,
        });
        const begun = new Promise((resolve) => cdp.on('Browser.downloadWillBegin', resolve));
        const finished = new Promise((resolve) =>
          cdp.on('Browser.downloadProgress', (e) => {
            if (e.state !== 'inProgress') resolve(e);
          }),
        );
        await game.press('btnshare');
        const text = await waitFor(game, 'text to copy', () => {
          const panel = document.getElementById('share-panel');
          return panel && !panel.hidden ? document.getElementById('share-text').value : null;
        });
        assert.match(text, /^I got 420 score/);
        const { guid, suggestedFilename } = await begun;
        assert.match(suggestedFilename, /\.jpg$/);
        const done = await finished;
        assert.equal(done.state, 'completed');
        const picture = await readFile(path.join(downloads, guid));
        assert.deepEqual([...picture.subarray(0, 3)], [0xff, 0xd8, 0xff], 'not a JPEG');
        assert.deepEqual(await game.page.evaluate(() => window.__shared ?? []), []);
        await game.page.click('#share-close');
        assert.equal(await game.page.$('#share-panel:not([hidden])'), null);
        await cdp.detach();
      } finally {
        await rm(downloads, { recursive: true, force: true });
      }
    }));
}
