// The page of the game: starts briselpuzzle.js with the page's choices, shows its frames on the
// canvas, hands it touches, keys, the canvas's size and the page's visibility, keeps its store
// in the browser's persistent storage, answers its platform calls (links, share), and offers
// the automation of window.brisel (docs/automation.md, "In the browser").
(function () {
  'use strict';

  var params = new URLSearchParams(window.location.search);
  var lang = params.get('lang');
  if (lang !== 'en' && lang !== 'zh') {
    lang = String(navigator.language || '').toLowerCase().indexOf('zh') === 0 ? 'zh' : 'en';
  }
  document.documentElement.lang = lang === 'zh' ? 'zh-Hans' : 'en';
  var TEXTS = {
    en: {
      loading: 'Loading…',
      noWasm: 'This browser cannot run Brisel Puzzle: it has no WebAssembly. Please open the ' +
        'page in a current browser.',
      contentFailed: 'The game could not be downloaded (%s). Check the connection and reload ' +
        'the page.',
      noStorage: 'This browser keeps no data for this page (a private window, or storage is ' +
        'full or refused): you can play, but nothing is saved.',
      failed: 'The game could not start. Please reload the page.',
    },
    zh: {
      loading: '加载中…',
      noWasm: '此浏览器无法运行 Brisel Puzzle：它不支持 WebAssembly。请用最新的浏览器打开本页。',
      contentFailed: '游戏未能下载（%s）。请检查网络后重新加载本页。',
      noStorage: '此浏览器不为本页保存数据（隐私窗口，或存储已满、被拒绝）：可以继续玩，但不会保存任何进度。',
      failed: '游戏无法启动。请重新加载本页。',
    },
  };
  var say = TEXTS[lang];
  var canvas = document.getElementById('game');
  var loading = document.getElementById('loading');
  var bar = document.querySelector('#bar > div');
  document.getElementById('loading-text').textContent = say.loading;

  function showMessage(text) {
    loading.hidden = true;
    var box = document.getElementById('message');
    box.textContent = text;
    box.style.display = 'block';
  }
  function showNotice(text) {
    var box = document.getElementById('notice');
    box.textContent = text;
    box.style.display = 'block';
  }

  if (typeof WebAssembly !== 'object' || typeof WebAssembly.instantiate !== 'function') {
    showMessage(say.noWasm);
    return;
  }

  // --- The frame: the canvas's size in device pixels (screen.js places it), or the one asked
  // for. ---
  var forced = /^(\d{1,4})x(\d{1,4})$/.exec(params.get('frame') || '');
  function frameSize() {
    var placed = window.briselScreen.place(canvas);
    return forced ? [Number(forced[1]), Number(forced[2])] : placed;
  }

  var context = canvas.getContext('2d', {alpha: false});
  var started = false;
  var shownFrames = 0;
  var resolveReady;
  var ready = new Promise(function (resolve) { resolveReady = resolve; });

  // --- Storage: the store's folder lives in IndexedDB; a flush counts once it is written. ---
  var storageOk = true;
  var flushesAsked = 0, flushesPersisted = 0, syncing = false, syncAgain = false;
  var flushWaiters = [];
  function storageRefused(why) {
    if (!storageOk) return;
    storageOk = false;
    console.warn('storage: ' + why + '; nothing is saved');
    showNotice(say.noStorage);
  }
  function settleFlushWaiters() {
    if (syncing) return;
    var waiting = flushWaiters;
    flushWaiters = [];
    waiting.forEach(function (resolve) { resolve(flushesPersisted); });
  }
  function persist() {
    if (!storageOk) return;
    if (syncing) { syncAgain = true; return; }
    syncing = true;
    var asked = flushesAsked;
    Module.FS.syncfs(false, function (error) {
      syncing = false;
      if (error) storageRefused('writing failed (' + error + ')');
      else flushesPersisted = asked;
      if (syncAgain) { syncAgain = false; persist(); }
      settleFlushWaiters();
    });
  }

  // --- What the game asks of the page (page_library.js). ---
  window.briselPage = {
    showFrame: function (heap, pixels, width, height, pitch) {
      if (canvas.width !== width || canvas.height !== height) {
        canvas.width = width;
        canvas.height = height;
      }
      var rgba;
      if (pitch === width * 4) {
        rgba = new Uint8ClampedArray(heap.buffer, pixels, width * height * 4);
      } else {
        rgba = new Uint8ClampedArray(width * height * 4);
        for (var y = 0; y < height; ++y) {
          rgba.set(heap.subarray(pixels + y * pitch, pixels + y * pitch + width * 4), y * width * 4);
        }
      }
      context.putImageData(new ImageData(rgba, width, height), 0, 0);
      ++shownFrames;
      if (shownFrames === 1) {
        // When the first frame was put on the canvas, for the start-up figure (tests/web/measure.mjs).
        if (performance.mark) performance.mark('brisel-first-frame');
        loading.hidden = true;
        resolveReady();
      }
    },
    persist: function () {
      ++flushesAsked;
      persist();
      haltIfDue();
    },
    openLink: function (url) {
      window.open(url, '_blank', 'noopener');
    },
    // share: share.js.
    failed: function () {
      showMessage(say.failed);
    },
  };

  // --- Input: one touch at a time, in device pixels of the frame, y down. ---
  var activePointer = null;
  function sendPointer(phase, event) {
    var rect = canvas.getBoundingClientRect();
    var x = (event.clientX - rect.left) * canvas.width / rect.width;
    var y = (event.clientY - rect.top) * canvas.height / rect.height;
    Module._brisel_touch(phase, x, y);
  }
  function resumeAudio() {
    var sdl = Module.SDL2;
    var audio = sdl && sdl.audioContext;
    if (audio && audio.state !== 'running' && audio.resume) audio.resume();
  }
  canvas.addEventListener('pointerdown', function (event) {
    event.preventDefault();
    resumeAudio();
    if (!started || activePointer !== null) return;
    activePointer = event.pointerId;
    if (canvas.setPointerCapture) canvas.setPointerCapture(event.pointerId);
    sendPointer(0, event);
  });
  canvas.addEventListener('pointermove', function (event) {
    if (event.pointerId !== activePointer) return;
    event.preventDefault();
    sendPointer(1, event);
  });
  function endPointer(phase) {
    return function (event) {
      if (event.pointerId !== activePointer) return;
      event.preventDefault();
      activePointer = null;
      sendPointer(phase, event);
    };
  }
  // A touch counts as the gesture that lets sound start only when the finger lifts.
  canvas.addEventListener('pointerup', function (event) {
    resumeAudio();
    endPointer(2)(event);
  });
  canvas.addEventListener('pointercancel', endPointer(3));
  canvas.addEventListener('contextmenu', function (event) { event.preventDefault(); });
  var KEYS = {Escape: 6, Backspace: 7, Enter: 10};
  window.addEventListener('keydown', function (event) {
    resumeAudio();
    if (!started || !(event.key in KEYS)) return;
    event.preventDefault();
    Module._brisel_key(KEYS[event.key]);
  });

  function relayout() {
    var size = frameSize();
    if (started) Module._brisel_resize(size[0], size[1]);
  }
  window.briselScreen.watch(relayout);
  document.addEventListener('visibilitychange', function () {
    if (started) Module._brisel_visible(document.visibilityState === 'visible' ? 1 : 0);
  });
  window.addEventListener('pagehide', function () { if (started) Module._brisel_visible(0); });
  window.addEventListener('pageshow', function (event) {
    if (started && event.persisted) Module._brisel_visible(1);
  });

  // --- Automation (docs/automation.md, "In the browser"). ---
  var tickWaiters = [];
  // brisel.halt: the game stops in the step that asks for this flush (null: not asked).
  var haltAtFlush = null, halted = null;
  function haltIfDue() {
    if (haltAtFlush === null || flushesAsked < haltAtFlush) return;
    haltAtFlush = null;
    Module._brisel_halt();
    halted();
  }
  var TRACE = '/automation/trace.jsonl';
  window.brisel = {
    ready: ready,
    frames: function () { return shownFrames; },
    ticks: function () { return started ? Module._brisel_ticks() : 0; },
    resting: function () { return started && Module._brisel_resting() === 1; },
    waitFrames: function (count) {
      return new Promise(function (resolve) {
        count = Math.max(0, count | 0);
        // The loop rests while nothing is due; the ticks waited for run all the same.
        if (started) Module._brisel_stay_awake(count);
        tickWaiters.push({at: (started ? Module._brisel_ticks() : 0) + count, resolve: resolve});
      });
    },
    stateDump: function () {
      return JSON.parse(Module.UTF8ToString(Module._brisel_state_dump()));
    },
    screen: function () {
      var answer = JSON.parse(Module.UTF8ToString(Module._brisel_screen()));
      var r = canvas.getBoundingClientRect();
      answer.canvas = [r.left, r.top, r.width, r.height];
      return answer;
    },
    trace: function () {
      var text;
      try { text = Module.FS.readFile(TRACE, {encoding: 'utf8'}); } catch (e) { return []; }
      return text.split('\n').filter(function (line) { return line.length > 0; });
    },
    frameRGBA: function () {
      var size = Module._malloc(8);
      var pixels = Module._brisel_read_frame(size);
      var width = Module.HEAP32[size >> 2], height = Module.HEAP32[(size >> 2) + 1];
      Module._free(size);
      var bytes = Module.HEAPU8.subarray(pixels, pixels + width * height * 4);
      var text = '';
      for (var i = 0; i < bytes.length; i += 0x8000) {
        text += String.fromCharCode.apply(null, bytes.subarray(i, i + 0x8000));
      }
      return {width: width, height: height, base64: btoa(text)};
    },
    input: function (line) {
      var length = Module.lengthBytesUTF8(line) + 1;
      var text = Module._malloc(length);
      Module.stringToUTF8(line, text, length);
      var error = Module.UTF8ToString(Module._brisel_input(text));
      Module._free(text);
      if (error) throw new Error(error);
    },
    halt: function (flushes) {
      return new Promise(function (resolve) {
        halted = resolve;
        haltAtFlush = Math.max(0, flushes | 0);
        if (started) haltIfDue();
      }).then(function () {
        // Resolved once the step that stopped the game is over, with what it asked.
        return {asked: flushesAsked, persisted: flushesPersisted};
      });
    },
    storedAtStart: function () {
      return JSON.parse(Module.UTF8ToString(Module._brisel_stored_at_start()));
    },
    flushed: function () {
      return new Promise(function (resolve) {
        flushWaiters.push(resolve);
        settleFlushWaiters();
      });
    },
    audioState: function () {
      var sdl = Module.SDL2;
      return sdl && sdl.audioContext ? sdl.audioContext.state : 'none';
    },
  };

  // --- Loading: the content package and the program, with one progress bar. ---
  // `seen(response)`, when given, is handed the response before its body is read (a copy of it).
  function download(url, sizes, index, seen) {
    return fetch(url).then(function (response) {
      if (!response.ok) throw new Error(url + ': HTTP ' + response.status);
      if (seen) seen(response.clone());
      sizes[index].total = Number(response.headers.get('content-length')) || 0;
      if (!response.body || !response.body.getReader) return response.arrayBuffer();
      var reader = response.body.getReader(), parts = [], got = 0;
      function pump() {
        return reader.read().then(function (piece) {
          if (piece.done) {
            var all = new Uint8Array(got), at = 0;
            parts.forEach(function (part) { all.set(part, at); at += part.length; });
            return all.buffer;
          }
          parts.push(piece.value);
          got += piece.value.length;
          sizes[index].got = got;
          showProgress(sizes);
          return pump();
        });
      }
      return pump();
    }, function (error) {
      throw new Error(url + ': ' + (error && error.message || error));
    });
  }
  function showProgress(sizes) {
    var got = 0, total = 0;
    sizes.forEach(function (s) { got += s.got; total += Math.max(s.total, s.got); });
    bar.style.width = (total ? Math.min(100, 100 * got / total) : 0) + '%';
  }

  var arguments_ = ['--data-dir', '/data/', '--content', '/content', '--lang', lang];
  var size = frameSize();
  arguments_.push('--frame', size[0] + 'x' + size[1]);
  if (/^\d+$/.test(params.get('seed') || '')) arguments_.push('--seed', params.get('seed'));
  if (/^\d+$/.test(params.get('autoplay') || '')) arguments_.push('--autoplay', params.get('autoplay'));
  var start = params.get('start');
  if (start === 'classic' || start === 'gem' || start === 'hex') arguments_.push('--start', start);
  if (params.get('trace') === '1') arguments_.push('--trace', TRACE);
  var inputUrl = params.get('input');
  if (inputUrl && /^[a-z]+:/i.test(inputUrl)) inputUrl = null;  // relative to the page only
  if (inputUrl) arguments_.push('--input', '/automation/input.txt');

  var sizes = [{got: 0, total: 0}, {got: 0, total: 0}];
  var input = inputUrl ?
    fetch(inputUrl).then(function (r) {
      if (!r.ok) throw new Error(inputUrl + ': HTTP ' + r.status);
      return r.text();
    }) : Promise.resolve(null);
  // The program is compiled as it downloads, while the content still comes: by the time the
  // content is in, only its instantiation is left. A host that serves it under another type than
  // application/wasm gets it compiled from the downloaded bytes instead.
  var streamed = null;
  var programBytes = download('briselpuzzle.wasm', sizes, 1, function (response) {
    if (typeof WebAssembly.compileStreaming === 'function') {
      streamed = WebAssembly.compileStreaming(response);
      streamed.catch(function () {});
    }
  });
  var compiled = programBytes.then(function (bytes) {
    var fromBytes = function () { return WebAssembly.compile(bytes); };
    return streamed ? streamed.catch(fromBytes) : fromBytes();
  });
  Promise.all([download('briselpuzzle.data', sizes, 0), compiled, input])
    .then(function (loaded) {
      var content = loaded[0], program = loaded[1], inputText = loaded[2];
      window.Module = {
        arguments: arguments_,
        instantiateWasm: function (imports, receive) {
          WebAssembly.instantiate(program, imports).then(function (instance) {
            receive(instance, program);
          }, function (error) {
            console.warn('the program could not be instantiated: ' + (error && error.message || error));
            showMessage(say.failed);
          });
          return {};
        },
        getPreloadedPackage: function () { return content; },
        preRun: [function () {
          var FS = Module.FS;
          FS.mkdir('/automation');
          if (inputText !== null) FS.writeFile('/automation/input.txt', inputText);
          FS.mkdir('/data');
          try {
            if (typeof indexedDB === 'undefined') throw new Error('no IndexedDB');
            FS.mount(Module.IDBFS, {}, '/data');
          } catch (e) {
            storageRefused(String(e && e.message || e));
            return;
          }
          Module.addRunDependency('store');
          FS.syncfs(true, function (error) {
            if (error) storageRefused('reading failed (' + error + ')');
            Module.removeRunDependency('store');
          });
        }],
        onRuntimeInitialized: function () { started = true; },
        postMainLoop: function () {
          var ticks = Module._brisel_ticks();
          tickWaiters = tickWaiters.filter(function (w) {
            if (ticks < w.at) return true;
            w.resolve(ticks);
            return false;
          });
        },
        print: function (text) { console.log(text); },
        printErr: function (text) { console.warn(text); },
        onAbort: function () { showMessage(say.failed); },
      };
      var script = document.createElement('script');
      script.src = 'briselpuzzle.js';
      script.onerror = function () { showMessage(say.contentFailed.replace('%s', 'briselpuzzle.js')); };
      document.body.appendChild(script);
    })
    .catch(function (error) {
      showMessage(say.contentFailed.replace('%s', String(error && error.message || error)));
    });
})();
