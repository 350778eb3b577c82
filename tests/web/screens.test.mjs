// The page on phone screens of every shape: the tall-screen answer comes from the screen's device
// pixels as on a phone, and the menu and the boards lay themselves out by it; a landscape window
// shows the portrait game centred between bands of the menu's colour, never stretched, and takes
// touches where it is drawn; nothing the player touches lies under a notch or a rounded corner.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import path from 'node:path';
import { withBrowser, openGame, sourceDir, widgetOf, rectCentre } from './harness.mjs';

const touchPhone = { isMobile: true, hasTouch: true };

// The title's place in the menu's layout (its centre, design units).
function layoutTitleY() {
  const layout = JSON.parse(readFileSync(path.join(sourceDir, 'content/gameui/start.csb'), 'utf8'));
  const title = layout.root.children.find((c) => c.name === 'Image_3');
  return title.position[1];
}

const near = (a, b, what, tolerance = 0.01) =>
  assert.ok(Math.abs(a - b) <= tolerance, `${what}: ${a}, expected ${b}`);

// Each shape with the answers a phone of its pixels gives: `launchTall` picks the design policy
// at launch (the frame's height over width above 2.08, or a frame narrower than 620 pixels);
// `tall` is what the screens ask afterwards, when the window is measured in design units.
const shapes = [
  { name: '16:9', width: 360, height: 640, ratio: 3, launchTall: false, tall: false },
  // The same screen at one device pixel a CSS pixel is narrow: the whole width is shown, but the
  // screens, asked in design units, lay out as on an ordinary screen.
  { name: '16:9 at ratio 1', width: 360, height: 640, ratio: 1, launchTall: true, tall: false },
  { name: '19.5:9', width: 393, height: 852, ratio: 3, launchTall: true, tall: true },
  { name: '20:9', width: 360, height: 800, ratio: 3, launchTall: true, tall: true },
  { name: '4:3 tablet', width: 768, height: 1024, ratio: 2, launchTall: false, tall: false },
];

test('each screen shape gets the tall-screen answer of its pixels; the menu and boards follow', () =>
  withBrowser(async ({ browser, server }) => {
    const titleY = layoutTitleY();
    let reference = null; // the score labels of the first shape, an ordinary screen
    for (const shape of shapes) {
      const viewport = { width: shape.width, height: shape.height, deviceScaleFactor: shape.ratio };
      const what = (x) => `${shape.name}: ${x}`;
      const game = await openGame(browser, server, {}, { viewport: { ...viewport, ...touchPhone } });
      const screen = await game.screen();
      const frame = [shape.width * shape.ratio, shape.height * shape.ratio];
      assert.deepEqual(screen.frame, frame, what('frame'));
      assert.equal(screen.policy, shape.launchTall ? 'fixedWidth' : 'fixedHeight', what('policy'));
      assert.equal(screen.tall, shape.tall, what('tall-screen answer'));
      const [visW, visH] = screen.visible;
      const aspect = shape.height / shape.width;
      if (shape.launchTall) {
        near(visW, 720, what('visible width'));
        near(visH, 720 * aspect, what('visible height'), 0.5);
      } else {
        near(visH, 1280, what('visible height'));
        near(visW, 1280 / aspect, what('visible width'), 0.5);
      }

      // The menu's title keeps its layout place on a tall screen and comes down with the top
      // edge on the others; the layout itself stands centred in the visible area.
      const title = widgetOf(await game.stateDump(), 'Image_3');
      assert.ok(title?.visible, what('no title on the menu'));
      const centred = (visH - 1280) / 2;
      const expectedTitle = centred + (shape.tall ? titleY : visH / 2 + titleY - 780);
      near(rectCentre(title.rect).y, expectedTitle, what('title centre'), 0.01);
      await game.page.close();

      // The boards' score labels: enlarged to 1.2 in their layout place on a tall screen, at
      // their size and following the top edge on the others.
      for (const board of ['classic', 'hex']) {
        const played = await openGame(browser, server, { start: board, seed: '3' }, {
          viewport: { ...viewport, ...touchPhone },
        });
        const dump = await played.boardShown(board);
        const score = widgetOf(dump, 'curScore');
        assert.ok(score, what(`${board}: no score label`));
        const [, y, , h] = score.rect;
        if (reference === null) reference = { height: h, fromTop: 1280 - (y + h) };
        if (shape.tall) {
          near(h, 1.2 * reference.height, what(`${board} score label height`));
        } else {
          near(h, reference.height, what(`${board} score label height`));
          near(visH - (y + h), reference.fromTop, what(`${board} score label below the top edge`));
        }
        await played.page.close();
      }
    }
  }));

