// The page's figures for docs/performance.md, printed (never a test's verdict): the bytes a first
// visit downloads as served gzip-compressed, the time from the start of the navigation to the
// first menu frame, and an idle board's frames drawn per second.
//
//   node tests/web/measure.mjs [runs]        (BRISEL_WEB_PAGE: the page folder)
import { withBrowser, openGame } from './harness.mjs';

const runs = Number(process.argv[2] ?? 5);
const median = (xs) => [...xs].sort((a, b) => a - b)[Math.floor(xs.length / 2)];

const firstVisit = [];
const toMenu = [];
const idle = [];
for (let i = 0; i < runs; ++i) {
  await withBrowser(async ({ browser, server }) => {
    const game = await openGame(browser, server);
    toMenu.push(await game.page.evaluate(() => window.brisel.ready.then(() => performance.now())));
    firstVisit.push({ bytes: server.bytesSent(), files: server.requests().length });

    await game.press('btnPlay');
    await game.boardShown('classic');
    await game.waitFrames(60);
    const before = await game.frames();
    const t0 = await game.page.evaluate(() => performance.now());
    await game.waitFrames(300);
    const t1 = await game.page.evaluate(() => performance.now());
    idle.push({ drawn: (await game.frames()) - before, seconds: (t1 - t0) / 1000 });
  });
}
const bytes = median(firstVisit.map((v) => v.bytes));
console.log(`first visit: ${bytes} bytes gzip (${(bytes / 1048576).toFixed(2)} MiB) in ` +
            `${firstVisit[0].files} requests`);
console.log(`first menu frame: median ${median(toMenu).toFixed(0)} ms after navigation start ` +
            `(${toMenu.map((t) => t.toFixed(0)).join(', ')})`);
const i0 = idle[0];
console.log(`idle classic board: ${median(idle.map((v) => v.drawn / v.seconds)).toFixed(2)} frames ` +
            `drawn per second (${idle.map((v) => v.drawn).join(', ')} drawn in 300 ticks of ` +
            `${i0.seconds.toFixed(1)} s)`);
