// Sound on Web Audio. The three sounds are made from their scores (in the
// file package) by the synthesiser in a worker, so no sound file is
// downloaded. Browsers keep audio locked until the first tap: until then the
// context is suspended, its clock stands still, and whatever was started
// (the music) plays from its start when the tap unlocks it.
var HcAudioLibrary = {
  $HCA: {
    ctx: null, master: null,
    buffers: {},     // name -> AudioBuffer
    waiting: {},     // name -> plays asked for before the sound was made
    next: 1,
    volume: 1,
    playing: 0,      // sounds started and not yet ended
    names: ['Bgm01', 'SeClick', 'ItemGet'],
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
    made: function (msg) {
      var name = msg.name, waiting = HCA.waiting[name] || [];
      delete HCA.waiting[name];
      if (msg.error) {
        // A sound that cannot be made stays silent; the game plays on.
        console.error('sound ' + name + ': ' + msg.error);
        return;
      }
      var buffer = HCA.ctx.createBuffer(msg.channels.length, msg.frames, msg.rate);
      msg.channels.forEach(function (data, c) { buffer.copyToChannel(data, c); });
      HCA.buffers[name] = buffer;
      waiting.forEach(function (w) { HCA.start(buffer, w.id, w.volume); });
      if (Module.hcProgress) Module.hcProgress('sounds', Object.keys(HCA.buffers).length, HCA.names.length);
    },
  },

  hc_audio_init: function () {
    var AC = window.AudioContext || window.webkitAudioContext;
    if (!AC) return;  // no sound at all in this browser
    HCA.ctx = new AC({ latencyHint: 'interactive' });
    HCA.master = HCA.ctx.createGain();
    HCA.master.gain.value = HCA.volume;
    HCA.master.connect(HCA.ctx.destination);
    ['pointerdown', 'pointerup', 'touchend', 'keydown', 'click'].forEach(function (type) {
      window.addEventListener(type, HCA.unlock, { capture: true, passive: true });
    });
    var worker = new Worker(Module.locateFile ? Module.locateFile('synth-worker.js', '') : 'synth-worker.js');
    worker.onmessage = function (e) { HCA.made(e.data); };
    worker.onerror = function (e) { console.error('sound synthesiser: ' + (e.message || e)); };
    Module.hcAudioState = function () {
      return { state: HCA.ctx.state, made: Object.keys(HCA.buffers).sort(), playing: HCA.playing, volume: HCA.volume };
    };
    HCA.names.forEach(function (name) {
      HCA.waiting[name] = HCA.waiting[name] || [];
      var text = FS.readFile('/assets/sounds/' + name + '.score', { encoding: 'utf8' });
      worker.postMessage({ name: name, score: text });
    });
  },

  hc_audio_play: function (namePtr, volume) {
    var name = UTF8ToString(namePtr);
    if (!HCA.ctx) return -1;
    var id = HCA.next++;
    if (HCA.buffers[name]) HCA.start(HCA.buffers[name], id, volume);
    else if (HCA.waiting[name]) HCA.waiting[name].push({ id: id, volume: volume });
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
