// The ad configuration fetch of the web build (platform/web/js/services.js)
// under the desktop's rules: an answer within the time limits, a body under
// the cap, HTTPS to the end. The page's fetch is replaced by scripted answers.
// Usage: node fetch_rules_test.js path/to/services.js
'use strict';
const assert = require('assert');

const library = require('./js_library.js')(process.argv[2]);
global.HCS = library.$HCS;
const strings = new Map();
let nextPtr = 1;
global.allocateUTF8 = (s) => { strings.set(nextPtr, s); return nextPtr++; };
global.UTF8ToString = (p) => strings.get(p);
global._free = (p) => strings.delete(p);
global.HEAPU8 = new Uint8Array(1 << 20);
let heapTop = 16;
global._malloc = (n) => { const p = heapTop; heapTop += n; return p; };

let done = [];
global.Module = {
  _hc_http_done: (id, ok, status, body, length, err) => done.push({
    id, ok: !!ok, status, body: Buffer.from(HEAPU8.subarray(body, body + length)).toString(), error: err ? strings.get(err) : '',
  }),
};

// An answer whose body comes in the given chunks, from `url`.
function answer(status, chunks, url = 'https://ads.example/adselect.txt') {
  const body = new ReadableStream({
    start(c) { chunks.forEach((s) => c.enqueue(new TextEncoder().encode(s))); c.close(); },
  });
  return { status, url, body };
}

async function get(fetchImpl, { headersMs = 200, totalMs = 400, maxBytes = 16 } = {}) {
  done = [];
  global.fetch = fetchImpl;
  const url = allocateUTF8('https://ads.example/adselect.txt');
  library.hc_http_get(1, url, headersMs, totalMs, maxBytes);
  for (let i = 0; i < 100 && done.length === 0; i++) await new Promise((r) => setTimeout(r, 10));
  assert.strictEqual(done.length, 1, 'exactly one completion');
  return done[0];
}

// Never answers, but hears the abort as a real fetch does.
const silent = (url, opts) => new Promise((_, reject) =>
  opts.signal.addEventListener('abort', () => reject(new Error('aborted'))));

const cases = [
  ['a small answer arrives whole', async () => {
    const r = await get(async () => answer(200, ['admob_id=', 'x&admob_test=true']), { maxBytes: 64 });
    assert.deepStrictEqual([r.ok, r.status, r.body], [true, 200, 'admob_id=x&admob_test=true']);
  }],
  ['an error status fails', async () => {
    const r = await get(async () => answer(404, ['missing']));
    assert.deepStrictEqual([r.ok, r.status], [false, 404]);
  }],
  ['a body past the cap fails, however it was announced', async () => {
    const r = await get(async () => answer(200, ['0123456789', '0123456789']));
    assert.strictEqual(r.ok, false);
    assert.match(r.error, /larger than 16 bytes/);
  }],
  ['a redirect away from https fails', async () => {
    const r = await get(async () => answer(200, ['a=1'], 'http://ads.example/adselect.txt'));
    assert.strictEqual(r.ok, false);
    assert.match(r.error, /https/);
  }],
  ['no answer in time fails', async () => {
    const r = await get(silent, { headersMs: 30, totalMs: 1000 });
    assert.strictEqual(r.ok, false);
    assert.match(r.error, /no answer in time/);
  }],
  ['a body that trickles past the total time fails', async () => {
    // A byte every 40 ms; an abort errors the body, as it does a real fetch's.
    const slow = async (url, opts) => ({
      status: 200, url: 'https://ads.example/adselect.txt',
      body: new ReadableStream({
        start(c) { opts.signal.addEventListener('abort', () => { this.gone = true; c.error(new Error('aborted')); }); },
        pull(c) { return new Promise((r) => setTimeout(() => { if (!this.gone) c.enqueue(new Uint8Array([97])); r(); }, 40)); },
      }),
    });
    const r = await get(slow, { headersMs: 500, totalMs: 100, maxBytes: 1000 });
    assert.strictEqual(r.ok, false);
    assert.match(r.error, /timed out/);
  }],
  ['a cancelled request never completes', async () => {
    done = [];
    global.fetch = silent;
    library.hc_http_get(2, allocateUTF8('https://ads.example/adselect.txt'), 1000, 1000, 16);
    library.hc_http_cancel(2);
    await new Promise((r) => setTimeout(r, 50));
    assert.strictEqual(done.length, 0);
  }],
];

(async () => {
  let failed = 0;
  for (const [name, run] of cases) {
    try {
      await run();
      console.log('ok    ' + name);
    } catch (e) {
      failed++;
      console.log('FAIL  ' + name + ': ' + e.message);
    }
  }
  process.exit(failed ? 1 : 0);
})();
