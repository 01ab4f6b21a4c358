// The web display's bookkeeping (platform/web/js/canvas.js) without a
// browser: pictures alike share a bitmap, what is let go past the budget,
// which pictures of screens left stay and when the menus' are let go,
// what is painted under the loading screen and when the title is told, how
// a frame over new bands is spread over animation frames, and how the
// pictures' making is cut into tasks. The canvases are stand-ins that count
// what is painted into them.
// Usage: node canvas_rules_test.js path/to/canvas.js
'use strict';
const assert = require('assert');

const library = require('./js_library.js')(process.argv[2]);
const HCC = global.HCC = library.$HCC;
const real = { pump: HCC.pump, schedule: HCC.schedule, make: HCC.make };

function context() {
  const ctx = { fills: 0 };
  for (const f of ['save', 'restore', 'setTransform', 'beginPath', 'rect', 'clip', 'drawImage', 'fillText']) ctx[f] = () => {};
  ctx.fillRect = () => { ctx.fills++; };
  return ctx;
}
function canvas() {
  const ctx = context();
  return { width: 0, height: 0, style: {}, ctx, getContext: () => ctx, addEventListener: () => {} };
}
global.document = { createElement: canvas, getElementById: () => null };
global.window = { devicePixelRatio: 3, innerWidth: 390, innerHeight: 844 };
let frames = [];
global.requestAnimationFrame = (fn) => frames.push(fn);
global.performance = { now: () => 0 };
let timers = [];
global.setTimeout = (fn) => timers.push(fn);
function runTimers() { while (timers.length) timers.shift()(); }
const strings = new Map();
global.UTF8ToString = (p) => strings.get(p);
function str(s) { const p = strings.size + 1; strings.set(p, s); return p; }
global.HEAPF64 = new Float64Array(4096);
global.HEAP32 = new Int32Array(4096);
let shown = [];
global.Module = { hcFirstFrame: (ms) => shown.push(ms) };
let tasks = [];  // what the page runs after the current task
const runTasks = () => { while (tasks.length) tasks.shift()(); };

function fresh() {
  Object.assign(HCC, { pictures: {}, looks: {}, bands: [], rasterBytes: 0, queue: [], releasing: [], frame: 0,
                       last: null, later: null, laterAsked: false, firstFrame: false, viewW: 0, viewH: 0, dpr: 0,
                       rasterScale: 0, fresh: {}, changedTexts: {}, holdingSince: 0, menus: [],
                       leftCheckedAt: -Infinity, settling: 0, told: false, held: null, making: 0, images: {},
                       scheduled: false, redraw: false });
  HCC.canvas = { style: {}, appendChild: () => {}, removeChild: () => {} };
  // Pictures are given bitmaps by the test, not made.
  HCC.schedule = () => {};
  HCC.pump = () => {};
  HCC.afterTask = (fn) => tasks.push(fn);
  frames = [];
  shown = [];
  timers = [];
  tasks = [];
}
function svg(id, path, w, h) { library.hc_canvas_picture(id, 0, str(path), str(''), 0, str(''), 0, 0, 0, 0, 0, w, h); }
// A bitmap for picture `id` as if made, of `bytes` bytes.
function made(id, bytes) {
  const p = HCC.pictures[id];
  p.raster = { scale: HCC.rasterScale, pw: bytes / 4, ph: 1, x: 0, y: 0, w: p.w, h: p.h,
               tiles: [{ bitmap: { width: bytes / 4, height: 1, close() { this.closed = true; } }, x: 0, y: 0 }] };
  HCC.rasterBytes += bytes;
}
// One frame drawing the pictures `ids` at (x, y) pairs.
function draw(cmds) {
  cmds.forEach(([id, x, y], i) => HEAPF64.set([0, id, 1, 0, 0, 1, x, y, 1], i * 9));
  library.hc_canvas_layout(320, 480);
  library.hc_canvas_draw(0, cmds.length);
}
const painted = () => HCC.bands.map((b) => b.painted);
function animationFrames() {
  for (let t = 16; frames.length; t += 16) frames.shift()(t);
}

