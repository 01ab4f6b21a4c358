// The web sound's music stream (platform/web/js/audio.js) without a browser:
// a 16-bit WAV file read a piece at a time, each piece put on the sound
// clock where the one before ends, a few ahead at most, the pass told as
// ended once, and files it cannot stream refused. The sound clock and the
// nodes are stand-ins that record what is scheduled.
// Usage: node audio_rules_test.js path/to/audio.js
'use strict';
const assert = require('assert');

const library = require('./js_library.js')(process.argv[2]);
const HCA = global.HCA = library.$HCA;

let started = [], ended = [];
global.Module = { _hc_audio_done: (id) => ended.push(id) };
const node = () => ({ gain: { value: 1 }, connect() {}, disconnect() {} });
const ctx = {
  currentTime: 10,
  createGain: node,
  createBuffer(channels, length, rate) {
    const data = Array.from({ length: channels }, () => new Float32Array(length));
    return { length, numberOfChannels: channels, sampleRate: rate, getChannelData: (c) => data[c] };
  },
  createBufferSource() {
    const s = Object.assign(node(), { start(when) { s.when = when; started.push(s); } });
    return s;
  },
};

// A WAV file of `frames` stereo frames at `rate`: left i % 1000, right -(i % 1000).
function wav(frames, rate, { bits = 16, format = 1 } = {}) {
  const b = Buffer.alloc(44 + frames * 4);
  b.write('RIFF', 0); b.writeUInt32LE(36 + frames * 4, 4); b.write('WAVE', 8);
  b.write('fmt ', 12); b.writeUInt32LE(16, 16); b.writeUInt16LE(format, 20); b.writeUInt16LE(2, 22);
  b.writeUInt32LE(rate, 24); b.writeUInt32LE(rate * 4, 28); b.writeUInt16LE(4, 32); b.writeUInt16LE(bits, 34);
  b.write('data', 36); b.writeUInt32LE(frames * 4, 40);
  for (let i = 0; i < frames; i++) { b.writeInt16LE(i % 1000, 44 + i * 4); b.writeInt16LE(-(i % 1000), 46 + i * 4); }
  return new Blob([b]);
}
const settle = async () => { for (let i = 0; i < 20; i++) await new Promise((r) => setImmediate(r)); };

const cases = [
  ['the music plays piece after piece on the sound clock, at most a few ahead, and its end is told once', async () => {
    HCA.ctx = ctx; HCA.master = node(); HCA.playing = 0; HCA.inFlight = 0;
    started = []; ended = [];
    // 4.5 s at 8 kHz: four whole pieces of a second and a half one.
    const s = await HCA.stream(wav(36000, 8000));
    assert.deepStrictEqual([s.frames, s.pieces, s.pieceFrames, s.rate, s.channels], [36000, 5, 8000, 8000, 2]);
    const first = s.first.getChannelData(0), right = s.first.getChannelData(1);
    assert.deepStrictEqual([first[0], first[999], first[1000], right[999]], [0, 999 / 32768, 0, -999 / 32768]);
    HCA.startStream(s, 7, 0.5);
    await settle();
    assert.deepStrictEqual(started.map((x) => x.when), [10, 11, 12], 'the one playing and two ahead');
    assert.strictEqual(started[0].buffer, s.first, 'the first piece is ready: the pass starts at once');
    ctx.currentTime = 11;
    started[0].onended();
    await settle();
    ctx.currentTime = 12.2;
    started[1].onended();
    await settle();
    assert.deepStrictEqual(started.map((x) => x.when), [10, 11, 12, 13, 14]);
    const last = started[4].buffer;
    assert.deepStrictEqual([last.length, last.getChannelData(0)[0]], [4000, 32000 % 1000 / 32768]);
    started.slice(2).forEach((x) => x.onended());
    assert.deepStrictEqual([ended, HCA.playing, HCA.inFlight], [[7], 0, 0]);
    // The next pass starts where the clock stands, from the piece kept ready.
    ctx.currentTime = 14.5;
    HCA.startStream(s, 8, 0.5);
    await settle();
    assert.deepStrictEqual(started.slice(5).map((x) => x.when), [14.5, 15.5, 16.5]);
    assert.strictEqual(started[5].buffer, s.first);
  }],
  ['a piece read late starts at once, not in the past', async () => {
    HCA.ctx = ctx; started = []; ended = [];
    const s = await HCA.stream(wav(24000, 8000));
    ctx.currentTime = 30;
    HCA.startStream(s, 9, 1);
    ctx.currentTime = 31.4;  // the page was held up while the second piece was read
    await settle();
    assert.deepStrictEqual(started.map((x) => x.when), [30, 31.4, 32]);
  }],
  ['only 16-bit PCM WAV files are streamed', async () => {
    HCA.ctx = ctx;
    for (const [what, blob] of [['8-bit', wav(100, 8000, { bits: 8 })], ['float', wav(100, 8000, { format: 3 })],
                                ['not a WAV file', new Blob([Buffer.from('OggS'.repeat(20))])], ['empty', new Blob([])]]) {
      await assert.rejects(HCA.stream(blob), undefined, what);
    }
  }],
];

(async () => {
  let failed = 0;
  for (const [name, fn] of cases) {
    try {
      await fn();
      console.log('ok    ' + name);
    } catch (e) {
      failed++;
      console.log('FAIL  ' + name + '\n' + (e.stack || e.message));
    }
  }
  process.exit(failed ? 1 : 0);
})();
