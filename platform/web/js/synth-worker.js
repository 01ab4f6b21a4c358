// The game's sounds, off the page's thread. The page first asks for the
// sounds kept from an earlier visit (WAV files in Cache Storage); those not
// kept are made from their scores by the synthesiser, which is loaded only
// then, and kept for the next visit. Each sound reaches the page as its
// channels' samples, ready for an AudioBuffer, so the page's thread only
// copies them.
var synth = null;

// The channels of a 16-bit PCM WAV file, or null.
function samples(wav) {
  var v = new DataView(wav), text = function (at) {
    return String.fromCharCode(v.getUint8(at), v.getUint8(at + 1), v.getUint8(at + 2), v.getUint8(at + 3));
  };
  if (wav.byteLength < 12 || text(0) !== 'RIFF' || text(8) !== 'WAVE') return null;
  var n = 0, rate = 0, bits = 0, at = 12;
  while (at + 8 <= wav.byteLength) {
    var id = text(at), size = v.getUint32(at + 4, true), body = at + 8;
    if (id === 'fmt ' && size >= 16) {
      if (v.getUint16(body, true) !== 1) return null;  // PCM only
      n = v.getUint16(body + 2, true);
      rate = v.getUint32(body + 4, true);
      bits = v.getUint16(body + 14, true);
    } else if (id === 'data') {
      if (!n || !rate || bits !== 16 || body + size > wav.byteLength) return null;
      var frames = Math.floor(size / (2 * n)), pcm = new Int16Array(wav.slice(body, body + frames * n * 2));
      var channels = [];
      for (var c = 0; c < n; c++) {
        var data = new Float32Array(frames);
        for (var i = 0; i < frames; i++) data[i] = pcm[i * n + c] / 32767;
        channels.push(data);
      }
      return { rate: rate, channels: channels };
    }
    at = body + size + (size & 1);
  }
  return null;
}

function send(msg, sound) {
  msg.rate = sound.rate;
  msg.channels = sound.channels;
  postMessage(msg, sound.channels.map(function (d) { return d.buffer; }));
}

// Every sound kept under this version's folder, in one answer.
function read(store) {
  var open = self.caches ? caches.open(store.cache) : Promise.reject(new Error('no Cache Storage'));
  return open.then(function (cache) {
    return cache.keys().then(function (keys) {
      var kept = {};
      return Promise.all(keys.filter(function (k) { return k.url.indexOf(store.folder) === 0; }).map(function (k) {
        var name = k.url.slice(store.folder.length).replace(/\.wav$/, '');
        return cache.match(k).then(function (r) { return r.arrayBuffer(); }).then(function (wav) {
          var sound = samples(wav);
          if (sound) kept[name] = sound;  // a damaged copy is made again
        });
      })).then(function () { return kept; });
    });
  }).catch(function () { return {}; }).then(function (kept) {
    var moved = [];
    Object.keys(kept).forEach(function (name) {
      kept[name].channels.forEach(function (d) { moved.push(d.buffer); });
    });
    postMessage({ kept: kept }, moved);
  });
}

function keep(store, name, wav) {
  if (!store || !self.caches) return Promise.resolve(false);
  return caches.open(store.cache).then(function (cache) {
    var headers = { 'Content-Type': 'audio/wav' };
    return cache.put(store.folder + name + '.wav', new Response(wav, { headers: headers })).then(function () {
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
      postMessage({ name: name, error: M.UTF8ToString(M._hc_synth_error()) });
      return;
    }
    var at = M._hc_synth_wav(), wav = M.HEAPU8.slice(at, at + M._hc_synth_wav_size()).buffer;
    // What is played now is what the next visit reads back.
    var sound = samples(wav);
    if (!sound) {
      postMessage({ name: name, error: 'the synthesiser made no 16-bit WAV' });
      return;
    }
    send({ name: name }, sound);
    keep(job.store, name, wav).then(function (stored) { if (stored) postMessage({ name: name, stored: true }); });
  });
}

onmessage = function (e) {
  if (e.data.read) read(e.data.read);
  else make(e.data);
};
