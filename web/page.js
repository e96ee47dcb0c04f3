// The page around the game: checks what the browser must offer, downloads the program and the content
// with a progress bar, starts the game, and tells the game when the page is hidden, shown or closed.
(function () {
  'use strict';
  var cover = document.getElementById('cover');
  var fill = document.getElementById('fill');
  var status = document.getElementById('status');

  function fail(text) {
    cover.classList.add('failed');
    cover.style.display = '';
    status.textContent = text;
    console.error('page: ' + text);
  }

  var probe = document.createElement('canvas').getContext('webgl2');
  if (!probe) {
    fail('This game needs WebGL 2, which this browser or device does not offer. ' +
         'Try an up-to-date Chrome, Firefox or Safari, with hardware acceleration on.');
    return;
  }
  var lose = probe.getExtension('WEBGL_lose_context');
  if (lose) lose.loseContext();
  if (!window.crossOriginIsolated || typeof SharedArrayBuffer === 'undefined') {
    fail('This page must be served with cross-origin isolation (the Cross-Origin-Opener-Policy and ' +
         'Cross-Origin-Embedder-Policy headers) for the game to run.');
    return;
  }

  // Both downloads in parallel; the bar shows their bytes together (sizes from Content-Length, or the
  // last build's sizes written into the page's list when a server compresses on the fly).
  var files = [{ url: 'skillet-sprint.wasm', what: 'the game' }, { url: 'content.pack', what: 'the content' }];
  var expected = window.SKILLET_SIZES || {};
  var loaded = files.map(function () { return 0; });
  var totals = files.map(function (f) { return expected[f.url] || 0; });
  function progress() {
    var got = 0, all = 0;
    for (var i = 0; i < files.length; i++) { got += loaded[i]; all += Math.max(totals[i], loaded[i]); }
    fill.style.width = (all > 0 ? Math.min(100, 100 * got / all) : 0).toFixed(1) + '%';
    status.textContent = 'Loading\u2026 ' + (got / 1048576).toFixed(1) + ' MB' +
        (all > 0 ? ' of ' + (all / 1048576).toFixed(1) + ' MB' : '');
  }
  function download(i) {
    var f = files[i];
    return fetch(f.url).then(function (response) {
      if (!response.ok) throw new Error('HTTP ' + response.status);
      var length = Number(response.headers.get('Content-Length'));
      var encoded = response.headers.get('Content-Encoding');
      if (length > 0 && !encoded) totals[i] = length;
      if (!response.body || !response.body.getReader) {
        return response.arrayBuffer().then(function (b) { loaded[i] = b.byteLength; progress(); return b; });
      }
      var reader = response.body.getReader();
      var parts = [];
      function pump() {
        return reader.read().then(function (r) {
          if (r.done) {
            var out = new Uint8Array(loaded[i]), at = 0;
            parts.forEach(function (p) { out.set(p, at); at += p.length; });
            return out.buffer;
          }
          parts.push(r.value);
          loaded[i] += r.value.length;
          progress();
          return pump();
        });
      }
      return pump();
    }).catch(function (e) {
      throw new Error('Could not download ' + f.what + ' (' + f.url + ': ' + (e && e.message || e) + '). ' +
                      'Check the connection and reload the page.');
    });
  }

  var started = false;
  window.Module = {
    canvas: document.getElementById('canvas'),
    arguments: ['--data-dir', '/data', '--content', '/content.pack'],
    skilletFirstFrame: function () {
      window.skilletFirstFrameMs = performance.now();
      cover.style.display = 'none';
    },
    onAbort: function (what) { fail('The game stopped: ' + what + '. Reload the page to play again.'); },
    onRuntimeInitialized: function () { started = true; },
    locateFile: function (path) { return path; }
  };

  progress();
  Promise.all([download(0), download(1)]).then(function (buffers) {
    status.textContent = 'Starting\u2026';
    Module.wasmBinary = new Uint8Array(buffers[0]);
    Module.skilletContent = buffers[1];
    var script = document.createElement('script');
    script.src = 'skillet-sprint.js';
    script.onerror = function () { fail('Could not download the game (skillet-sprint.js). Reload the page.'); };
    document.body.appendChild(script);
  }, function (e) { fail(e.message); });

  // Sound may start only once the player touched the page (the browser's rule), and the browser counts a
  // touch when the finger lifts, a click or a key; the sound library tries only on the touch's start. So
  // the page's sound is started on each of those while it is held back (the browser may hold it back
  // again, e.g. after the page was hidden).
  function startSound() {
    var ctx = Module.SDL2 && Module.SDL2.audioContext;
    if (ctx && ctx.state === 'suspended') ctx.resume();
  }
  ['touchend', 'pointerup', 'mousedown', 'keydown'].forEach(function (name) {
    document.addEventListener(name, startSound, true);
  });

  // The page hidden or closing is the game's pause: it commits its progress and writes it to the
  // browser's storage before this handler returns. Shown again, the game continues (behind "Tap to
  // continue" when a run was under way).
  function pause() { if (started && Module._skillet_web_pause) Module._skillet_web_pause(); }
  function resume() { if (started && Module._skillet_web_resume) Module._skillet_web_resume(); }
  document.addEventListener('visibilitychange', function () {
    if (document.visibilityState === 'hidden') pause(); else resume();
  });
  window.addEventListener('pagehide', pause);
  window.addEventListener('pageshow', function (e) { if (e.persisted) resume(); });
})();
