// The game's sounds made off the page's thread, on a first visit: each score
// becomes the same WAV file the desktop build makes, kept in Cache Storage
// for the next visit (which the page then reads itself, without this worker)
// and handed to the page, which decodes it off its own thread too. The page
// ends the worker once every sound is made and kept: the synthesiser's
// memory goes with it.
var synth = null;

// Starts keeping `wav` and gives a promise of whether it was kept. The bytes
// are copied here, before the page takes them over.
function keep(store, name, wav) {
  if (!store || !self.caches) return Promise.resolve(false);
  var copy = new Response(wav, { headers: { 'Content-Type': 'audio/wav' } });
  return caches.open(store.cache).then(function (cache) {
    return cache.put(store.folder + name + '.wav', copy).then(function () {
      // Sounds of an older synthesiser or score are not needed again.
      return cache.keys().then(function (keys) {
        return Promise.all(keys.filter(function (k) {
          return k.url.indexOf(store.folder) !== 0;
        }).map(function (k) { return cache.delete(k); }));
      });
    });
  }).then(function () { return true; }, function () { return false; });
}

function make(job) {
  if (!synth) {
    importScripts('hc-synth.js');
    synth = HcSynth();
  }
  var name = job.name;
  synth.then(function (M) {
    var score = M.allocateUTF8(job.score), label = M.allocateUTF8(name + '.score');
    var ok = M._hc_synth_render(score, label);
    M._free(score);
    M._free(label);
    if (!ok) {
      postMessage({ name: name, error: M.UTF8ToString(M._hc_synth_error()), settled: true });
      return;
    }
    var at = M._hc_synth_wav(), wav = M.HEAPU8.slice(at, at + M._hc_synth_wav_size()).buffer;
    // What is played now is what the next visit reads back.
    var kept = keep(job.store, name, wav);
    postMessage({ name: name, wav: wav }, [wav]);
    kept.then(function (stored) { postMessage({ name: name, stored: stored, settled: true }); });
  }, function (e) {
    postMessage({ name: name, error: 'the synthesiser does not load: ' + (e && e.message || e), settled: true });
  });
}

onmessage = function (e) { make(e.data); };
