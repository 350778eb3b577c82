// The page's figures for docs/performance.md, printed (never a test's verdict): the bytes a first
// visit downloads as served gzip-compressed, the time from the start of the navigation to the
// first menu frame (the page's mark when it put that frame on the canvas), and an idle board's
// ticks, frames drawn and main-thread time over 300 frames of the page (a probe's
// animation-frame callbacks).
//
//   node tests/web/measure.mjs [runs]        (BRISEL_WEB_PAGE: the page folder)
import path from 'node:path';
import { withBrowser, openGame, phone, pageDir } from './harness.mjs';
import { serveFolder } from '../../scripts/web-serve.mjs';

// The bare page (bench/web/, built beside the game's page): its first frame after navigation
// start, in a browser of its own as the game's page has.
const bareDir = process.env.BRISEL_BARE_PAGE ?? path.join(path.dirname(pageDir()), 'bare-page');
function bareStart() {
  return withBrowser(async ({ browser, server }) => {
    const page = await browser.newPage();
    await page.emulate({ viewport: phone, userAgent: 'Mozilla/5.0 (Linux; Android 13; Pixel 7) Mobile' });
    await page.goto(server.url + 'bare/', { waitUntil: 'load' });
    return page.evaluate(() => window.bare.ready);
  }, { '/bare/': bareDir });
}

// A static host has its files compressed before the first visitor comes: each file of both
// pages is asked for once, so that the server keeps its compressed body.
async function compressBeforehand() {
  for (const [dir, files] of [[pageDir(), ['index.html', 'page.js', 'briselpuzzle.js', 'briselpuzzle.wasm', 'briselpuzzle.data']],
                              [bareDir, ['index.html', 'bare_page.js', 'bare_page.wasm', 'bare_page.data']]]) {
    const server = await serveFolder(dir);
    for (const file of files) await (await fetch(server.url + file, { headers: { 'Accept-Encoding': 'gzip' } })).arrayBuffer();
    await server.close();
  }
}
await compressBeforehand();

const runs = Number(process.argv[2] ?? 5);
const median = (xs) => [...xs].sort((a, b) => a - b)[Math.floor(xs.length / 2)];

const firstVisit = [];
const toMenu = [];
const idle = [];
const toBare = [];
for (let i = 0; i < runs; ++i) {
  toBare.push(await bareStart());
  await withBrowser(async ({ browser, server }) => {
    const game = await openGame(browser, server);
    // When the page put its first frame on the canvas (its mark), as the bare page tells its own.
    toMenu.push(await game.page.evaluate(() =>
      window.brisel.ready.then(() => performance.getEntriesByName('brisel-first-frame')[0].startTime)));
    firstVisit.push({ bytes: server.bytesSent(), files: server.requests().length });

    await game.press('btnPlay');
    await game.boardShown('classic');
    await game.waitFrames(60);
    const m0 = await game.page.metrics();
    const still = await game.page.evaluate(
      () =>
        new Promise((resolve) => {
          const ticks = Module._brisel_ticks();
          const drawn = window.brisel.frames();
          const t0 = performance.now();
          let seen = 0;
          const step = () => {
            if (++seen < 300) return void requestAnimationFrame(step);
            resolve({ ticks: Module._brisel_ticks() - ticks, drawn: window.brisel.frames() - drawn,
                      seconds: (performance.now() - t0) / 1000 });
          };
          requestAnimationFrame(step);
        }),
    );
    const m1 = await game.page.metrics();
    idle.push({ ...still, taskMs: (m1.TaskDuration - m0.TaskDuration) * 1000,
                scriptMs: (m1.ScriptDuration - m0.ScriptDuration) * 1000 });
  });
}
const bytes = median(firstVisit.map((v) => v.bytes));
console.log(`first visit: ${bytes} bytes gzip (${(bytes / 1048576).toFixed(2)} MiB) in ` +
            `${firstVisit[0].files} requests`);
console.log(`first menu frame: median ${median(toMenu).toFixed(0)} ms after navigation start ` +
            `(${toMenu.map((t) => t.toFixed(0)).join(', ')})`);
console.log(`bare page's first frame (menu background): median ${median(toBare).toFixed(0)} ms ` +
            `(${toBare.map((t) => t.toFixed(0)).join(', ')}); the game's / the bare page's ` +
            `${(median(toMenu) / median(toBare)).toFixed(2)}`);
console.log(`idle classic board, 300 frames of the page: ticks ${idle.map((v) => v.ticks).join(', ')}; ` +
            `frames drawn ${idle.map((v) => v.drawn).join(', ')}; main-thread tasks median ` +
            `${median(idle.map((v) => v.taskMs)).toFixed(1)} ms (script ` +
            `${median(idle.map((v) => v.scriptMs)).toFixed(1)} ms) in ` +
            `${median(idle.map((v) => v.seconds)).toFixed(1)} s`);
