// Makes the game's sounds from their scores, off the page's thread, and keeps
// each one (as a WAV file in Cache Storage) so that the next visit finds it
// made. A sound that cannot be kept is still handed to the page.
importScripts('hc-synth.js');
var synth = HcSynth();

function keep(job, wav) {
  if (!job.store || !self.caches) return Promise.resolve(false);
  return caches.open(job.store.cache).then(function (cache) {
    var headers = { 'Content-Type': 'audio/wav' };
    return cache.put(job.store.url, new Response(wav, { headers: headers })).then(function () {
      // Sounds of an older synthesiser or score are not needed again.
      return cache.keys().then(function (keys) {
        return Promise.all(keys.filter(function (k) {
          return k.url.indexOf(job.store.current) !== 0;
        }).map(function (k) { return cache.delete(k); }));
      });
    });
  }).then(function () { return true; }, function () { return false; });
}

onmessage = function (e) {
  var job = e.data, name = job.name;
  synth.then(function (M) {
    var score = M.allocateUTF8(job.score), label = M.allocateUTF8(name + '.score');
    var ok = M._hc_synth_render(score, label);
    M._free(score);
    M._free(label);
    if (!ok) {
      postMessage({ name: name, error: M.UTF8ToString(M._hc_synth_error()) });
      return;
    }
    var at = M._hc_synth_wav(), size = M._hc_synth_wav_size();
    var wav = M.HEAPU8.slice(at, at + size).buffer;
    var kept = M.HEAPU8.slice(at, at + size).buffer;
    postMessage({ name: name, wav: wav }, [wav]);
    keep(job, kept).then(function (stored) { if (stored) postMessage({ name: name, stored: true }); });
  });
};
