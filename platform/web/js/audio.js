// Sound on Web Audio. The three sounds are made from their scores (in the
// file package) by the synthesiser in a worker, so no sound file is
// downloaded; once made they are kept in Cache Storage under the
// synthesiser's and the scores' version, so a later visit only reads them
// back (the page starts that before the game runs: Module.hcSounds). Either
// way the browser decodes the WAV files off the page's thread.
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
    // Decodes a WAV file off the page's thread into the sound `name`. A kept
    // copy that does not decode is made again.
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
      var decoding = HCA.ctx.decodeAudioData(wav, ok, bad);
      if (decoding && decoding.catch) decoding.catch(function () { /* told through bad() */ });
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
    // Nothing holds the files once they are handed to the decoder.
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
               ready_ms: HCA.readyAt };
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
