// The page keeps the game for play with no network: after a first visit, a reload with the
// network switched off shows the menu and plays; a picture fetched from the network (a friend's
// profile picture) is never kept as one of the game's files; a new build served replaces the old
// one on the next visit, its files never mixed with the old build's.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { cp, mkdtemp, mkdir, writeFile, appendFile, rm, readFile } from 'node:fs/promises';
import { execFile } from 'node:child_process';
import { promisify } from 'node:util';
import os from 'node:os';
import path from 'node:path';
import { withBrowser, openGame, launchBrowser, pageDir, sourceDir } from './harness.mjs';
import { serveFolder } from '../../scripts/web-serve.mjs';

// Resolves once the page's service worker is active, false if none is after 600 frames.
function workerInCharge(game) {
  return game.page.evaluate(() =>
    Promise.race([
      navigator.serviceWorker.ready.then(() => true),
      window.brisel.waitFrames(600).then(() => false),
    ]),
  );
}

function cacheNames(game) {
  return game.page.evaluate(() => caches.keys());
}

test('with the network off, a reload shows the menu and a piece is placed', async () => {
  const pictures = await mkdtemp(path.join(os.tmpdir(), 'brisel-pictures-'));
  await writeFile(path.join(pictures, 'friend.jpg'), Buffer.from([0xff, 0xd8, 0xff, 0xd9]));
  try {
    await withBrowser(
      async ({ browser, server }) => {
        const game = await openGame(browser, server, { seed: '21' });
        assert.ok(await workerInCharge(game), 'no service worker in charge after the first visit');
        // A reload puts the page under the worker; a profile picture fetched from there goes by it.
        await game.reload();
        const picture = await game.page.evaluate(async () => {
          const r = await fetch('pictures/friend.jpg');
          return { ok: r.ok, controlled: navigator.serviceWorker.controller !== null };
        });
        assert.deepEqual(picture, { ok: true, controlled: true });

        await game.page.setOfflineMode(true);
        server.resetCounts();
        await game.reload();
        const menu = await game.until('on the menu', (d) => d.scene === 'menu', 120);
        assert.equal(menu.scene, 'menu');
        assert.deepEqual(server.requests(), [], 'the offline reload reached the server');
        await game.press('btnMode0');
        await game.until('classic chosen', (d) => d.gameMode === 0, 60);
        await game.press('btnPlay');
        await game.boardShown('classic');
        const { after } = await game.placeAPiece('classic');
        assert.ok(after.board.score > 0, 'no score for the placement');

        // The picture was never kept: offline, it is not there.
        const offlinePicture = await game.page.evaluate(async () => {
          const kept = [];
          for (const name of await caches.keys()) {
            const cache = await caches.open(name);
            for (const r of await cache.keys()) if (r.url.includes('pictures/')) kept.push(r.url);
          }
          const got = await fetch('pictures/friend.jpg').then(
            (r) => `HTTP ${r.status}`,
            () => 'no network',
          );
          return { kept, got };
        });
        assert.deepEqual(offlinePicture, { kept: [], got: 'no network' });
      },
      { pictures },
    );
  } finally {
    await rm(pictures, { recursive: true, force: true });
  }
});

const run = promisify(execFile);

// Stamps the page folder's service worker as the build does.
async function stamp(folder) {
  await run(process.env.CMAKE_COMMAND ?? 'cmake', [
    `-DPAGE_DIR=${folder}`,
    `-DTEMPLATE=${path.join(sourceDir, 'web/sw.js')}`,
    '-P',
    path.join(sourceDir, 'web/stamp_sw.cmake'),
  ]);
}

function buildMark(game) {
  return game.page.evaluate(() => window.briselBuildMark ?? 'first');
}

test('a new build served replaces the old one on the next visit', async () => {
  const folder = await mkdtemp(path.join(os.tmpdir(), 'brisel-page-copy-'));
  await cp(pageDir(), folder, { recursive: true });
  const server = await serveFolder(folder);
  const { browser, close } = await launchBrowser();
  try {
    const first = await openGame(browser, server);
    assert.ok(await workerInCharge(first), 'no service worker after the first visit');
    const [oldCache] = await cacheNames(first);
    assert.equal(await buildMark(first), 'first');
    await first.page.close();

    // The second build: one file changed, the worker stamped again.
    await appendFile(path.join(folder, 'page.js'), "\nwindow.briselBuildMark = 'second';\n");
    await stamp(folder);

    // This visit still runs the first build whole while the second one installs beside it.
    const second = await openGame(browser, server);
    assert.equal(await buildMark(second), 'first', 'the old page ran new code');
    const installed = await second.page.evaluate(async () => {
      const registration = await navigator.serviceWorker.getRegistration();
      await registration.update();
      const worker = registration.installing ?? registration.waiting;
      if (!worker) return registration.active ? 'only the active worker' : 'no worker';
      if (worker.state === 'installed') return 'installed';
      return new Promise((resolve) => {
        worker.addEventListener('statechange', () => {
          if (worker.state === 'installed' || worker.state === 'redundant') resolve(worker.state);
        });
      });
    });
    assert.equal(installed, 'installed');
    await second.page.close();

    const third = await openGame(browser, server);
    assert.equal(await buildMark(third), 'second', 'the next visit still ran the old build');
    const caches = await cacheNames(third);
    assert.equal(caches.length, 1, `caches left: ${JSON.stringify(caches)}`);
    assert.notEqual(caches[0], oldCache, 'the new build kept the old cache');
    const served = await third.page.evaluate(() => fetch('page.js').then((r) => r.text()));
    assert.equal(served, await readFile(path.join(folder, 'page.js'), 'utf8'));
    assert.equal((await third.stateDump()).scene, 'menu');
  } finally {
    await close();
    await server.close();
    await rm(folder, { recursive: true, force: true });
  }
});
