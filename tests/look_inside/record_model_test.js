// Look inside's record model and its words, under node, against frames the
// real program drew: record_frames.cpp (FLAGDEMO_LOOK_INSIDE_RECORDER, run
// under FLAGDEMO_NODE_COMMAND, with the flag's picture in
// FLAGDEMO_FLAG_DIR) writes them first into a folder of this run's own.
// Each answer is checked against the record's own numbers or the
// program's, not against the model again.
'use strict';

const assert = require('node:assert/strict');
const { execFileSync } = require('node:child_process');
const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');
const test = require('node:test');

const source = path.join(__dirname, '..', '..', 'platform', 'look_inside');
const { createModel, floatText } = require(path.join(source, 'record_model.js'));
const { createWords } = require(path.join(source, 'words.js'));

// Frames 1 to 4: the wave stands still, then moves; 223 and 224: turned far
// enough that filled quads lie over filled quads.
const FRAMES = [1, 2, 3, 4, 223, 224];
for (const name of ['FLAGDEMO_LOOK_INSIDE_RECORDER', 'FLAGDEMO_NODE_COMMAND', 'FLAGDEMO_FLAG_DIR'])
  assert.ok(process.env[name], `${name} is not set`);
const records = fs.mkdtempSync(path.join(os.tmpdir(), 'look-inside-'));
process.on('exit', () => fs.rmSync(records, { recursive: true, force: true }));
{
  const [node, ...options] = process.env.FLAGDEMO_NODE_COMMAND.split(' ');
  execFileSync(node, [...options, process.env.FLAGDEMO_LOOK_INSIDE_RECORDER, records,
                      process.env.FLAGDEMO_FLAG_DIR, ...FRAMES.map(String)], { stdio: 'inherit' });
}

// A fixture as the page would read it: the model made from the record's
// description, and what GL reads of each picture, as the C++ said.
function load(name) {
  const fixture = JSON.parse(fs.readFileSync(path.join(records, name), 'utf8'));
  const bytes = new Map(fixture.textureBytes.map(([w, h, b]) => [`${w}x${h}`, b]));
  const model = createModel(fixture.description, (w, h) => {
    assert.ok(bytes.has(`${w}x${h}`), `no C++ figure for a ${w} × ${h} picture`);
    return bytes.get(`${w}x${h}`);
  });
  const frames = new Map(fixture.frames.map((r) => [r.frame, model.frame(r)]));
  return { fixture, model, words: createWords(model), setUp: model.frame(fixture.setUp), frames };
}

const flag = load('flag.json');
const small = load('small_picture.json');
const Q = flag.fixture.description.quad;
const E = flag.fixture.description.enums;
const QUADS_PER_SIDE = 44;

// A quad's raw floats in the record, and its four vertices in the window,
// read straight from them.
function rawQuad(frame, quad) {
  const r = flag.fixture.frames.find((f) => f.frame === frame.number);
  return r.quads.slice(quad * Q.floats, (quad + 1) * Q.floats);
}

function windowVertices(raw) {
  const [vx, vy, vw, vh] = raw.slice(Q.viewport, Q.viewport + 4);
  return [0, 1, 2, 3].map((i) => {
    const [x, y, z, w] = raw.slice(Q.vertices + 4 * i, Q.vertices + 4 * i + 4)
      .map((v) => Math.fround(v));
    return [vx + (x / w + 1) * vw / 2, vy + (y / w + 1) * vh / 2, (z / w + 1) / 2];
  });
}

