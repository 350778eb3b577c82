// Where the game stands on the page's screen. The game is the one a phone shows on its whole
// screen held upright: the canvas takes that screen's shape, as large as fits inside the safe
// area (clear of notches, rounded corners and the home indicator: the insets the browser reports
// through env(safe-area-inset-*), read here through the CSS variables --safe-top/right/bottom/left
// that index.html sets from them), centred, with the page's background (the menu's colours) in
// the bands beside it. Its frame is counted in the screen's device pixels. So the game's
// tall-screen test answers from the whole screen's shape, as on a phone: a notched 19.5:9 phone
// is still a tall phone, and a frame of the safe area's own, shorter shape would have been an
// ordinary one with the boards' sides cut off.
//
// The whole screen: the page's window, insets included, in a portrait window; in a landscape
// window the portrait game stays portrait, never stretched: the shape of the screen held upright
// (its short side over its long side). Rotating the phone then shows the same layout, only larger
// or smaller.
//
// window.briselScreen.place(canvas) sizes and places the canvas and answers its frame [width,
// height] in device pixels; watch(callback) calls back whenever the window or the safe area
// changes.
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

  // Width over height of the game: the whole window's in portrait, the upright screen's in
  // landscape.
  function gameShape() {
    var w = window.innerWidth, h = window.innerHeight;
    if (!(w > 0 && h > 0)) return DESIGN_SHAPE;
    return w > h ? uprightShape() : w / h;
  }

  // The canvas's rectangle (CSS pixels) and its frame (device pixels): the game's shape as large
  // as `area` holds it, centred, in whole device pixels, so that one frame pixel is one screen
  // pixel and the picture lands on the pixel grid.
  function layout(area) {
    var ratio = window.devicePixelRatio || 1;
    var shape = gameShape();
    var width = Math.max(1, Math.min(area.width, area.height * shape));
    var height = Math.max(1, Math.min(area.height, area.width / shape));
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
    return spot.frame;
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
