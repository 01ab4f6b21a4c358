// The page around the game: the loading bar while the files arrive and the
// pictures decode, the service worker for offline play, and a plain message
// when the game cannot start.
'use strict';
(function () {
  var loading = document.getElementById('loading');
  var fill = document.getElementById('fill');
  var status = document.getElementById('status');
  // The download is most of the wait; decoding the pictures is the rest.
  var parts = { download: 0, pictures: 0 };
  function show() {
    var done = Math.round(100 * (0.85 * parts.download + 0.15 * parts.pictures));
    fill.style.width = done + '%';
    loading.setAttribute('aria-valuenow', String(done));
  }
  window.Module = {
    // Emscripten reports its download as "... (loaded/total)".
    setStatus: function (text) {
      var m = /\((\d+(?:\.\d+)?)\/(\d+(?:\.\d+)?)\)/.exec(text || '');
      if (m && +m[2] > 0) {
        parts.download = Math.min(1, m[1] / m[2]);
        show();
      }
    },
    hcProgress: function (what, done, total) {
      if (what === 'pictures' && total > 0) {
        parts.download = 1;
        parts.pictures = done / total;
        show();
      }
    },
    hcFirstFrame: function (ms) {
      window.hcFirstFrameMs = ms;  // from the start of navigation
      parts.download = parts.pictures = 1;
      show();
      loading.classList.add('done');
    },
    hcFailed: function (why) {
      loading.classList.add('failed');
      status.textContent = 'The game cannot start: ' + why;
    },
    // Automation: "?hold=N" stops the game clock after N frames.
    hcHoldAt: +(new URLSearchParams(location.search).get('hold') || 0),
    print: function (text) { console.log(text); },
    printErr: function (text) { console.error(text); },
  };
  if ('serviceWorker' in navigator && window.isSecureContext) {
    navigator.serviceWorker.register('sw.js').catch(function (e) {
      console.warn('offline play is not available: ' + e);
    });
  }
})();
