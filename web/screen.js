// Where the game stands on the page's screen. The canvas is placed inside the safe area (clear of
// notches, rounded corners and the home indicator: the insets the browser reports through
// env(safe-area-inset-*), read here through the CSS variables --safe-top/right/bottom/left that
// index.html sets from them), and its frame is counted in the screen's device pixels, so the
// game's tall-screen test answers from the same pixels as on a phone.
//
// A portrait window: the canvas fills the safe area. A landscape window: the game stays the
// portrait game, never stretched: the canvas takes the shape of the screen held upright (its
// short side over its long side), as tall as the safe area, centred, with the page's background
// (the menu's colour) in the bands beside it. Rotating the phone then shows the same layout, only
// larger or smaller.
//
// The tall-screen test asks about the whole screen, insets included, as a phone's full screen
// (its frame without the insets would make a notched 19.5:9 phone an ordinary one, and cut the
// boards' sides); the design is then worked out on the frame inside the safe area.
//
// window.briselScreen.place(canvas) sizes and places the canvas and answers {frame, screen}, each
// [width, height] in device pixels; watch(callback) calls back whenever the window or the safe
// area changes.
(function () {
  'use strict';

  // A screen that tells nothing of itself is taken for the design's own shape.
  var DESIGN_SHAPE = 720 / 1280;

  function safeArea() {
    var probe = document.getElementById('safe-area');
    if (probe) return probe.getBoundingClientRect();
    return {left: 0, top: 0, width: window.innerWidth, height: window.innerHeight};
  }

  // Width over height of the screen held upright.
  function uprightShape() {
    var w = Number(window.screen && window.screen.width);
    var h = Number(window.screen && window.screen.height);
    if (!(w > 0 && h > 0)) return DESIGN_SHAPE;
    return Math.min(w, h) / Math.max(w, h);
  }

  // The canvas's rectangle in `area` (CSS pixels) and its frame in device pixels: whole device
  // pixels, so that one frame pixel is one screen pixel and the picture lands on the pixel grid.
  function layout(area) {
    var ratio = window.devicePixelRatio || 1;
    var width = Math.max(1, area.width);
    var height = Math.max(1, area.height);
    if (width > height) width = Math.min(width, height * uprightShape());
    var frameWidth = Math.max(1, Math.round(width * ratio));
    var frameHeight = Math.max(1, Math.round(height * ratio));
    var left = area.left + (area.width - frameWidth / ratio) / 2;
    var top = area.top + (area.height - frameHeight / ratio) / 2;
    return {
      left: Math.round(left * ratio) / ratio,
      top: Math.round(top * ratio) / ratio,
      width: frameWidth / ratio,
      height: frameHeight / ratio,
      frame: [frameWidth, frameHeight],
    };
  }

  function place(canvas) {
    var spot = layout(safeArea());
    var style = canvas.style;
    style.left = spot.left + 'px';
    style.top = spot.top + 'px';
    style.width = spot.width + 'px';
    style.height = spot.height + 'px';
    // The same game on the whole window, insets and all: the screen the tall-screen test asks
    // about, so a tall phone with a notch is still a tall phone.
    var whole = layout({left: 0, top: 0, width: window.innerWidth, height: window.innerHeight});
    return {frame: spot.frame, screen: whole.frame};
  }

  function watch(callback) {
    window.addEventListener('resize', callback);
    window.addEventListener('orientationchange', callback);
    // The insets change without a resize of the window (a test standing in for them, a browser
    // that reports them late): the safe area's box does.
    var probe = document.getElementById('safe-area');
    if (probe && typeof ResizeObserver === 'function') new ResizeObserver(callback).observe(probe);
  }

  window.briselScreen = {place: place, watch: watch};
})();