// The bands' colour against the menu's own edge at the same height.
function assertBandsLikeMenu(png, frame, canvas, what) {
  for (const fraction of [0.25, 0.5, 0.75]) {
    const cssY = canvas[1] + canvas[3] * fraction;
    const band = png.pixel(Math.max(0, Math.floor(canvas[0] / 2)), cssY);
    const frameRow = Math.floor(frame.height * fraction);
    const edge = frame.rgba.subarray(frameRow * frame.width * 4, frameRow * frame.width * 4 + 3);
    for (let c = 0; c < 3; ++c) {
      assert.ok(
        Math.abs(band[c] - edge[c]) <= 14,
        `${what}: the band at ${fraction} of the height is ${band}, the menu's edge ${[...edge]}`,
      );
    }
  }
}

// The page's own picture (what the player sees, bands included) at CSS pixel coordinates.
async function pagePicture(game) {
  const { decodePng } = await import('./png.mjs');
  const shot = await game.page.screenshot({ type: 'png' });
  const image = decodePng(Buffer.from(shot));
  const ratio = await game.page.evaluate(() => window.devicePixelRatio);
  return {
    pixel(x, y) {
      const px = Math.min(image.width - 1, Math.round(x * ratio));
      const py = Math.min(image.height - 1, Math.round(y * ratio));
      const at = (py * image.width + px) * 4;
      return [...image.rgba.subarray(at, at + 3)];
    },
  };
}

// A tap on the next mode's button of the menu, where it is drawn, chooses that mode.
async function tapNextMode(game, what) {
  const next = ((await game.stateDump()).gameMode + 1) % 3;
  await game.press(`btnMode${next}`);
  await game.until(what(`mode ${next} chosen by a tap`), (d) => d.gameMode === next, 60);
}

const landscape = { width: 852, height: 393, deviceScaleFactor: 2, isLandscape: true, ...touchPhone };
const portrait = { width: 393, height: 852, deviceScaleFactor: 2, isLandscape: false, ...touchPhone };

test('a landscape window shows the portrait game centred between bands, and touches land on it', () =>
  withBrowser(async ({ browser, server }) => {
    for (const rotated of [false, true]) {
      const what = (x) => `${rotated ? 'turned to landscape' : 'opened in landscape'}: ${x}`;
      const game = await openGame(browser, server, {}, { viewport: rotated ? portrait : landscape });
      if (rotated) {
        await game.page.setViewport(landscape);
        for (let i = 0; i < 60; ++i) {
          const s = await game.screen();
          if (s.frame[0] < s.frame[1] && s.frame[1] === landscape.height * 2) break;
          await game.waitFrames(1);
        }
        await game.waitFrames(2);
      }
      const screen = await game.screen();
      const canvas = screen.canvas;
      // Portrait, the screen's own upright shape, the window's whole height, centred.
      near(canvas[3], landscape.height, what('canvas height'), 0.5);
      near(canvas[2] / canvas[3], landscape.height / landscape.width, what('canvas shape'), 0.01);
      near(canvas[0] + canvas[2] / 2, landscape.width / 2, what('canvas centre'), 0.5);
      const frame = [Math.round(canvas[2] * 2), landscape.height * 2];
      assert.deepEqual(screen.frame, frame, what('frame'));
      // The design fits the frame whole, neither stretched nor cut: one scale on both axes.
      const [vx, vy, vw, vh] = screen.viewport;
      assert.ok(
        vx >= 0 && vy >= 0 && vx + vw <= frame[0] + 0.5 && vy + vh <= frame[1] + 0.5,
        what(`the design is drawn outside the frame: ${screen.viewport}`),
      );
      near(vw / vh, screen.visible[0] / screen.visible[1], what('drawn shape'), 0.01);
      assert.equal(screen.policy, 'fixedWidth', what('a 19.5:9 phone held sideways is still tall'));

      await game.waitFrames(2);
      assertBandsLikeMenu(await pagePicture(game), await game.frameRGBA(), canvas, what('bands'));
      await tapNextMode(game, what);
      await game.page.close();
    }
  }));

// Insets as a phone with a notch and a home indicator reports them.
const insets = { top: 47, right: 0, bottom: 34, left: 0 };
const sideInsets = { top: 0, right: 47, bottom: 21, left: 47 };

// The canvas a screen with these insets should get: the whole screen's upright shape, as large
// as the safe area holds it.
function fitted(viewport, inset) {
  const long = Math.max(viewport.width, viewport.height);
  const shape = Math.min(viewport.width, viewport.height) / long;
  const areaWidth = viewport.width - inset.left - inset.right;
  const areaHeight = viewport.height - inset.top - inset.bottom;
  const width = Math.min(areaWidth, areaHeight * shape);
  const height = Math.min(areaHeight, areaWidth / shape);
  const ratio = viewport.deviceScaleFactor;
  return { width, height, frame: [Math.round(width * ratio), Math.round(height * ratio)] };
}

