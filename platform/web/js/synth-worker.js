// Makes the game's sounds from their scores, off the page's thread.
importScripts('hc-synth.js');
var synth = HcSynth();
onmessage = function (e) {
  var name = e.data.name;
  synth.then(function (M) {
    var score = M.allocateUTF8(e.data.score), label = M.allocateUTF8(name + '.score');
    var ok = M._hc_synth_render(score, label);
    M._free(score);
    M._free(label);
    if (!ok) {
      postMessage({ name: name, error: M.UTF8ToString(M._hc_synth_error()) });
      return;
    }
    var n = M._hc_synth_channels(), frames = M._hc_synth_frames();
    var all = M.HEAPF32.subarray(M._hc_synth_samples() >> 2, (M._hc_synth_samples() >> 2) + n * frames);
    var channels = [];
    for (var c = 0; c < n; c++) {
      var data = new Float32Array(frames);
      for (var i = 0; i < frames; i++) data[i] = all[i * n + c];
      channels.push(data);
    }
    postMessage({ name: name, rate: M._hc_synth_rate(), frames: frames, channels: channels },
                channels.map(function (d) { return d.buffer; }));
  });
};
