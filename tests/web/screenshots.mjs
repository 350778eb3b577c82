// Pictures of the page on phone screens for docs/screenshots/: the menu, the classic board and its
// pause overlay at three screen shapes (a 16:9 phone, a 19.5:9 phone with a notch's insets, a 4:3
// tablet) and the menu in a landscape window, in English and Chinese, as the browser shows the
// page (the bands and the safe area included), one CSS pixel a picture pixel. Run by hand after
// building the page (scripts/web --build-only):
//
//   node tests/web/screenshots.mjs [OUTPUT-FOLDER]      (docs/screenshots by default)
import { writeFile, mkdir } from 'node:fs/promises';
import path from 'node:path';
import { withBrowser, openGame, sourceDir } from './harness.mjs';

const touch = { isMobile: true, hasTouch: true };
const shapes = [
  { name: '360x640', viewport: { width: 360, height: 640, deviceScaleFactor: 3, ...touch } },
  {
    name: '393x852',
    viewport: { width: 393, height: 852, deviceScaleFactor: 3, ...touch },
    // What such a phone reports: the notch's band at the top, the home indicator's at the bottom.
    insets: { top: 59, right: 0, bottom: 34, left: 0 },
  },
  { name: '768x1024', viewport: { width: 768, height: 1024, deviceScaleFactor: 2, ...touch } },
  {
    name: '852x393',
    viewport: { width: 852, height: 393, deviceScaleFactor: 3, isLandscape: true, ...touch },
    insets: { top: 0, right: 59, bottom: 21, left: 59 },
    menuOnly: true,
  },
];

const out = path.resolve(process.argv[2] ?? path.join(sourceDir, 'docs/screenshots'));
await mkdir(out, { recursive: true });

async function picture(game, file) {
  const { width, height } = game.page.viewport();
  // The frame on the canvas is the one just drawn: a few more ticks let every image land.
  await game.waitFrames(30);
  const shot = await game.page.screenshot({
    type: 'png',
    clip: { x: 0, y: 0, width, height, scale: 1 / game.page.viewport().deviceScaleFactor },
  });
  await writeFile(path.join(out, file), shot);
  console.log(path.join(out, file));
}

// A browser of its own for each screen and language: each board picture is a first game's.
for (const shape of shapes) {
  for (const lang of ['en', 'zh']) {
    await withBrowser(async ({ browser, server }) => {
      const screens = shape.menuOnly ? ['menu'] : ['menu', 'classic'];
      for (const screen of screens) {
        const params = { lang, seed: '11', ...(screen === 'menu' ? {} : { start: screen }) };
        const game = await openGame(browser, server, params, {
          viewport: shape.viewport,
          beforeOpening: async (page) => {
            if (!shape.insets) return;
            const cdp = await page.createCDPSession();
            await cdp.send('Emulation.setSafeAreaInsetsOverride', { insets: shape.insets });
          },
        });
        if (screen !== 'menu') {
          await game.boardShown(screen);
          await game.placeAPiece(screen);
        }
        await picture(game, `web-${screen}-${shape.name}-${lang}.png`);
        if (screen !== 'menu') {
          // The pause overlay over the same board: the board's own words are few.
          await game.press('btnprev');
          await game.until('paused', (d) => d.overlays.includes('pause'), 120);
          await picture(game, `web-pause-${shape.name}-${lang}.png`);
        }
        await game.page.close();
      }
    });
  }
}