function assertInside(rect, area, what) {
  const [x, y, w, h] = rect;
  assert.ok(
    x >= area.left - 0.5 &&
      y >= area.top - 0.5 &&
      x + w <= area.right + 0.5 &&
      y + h <= area.bottom + 0.5,
    `${what}: [${rect}] is not inside the safe area ${JSON.stringify(area)}`,
  );
}

// Every button of the menu, where it lands on the page, and the canvas itself lie in the safe area.
async function assertSafe(game, viewport, inset, what) {
  const area = {
    left: inset.left,
    top: inset.top,
    right: viewport.width - inset.right,
    bottom: viewport.height - inset.bottom,
  };
  const screen = await game.screen();
  assertInside(screen.canvas, area, what('the canvas'));
  const dump = await game.stateDump();
  const buttons = dump.widgets.filter((w) => w.visible && /^btn/.test(w.name));
  assert.ok(buttons.length >= 4, what(`only ${buttons.length} buttons on the menu`));
  for (const b of buttons) {
    const [x, y, w, h] = b.rect;
    const a = await game.toCss({ x, y: y + h });
    const c = await game.toCss({ x: x + w, y });
    assertInside([a.x, a.y, c.x - a.x, c.y - a.y], area, what(b.name));
  }
}

test('the game stays inside the safe area, from the browser\'s insets or the page\'s own', () =>
  withBrowser(async ({ browser, server }) => {
    const cases = [
      // The browser's env(safe-area-inset-*), emulated through the DevTools protocol, there
      // before the game starts.
      { name: 'notch at start', viewport: portrait, inset: insets, how: 'browser', early: true },
      // Insets that come once the game runs (the phone turned, a bar shown): the frame follows.
      { name: 'notch later', viewport: portrait, inset: insets, how: 'browser', early: false },
      { name: 'notch beside', viewport: landscape, inset: sideInsets, how: 'browser', early: false },
      // The page's CSS variables that carry the insets, set by hand, for a browser whose
      // emulation does not report env() at all.
      { name: 'variables', viewport: portrait, inset: insets, how: 'variables', early: false },
    ];
    for (const c of cases) {
      const what = (x) => `${c.name}: ${x}`;
      let cdp = null;
      const game = await openGame(browser, server, {}, {
        viewport: c.viewport,
        beforeOpening: async (p) => {
          cdp = await p.createCDPSession();
          if (c.early) await cdp.send('Emulation.setSafeAreaInsetsOverride', { insets: c.inset });
        },
      });
      const before = await game.screen();
      const expected = fitted(c.viewport, c.inset);
      if (!c.early) {
        if (c.how === 'browser') {
          await cdp.send('Emulation.setSafeAreaInsetsOverride', { insets: c.inset });
        } else {
          await game.page.evaluate((inset) => {
            for (const side of ['top', 'right', 'bottom', 'left']) {
              document.documentElement.style.setProperty(`--safe-${side}`, `${inset[side]}px`);
            }
          }, c.inset);
        }
        for (let i = 0; i < 120; ++i) {
          if (String((await game.screen()).frame) === String(expected.frame)) break;
          await game.waitFrames(1);
        }
        await game.waitFrames(2);
      }
      const after = await game.screen();
      const was = `before the insets: ${before.frame}`;
      assert.deepEqual(after.frame, expected.frame, what(`frame (${was})`));
      const [left, top, width, height] = after.canvas;
      near(width, expected.width, what('canvas width'), 0.5);
      near(height, expected.height, what('canvas height'), 0.5);
      const middleX = (c.inset.left + c.viewport.width - c.inset.right) / 2;
      const middleY = (c.inset.top + c.viewport.height - c.inset.bottom) / 2;
      near(left + width / 2, middleX, what('canvas centre x'), 0.5);
      near(top + height / 2, middleY, what('canvas centre y'), 0.5);
      // A notched 19.5:9 phone is still a tall phone: the whole width is shown inside its safe
      // area, whose own shape (1.93 in portrait) would make it an ordinary screen with its sides
      // cut.
      assert.equal(after.tall, true, what('tall-screen answer'));
      assert.equal(after.policy, 'fixedWidth', what('policy'));
      near(after.visible[0], 720, what('visible width'));
      await assertSafe(game, c.viewport, c.inset, what);
      await tapNextMode(game, what);
      await game.page.close();
    }
  }));
