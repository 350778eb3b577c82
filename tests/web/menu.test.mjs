// The page on a phone: the menu comes up drawn in the screen's device pixels, and the page's
// sound starts only with the player's first touch, as a phone's browser allows.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { withBrowser, openGame, phone } from './harness.mjs';

test('the menu appears, drawn at the screen size in device pixels', () =>
  withBrowser(async ({ browser, server }) => {
    const game = await openGame(browser, server);
    const dump = await game.stateDump();
    assert.equal(dump.scene, 'menu', game.describe());
    assert.ok((await game.frames()) >= 1, 'ready came before any frame was shown');
    const frame = await game.frameRGBA();
    assert.deepEqual(
      [frame.width, frame.height],
      [phone.width * phone.deviceScaleFactor, phone.height * phone.deviceScaleFactor],
    );
    // A drawn menu, not a blank canvas: many colours on it.
    const colours = new Set();
    for (let i = 0; i < frame.rgba.length; i += 4 * 97) colours.add(frame.rgba.readUInt32LE(i));
    assert.ok(colours.size > 50, `only ${colours.size} colours in the menu frame`);
    const g = await game.geometry();
    assert.deepEqual([g.frameWidth, g.frameHeight], [frame.width, frame.height]);
  }));

test('the audio context runs after the first touch, not before', () =>
  withBrowser(async ({ browser, server }) => {
    const game = await openGame(browser, server, { trace: '1' });
    await game.waitFrames(10);
    const before = await game.audioStates();
    assert.ok(
      before.every((s) => s !== 'running'),
      `sound ran before any touch: ${JSON.stringify(before)}`,
    );
    // A touch on an empty part of the menu's background.
    await game.tap({ x: 40, y: 640 });
    const after = await game.page.evaluate(async () => {
      for (let i = 0; i < 120; ++i) {
        const states = (window.__briselAudioContexts ?? []).map((c) => c.state);
        if (states.length > 0 && states.every((s) => s === 'running')) return states;
        await window.brisel.waitFrames(1);
      }
      return (window.__briselAudioContexts ?? []).map((c) => c.state);
    });
    assert.ok(after.length > 0, `no audio context after the touch\n${game.describe()}`);
    assert.ok(after.every((s) => s === 'running'), `after the touch: ${JSON.stringify(after)}`);
    // The menu's music, which the switches allow on a fresh installation, is asked for.
    const music = (await game.trace()).map((l) => JSON.parse(l)).filter((e) => e.event === 'music');
    assert.ok(music.length > 0, 'no music asked for');
    assert.equal(music.at(-1).file, 'bg1.mp3');
  }));