// The depth at (x, y) of a quad drawn whole, as the program's two triangles
// (corners 0 1 2 and 0 2 3), or null.
function depthAt(v, x, y) {
  for (const [a, b, c] of [[v[0], v[1], v[2]], [v[0], v[2], v[3]]]) {
    const area = (b[0] - a[0]) * (c[1] - a[1]) - (c[0] - a[0]) * (b[1] - a[1]);
    if (!area) continue;
    const wa = ((b[0] - x) * (c[1] - y) - (c[0] - x) * (b[1] - y)) / area;
    const wb = ((c[0] - x) * (a[1] - y) - (a[0] - x) * (c[1] - y)) / area;
    const wc = 1 - wa - wb;
    if (wa >= 0 && wb >= 0 && wc >= 0) return wa * a[2] + wb * b[2] + wc * c[2];
  }
  return null;
}

// The angles the program turns frame n by: running single-precision sums
// from 0, a step a frame.
function programAngles(n) {
  const angles = [0, 0, 0];
  for (let k = 1; k < n; ++k) [0.3, 0.2, 0.4].forEach((step, i) => { angles[i] = Math.fround(angles[i] + Math.fround(step)); });
  return angles;
}

test('each quad\'s group is its own calls: from the call after the quad before to the glVertex3f that completed it', () => {
  for (const frame of [flag.frames.get(1), flag.frames.get(224)]) {
    const groups = frame.groups('frame').filter((g) => g.kind === 'quad');
    assert.equal(groups.length, QUADS_PER_SIDE * QUADS_PER_SIDE);
    let start = groups[0].start;
    assert.ok(frame.is(start - 1, 'glBegin'), 'the first quad starts after glBegin');
    for (const g of groups) {
      const last = rawQuad(frame, g.quad)[Q.lastCall];
      assert.deepEqual([g.start, g.end], [start, last + 1], `quad ${g.quad}'s calls`);
      const names = [];
      for (let c = g.start; c < g.end; ++c) names.push(frame.name(c));
      assert.deepEqual(names, Array(4).fill(['glTexCoord2f', 'glVertex3f']).flat());
      start = g.end;
    }
    // Every call is in one group, in order.
    const all = frame.groups('frame');
    assert.equal(all[0].start, 0);
    for (let i = 1; i < all.length; ++i) assert.equal(all[i].start, all[i - 1].end);
    assert.equal(all[all.length - 1].end, frame.callCount);
  }
});

test('the pick, where two filled quads overlap, is the nearer of them', () => {
  const frame = flag.frames.get(224);
  const quads = [];
  for (let q = 0; q < frame.quadCount; ++q) {
    const raw = rawQuad(frame, q);
    const v = windowVertices(raw);
    quads.push({ q, v, filled: raw[Q.mode] === E.GL_FILL, whole: raw[Q.drawn] === 4,
                 box: [Math.min(...v.map((p) => p[0])) - 1, Math.max(...v.map((p) => p[0])) + 1,
                       Math.min(...v.map((p) => p[1])) - 1, Math.max(...v.map((p) => p[1])) + 1] });
  }
  const within = (box, x, y) => box[0] <= x && x <= box[1] && box[2] <= y && y <= box[3];
  const nearEdge = (v, x, y) => v.some((a, i) => {
    const b = v[(i + 1) % 4], dx = b[0] - a[0], dy = b[1] - a[1];
    const t = Math.max(0, Math.min(1, ((x - a[0]) * dx + (y - a[1]) * dy) / (dx * dx + dy * dy)));
    return Math.hypot(x - a[0] - t * dx, y - a[1] - t * dy) < 1.5;
  });
  // Pixels at filled quads' centres that other filled quads cover too,
  // with no outline near enough to be drawn over them.
  const cases = [];
  for (const a of quads) {
    if (!a.filled || !a.whole) continue;
    const x = Math.floor(a.v.reduce((s, p) => s + p[0], 0) / 4) + 0.5;
    const y = Math.floor(a.v.reduce((s, p) => s + p[1], 0) / 4) + 0.5;
    const near = quads.filter((o) => within(o.box, x, y));
    if (near.some((o) => !o.whole || (!o.filled && nearEdge(o.v, x, y)))) continue;
    const hits = near.filter((o) => o.filled).map((o) => [o.q, depthAt(o.v, x, y)]).filter(([, z]) => z !== null);
    if (hits.length < 2) continue;
    hits.sort((h, k) => h[1] - k[1]);
    if (hits[1][1] - hits[0][1] > 1e-4) cases.push({ x, y, nearest: hits[0][0], farthest: hits[hits.length - 1][0] });
  }
  assert.ok(cases.length >= 3, `frame 224 has ${cases.length} pixels where filled quads overlap`);
  for (const c of cases.slice(0, 40)) {
    const hit = frame.pick(c.x, c.y);
    assert.ok(hit, `nothing picked at (${c.x}, ${c.y})`);
    assert.equal(hit.quad, c.nearest, `at (${c.x}, ${c.y}) quad ${c.nearest} is nearest, ${c.farthest} farthest`);
    assert.equal(hit.between, false);
  }
  // Between outlines, nothing filled: the outline's quad, said to be one.
  assert.equal(flag.frames.get(1).pick(1.5, 1.5), null, 'the corner of frame 1 is the clear colour');
});