const cases = [
  ['pictures alike share the first one\'s bitmap, and a frame draws from it', () => {
    fresh();
    svg(1, '/a.svg', 40, 40); svg(2, '/a.svg', 40, 40); svg(3, '/a.svg', 20, 20); svg(4, '/b.svg', 40, 40);
    assert.strictEqual(HCC.pictures[2].look, HCC.pictures[1]);
    assert.deepStrictEqual([HCC.pictures[1].look, HCC.pictures[3].look, HCC.pictures[4].look], [null, null, null]);
    library.hc_canvas_layout(320, 480);
    made(1, 4000);
    draw([[2, 10, 10]]);
    assert.strictEqual(HCC.last.cmds[1], 1, 'the command names the picture holding the bitmap');
    assert.strictEqual(HCC.pictures[2].raster, null);
  }],
  ['letting a look-alike go lets the shared bitmap go', () => {
    fresh();
    svg(1, '/a.svg', 40, 40); svg(2, '/a.svg', 40, 40);
    library.hc_canvas_layout(320, 480);
    made(1, 4000);
    draw([]);  // a frame without it
    HEAP32[0] = 2;
    library.hc_canvas_release(0, 1);
    assert.strictEqual(HCC.pictures[1].raster, null);
    assert.strictEqual(HCC.rasterBytes, 0);
  }],
  ['the budget is seven screens, and past it the pictures shown and unseen longest go first', () => {
    fresh();
    Object.assign(HCC, { firstFrame: true, told: true });
    library.hc_canvas_layout(320, 480);
    assert.strictEqual(HCC.rasterBudget, 7 * HCC.width * HCC.height * 4);
    assert.strictEqual(HCC.leftBudget, 2 * HCC.width * HCC.height * 4);
    HCC.rasterBudget = 10000;
    for (let id = 1; id <= 4; id++) svg(id, '/p' + id + '.svg', 40, 40);
    made(1, 4000); made(2, 4000);
    draw([[1, 0, 0]]);           // 1 seen at frame 1
    draw([[2, 0, 0]]);           // 2 seen at frame 2
    made(3, 4000);               // 3 made ahead, never shown
    HCC.pictures[3].lastUsed = 0;
    made(4, 4000);
    draw([[4, 0, 0]]);           // 16000 held: over the budget by two pictures
    assert.deepStrictEqual([1, 2, 3, 4].map((id) => !!HCC.pictures[id].raster), [false, false, true, true]);
    assert.ok(HCC.rasterBytes <= HCC.rasterBudget);
  }],
  ['of the pictures shown before, the latest stay within two screens; those drawn or made ahead all stay', () => {
    fresh();
    library.hc_canvas_layout(320, 480);
    HCC.firstFrame = true;  // the menus are long left
    HCC.leftBudget = 3000;
    HCC.leftEvery = 1;
    for (let id = 1; id <= 6; id++) { svg(id, '/p' + id + '.svg', 40, 40); made(id, 1000); }
    HCC.pictures[6].lastUsed = 0;  // made ahead for a screen to come
    for (const id of [1, 2, 3, 4, 4]) draw([[id, 0, 0]]);
    const held = () => [1, 2, 3, 4, 5, 6].map((id) => !!HCC.pictures[id].raster);
    assert.deepStrictEqual(held(), [true, true, true, true, true, true], 'three left fit');
    draw([[5, 0, 0]]);  // four left now: the one shown longest ago goes
    assert.deepStrictEqual(held(), [false, true, true, true, true, true]);
    for (let i = 0; i < 30; i++) draw([[2 + (i % 4), 0, 0]]);  // a stage's faces, over and over
    assert.deepStrictEqual(held(), [false, true, true, true, true, true], 'what keeps coming back stays');
    HCC.leftEvery = 15;
  }],
  ['the title and the stage select let their own pictures go a while after each is left', () => {
    fresh();
    svg(1, '/title_bg.svg', 320, 480); svg(2, '/logo.svg', 200, 80); svg(3, '/critter.svg', 40, 40);
    svg(4, '/critter.svg', 40, 40);  // the critter again, in a stage
    svg(5, '/select_bg.svg', 320, 480); svg(6, '/stage_button.svg', 40, 40); svg(7, '/sound.svg', 30, 30);
    svg(8, '/stage_bg.svg', 560, 480);
    library.hc_canvas_layout(320, 480);
    made(1, 8000); made(2, 2000); made(3, 500); made(7, 300);
    const title = [[1, 0, 0], [2, 60, 40], [3, 140, 300], [7, 280, 10]];
    draw(title);
    animationFrames();
    runTasks();
    assert.strictEqual(shown.length, 1);
    draw(title);
    assert.strictEqual(timers.length, 0, 'nothing is let go on the title');
    made(5, 8000); made(6, 200);
    const select = [[5, 0, 0], [6, 40, 100], [7, 280, 10]];  // the sound switch on both menus
    draw(select);
    draw(select);
    const held = () => [1, 2, 3, 5, 6, 7].map((id) => !!HCC.pictures[id].raster);
    assert.deepStrictEqual(held(), [true, true, true, true, true, true], 'not at once: a tap may go back');
    runTimers();
    assert.deepStrictEqual(held(), [false, false, true, true, true, true],
                           'the title\'s own go; the critter (alike to a stage\'s) and the switch stay');
    // Past the allowance for pictures left, a menu's own go before the rest.
    svg(9, '/blink.svg', 40, 40); made(9, 500); HCC.pictures[9].seen = true; HCC.pictures[9].lastUsed = 1;
    HCC.leftBudget = 8200;
    made(8, 9000);
    draw([[8, 0, 0], [4, 140, 300]]);  // a stage
    assert.deepStrictEqual([held(), !!HCC.pictures[9].raster], [[false, false, true, false, true, true], true],
                           'the stage select\'s backdrop goes first, not the older picture shown elsewhere');
    runTimers();
    assert.deepStrictEqual(held(), [false, false, true, false, false, false]);
    draw(title);  // back on the title: its pictures are asked for again
    assert.ok(HCC.queue.includes(HCC.pictures[1]) && HCC.queue.includes(HCC.pictures[2]));
  }],
  ['under the loading screen the boot\'s plain frames are not painted; the title\'s is painted whole and told after its task', () => {
    fresh();
    svg(1, '/bg.svg', 320, 480);
    library.hc_canvas_layout(320, 480);
    assert.strictEqual(HCC.bands.length, 8);
    draw([]);  // the plain background
    assert.deepStrictEqual(painted(), [0, 0, 0, 0, 0, 0, 0, 0]);
    draw([[1, 0, 0]]);  // its picture still being made: not shown
    assert.deepStrictEqual(painted(), [0, 0, 0, 0, 0, 0, 0, 0]);
    assert.ok(HCC.held, 'the frame waits for its pictures');
    made(1, 4000);
    HCC.drawHeld();  // its last picture made: painted at once, not at the next animation frame
    assert.deepStrictEqual(painted(), [1, 1, 1, 1, 1, 1, 1, 1]);
    assert.strictEqual(HCC.held, null);
    assert.deepStrictEqual(shown, [], 'told once the compositor has taken it, in the task after');
    runTasks();
    assert.strictEqual(shown.length, 1);
  }],
  ['the two animation frames after the title hold the game\'s frames, then what they changed is drawn', () => {
    fresh();
    svg(1, '/bg.svg', 320, 480); svg(2, '/star.svg', 20, 20);
    library.hc_canvas_layout(320, 480);
    made(1, 4000); made(2, 400);
    draw([[1, 0, 0]]);
    runTasks();
    const title = painted();
    draw([[1, 0, 0], [2, 10, 10]]);
    assert.deepStrictEqual(painted(), title, 'held while the bands take their new buffers');
    frames.shift()(16);
    draw([[1, 0, 0], [2, 10, 10]]);
    assert.deepStrictEqual(painted(), title);
    frames.shift()(33);
    assert.strictEqual(frames.length, 0);
    assert.strictEqual(library.hc_canvas_layout(320, 480), 1, 'the game is asked to draw again');
    draw([[1, 0, 0], [2, 10, 10]]);
    assert.deepStrictEqual(painted(), [2, 1, 1, 1, 1, 1, 1, 1]);
  }],
  ['once the game shows, a frame over new bands paints a few now and the rest at the next animation frames', () => {
    fresh();
    Object.assign(HCC, { firstFrame: true, told: true });  // new bands once the game shows: the phone turned
    svg(1, '/bg.svg', 320, 480); svg(2, '/bg2.svg', 320, 480);
    library.hc_canvas_layout(320, 480);
    made(1, 4000); made(2, 4000);
    draw([[1, 0, 0]]);
    draw([[2, 0, 0]]);  // before any animation frame
    assert.deepStrictEqual(painted(), [2, 2, 2, 0, 0, 0, 0, 0]);
    animationFrames();
    assert.deepStrictEqual(painted(), [2, 2, 2, 1, 1, 1, 1, 1]);
    for (let i = 0; i < 4; i++) { draw([[1 + (i % 2), 0, 0]]); animationFrames(); }
    assert.ok(painted().every((n) => n >= 3), painted().join());
    const before = painted();
    draw([[1, 0, 0]]);  // every band past its new buffers: the whole frame at once
    assert.deepStrictEqual(painted(), before.map((n) => n + 1));
    assert.strictEqual(HCC.later, null);
  }],
  ['once the game shows, a task reads at most one new SVG, and pictures made ahead wait behind input and frames', () => {
    fresh();
    Object.assign(HCC, { firstFrame: true, told: true });
    library.hc_canvas_layout(320, 480);
    for (let id = 1; id <= 4; id++) svg(id, '/p' + id + '.svg', 40, 40);
    const started = [], posted = [];
    HCC.make = (p) => { started.push(p.id); HCC.images[p.svg] = { uses: 1 }; };
    HCC.pump = real.pump;
    HCC.schedule = real.schedule;
    global.scheduler = { postTask: (fn, o) => posted.push(o.priority) };
    try {
      HCC.queue = [1, 2, 3, 4].map((id) => HCC.pictures[id]);
      HCC.pump();
      assert.deepStrictEqual(started, [1]);
      HCC.images['/p2.svg'] = { uses: 1 };  // decoded already: no parse
      HCC.pump();
      assert.deepStrictEqual(started, [1, 2, 3], 'a picture from a decoded SVG costs no parse');
      assert.deepStrictEqual(posted, ['background', 'background']);
      HCC.queue = [];
      HCC.pictures[4].making = HCC.rasterScale;
      HCC.want(HCC.pictures[4], true);  // a frame lacks it while it is being made
      assert.strictEqual(HCC.pictures[4].urgent, true, 'its next tiles come at a frame\'s priority');
    } finally {
      delete global.scheduler;
      HCC.make = real.make;
    }
  }],
];

let failed = 0;
for (const [name, fn] of cases) {
  try {
    fn();
    console.log('ok    ' + name);
  } catch (e) {
    failed++;
    console.log('FAIL  ' + name + '\n' + e.message);
  }
}
process.exit(failed ? 1 : 0);
