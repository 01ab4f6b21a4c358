// Sound on Web Audio. The three sounds are made from their scores (in the
// file package) by the synthesiser in a worker, so no sound file is
// downloaded; once made they are kept in Cache Storage under the
// synthesiser's and the scores' version, so a later visit only reads them
// back (the page starts that before the game runs: Module.hcSounds). Either
// way the browser decodes the short sounds' WAV files off the page's
// thread; the music is played from its WAV file a piece at a time.
// Browsers keep audio locked until the first tap: until then the context is
// suspended, its clock stands still, and whatever was started (the music)
// plays from its start when the tap unlocks it.
var HcAudioLibrary = {
  $HCA: {
    ctx: null, master: null,
    buffers: {},     // name -> AudioBuffer
    waiting: {},     // name -> plays asked for before the sound was made
    next: 1,
    volume: 1,
    playing: 0,      // sounds started and not yet ended
    // The short sounds first: the first tap's click must not wait for the music.
    names: ['SeClick', 'ItemGet', 'Bgm01'],
    // A click or chime not made within this long of its cue is skipped: a
    // sound long after the tap would be worse than none. The music waits.
    effects: { SeClick: true, ItemGet: true },
    lateMs: 500,
    kept: [], synthesised: [], stored: [], settled: 0,
    readyAt: {},     // name -> when it was ready, in ms from the start of navigation
    worker: null, synthesiser: false,
    unlock: function () {
      if (HCA.ctx && HCA.ctx.state !== 'running' && HCA.ctx.state !== 'closed') {
        HCA.ctx.resume().catch(function () { /* asked again at the next tap */ });
      }
    },
    start: function (buffer, id, volume) {
      if (buffer.stream) { HCA.startStream(buffer, id, volume); return; }
      var src = HCA.ctx.createBufferSource();
      src.buffer = buffer;
      var gain = HCA.ctx.createGain();
      gain.gain.value = volume;
      src.connect(gain);
      gain.connect(HCA.master);
      HCA.playing++;
      src.onended = function () {
        HCA.playing--;
        src.disconnect();
        gain.disconnect();
        Module._hc_audio_done(id);
      };
      src.start();
    },
    jobs: 0,         // sounds the synthesiser is still making or keeping
    storedEarly: {}, // kept before they were decoded: told as kept once they are
    // Makes the WAV file `wav` (an ArrayBuffer or a Blob) the sound `name`:
    // the music streamed from it, a short sound decoded off the page's thread.
    // A kept copy that does not play is made again.
    decode: function (name, wav, kept) {
      var ok = function (buffer) {
        (kept ? HCA.kept : HCA.synthesised).push(name);
        HCA.ready(name, buffer);
        if (HCA.storedEarly[name]) HCA.stored.push(name);
      };
      var bad = function () {
        if (kept) HCA.synthesise(name);
        else HCA.failed(name, 'the synthesiser made a sound this browser cannot play');
      };
      if (HCA.streamed[name]) {
        HCA.stream(wav instanceof Blob ? wav : new Blob([wav], { type: 'audio/wav' })).then(ok, bad);
        return;
      }
      var bytes = wav instanceof Blob ? HCA.bytes(wav) : Promise.resolve(wav);
      bytes.then(function (b) {
        var decoding = HCA.ctx.decodeAudioData(b, ok, bad);
        if (decoding && decoding.catch) decoding.catch(function () { /* told through bad() */ });
      }, bad);
    },
    bytes: function (blob) { return blob.arrayBuffer ? blob.arrayBuffer() : new Response(blob).arrayBuffer(); },

    // The music is long: decoded whole it would hold its 30 s as float
    // samples (10.6 MB) for as long as the game runs. It is read from its WAV
    // file (kept on disk, or a blob the browser holds) a piece at a time
    // instead, each piece put on the sound clock exactly where the one before
    // ends, so a pass sounds as one; its first piece stays ready, so a pass
    // starts at once.
    streamed: { Bgm01: true },
    pieceSeconds: 1,
    piecesAhead: 2,    // pieces scheduled beyond the one playing, read while it plays
    // The stream of a 16-bit PCM WAV blob, with its first piece read.
    stream: function (blob) {
      return HCA.bytes(blob.slice(0, 4096)).then(function (head) {
        var f = HCA.wavFormat(head);
        if (!f) throw new Error('not a 16-bit PCM WAV file');
        var s = { stream: true, blob: blob, rate: f.rate, channels: f.channels, dataAt: f.dataAt,
                  frames: Math.min(f.frames, Math.floor((blob.size - f.dataAt) / (2 * f.channels))),
                  pieceFrames: Math.round(f.rate * HCA.pieceSeconds), first: null };
        s.pieces = Math.max(1, Math.ceil(s.frames / s.pieceFrames));
        return HCA.piece(s, 0).then(function (buffer) { s.first = buffer; return s; });
      });
    },
    // The format and the data's place in a WAV file's head, or null.
    wavFormat: function (head) {
      var v = new DataView(head), tag = function (at) {
        return String.fromCharCode(v.getUint8(at), v.getUint8(at + 1), v.getUint8(at + 2), v.getUint8(at + 3));
      };
      if (head.byteLength < 12 || tag(0) !== 'RIFF' || tag(8) !== 'WAVE') return null;
      var fmt = null;
      for (var at = 12; at + 8 <= head.byteLength; at += 8 + size + (size & 1)) {
        var id = tag(at), size = v.getUint32(at + 4, true);
        if (id === 'fmt ' && at + 24 <= head.byteLength) {
          fmt = { format: v.getUint16(at + 8, true), channels: v.getUint16(at + 10, true),
                  rate: v.getUint32(at + 12, true), bits: v.getUint16(at + 22, true) };
        } else if (id === 'data') {
          if (!fmt || fmt.format !== 1 || fmt.bits !== 16 || fmt.channels < 1 || fmt.rate < 3000) return null;
          return { channels: fmt.channels, rate: fmt.rate, dataAt: at + 8, frames: Math.floor(size / (2 * fmt.channels)) };
        }
      }
      return null;
    },
    // Piece `k` of stream `s` as an AudioBuffer at the file's own rate.
    piece: function (s, k) {
      var from = k * s.pieceFrames, n = Math.min(s.pieceFrames, s.frames - from), ch = s.channels;
      var at = s.dataAt + from * 2 * ch;
      return HCA.bytes(s.blob.slice(at, at + n * 2 * ch)).then(function (bytes) {
        var pcm = new Int16Array(bytes, 0, Math.floor(bytes.byteLength / 2));
        n = Math.floor(pcm.length / ch);
        if (n < 1) throw new Error('the music file ends early');
        var buffer = HCA.ctx.createBuffer(ch, n, s.rate);
        for (var c = 0; c < ch; c++) {
          var out = buffer.getChannelData(c);
          for (var i = 0, j = c; i < n; i++, j += ch) out[i] = pcm[j] / 32768;
        }
        return buffer;
      });
    },
    // One pass of a streamed sound, told as ended once its last piece ends.
    startStream: function (s, id, volume) {
      var gain = HCA.ctx.createGain();
      gain.gain.value = volume;
      gain.connect(HCA.master);
      HCA.playing++;
      var pass = { s: s, id: id, gain: gain, t0: HCA.ctx.currentTime, next: 0, ahead: 0, reading: false };
      HCA.passes++;
      HCA.feed(pass);
    },
    passes: 0,           // passes of the music started
    inFlight: 0,         // bytes of the music's pieces read and not yet played
    feed: function (pass) {
      var s = pass.s;
      if (pass.reading || pass.next >= s.pieces || pass.ahead > HCA.piecesAhead) return;
      var k = pass.next++;
      if (k === 0) { HCA.play(pass, 0, s.first); return; }
      pass.reading = true;
      HCA.piece(s, k).then(function (buffer) {
        pass.reading = false;
        HCA.play(pass, k, buffer);
      }, function (e) {
        // An unreadable piece ends the pass there; the next pass tries again.
        console.error('music: ' + (e && e.message || e));
        pass.reading = false;
        pass.next = s.pieces;
        HCA.passDone(pass);
      });
    },
    // Piece `k` of the pass on the sound clock, exactly where the piece
    // before ends (at once if the page was held up past it).
    play: function (pass, k, buffer) {
      var s = pass.s, src = HCA.ctx.createBufferSource(), bytes = buffer.length * buffer.numberOfChannels * 4;
      src.buffer = buffer;
      src.connect(pass.gain);
      src.start(Math.max(pass.t0 + k * s.pieceFrames / s.rate, HCA.ctx.currentTime));
      pass.ahead++;
      if (k) HCA.inFlight += bytes;
      src.onended = function () {
        src.disconnect();
        pass.ahead--;
        if (k) HCA.inFlight -= bytes;
        HCA.feed(pass);
        HCA.passDone(pass);
      };
      HCA.feed(pass);
    },
    passDone: function (pass) {
      if (pass.ended || pass.reading || pass.ahead > 0 || pass.next < pass.s.pieces) return;
      pass.ended = true;
      HCA.playing--;
      pass.gain.disconnect();
      Module._hc_audio_done(pass.id);
    },
    // Bytes of sound samples held: the short sounds whole, the music's first
    // piece and those on their way.
    heldBytes: function () {
      var n = HCA.inFlight;
      Object.keys(HCA.buffers).forEach(function (name) {
        var b = HCA.buffers[name];
        if (b.stream) b = b.first;
        n += b.length * b.numberOfChannels * 4;
      });
      return n;
    },
    settle: function () {
      if (++HCA.settled === HCA.names.length && Module.hcSoundsSettled) Module.hcSoundsSettled();
    },
    ready: function (name, buffer) {
      var waiting = HCA.waiting[name] || [], now = performance.now();
      delete HCA.waiting[name];
      HCA.buffers[name] = buffer;
      HCA.readyAt[name] = Math.round(now);
      waiting.forEach(function (w) {
        if (HCA.effects[name] && now - w.at > HCA.lateMs) Module._hc_audio_done(w.id);
        else HCA.start(buffer, w.id, w.volume);
      });
      if (Module.hcProgress) Module.hcProgress('sounds', Object.keys(HCA.buffers).length, HCA.names.length);
      HCA.settle();
    },
    failed: function (name, why) {
      // A sound that cannot be made stays silent; the game plays on.
      console.error('sound ' + name + ': ' + why);
      (HCA.waiting[name] || []).forEach(function (w) { Module._hc_audio_done(w.id); });
      delete HCA.waiting[name];
      HCA.settle();
    },
    // Makes a sound with the synthesiser, once the title is drawn: its start
    // must not slow the game's. The worker ends once it has nothing left to
    // make or keep.
    synthesise: function (name) {
      var go = function () {
        if (!HCA.worker) {
          HCA.worker = new Worker('synth-worker.js');
          HCA.worker.addEventListener('message', function (e) {
            var msg = e.data;
            if (msg.wav) HCA.decode(msg.name, msg.wav, false);
            if (msg.error) HCA.failed(msg.name, msg.error);
            if (msg.stored && HCA.buffers[msg.name]) HCA.stored.push(msg.name);
            else if (msg.stored) HCA.storedEarly[msg.name] = true;
            if (msg.settled && --HCA.jobs === 0) {
              HCA.worker.terminate();
              HCA.worker = null;
            }
          });
          HCA.worker.addEventListener('error', function (e) { console.error('sound synthesiser: ' + (e.message || e)); });
        }
        HCA.synthesiser = true;
        HCA.jobs++;
        var text = FS.readFile('/assets/sounds/' + name + '.score', { encoding: 'utf8' });
        HCA.worker.postMessage({ name: name, score: text, store: Module.hcSounds && Module.hcSounds.store });
      };
      if (Module.hcAfterFirstFrame) Module.hcAfterFirstFrame(go);
      else go();
    },
    // The kept copy of each sound, or the synthesiser for those not kept.
    // A short sound's file is let go once decoded; the music's is a blob the
    // browser holds (a kept one stays in Cache Storage, on disk).
    load: function () {
      var kept = Module.hcSounds ? Module.hcSounds.kept : Promise.resolve({});
      if (Module.hcSounds) Module.hcSounds.kept = null;
      kept.then(function (found) {
        HCA.names.forEach(function (name) {
          var wav = found[name];
          delete found[name];
          if (wav) HCA.decode(name, wav, true);
          else HCA.synthesise(name);
        });
      });
    },
  },

  hc_audio_init: function () {
    var AC = window.AudioContext || window.webkitAudioContext;
    if (!AC) {  // no sound at all in this browser
      if (Module.hcSoundsSettled) Module.hcSoundsSettled();
      return;
    }
    HCA.ctx = new AC({ latencyHint: 'interactive' });
    HCA.master = HCA.ctx.createGain();
    HCA.master.gain.value = HCA.volume;
    HCA.master.connect(HCA.ctx.destination);
    ['pointerdown', 'pointerup', 'touchend', 'keydown', 'click'].forEach(function (type) {
      window.addEventListener(type, HCA.unlock, { capture: true, passive: true });
    });
    Module.hcAudioState = function () {
      return { state: HCA.ctx.state, made: Object.keys(HCA.buffers).sort(), playing: HCA.playing, volume: HCA.volume,
               kept: HCA.kept.slice().sort(), synthesised: HCA.synthesised.slice().sort(),
               stored: HCA.stored.slice().sort(), synthesiser: HCA.synthesiser, worker: !!HCA.worker,
               ready_ms: HCA.readyAt, samples_bytes: HCA.heldBytes(), music_passes: HCA.passes };
    };
    HCA.names.forEach(function (name) { HCA.waiting[name] = []; });
    HCA.load();
  },

  hc_audio_play: function (namePtr, volume) {
    var name = UTF8ToString(namePtr);
    if (!HCA.ctx) return -1;
    var id = HCA.next++;
    if (HCA.buffers[name]) HCA.start(HCA.buffers[name], id, volume);
    else if (HCA.waiting[name]) HCA.waiting[name].push({ id: id, volume: volume, at: performance.now() });
    else return -1;
    return id;
  },

  hc_audio_volume: function (volume) {
    HCA.volume = volume;
    if (HCA.master) HCA.master.gain.value = volume;
  },

  hc_audio_ambient: function () {
    // Safari's audio session: mix with other apps, silenced by the mute switch.
    try {
      if (navigator.audioSession) navigator.audioSession.type = 'ambient';
    } catch (e) { /* not offered: the browser's default */ }
  },
};

autoAddDeps(HcAudioLibrary, '$HCA');
mergeInto(LibraryManager.library, HcAudioLibrary);