test('the explanation turns the flag by the frame\'s own angles, and grows them by one frame\'s step', () => {
  for (const n of [3, 224]) {
    const frame = flag.frames.get(n);
    const before = flag.frames.get(n - 1) || null;
    const text = flag.words.turnText(frame, before);
    const [x, y, z] = programAngles(n);
    assert.match(text, new RegExp(`turn it ${floatText(x)}° about x, ${floatText(y)}° about y, ${floatText(z)}° about z\\.`));
    assert.match(text, /^glTranslatef\(0, 0, -12\) moves the flag 12 units in front of the eye/);
    if (before) {
      const [bx, by, bz] = programAngles(n - 1);
      const steps = [x - bx, y - by, z - bz].map((s) => floatText(Math.fround(s)));
      assert.match(text, new RegExp(`Since frame ${n - 1} the angles grew by ${steps.join(', ')} degrees\\.$`));
    }
  }
  const explained = flag.words.explanation(flag.frames.get(3), flag.frames.get(2));
  assert.match(explained[0], /^Frame 3 draws 1,936 quads .* 7,744 glVertex3f calls on a lattice of 45 × 45 vertices \(2,025 distinct points\)/);
});

test('the filter keeps the calls whose names hold it, in any case', () => {
  const frame = flag.frames.get(3);
  const cases = [['VERTEX3F', 4 * 1936], ['glrotatef', 3], ['  GlClear ', 1], ['', frame.callCount], ['glNothing', 0]];
  for (const [filter, expected] of cases) {
    const listed = frame.listed(filter);
    assert.equal(listed.length, expected, `“${filter}”`);
    const wanted = filter.trim().toLowerCase();
    for (const c of listed) assert.ok(frame.name(c).toLowerCase().includes(wanted));
  }
  // What Copy copies is every call the filter keeps, not a screenful.
  const lines = frame.listedText('ROTATEF').split('\n');
  assert.deepEqual(lines, ['glRotatef(' + floatText(programAngles(3)[0]) + ', 1, 0, 0)',
    'glRotatef(' + floatText(programAngles(3)[1]) + ', 0, 1, 0)',
    'glRotatef(' + floatText(programAngles(3)[2]) + ', 0, 0, 1)', '']);
  assert.equal(frame.listedText('').split('\n').length, frame.callCount + 1);
});

