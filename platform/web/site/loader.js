// The page around the game: the loading bar while the files arrive and the
// pictures decode, the service worker for offline play, and a plain message
// when the game cannot start.
'use strict';
(function () {
  var loading = document.getElementById('loading');
  var fill = document.getElementById('fill');
  var status = document.getElementById('status');
  // Written by the build: the sounds' version (their kept copies go with it)
  // and the sizes of the files the first frame waits for.
  var build = { sounds: '@HC_SOUNDS_VERSION@', sizes: '@HC_DOWNLOAD_SIZES@' };
  var sizes = {};
  try { sizes = JSON.parse(build.sizes); } catch (e) { /* the page as it stands in the source tree */ }
  var JS = 'hungry-critter.js', WASM = 'hungry-critter.wasm', DATA = 'hungry-critter.data';

  // The downloads are most of the wait, counted byte by byte; decoding the
  // pictures is the rest.
  var got = {}, pictures = 0;
  got[JS] = got[WASM] = got[DATA] = 0;
  function show() {
    var want = 0, have = 0;
    [JS, WASM, DATA].forEach(function (f) {
      var size = sizes[f] || 1;
      want += size;
      have += Math.min(got[f], size);
    });
    var done = Math.round(100 * (0.85 * have / want + 0.15 * pictures));
    fill.style.width = done + '%';
    loading.setAttribute('aria-valuenow', String(done));
  }
  function failed(why) {
    loading.classList.add('failed');
    status.textContent = 'The game cannot start: ' + why;
  }

  // Counts a response's bytes into `got[file]` as they arrive, on a copy, so
  // that whatever reads the response itself (the wasm compiler) never waits
  // for the page's thread.
  function count(file, response) {
    if (!response.body) return;
    var reader = response.clone().body.getReader();
    (function next() {
      reader.read().then(function (part) {
        if (part.done) return;
        got[file] += part.value.byteLength;
        show();
        next();
      }, function () { /* the download itself reports the failure */ });
    })();
  }
  function download(file) {
    return fetch(file, { credentials: 'same-origin' }).then(function (r) {
      if (!r.ok) throw new Error(file + ': ' + r.status + ' ' + r.statusText);
      count(file, r);
      return r;
    });
  }
  // The wasm (asked for by index.html from its head, as is the file
  // package) is compiled as it arrives, beside the game's script: the
  // script finds it compiled.
  var compiled = download(WASM).then(function (response) {
    if (WebAssembly.compileStreaming && /^application\/wasm/.test(response.headers.get('Content-Type') || '')) {
      return WebAssembly.compileStreaming(response);
    }
    return response.arrayBuffer().then(function (bytes) { return WebAssembly.compile(bytes); });
  });

  // The sounds kept from an earlier visit are found while the game itself
  // downloads and starts, so the music is ready when the title shows: their
  // WAV files as blobs, which the page reads only as it needs them (the
  // music a piece at a time).
  function keptSounds() {
    var store = null;
    if (window.caches && window.isSecureContext && /^[0-9a-f]+$/.test(build.sounds)) {
      store = { cache: 'hungry-critter-sounds', folder: new URL('sounds/' + build.sounds + '/', location.href).href };
    }
    var kept = !store ? Promise.resolve({}) : caches.open(store.cache).then(function (cache) {
      return cache.keys().then(function (keys) {
        var found = {};
        return Promise.all(keys.filter(function (k) { return k.url.indexOf(store.folder) === 0; }).map(function (k) {
          return cache.match(k).then(function (r) { return r.blob(); }).then(function (wav) {
            found[k.url.slice(store.folder.length).replace(/\.wav$/, '')] = wav;
          });
        })).then(function () { return found; });
      });
    }).catch(function () { return {}; });
    return { store: store, kept: kept };
  }

  var afterFirst = [], firstDrawn = false;
  function afterFirstFrame(fn) {
    if (firstDrawn) setTimeout(fn, 0);
    else afterFirst.push(fn);
  }

  window.Module = {
    hcSounds: keptSounds(),
    instantiateWasm: function (imports, receive) {
      got[JS] = sizes[JS] || 0;  // the script runs: it has all arrived
      show();
      compiled.then(function (module) {
        return WebAssembly.instantiate(module, imports).then(function (instance) { receive(instance, module); });
      }).catch(function (e) {
        failed(String(e.message || e));
      });
      return {};
    },
    // Once the game is about to start, no more reports: with them, the
    // start would wait for a timer.
    preRun: [function () { delete window.Module.setStatus; }],
    // Emscripten reports the file package's download as "... (loaded/total)".
    setStatus: function (text) {
      var m = /\((\d+(?:\.\d+)?)\/(\d+(?:\.\d+)?)\)/.exec(text || '');
      if (m && +m[2] > 0) {
        got[DATA] = Math.min(1, m[1] / m[2]) * (sizes[DATA] || 1);
        show();
      }
    },
    hcProgress: function (what, done, total) {
      if (what === 'pictures' && total > 0) {
        got[JS] = got[WASM] = got[DATA] = Infinity;
        pictures = done / total;
        show();
      }
    },
    hcFirstFrame: function (ms) {
      window.hcFirstFrameMs = ms;  // from the start of navigation
      got[JS] = got[WASM] = got[DATA] = Infinity;
      pictures = 1;
      show();
      loading.classList.add('done');
      firstDrawn = true;
      afterFirst.splice(0).forEach(function (fn) { setTimeout(fn, 0); });
    },
    // Runs `fn` once the title is drawn: work the first frame does not need.
    hcAfterFirstFrame: afterFirstFrame,
    hcSoundsSettled: function () { soundsSettled(); },
    hcFailed: failed,
    // Automation: "?hold=N" stops the game clock after N frames.
    hcHoldAt: +(new URLSearchParams(location.search).get('hold') || 0),
    // "?hints" offers the hint button, as --hints does on the desktop.
    hcHints: new URLSearchParams(location.search).has('hints'),
    print: function (text) { console.log(text); },
    printErr: function (text) { console.error(text); },
  };

  // The service worker keeps the game for offline play. It takes what the
  // page has already downloaded, so it starts once the title is drawn and the
  // sounds are made (their synthesiser's files then are downloaded too), or
  // a while after the title at the latest.
  var registered = false, sounds = false;
  function register() {
    if (registered || !('serviceWorker' in navigator) || !window.isSecureContext) return;
    registered = true;
    navigator.serviceWorker.register('sw.js').catch(function (e) {
      console.warn('offline play is not available: ' + e);
    });
  }
  function soundsSettled() {
    sounds = true;
    if (firstDrawn) register();
  }
  afterFirstFrame(function () {
    if (sounds) register();
    else setTimeout(register, 15000);
  });
})();