test('a picked quad\'s table has its own corners: where the subset put them, and the program\'s vertices', () => {
  const frame = flag.frames.get(224);
  for (const quad of [0, 45, 1000, frame.quadCount - 1]) {
    const shown = flag.words.quadText(frame, frame.quadDetails(quad), null);
    const raw = rawQuad(frame, quad);
    const windows = windowVertices(raw).map((p) => `${p[0].toFixed(2)}, ${p[1].toFixed(2)}, ${p[2].toFixed(6)}`);
    assert.deepEqual(shown.rows.map((row) => row[2]), windows, `quad ${quad}'s window corners`);
    // Its glVertex3f calls are the four that end at the call that completed it.
    const last = raw[Q.lastCall];
    const vertices = [last - 6, last - 4, last - 2, last].map((c) => frame.text(c).replace(/^glVertex3f\(|\)$/g, ''));
    assert.deepEqual(shown.rows.map((row) => row[1]), vertices, `quad ${quad}'s object corners`);
    const [i, j] = [Math.floor(quad / QUADS_PER_SIDE), quad % QUADS_PER_SIDE];
    assert.match(shown.heading, new RegExp(`^Quad ${quad + 1} of 1,936, lattice cell \\(${i}, ${j}\\), frame 224$`));
    // The facing GL found, as the corners' turn in the window says.
    const area = shown.facing.match(/^Signed area in the window: (-?[\d.]+) square pixels/)[1];
    assert.equal(Number(area) > 0, raw[Q.front] === 1, `quad ${quad}: ${shown.facing}`);
  }
});

test('the wave text says when the wave stood still and when it moved a column', () => {
  const [f2, f3, f4] = [2, 3, 4].map((n) => flag.frames.get(n));
  assert.match(flag.words.waveText(f3, f2), /^Between frames 2 and 3 the wave stood still/);
  const moved = flag.words.waveText(f4, f3);
  // Frame 4's column 0 has the depth frame 3's column 1 had.
  const column1 = f3.corners(QUADS_PER_SIDE)[0].object[2];
  assert.equal(f4.corners(0)[0].object[2], column1);
  assert.match(moved, new RegExp(`^Between frames 3 and 4 the wave moved one column: columns 0 to 42 have the ` +
    `depths columns 1 to 43 had \\(column 0: ${floatText(column1).replace('.', '\\.')}\\)`));
  assert.equal(flag.words.waveText(f3, null), 'The wave moves along the columns: step a frame to compare two.');
});

test('the set-up tab gives the bytes GL reads of a visitor\'s 3 × 2 picture, by the C++ rule', () => {
  const [[width, height, bytes]] = small.fixture.textureBytes;
  assert.deepEqual([width, height], [3, 2]);
  // Rows of 9 bytes, the first padded to 12: 12 + 9.
  assert.equal(bytes, 21);
  const labels = small.setUp.groups('setup').map((g) => small.words.groupLabel(small.setUp, g));
  assert.deepEqual(labels, [`The texture: 3 × 2 RGB, ${bytes} bytes uploaded once`, 'The states',
    'The projection and the viewport']);
  const texture = flag.setUp.groups('setup')[0];
  assert.match(flag.words.groupLabel(flag.setUp, texture), /^The texture: \d+ × \d+ RGB, [\d,]+ bytes uploaded once$/);
});

test('calls read as the program passed them: enumerants by name, masks by their bits, floats shortest', () => {
  const frame = flag.frames.get(3);
  assert.equal(frame.text(frame.callsOf('glClear')[0]), 'glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT)');
  assert.deepEqual(frame.callsOf('glPolygonMode').map((c) => frame.text(c)),
    ['glPolygonMode(GL_BACK, GL_FILL)', 'glPolygonMode(GL_FRONT, GL_LINE)']);
  assert.equal(frame.text(frame.callsOf('glBegin')[0]), 'glBegin(GL_QUADS)');
  assert.ok(small.setUp.listedText('').includes('glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR)'));
  assert.equal(flag.model.enumText(0x1234), '0x1234');
  for (const value of [0.1, -0, 1 / 3, 12.5]) assert.equal(Math.fround(Number(floatText(Math.fround(value)))), Math.fround(value));
  const { filled, outlined } = flag.frames.get(224).facing();
  assert.equal(filled + outlined, 1936);
  assert.ok(filled > 0 && outlined > 0);
});
