// "Look inside": a panel beside the canvas that pauses the program, steps it
// a frame at a time, lists the GL calls that drew the frame on screen and
// picks the quad under a point of the canvas. It reads everything it shows
// from the frame's recorded calls (the run's inside_host.js copies them out
// of the program): the program itself knows nothing of it.
//
// The page tells it of each run with a 'flagdemo:run' event on document
// (detail: { inside, canvas }) as the run's program starts, and
// 'flagdemo:runend' when the run is over; it tells the page with
// 'flagdemo:insidetoggle' that it opened or closed (body.inside-open), and
// with 'flagdemo:insidenote' (detail: { text }) what the status line should
// add: a link it could not open in full, an edit GL refuses.
//
// While the program is paused, a call's arguments can be edited and the
// frame drawn again with them (replay_host.js); the page's address can name
// a moment to open (#frame=N&quad=Q&f12.1=GL_FILL).
(function() {
  'use strict';

  const ROW_HEIGHT = 22;
  // The list is read again at most this often while the program runs.
  const RUNNING_REFRESH_MS = 500;

  const ENUMS = new Map([
    [0x0007, 'GL_QUADS'], [0x0100, 'GL_DEPTH_BUFFER_BIT'], [0x4000, 'GL_COLOR_BUFFER_BIT'],
    [0x0200, 'GL_NEVER'], [0x0201, 'GL_LESS'], [0x0202, 'GL_EQUAL'], [0x0203, 'GL_LEQUAL'],
    [0x0204, 'GL_GREATER'], [0x0205, 'GL_NOTEQUAL'], [0x0206, 'GL_GEQUAL'], [0x0207, 'GL_ALWAYS'],
    [0x0404, 'GL_FRONT'], [0x0405, 'GL_BACK'], [0x0408, 'GL_FRONT_AND_BACK'],
    [0x0B71, 'GL_DEPTH_TEST'], [0x0DE1, 'GL_TEXTURE_2D'],
    [0x1401, 'GL_UNSIGNED_BYTE'], [0x1700, 'GL_MODELVIEW'], [0x1701, 'GL_PROJECTION'],
    [0x1907, 'GL_RGB'], [0x1908, 'GL_RGBA'], [0x1B00, 'GL_POINT'], [0x1B01, 'GL_LINE'],
    [0x1B02, 'GL_FILL'], [0x1D00, 'GL_FLAT'], [0x1D01, 'GL_SMOOTH'],
    [0x2600, 'GL_NEAREST'], [0x2601, 'GL_LINEAR'], [0x2700, 'GL_NEAREST_MIPMAP_NEAREST'],
    [0x2701, 'GL_LINEAR_MIPMAP_NEAREST'], [0x2702, 'GL_NEAREST_MIPMAP_LINEAR'],
    [0x2703, 'GL_LINEAR_MIPMAP_LINEAR'], [0x2800, 'GL_TEXTURE_MAG_FILTER'],
    [0x2801, 'GL_TEXTURE_MIN_FILTER'], [0x2802, 'GL_TEXTURE_WRAP_S'], [0x2803, 'GL_TEXTURE_WRAP_T'],
    [0x2900, 'GL_CLAMP'], [0x2901, 'GL_REPEAT'],
  ]);
  const GL_FILL = 0x1B02;
  const GL_LINE = 0x1B01;
  const GL_FRONT = 0x0404;
  const GL_BACK = 0x0405;
  const GL_FRONT_AND_BACK = 0x0408;
  const DEPTH_FUNCS = {
    0x0200: () => false, 0x0201: (z, d) => z < d, 0x0202: (z, d) => z === d,
    0x0203: (z, d) => z <= d, 0x0204: (z, d) => z > d, 0x0205: (z, d) => z !== d,
    0x0206: (z, d) => z >= d, 0x0207: () => true,
  };
  // The offsets of a recorded quad (platform/gl11/frame_record.h).
  const Q = { lastCall: 0, front: 1, mode: 2, drawn: 3, edges: 4, viewport: 5, depthTest: 9,
              depthFunc: 10, clearDepth: 11, vertices: 12, polygon: 28 };

  // ---- Numbers as the program passed them ---------------------------------

  // The shortest decimal that is the same single-precision value.
  function floatText(value) {
    if (Object.is(value, -0)) return '-0';
    if (!isFinite(value)) return String(value);
    for (let digits = 1; digits <= 9; ++digits) {
      const text = Number(value.toPrecision(digits));
      if (Math.fround(text) === value) return String(text);
    }
    return String(value);
  }

  function enumText(value) {
    return ENUMS.get(value) || '0x' + value.toString(16).toUpperCase().padStart(4, '0');
  }

  function bitfieldText(value) {
    const names = [];
    let rest = value;
    for (const bit of [0x4000, 0x0100]) {
      if (rest & bit) {
        names.push(ENUMS.get(bit));
        rest &= ~bit;
      }
    }
    if (rest || !names.length) names.push('0x' + rest.toString(16).toUpperCase());
    return names.join(' | ');
  }

  // The program's GL functions as their list declares them.
  function parseDeclarations(lines) {
    return lines.map((line) => {
      const open = line.indexOf('(');
      const name = line.slice(0, open);
      const inner = line.slice(open + 1, line.lastIndexOf(')')).trim();
      const params = inner === 'void' || !inner ? [] : inner.split(',').map((p) => {
        const words = p.trim().split(/\s+/);
        const pname = words.pop().replace(/^\*/, '');
        const type = words.join(' ');
        return { type, name: pname, pointer: /\*/.test(p) };
      });
      return { name, params, numeric: params.filter((p) => !p.pointer).length };
    });
  }

  function argText(fn, param, value, args) {
    switch (param.type) {
      case 'GLenum': return enumText(value);
      case 'GLbitfield': return bitfieldText(value);
      case 'GLfloat': case 'GLclampf': return floatText(value);
      case 'GLdouble': case 'GLclampd': return String(value);
      default:
        // glTexParameteri's value is an enumerant for each parameter it takes.
        if (fn.name === 'glTexParameteri' && param.name === 'value' && ENUMS.has(value))
          return ENUMS.get(value);
        return String(value);
    }
  }

  // ---- A recorded frame ------------------------------------------------------

  class Frame {
    constructor(record, functions) {
      this.number = record.frame;
      this.fnIndex = record.functions;
      this.args = record.args;
      this.quads = record.quads;
      this.stride = record.quadStride;
      this.functions = functions;
      const count = this.fnIndex.length;
      this.argStart = new Int32Array(count + 1);
      for (let i = 0, at = 0; i < count; ++i) {
        this.argStart[i] = at;
        at += functions[this.fnIndex[i]].numeric;
        this.argStart[i + 1] = at;
      }
      this.quadCount = this.quads.length / this.stride;
      this.byName = new Map(functions.map((f, i) => [f.name, i]));
    }

    get callCount() { return this.fnIndex.length; }
    name(call) { return this.functions[this.fnIndex[call]].name; }
    is(call, name) { return this.fnIndex[call] === this.byName.get(name); }
    arg(call, k) { return this.args[this.argStart[call] + k]; }

    text(call) {
      const fn = this.functions[this.fnIndex[call]];
      let k = 0;
      const parts = fn.params.map((param) => {
        if (param.pointer) return param.name;
        return argText(fn, param, this.arg(call, k++));
      });
      return `${fn.name}(${parts.join(', ')})`;
    }

    q(quad, offset) { return this.quads[quad * this.stride + offset]; }
    lastCall(quad) { return this.q(quad, Q.lastCall); }
    firstCall(quad) { return quad === 0 ? this.firstQuadCall() : this.lastCall(quad - 1) + 1; }

    // The first call after the glBegin that the first quad is drawn in.
    firstQuadCall() {
      if (!this.quadCount) return this.callCount;
      for (let c = this.lastCall(0); c >= 0; --c) if (this.is(c, 'glBegin')) return c + 1;
      return 0;
    }

    // Calls of a name, in order.
    callsOf(name) {
      const out = [];
      const id = this.byName.get(name);
      for (let c = 0; c < this.callCount; ++c) if (this.fnIndex[c] === id) out.push(c);
      return out;
    }

    // The quad's four glVertex3f calls, each with the texture coordinates
    // current at it (the last glTexCoord2f before it).
    corners(quad) {
      const out = [];
      let tex = null;
      for (let c = this.lastCall(quad); c >= 0 && out.length < 4; --c) {
        if (this.is(c, 'glVertex3f')) out.unshift({ call: c });
      }
      for (const corner of out) {
        corner.object = [this.arg(corner.call, 0), this.arg(corner.call, 1), this.arg(corner.call, 2)];
        tex = null;
        for (let c = corner.call - 1; c >= 0; --c) {
          if (this.is(c, 'glTexCoord2f')) {
            tex = [this.arg(c, 0), this.arg(c, 1)];
            break;
          }
        }
        corner.texture = tex;
      }
      return out;
    }

    // A point in clip coordinates at base, in window coordinates.
    windowOf(quad, base) {
      const p = this.quads.subarray(quad * this.stride + base, quad * this.stride + base + 4);
      const vp = this.quads.subarray(quad * this.stride + Q.viewport, quad * this.stride + Q.viewport + 4);
      return [vp[0] + (p[0] / p[3] + 1) * vp[2] / 2, vp[1] + (p[1] / p[3] + 1) * vp[3] / 2,
              (p[2] / p[3] + 1) / 2];
    }

    // The polygon drawn for the quad, in window coordinates, and its
    // boundary edges.
    drawnPolygon(quad) {
      const n = this.q(quad, Q.drawn);
      const points = [];
      for (let i = 0; i < n; ++i) points.push(this.windowOf(quad, Q.polygon + 4 * i));
      return { points, edges: this.q(quad, Q.edges) };
    }

    // The lattice the quads' corners lie on: the distinct x and the
    // distinct y of every glVertex3f, in order.
    lattice() {
      if (this.latticeCache) return this.latticeCache;
      const xs = new Set(), ys = new Set(), points = new Set();
      for (const c of this.callsOf('glVertex3f')) {
        const x = this.arg(c, 0), y = this.arg(c, 1);
        xs.add(x);
        ys.add(y);
        points.add(x + ',' + y);
      }
      const rank = (set) => new Map([...set].sort((a, b) => a - b).map((v, i) => [v, i]));
      this.latticeCache = { columns: rank(xs), rows: rank(ys), points: points.size };
      return this.latticeCache;
    }

    // The lattice cell of a quad: the column and row of its least corner.
    cell(quad) {
      const lattice = this.lattice();
      const corners = this.corners(quad);
      if (!corners.length) return null;
      const x = Math.min(...corners.map((c) => c.object[0]));
      const y = Math.min(...corners.map((c) => c.object[1]));
      return [lattice.columns.get(x), lattice.rows.get(y)];
    }

    // Twice the signed area of the quad in window coordinates.
    signedArea2(quad) {
      let sum = 0;
      const points = [0, 1, 2, 3].map((i) => this.windowOf(quad, Q.vertices + 4 * i));
      for (let i = 0; i < 4; ++i) {
        const a = points[i], b = points[(i + 1) & 3];
        sum += a[0] * b[1] - b[0] * a[1];
      }
      return sum;
    }

    // The quad whose fragment GL kept at the pixel whose centre is (x, y),
    // in window coordinates, by the depth test each quad was drawn with, in
    // the order they were drawn; failing that (a pixel between outlines),
    // the front-most outlined quad whose outline surrounds the point.
    pick(x, y) {
      let kept = null, depth = Infinity, testedDepth = null;
      for (let quad = 0; quad < this.quadCount; ++quad) {
        const z = this.fragmentDepth(quad, x, y, this.q(quad, Q.mode) === GL_LINE);
        if (z === null) continue;
        const test = this.q(quad, Q.depthTest) === 1;
        if (testedDepth === null) testedDepth = this.q(quad, Q.clearDepth);
        const passes = !test || (DEPTH_FUNCS[this.q(quad, Q.depthFunc)] || (() => true))(z, testedDepth);
        if (!passes) continue;
        kept = quad;
        depth = z;
        if (test) testedDepth = z;
      }
      if (kept !== null) return { quad: kept, depth, between: false };
      let nearest = null;
      for (let quad = 0; quad < this.quadCount; ++quad) {
        if (this.q(quad, Q.mode) !== GL_LINE) continue;
        const z = this.fragmentDepth(quad, x, y, false);
        if (z !== null && (nearest === null || z < nearest.depth)) nearest = { quad, depth: z, between: true };
      }
      return nearest;
    }

    // The window depth of the quad's fragment at (x, y), or null for none:
    // a filled polygon is the fan of its triangles, an outlined one the
    // lines of its boundary edges, a pixel wide along their minor axis.
    fragmentDepth(quad, x, y, outlined) {
      const { points, edges } = this.drawnPolygon(quad);
      const n = points.length;
      if (n < 3) return null;
      if (!outlined) {
        for (let i = 1; i + 1 < n; ++i) {
          const z = triangleDepth(points[0], points[i], points[i + 1], x, y);
          if (z !== null) return z;
        }
        return null;
      }
      let best = null;
      for (let i = 0; i < n; ++i) {
        if (!(edges & (1 << i))) continue;
        const z = lineDepth(points[i], points[(i + 1) % n], x, y);
        if (z !== null && (best === null || z < best)) best = z;
      }
      return best;
    }
  }

  function triangleDepth(a, b, c, x, y) {
    const area = (b[0] - a[0]) * (c[1] - a[1]) - (c[0] - a[0]) * (b[1] - a[1]);
    if (area === 0) return null;
    const wa = ((b[0] - x) * (c[1] - y) - (c[0] - x) * (b[1] - y)) / area;
    const wb = ((c[0] - x) * (a[1] - y) - (a[0] - x) * (c[1] - y)) / area;
    const wc = 1 - wa - wb;
    if (wa < 0 || wb < 0 || wc < 0) return null;
    // Window z is linear in window x and y.
    return wa * a[2] + wb * b[2] + wc * c[2];
  }

  function lineDepth(a, b, x, y) {
    const dx = b[0] - a[0], dy = b[1] - a[1];
    const xMajor = Math.abs(dx) >= Math.abs(dy);
    const along = xMajor ? dx : dy;
    if (along === 0) return null;
    const t = ((xMajor ? x : y) - (xMajor ? a[0] : a[1])) / along;
    if (t < 0 || t > 1) return null;
    const across = xMajor ? a[1] + t * dy : a[0] + t * dx;
    if (Math.abs((xMajor ? y : x) - across) > 0.5) return null;
    return a[2] + t * (b[2] - a[2]);
  }

  // ---- The panel ---------------------------------------------------------------

  const panel = {
    inside: null,     // the run's host side, while a run is attached
    canvas: null,
    functions: null,
    open: false,
    paused: false,
    heldFrame: 0,
    presentedFrame: 0,
    ended: false,
    frame: null,      // the frame the list shows
    before: null,     // the frame before it, when recorded
    setUp: null,
    pixelFormat: null,
    tab: 'frame',
    filter: '',
    expanded: new Set(),
    rows: [],
    active: 0,
    picked: null,     // { quad, hit } on the frame shown
    lastRefresh: 0,
  };
  let ui = null;

  function element(tag, props, children) {
    const e = document.createElement(tag);
    Object.assign(e, props || {});
    for (const child of children || []) e.append(child);
    return e;
  }

  function button(id, text, label) {
    const b = element('button', { type: 'button', id, textContent: text });
    if (label) b.setAttribute('aria-label', label);
    return b;
  }

  function build() {
    const controls = document.getElementById('controls');
    const toggle = button('look-inside', 'Look inside');
    toggle.setAttribute('aria-expanded', 'false');
    toggle.setAttribute('aria-controls', 'inside');
    toggle.title = 'Pause the demo, step it a frame at a time and read the GL calls that drew it';
    (controls || document.body).append(toggle);

    const pause = button('inside-pause', 'Pause');
    const step = button('inside-step', 'Step', 'Step one frame');
    const pace = element('select', { id: 'inside-pace' });
    for (const [value, text] of [[0, 'full speed'], [15, '15 frames a second'],
                                 [5, '5 frames a second'], [1, '1 frame a second']])
      pace.append(element('option', { value: String(value), textContent: text }));
    const paceLabel = element('label', { htmlFor: 'inside-pace', textContent: 'Pace ' });
    const frameText = element('span', { id: 'inside-frame', className: 'inside-frame' });
    const close = button('inside-close', '×', 'Close Look inside');
    const time = element('div', { className: 'inside-time' },
                         [pause, step, paceLabel, pace, frameText, close]);

    const explain = element('div', { id: 'inside-explain', className: 'inside-explain' });
    const explainBox = element('details', { open: true, className: 'inside-explain-box' },
                               [element('summary', { textContent: 'What this frame shows' }), explain]);

    const tabs = element('div', { className: 'inside-tabs' });
    tabs.setAttribute('role', 'tablist');
    tabs.setAttribute('aria-label', 'Calls');
    const frameTab = button('inside-tab-frame', "This frame's calls");
    const setUpTab = button('inside-tab-setup', 'Set-up calls');
    for (const tab of [frameTab, setUpTab]) {
      tab.setAttribute('role', 'tab');
      tab.setAttribute('aria-controls', 'inside-calls');
      tabs.append(tab);
    }
    const search = element('input', { type: 'search', id: 'inside-search',
                                      placeholder: 'Filter by call name', autocomplete: 'off' });
    search.setAttribute('aria-label', 'Filter the calls by name');
    const expandAll = button('inside-expand', 'Unfold all');
    const copy = button('inside-copy', 'Copy', 'Copy the listed calls as text');
    const tools = element('div', { className: 'inside-tools' }, [search, expandAll, copy]);
    const summary = element('p', { id: 'inside-summary', className: 'inside-summary' });
    const rowsBox = element('div', { className: 'inside-rows' });
    const list = element('div', { id: 'inside-list', className: 'inside-list', tabIndex: 0 }, [rowsBox]);
    list.setAttribute('role', 'tree');
    list.setAttribute('aria-label', 'GL calls');
    const calls = element('div', { id: 'inside-calls', className: 'inside-calls' }, [tools, summary, list]);
    calls.setAttribute('role', 'tabpanel');
    const quad = element('div', { id: 'inside-quad', className: 'inside-quad' });
    const announce = element('div', { id: 'inside-announce', className: 'inside-announce' });
    announce.setAttribute('aria-live', 'polite');
    announce.setAttribute('role', 'status');

    const section = element('section', { id: 'inside', className: 'inside', hidden: true },
                            [element('h2', { textContent: 'Look inside' }), time, explainBox, tabs,
                             calls, quad, announce]);
    section.setAttribute('aria-label', 'Look inside');
    // After the window's stage in the page: beside it where the screen is
    // wide enough, under it where it is not.
    (document.getElementById('page') || document.body).append(section);

    const overlay = element('canvas', { id: 'inside-overlay', className: 'inside-overlay' });
    overlay.setAttribute('aria-hidden', 'true');
    document.body.append(overlay);

    ui = { toggle, pause, step, pace, frameText, close, explain, frameTab, setUpTab, search,
           expandAll, copy, summary, list, rowsBox, quad, announce, section, overlay,
           rowElements: new Map() };
    section.insertBefore(buildReplay(), quad);

    toggle.addEventListener('click', () => setOpen(!panel.open));
    close.addEventListener('click', () => {
      setOpen(false);
      toggle.focus();
    });
    pause.addEventListener('click', () => (panel.paused ? resumeRun() : pauseRun()));
    step.addEventListener('click', stepFrame);
    pace.addEventListener('change', () => {
      if (panel.inside) panel.inside.setPace(Number(pace.value));
    });
    frameTab.addEventListener('click', () => showTab('frame'));
    setUpTab.addEventListener('click', () => showTab('setup'));
    tabs.addEventListener('keydown', (event) => {
      if (event.key !== 'ArrowLeft' && event.key !== 'ArrowRight') return;
      event.preventDefault();
      const next = panel.tab === 'frame' ? 'setup' : 'frame';
      showTab(next);
      (next === 'frame' ? frameTab : setUpTab).focus();
    });
    search.addEventListener('input', () => {
      panel.filter = search.value.trim().toLowerCase();
      panel.active = 0;
      rebuildRows();
    });
    // Typing a filter is the panel's, not the program's (Escape still ends
    // the run).
    for (const type of ['keydown', 'keyup'])
      search.addEventListener(type, (event) => {
        if (event.code !== 'Escape') event.stopPropagation();
      });
    expandAll.addEventListener('click', () => {
      const groups = currentGroups();
      const all = panel.expanded.size < groups.length;
      panel.expanded = all ? new Set(groups.map((g, i) => i)) : new Set();
      expandAll.textContent = all ? 'Fold all' : 'Unfold all';
      rebuildRows();
    });
    copy.addEventListener('click', () => {
      const text = listedText();
      // The clipboard is there only for a page served from a secure origin
      // (https, or this machine's own address).
      if (navigator.clipboard && navigator.clipboard.writeText)
        navigator.clipboard.writeText(text).then(() => say('Calls copied'), () => say('Could not copy'));
      else
        say('This page may not use the clipboard here: it is served over plain http from another machine');
    });
    list.addEventListener('scroll', renderRows);
    list.addEventListener('keydown', onListKey);
    rowsBox.addEventListener('click', (event) => {
      const row = event.target.closest('[data-row]');
      if (!row) return;
      panel.active = Number(row.dataset.row);
      activateRow(panel.active, true);
    });
    window.addEventListener('resize', () => {
      drawOverlay();
      renderRows();
    });
    showTab('frame');
  }

  function setOpen(open) {
    panel.open = open;
    ui.section.hidden = !open;
    ui.toggle.setAttribute('aria-expanded', String(open));
    document.body.classList.toggle('inside-open', open);
    document.dispatchEvent(new CustomEvent('flagdemo:insidetoggle'));
    if (open) {
      if (panel.inside) attachRun();
      refresh(true);
    } else {
      panel.picked = null;
      panel.paused = false;
      if (panel.inside) panel.inside.detach();
      drawOverlay();
    }
  }

  function attachRun() {
    panel.inside.attach(hooks);
    panel.inside.setPace(Number(ui.pace.value));
    panel.functions = parseDeclarations(panel.inside.declarations());
    edit.rules = panel.inside.replay.rules();
    readSetUp();
    updateTime();
  }

  function readSetUp() {
    const record = panel.inside.read('setUp');
    panel.setUp = new Frame(record, panel.functions);
    panel.pixelFormat = panel.inside.pixelFormat();
  }

  // What the run's host side tells the panel.
  const hooks = {
    presented(frameNumber, recorded) {
      panel.presentedFrame = frameNumber;
      if (edit.going) {
        ui.frameText.textContent = `going to frame ${edit.going.frame.toLocaleString('en')}: ` +
          `${frameNumber.toLocaleString('en')}`;
      }
      if (!panel.paused) {
        ui.frameText.textContent = `frame ${frameNumber}`;
        const now = performance.now();
        if (recorded && now - panel.lastRefresh >= RUNNING_REFRESH_MS) {
          panel.lastRefresh = now;
          readFrames();
          refresh(false);
        }
      }
    },
    held(frameNumber) {
      dropEdits();
      panel.heldFrame = frameNumber;
      // The set-up the edits and the replay start from: the run's whole
      // set-up, however early the panel was opened.
      readSetUp();
      readFrames();
      refresh(true);
      say(`Paused at frame ${frameNumber}`);
      arriveAtMoment(frameNumber);
    },
    resumed() {
      panel.paused = false;
      dropEdits();
      updateTime();
      showEditor();
    },
  };

  function readFrames() {
    const shown = panel.inside.read('shown');
    const before = panel.inside.read('before');
    panel.frame = shown.frame ? new Frame(shown, panel.functions) : null;
    panel.before = before.frame && before.frame === shown.frame - 1 ? new Frame(before, panel.functions) : null;
    // A quad picked stays picked in the next frame, as the same quad of the
    // program's drawing; the point it was picked at belonged to its frame.
    if (panel.picked && panel.frame && panel.picked.frame !== panel.frame.number) {
      if (panel.picked.quad < panel.frame.quadCount)
        panel.picked = { quad: panel.picked.quad, hit: null, frame: panel.frame.number };
      else panel.picked = null;
    }
  }

  function pauseRun() {
    if (!panel.inside || panel.ended) return;
    panel.paused = true;
    panel.inside.pause();
    updateTime();
  }

  function resumeRun() {
    if (!panel.inside) return;
    panel.inside.resume();
    panel.paused = false;
    updateTime();
    say('Running');
  }

  function stepFrame() {
    if (!panel.inside || !panel.paused) return;
    panel.inside.step();
  }

  function updateTime() {
    const running = !!panel.inside && !panel.ended;
    ui.pause.textContent = panel.paused ? 'Resume' : 'Pause';
    ui.pause.setAttribute('aria-label', panel.paused ? 'Resume the demo' : 'Pause the demo');
    ui.pause.disabled = !running;
    ui.step.disabled = !running || !panel.paused;
    ui.pace.disabled = !running;
    if (!running) ui.frameText.textContent = panel.frame ? `frame ${panel.frame.number}, the run has ended` : '';
    else if (panel.paused && panel.heldFrame) ui.frameText.textContent = `frame ${panel.heldFrame}, paused`;
  }

  // A polite announcement: screen readers read the live region's new text,
  // so the same words twice are told apart by a space.
  function say(text) {
    ui.announce.textContent = ui.announce.textContent === text ? text + '\u00a0' : text;
  }

  function showTab(tab) {
    panel.tab = tab;
    ui.frameTab.setAttribute('aria-selected', String(tab === 'frame'));
    ui.setUpTab.setAttribute('aria-selected', String(tab === 'setup'));
    ui.frameTab.tabIndex = tab === 'frame' ? 0 : -1;
    ui.setUpTab.tabIndex = tab === 'setup' ? 0 : -1;
    ui.section.querySelector('.inside-calls').setAttribute('aria-labelledby',
      tab === 'frame' ? 'inside-tab-frame' : 'inside-tab-setup');
    panel.expanded = new Set(tab === 'setup' ? [0, 1, 2, 3, 4, 5, 6, 7] : [0]);
    ui.expandAll.textContent = 'Unfold all';
    panel.active = 0;
    ui.list.scrollTop = 0;
    rebuildRows();
  }

  // ---- Groups and rows -----------------------------------------------------------

  const SET_UP_KINDS = [
    [/^gl(GenTextures|BindTexture|TexParameteri|TexImage2D)$/, 'The texture'],
    [/^gl(MatrixMode|LoadIdentity|Viewport|Frustum|Ortho)$|^gluPerspective$/, 'The projection and the viewport'],
    [/./, 'The states'],
  ];

  // The frame's calls as groups of consecutive calls: the frame's set-up,
  // each quad, what follows the last. The set-up tab groups by purpose.
  function groupsOf(frame, tab) {
    if (!frame) return [];
    const groups = [];
    if (tab === 'setup') {
      for (let c = 0; c < frame.callCount; ++c) {
        const name = frame.name(c);
        const label = SET_UP_KINDS.find(([pattern]) => pattern.test(name))[1];
        const last = groups[groups.length - 1];
        if (last && last.label === label) last.end = c + 1;
        else groups.push({ label, start: c, end: c + 1, quad: -1 });
      }
      for (const g of groups) if (g.label === 'The texture') g.label = textureLabel(frame, g);
      return groups;
    }
    const first = frame.firstQuadCall();
    if (first > 0) groups.push({ label: "The frame's set-up", start: 0, end: first, quad: -1 });
    for (let quad = 0; quad < frame.quadCount; ++quad)
      groups.push({ label: null, start: frame.firstCall(quad), end: frame.lastCall(quad) + 1, quad });
    const tail = frame.quadCount ? frame.lastCall(frame.quadCount - 1) + 1 : first;
    if (tail < frame.callCount) groups.push({ label: 'After the quads', start: tail, end: frame.callCount, quad: -1 });
    return groups;
  }

  function textureLabel(frame, group) {
    for (let c = group.start; c < group.end; ++c) {
      if (!frame.is(c, 'glTexImage2D')) continue;
      const width = frame.arg(c, 3), height = frame.arg(c, 4);
      // Rows start at multiples of 4 bytes: GL's unpack alignment.
      const bytes = Math.ceil(width * 3 / 4) * 4 * height;
      return `The texture: ${width} × ${height} RGB, ${bytes.toLocaleString('en')} bytes uploaded once`;
    }
    return 'The texture';
  }

  function quadLabel(frame, quad) {
    const cell = frame.cell(quad);
    const mode = frame.q(quad, Q.mode) === GL_FILL ? 'filled' : frame.q(quad, Q.mode) === GL_LINE ? 'outlined' : 'clipped away';
    return `Quad ${quad + 1}: cell (${cell ? cell.join(', ') : '?'}), ${mode}`;
  }

  function currentFrame() { return panel.tab === 'setup' ? panel.setUp : panel.frame; }

  function currentGroups() {
    const frame = currentFrame();
    if (!frame) return [];
    if (frame.groupsCache && frame.groupsCache.tab === panel.tab) return frame.groupsCache.groups;
    frame.groupsCache = { tab: panel.tab, groups: groupsOf(frame, panel.tab) };
    return frame.groupsCache.groups;
  }

  // A row is a group's header (-1 - group) or a call (its index), each with
  // its group.
  function rebuildRows() {
    const frame = currentFrame();
    const groups = currentGroups();
    const rows = [];
    const rowGroups = [];
    const filter = panel.filter;
    for (let g = 0; g < groups.length; ++g) {
      const group = groups[g];
      if (filter) {
        const matches = [];
        for (let c = group.start; c < group.end; ++c)
          if (frame.name(c).toLowerCase().includes(filter)) matches.push(c);
        if (!matches.length) continue;
        rows.push(-1 - g);
        rowGroups.push(g);
        for (const c of matches) {
          rows.push(c);
          rowGroups.push(g);
        }
        continue;
      }
      rows.push(-1 - g);
      rowGroups.push(g);
      if (panel.expanded.has(g)) {
        for (let c = group.start; c < group.end; ++c) {
          rows.push(c);
          rowGroups.push(g);
        }
      }
    }
    panel.rows = rows;
    panel.rowGroups = rowGroups;
    if (panel.active >= rows.length) panel.active = Math.max(0, rows.length - 1);
    ui.rowsBox.style.height = `${rows.length * ROW_HEIGHT}px`;
    updateSummary();
    renderRows();
  }

  function updateSummary() {
    const frame = currentFrame();
    if (!frame) {
      ui.summary.textContent = panel.inside ? 'The calls appear with the next frame.' : 'No run.';
      return;
    }
    const groups = currentGroups();
    let shown = 0;
    for (const r of panel.rows) if (r >= 0) ++shown;
    const what = panel.tab === 'setup' ? 'The run\'s set-up' : `Frame ${frame.number}`;
    let text = `${what}: ${frame.callCount.toLocaleString('en')} calls`;
    if (panel.tab === 'frame') text += `, ${frame.quadCount.toLocaleString('en')} quads`;
    if (panel.filter) text += `; ${shown.toLocaleString('en')} named like “${panel.filter}”`;
    if (panel.tab === 'setup') text = pixelFormatText() + ' ' + text;
    ui.summary.textContent = text + (groups.length ? '.' : '');
  }

  function pixelFormatText() {
    const f = panel.pixelFormat;
    if (!f) return '';
    return `SetPixelFormat asked for ${f.doubleBuffer ? 'double buffering' : 'a single buffer'}, ` +
      `${f.depthBits} depth bits and ${f.stencilBits} stencil bits; the canvas has ` +
      `${f.canvasDepthBits} depth bits and ${f.canvasStencilBits} stencil bits.`;
  }

  function renderRows() {
    if (!ui || ui.section.hidden) return;
    const frame = currentFrame();
    const groups = currentGroups();
    const list = ui.list;
    const top = list.scrollTop;
    const height = list.clientHeight || 300;
    const first = Math.max(0, Math.floor(top / ROW_HEIGHT) - 4);
    const last = Math.min(panel.rows.length, Math.ceil((top + height) / ROW_HEIGHT) + 4);
    const box = ui.rowsBox;
    // A row's element stays while the row is in view, so that a pointer or
    // a reader holding it keeps it as the list scrolls.
    for (const [i, row] of ui.rowElements) {
      if (i < first || i >= last) {
        row.remove();
        ui.rowElements.delete(i);
      }
    }
    const pickedQuad = panel.picked && panel.tab === 'frame' ? panel.picked.quad : -1;
    for (let i = first; i < last; ++i) {
      const r = panel.rows[i];
      const g = panel.rowGroups[i];
      const group = groups[g];
      let row = ui.rowElements.get(i);
      if (!row) {
        row = document.createElement('div');
        row.id = `inside-row-${i}`;
        row.dataset.row = String(i);
        row.style.top = `${i * ROW_HEIGHT}px`;
        row.setAttribute('role', 'treeitem');
        ui.rowElements.set(i, row);
        box.append(row);
      }
      row.className = 'inside-row';
      let text;
      if (r < 0) {
        row.classList.add('inside-group');
        row.setAttribute('aria-level', '1');
        const open = panel.filter ? true : panel.expanded.has(g);
        row.setAttribute('aria-expanded', String(open));
        text = `${open ? '▾' : '▸'} ${group.label || quadLabel(frame, group.quad)}` +
          (group.label ? ` (${group.end - group.start})` : '');
      } else {
        row.setAttribute('aria-level', '2');
        row.removeAttribute('aria-expanded');
        row.classList.add('inside-call');
        text = callText(frame, listOfTab(), r);
        if (isEdited(listOfTab(), r)) {
          row.classList.add('inside-edited');
          text = `✎ ${text}`;
        }
      }
      if (row.textContent !== text) row.textContent = text;
      if (group.quad >= 0 && group.quad === pickedQuad) row.classList.add('inside-picked');
      if (i === panel.active) {
        row.classList.add('inside-active');
        row.setAttribute('aria-selected', 'true');
      } else {
        row.removeAttribute('aria-selected');
      }
    }
    if (panel.rows.length) list.setAttribute('aria-activedescendant', `inside-row-${panel.active}`);
    else list.removeAttribute('aria-activedescendant');
  }

  function scrollToRow(i) {
    const list = ui.list;
    const top = i * ROW_HEIGHT;
    if (top < list.scrollTop) list.scrollTop = top;
    else if (top + ROW_HEIGHT > list.scrollTop + list.clientHeight)
      list.scrollTop = top + ROW_HEIGHT - list.clientHeight;
    renderRows();
  }

  function onListKey(event) {
    const count = panel.rows.length;
    if (!count) return;
    const page = Math.max(1, Math.floor(ui.list.clientHeight / ROW_HEIGHT) - 1);
    let next = panel.active;
    const r = panel.rows[panel.active];
    const g = panel.rowGroups[panel.active];
    switch (event.key) {
      case 'ArrowDown': next = Math.min(count - 1, next + 1); break;
      case 'ArrowUp': next = Math.max(0, next - 1); break;
      case 'PageDown': next = Math.min(count - 1, next + page); break;
      case 'PageUp': next = Math.max(0, next - page); break;
      case 'Home': next = 0; break;
      case 'End': next = count - 1; break;
      case 'ArrowRight':
        if (r < 0 && !panel.expanded.has(g)) toggleGroup(g);
        break;
      case 'ArrowLeft':
        if (r < 0 && panel.expanded.has(g)) toggleGroup(g);
        else if (r >= 0) next = panel.rows.indexOf(-1 - g);
        break;
      case 'Enter': case ' ':
        activateRow(panel.active, true);
        break;
      default:
        return;
    }
    event.preventDefault();
    panel.active = next;
    scrollToRow(next);
  }

  function toggleGroup(g) {
    if (panel.filter) return;
    if (panel.expanded.has(g)) panel.expanded.delete(g);
    else panel.expanded.add(g);
    const header = panel.rows.indexOf(-1 - g);
    rebuildRows();
    panel.active = Math.max(0, panel.rows.indexOf(-1 - g, Math.max(0, header - 1)));
    renderRows();
  }

  // A click or Enter on a row: a group's header folds or unfolds, and a
  // quad's row picks its quad.
  function activateRow(i, fromUser) {
    const r = panel.rows[i];
    const g = panel.rowGroups[i];
    const group = currentGroups()[g];
    if (!group) return;
    if (r >= 0 && fromUser) {
      edit.target = { list: listOfTab(), call: r };
      showEditor();
    }
    if (group.quad >= 0) pickQuad(group.quad, null);
    if (r < 0 && fromUser) toggleGroup(g);
    else renderRows();
  }

  // ---- Picking ---------------------------------------------------------------------

  function pickQuad(quad, hit) {
    panel.picked = { quad, hit, frame: panel.frame ? panel.frame.number : 0 };
    drawOverlay();
    showQuad();
    renderRows();
    const frame = panel.frame;
    if (frame) {
      const cell = frame.cell(quad);
      say(`Quad ${quad + 1} of frame ${frame.number} picked: cell (${cell ? cell.join(', ') : '?'}), ` +
          `${frame.q(quad, Q.mode) === GL_FILL ? 'filled' : 'outlined'}`);
    }
  }

  // The group of the quad unfolded and its calls brought into the list.
  function openQuadInList(quad) {
    if (panel.tab !== 'frame') showTab('frame');
    const groups = currentGroups();
    const g = groups.findIndex((group) => group.quad === quad);
    if (g < 0) return;
    if (panel.filter) {
      panel.filter = '';
      ui.search.value = '';
    }
    panel.expanded.add(g);
    rebuildRows();
    panel.active = panel.rows.indexOf(-1 - g);
    ui.list.scrollTop = panel.active * ROW_HEIGHT;
    renderRows();
  }

  function onCanvasClick(event) {
    if (!panel.open || !panel.inside) return;
    const canvas = panel.canvas;
    const box = canvas.getBoundingClientRect();
    if (!box.width || !box.height) return;
    // The pixel under the pointer, in window coordinates (origin at the
    // bottom left), sampled at its centre as GL samples it.
    const px = Math.floor((event.clientX - box.left) * canvas.width / box.width) + 0.5;
    const py = canvas.height - 1 - Math.floor((event.clientY - box.top) * canvas.height / box.height) + 0.5;
    if (!panel.paused) pauseRun();
    // The frame on screen, read now if the list shows an older one.
    if (!panel.frame || panel.frame.number !== panel.presentedFrame) readFrames();
    const target = panel.frame;
    if (!target || target.number !== panel.presentedFrame) {
      showQuad('The frame on screen was drawn before Look inside opened: the next one is recorded.');
      return;
    }
    const hit = target.pick(px, py);
    if (!hit) {
      panel.picked = null;
      drawOverlay();
      showQuad(`Nothing was drawn at pixel (${px - 0.5}, ${py - 0.5}): the clear colour shows.`);
      say('Nothing drawn there');
      renderRows();
      return;
    }
    hit.x = px;
    hit.y = py;
    pickQuad(hit.quad, hit);
    openQuadInList(hit.quad);
  }

  function drawOverlay() {
    const overlay = ui.overlay;
    const canvas = panel.canvas;
    const frame = panel.frame;
    const show = panel.open && canvas && frame && (panel.picked || (edit.showChanges && edit.changed)) &&
      canvas.style.visibility !== 'hidden';
    overlay.hidden = !show;
    if (!show) return;
    const box = canvas.getBoundingClientRect();
    overlay.style.left = `${box.left + window.scrollX}px`;
    overlay.style.top = `${box.top + window.scrollY}px`;
    overlay.style.width = `${box.width}px`;
    overlay.style.height = `${box.height}px`;
    const ratio = window.devicePixelRatio || 1;
    overlay.width = Math.round(box.width * ratio);
    overlay.height = Math.round(box.height * ratio);
    const context = overlay.getContext('2d');
    context.clearRect(0, 0, overlay.width, overlay.height);
    drawChanges(context, overlay);
    if (!panel.picked) return;
    const sx = overlay.width / canvas.width, sy = overlay.height / canvas.height;
    const { points } = frame.drawnPolygon(panel.picked.quad);
    if (points.length < 3) return;
    const path = () => {
      context.beginPath();
      points.forEach((p, i) => {
        const x = p[0] * sx, y = (canvas.height - p[1]) * sy;
        if (i) context.lineTo(x, y); else context.moveTo(x, y);
      });
      context.closePath();
    };
    context.lineJoin = 'round';
    path();
    context.strokeStyle = 'rgba(0, 0, 0, 0.8)';
    context.lineWidth = 4 * ratio;
    context.stroke();
    path();
    context.strokeStyle = '#ffd400';
    context.lineWidth = 2 * ratio;
    context.stroke();
  }

  function fixed(value, digits) {
    return Number.isFinite(value) ? value.toFixed(digits) : String(value);
  }

  function showQuad(message) {
    const box = ui.quad;
    box.textContent = '';
    const frame = panel.frame;
    if (message) {
      box.append(element('p', { textContent: message }));
      return;
    }
    if (!frame || !panel.picked) {
      box.append(element('p', { className: 'inside-hint',
        textContent: 'Click the picture, or a quad in the list, to see how GL drew it.' }));
      return;
    }
    const quad = panel.picked.quad;
    const cell = frame.cell(quad);
    const corners = frame.corners(quad);
    const mode = frame.q(quad, Q.mode);
    const front = frame.q(quad, Q.front) === 1;
    const area = frame.signedArea2(quad) / 2;
    box.append(element('h3', { textContent:
      `Quad ${quad + 1} of ${frame.quadCount}, lattice cell (${cell ? cell.join(', ') : '?'}), frame ${frame.number}` +
      (frame.replayed ? ', as replayed' : '') }));
    const table = element('table');
    table.append(element('caption', { textContent: 'Its corners, in the order of its glVertex3f calls' }));
    const head = element('tr');
    for (const h of ['', 'object x, y, z', 'window x, y, z', 'texture s, t', 'wave depth'])
      head.append(element('th', { scope: 'col', textContent: h }));
    table.append(element('thead', {}, [head]));
    const body = element('tbody');
    corners.forEach((corner, i) => {
      const w = frame.windowOf(quad, Q.vertices + 4 * i);
      const tr = element('tr');
      tr.append(element('th', { scope: 'row', textContent: String(i + 1) }));
      tr.append(element('td', { textContent: corner.object.map(floatText).join(', ') }));
      tr.append(element('td', { textContent: `${fixed(w[0], 2)}, ${fixed(w[1], 2)}, ${fixed(w[2], 6)}` }));
      tr.append(element('td', { textContent: corner.texture ? corner.texture.map(floatText).join(', ') : '—' }));
      tr.append(element('td', { textContent: floatText(corner.object[2]) }));
      body.append(tr);
    });
    table.append(body);
    box.append(table);
    const faceMode = front ? 'GL_FRONT' : 'GL_BACK';
    const drawnAs = mode === GL_FILL ? 'filled' : mode === GL_LINE ? 'outlined' : 'not drawn (clipped away)';
    box.append(element('p', { textContent:
      `Signed area in the window: ${fixed(area, 1)} square pixels, ` +
      `${area > 0 ? 'counter-clockwise' : area < 0 ? 'clockwise' : 'none'}: GL found it ` +
      `${front ? 'front' : 'back'}-facing, so ${faceMode}'s polygon mode ${enumText(mode)} drew it ${drawnAs}.` }));
    const hit = panel.picked.hit;
    if (hit) {
      box.append(element('p', { textContent: hit.between
        ? `At pixel (${hit.x - 0.5}, ${hit.y - 0.5}) nothing was drawn; the point is inside this quad's outline, ` +
          `at window depth ${fixed(hit.depth, 6)}.`
        : `At pixel (${hit.x - 0.5}, ${hit.y - 0.5}) its fragment passed the depth test at window depth ` +
          `${fixed(hit.depth, 6)}, in front of every other quad drawn there.` }));
    }
  }

  // ---- What the frame explains ----------------------------------------------------

  function explainFrame() {
    const box = ui.explain;
    box.textContent = '';
    const frame = panel.frame;
    if (!frame) {
      box.append(element('p', { textContent: panel.inside
        ? 'The program draws its next frame with the recorder on.'
        : 'Start the demo to look inside it.' }));
      return;
    }
    const paragraphs = [];
    const lattice = frame.lattice();
    const vertices = frame.callsOf('glVertex3f').length;
    if (frame.replayed) {
      paragraphs.push(`This is frame ${frame.number} drawn again with ${frame.editCount === 1 ? '1 edit' : `${frame.editCount} edits`} ` +
        '(marked ✎ in the list); the words below follow the calls as replayed. Reset draws it as recorded.');
    }
    paragraphs.push(`Frame ${frame.number} draws ${frame.quadCount.toLocaleString('en')} quads between ` +
      `glBegin(GL_QUADS) and glEnd(), ${vertices.toLocaleString('en')} glVertex3f calls on a lattice of ` +
      `${lattice.columns.size} × ${lattice.rows.size} vertices (${lattice.points.toLocaleString('en')} ` +
      'distinct points). Each vertex\'s z is the depth of a sine wave along the columns.');
    paragraphs.push(waveText(frame));
    paragraphs.push(turnText(frame));
    paragraphs.push(facingText(frame));
    for (const text of paragraphs) if (text) box.append(element('p', { textContent: text }));
  }

  // The depth of each column at its first row, from a frame's glVertex3f.
  function columnDepths(frame) {
    const lattice = frame.lattice();
    const depths = new Array(lattice.columns.size).fill(null);
    for (const c of frame.callsOf('glVertex3f')) {
      const column = lattice.columns.get(frame.arg(c, 0));
      if (depths[column] === null) depths[column] = frame.arg(c, 2);
    }
    return depths;
  }

  function waveText(frame) {
    const before = panel.before;
    if (!before) return 'The wave moves along the columns: step a frame to compare two.';
    const now = columnDepths(frame), then = columnDepths(before);
    const n = now.length;
    if (n !== then.length || n < 3) return '';
    if (now.every((z, i) => z === then[i])) {
      return `Between frames ${before.number} and ${frame.number} the wave stood still: every vertex ` +
        'has the depth it had. It moves one column every second frame.';
    }
    // The columns that took the depth of the next one, and where the others'
    // depths came from.
    let moved = 0;
    while (moved < n - 1 && now[moved] === then[moved + 1]) ++moved;
    if (moved < n - 3) return `Between frames ${before.number} and ${frame.number} the depths changed.`;
    const rest = [];
    for (let i = moved; i < n; ++i) {
      const from = then.indexOf(now[i]);
      rest.push(from < 0 ? `column ${i} a new depth` : `column ${i} the depth column ${from} had`);
    }
    return `Between frames ${before.number} and ${frame.number} the wave moved one column: columns ` +
      `0 to ${moved - 1} have the depths columns 1 to ${moved} had (column 0: ${floatText(then[1])}), ` +
      `and ${rest.join(', ')} (${floatText(now[n - 1])}). It moves one column every second frame.`;
  }

  function turnText(frame) {
    const rotations = frame.callsOf('glRotatef');
    const translations = frame.callsOf('glTranslatef');
    if (!rotations.length) return '';
    const axis = (c) => {
      const v = [frame.arg(c, 1), frame.arg(c, 2), frame.arg(c, 3)];
      return v[0] && !v[1] && !v[2] ? 'x' : !v[0] && v[1] && !v[2] ? 'y' : !v[0] && !v[1] && v[2] ? 'z'
        : `(${v.map(floatText).join(', ')})`;
    };
    const turns = rotations.map((c) => `${floatText(frame.arg(c, 0))}° about ${axis(c)}`);
    let text = '';
    if (translations.length) {
      const t = translations[0];
      text += `glTranslatef(${[0, 1, 2].map((k) => floatText(frame.arg(t, k))).join(', ')}) moves the flag ` +
        `${floatText(-frame.arg(t, 2))} units in front of the eye, then `;
    }
    text += `the frame's glRotatef calls turn it ${turns.join(', ')}. GL multiplies each onto the ` +
      'matrix, so the last call turns the vertices first.';
    const before = panel.before;
    if (before) {
      const previous = before.callsOf('glRotatef');
      if (previous.length === rotations.length) {
        const steps = rotations.map((c, i) => floatText(Math.fround(frame.arg(c, 0) - before.arg(previous[i], 0))));
        text += ` Since frame ${before.number} the angles grew by ${steps.join(', ')} degrees.`;
      }
    }
    return text;
  }

  function facingText(frame) {
    let filled = 0, outlined = 0;
    for (let quad = 0; quad < frame.quadCount; ++quad) {
      const mode = frame.q(quad, Q.mode);
      if (mode === GL_FILL) ++filled;
      else if (mode === GL_LINE) ++outlined;
    }
    // Each face's polygon mode as the frame's calls leave it, from GL's
    // default (both filled).
    const calls = frame.callsOf('glPolygonMode');
    let front = GL_FILL, back = GL_FILL;
    for (const c of calls) {
      const face = frame.arg(c, 0), mode = frame.arg(c, 1);
      if (face === GL_FRONT || face === GL_FRONT_AND_BACK) front = mode;
      if (face === GL_BACK || face === GL_FRONT_AND_BACK) back = mode;
    }
    const how = (mode) => (mode === GL_FILL ? 'filled with the texture' : mode === GL_LINE ? 'drawn as outlines' : `drawn as ${enumText(mode)}`);
    const modes = calls.map((c) => frame.text(c));
    let text = 'The quads\' corners run clockwise on the side that faced the viewer at the start, which ' +
      'makes that side GL\'s back face. ' +
      (modes.length ? `The frame calls ${modes.join(' and ')}: ` : 'The frame sets no polygon mode, so GL\'s default holds: ');
    if (back === GL_FILL && front === GL_LINE) {
      text += 'the back is filled with the texture and the front drawn as outlines, so when the turns bring the ' +
        'other side round, its quads run counter-clockwise on the screen and show as their edges.';
    } else if (front === GL_LINE) {
      text += `the back is ${how(back)} and the front ${how(front)}, so both sides show as their edges.`;
    } else {
      text += `the back is ${how(back)} and the front ${how(front)}, so the far side is no longer outlines: ` +
        `when the turns bring it round, its quads run counter-clockwise on the screen and are ${how(front)}.`;
    }
    return text + ` In this frame ${filled.toLocaleString('en')} quads are filled and ${outlined.toLocaleString('en')} outlined.`;
  }

  // ---- Edit and replay ------------------------------------------------------------
  //
  // While the program is held, a call's numbers and enumerants can be
  // edited (the program's own rules, replay_host.js, say what GL takes),
  // and Replay draws the frame again with the edits on the canvas. The
  // panel then shows the frame as replayed: its calls, its quads (a pick
  // describes them) and its words; and how many pixels differ from the
  // recorded frame, which it can show highlighted. The page's address can
  // name a moment: #frame=N&quad=Q&f12.1=GL_FILL (Q as the panel numbers
  // quads, from 1; f or s for the frame's or the set-up's call, its index,
  // then the argument's).

  // A link may name a frame up to this far in: the program reaches it
  // without drawing, at several thousand frames a second.
  const LINK_FRAMES = 100000;

  const edit = {
    rules: null,
    edits: new Map(),   // `${list} ${call} ${arg}` → { list, call, arg, value }
    target: null,       // { list, call }: the call the fields edit
    frame: 0,           // the held frame the edits are for
    recorded: null,     // the picture of that frame as recorded, read back from a replay
    picture: null,      // the last replay's picture
    changed: null,      // a pixel each: 1 where the last replay differs from the recording
    changedCount: 0,
    showChanges: false,
    link: null,         // the moment the address names, until a run opens it
    going: null,        // the moment a run is on its way to
  };

  function listOfTab() { return panel.tab === 'setup' ? 'setUp' : 'frame'; }
  function editKey(list, call, arg) { return `${list} ${call} ${arg}`; }
  function isEdited(list, call) {
    for (const e of edit.edits.values()) if (e.list === list && e.call === call) return true;
    return false;
  }
  function recordedOf(list) {
    return list === 'setUp' ? panel.setUp : (edit.recordedFrame || panel.frame);
  }

  function ruleOf(fn, k, args) {
    const rule = edit.rules && edit.rules[`${fn.name} ${k}`];
    if (!rule) return { kind: 'fixed', reason: 'not an argument the program passes' };
    if (rule.byParameter) return { kind: 'choice', choices: rule.byParameter[args[1]] || [] };
    return rule;
  }

  // The call's numeric arguments with its edits.
  function argsOf(frame, list, call) {
    const fn = frame.functions[frame.fnIndex[call]];
    const args = [];
    for (let k = 0; k < fn.numeric; ++k) {
      const e = edit.edits.get(editKey(list, call, k));
      args.push(e ? e.value : frame.arg(call, k));
    }
    return args;
  }

  // A call as the list writes it, with its edits.
  function callText(frame, list, call) {
    const fn = frame.functions[frame.fnIndex[call]];
    const args = argsOf(frame, list, call);
    let k = 0;
    const parts = fn.params.map((param) => (param.pointer ? param.name : argText(fn, param, args[k++], args)));
    return `${fn.name}(${parts.join(', ')})`;
  }

  function valueText(fn, k, value, args) {
    const rule = ruleOf(fn, k, args);
    const choice = rule.kind === 'choice' && rule.choices.find((c) => c.value === value);
    if (choice) return choice.name;
    return rule.kind === 'float' ? floatText(value) : String(value);
  }

  // What the status line says for Look inside, after the page's own words.
  function note(text) {
    document.dispatchEvent(new CustomEvent('flagdemo:insidenote', { detail: { text: text || '' } }));
  }

  function canEdit() { return !!panel.inside && panel.paused && panel.inside.isHeld() && !!panel.frame; }

  function buildReplay() {
    const fields = element('div', { id: 'inside-edit', className: 'inside-edit' });
    fields.setAttribute('role', 'group');
    fields.setAttribute('aria-label', 'Edit the chosen call');
    const replay = button('inside-replay', 'Replay', 'Replay: draw the frame again with the edits');
    const reset = button('inside-reset', 'Reset', 'Reset: remove every edit and draw the recorded frame');
    const linkCopy = button('inside-link-copy', 'Copy link', 'Copy a link to this frame, its picked quad and its edits');
    const show = element('input', { type: 'checkbox', id: 'inside-show-changes' });
    const showLabel = element('label', { htmlFor: 'inside-show-changes' }, [show, ' Show changed pixels']);
    const result = element('p', { id: 'inside-replay-result', className: 'inside-replay-result' });
    const link = element('input', { type: 'text', id: 'inside-link', readOnly: true });
    const linkLabel = element('label', { htmlFor: 'inside-link', textContent: 'Link to this moment ' });
    const box = element('div', { className: 'inside-replay' }, [
      element('h3', { textContent: 'Edit and replay' }), fields,
      element('div', { className: 'inside-tools' }, [replay, reset, showLabel]), result,
      element('div', { className: 'inside-tools' }, [linkLabel, link, linkCopy])]);
    replay.addEventListener('click', replayFrame);
    reset.addEventListener('click', resetFrame);
    linkCopy.addEventListener('click', copyLink);
    show.addEventListener('change', () => {
      edit.showChanges = show.checked;
      drawOverlay();
    });
    // Typing a number is the panel's, not the program's (Escape still ends
    // the run).
    for (const type of ['keydown', 'keyup'])
      box.addEventListener(type, (event) => {
        if (event.code !== 'Escape') event.stopPropagation();
      });
    Object.assign(ui, { editFields: fields, replay, reset, linkCopy, showChanges: show, replayResult: result, link });
    return box;
  }

  // The fields of the chosen call: a list of GL 1.1's values for an
  // enumerant (those the page's GL does not draw left out), a text field
  // for a number, and a word on why an argument stays.
  function showEditor() {
    if (!ui || !ui.editFields) return;
    const box = ui.editFields;
    box.textContent = '';
    const editable = canEdit();
    ui.replay.disabled = !editable;
    ui.reset.disabled = !editable;
    if (!editable) {
      box.append(element('p', { className: 'inside-hint', textContent:
        panel.inside ? 'Pause the demo to edit its calls and draw the frame again.' : 'Start the demo to edit its calls.' }));
      return;
    }
    const target = edit.target;
    const frame = target && recordedOf(target.list);
    if (!target || !frame || target.call >= frame.callCount) {
      box.append(element('p', { className: 'inside-hint', textContent:
        'Choose a call in the list (a click, or Enter) to edit its numbers.' }));
      return;
    }
    const fn = frame.functions[frame.fnIndex[target.call]];
    const where = target.list === 'setUp' ? 'the set-up' : `frame ${frame.number}`;
    box.append(element('p', { textContent: `${callText(frame, target.list, target.call)}: call ${target.call + 1} of ${where}` }));
    const args = argsOf(frame, target.list, target.call);
    let k = 0;
    for (const param of fn.params) {
      if (param.pointer) continue;
      const arg = k++;
      const id = `inside-arg-${arg}`;
      const name = `${fn.name} ${param.name}`;
      const rule = ruleOf(fn, arg, args);
      const row = element('div', { className: 'inside-arg' });
      const label = element('label', { htmlFor: id, textContent: param.name });
      const error = element('span', { id: `${id}-why`, className: 'inside-why' });
      if (rule.kind === 'fixed') {
        const value = element('output', { id, textContent: valueText(fn, arg, args[arg], args) });
        value.setAttribute('aria-label', name);
        error.textContent = `stays: ${rule.reason}`;
        value.setAttribute('aria-describedby', error.id);
        row.append(label, value, error);
      } else if (rule.kind === 'choice') {
        const select = element('select', { id });
        select.setAttribute('aria-label', name);
        for (const choice of rule.choices) {
          if (!choice.drawn && choice.value !== args[arg]) continue;
          select.append(element('option', { value: String(choice.value), textContent: choice.name }));
        }
        select.value = String(args[arg]);
        select.addEventListener('change', () => takeEdit(target, arg, Number(select.value), select, error));
        row.append(label, select, error);
      } else {
        const input = element('input', { id, type: 'text', value: valueText(fn, arg, args[arg], args),
                                          autocomplete: 'off', spellcheck: false });
        input.setAttribute('inputmode', 'decimal');
        input.setAttribute('aria-label', name);
        const take = () => {
          const value = parseNumber(input.value);
          if (value === null) refuse(input, error, `${fn.name}: “${input.value}” is not a number.`);
          else takeEdit(target, arg, value, input, error);
        };
        input.addEventListener('change', take);
        input.addEventListener('keydown', (event) => {
          if (event.key === 'Enter') take();
        });
        row.append(label, input, error);
      }
      box.append(row);
    }
  }

  // A number as typed: decimal or exponent notation, or Infinity and NaN,
  // which GL's rules refuse with their reason.
  function parseNumber(text) {
    const t = text.trim();
    if (/^[-+]?(\d+\.?\d*|\.\d+)([eE][-+]?\d+)?$/.test(t)) return Number(t);
    if (/^[-+]?(Infinity|inf)$/i.test(t)) return t.startsWith('-') ? -Infinity : Infinity;
    if (/^nan$/i.test(t)) return NaN;
    return null;
  }

  function refuse(field, error, reason) {
    field.setAttribute('aria-invalid', 'true');
    field.setAttribute('aria-describedby', error.id);
    error.textContent = reason;
    note(`Refused: ${reason}`);
    say(`Refused: ${reason}`);
  }

  function takeEdit(target, arg, value, field, error) {
    const reason = panel.inside.replay.edit(target.list, target.call, arg, value);
    if (reason) {
      refuse(field, error, reason);
      return false;
    }
    field.removeAttribute('aria-invalid');
    field.removeAttribute('aria-describedby');
    error.textContent = '';
    const frame = recordedOf(target.list);
    const key = editKey(target.list, target.call, arg);
    const fn = frame.functions[frame.fnIndex[target.call]];
    // As the program's rules keep it: a float argument in single precision.
    const stored = ruleOf(fn, arg, []).kind === 'float' ? Math.fround(value) : value;
    if (Object.is(stored, frame.arg(target.call, arg))) edit.edits.delete(key);
    else edit.edits.set(key, { list: target.list, call: target.call, arg, value: stored });
    note('');
    say(`${callText(frame, target.list, target.call)}: Replay draws the frame with it`);
    showEditor();
    renderRows();
    (document.getElementById(field.id) || ui.replay).focus();
    return true;
  }

  // Draws the held frame again with the edits: first as recorded, once a
  // held frame, for the picture to compare with.
  function replayFrame() {
    if (!canEdit()) return;
    const replay = panel.inside.replay;
    if (!panel.frame.replayed) edit.recordedFrame = panel.frame;
    if (!edit.recorded || edit.frame !== panel.heldFrame) {
      edit.frame = panel.heldFrame;
      const recorded = replay.draw(false);
      if (recorded.refused) return replayRefused(recorded.refused);
      edit.recorded = recorded;
    }
    const drawn = replay.draw(true);
    if (drawn.refused) return replayRefused(drawn.refused);
    edit.picture = drawn;
    const replayed = new Frame(replay.read(), panel.functions);
    replayed.replayed = true;
    replayed.editCount = edit.edits.size;
    panel.frame = replayed;
    // The quad picked stays picked, as the same quad of the replayed frame.
    if (panel.picked) panel.picked = { quad: panel.picked.quad, hit: null, frame: replayed.number };
    compare();
    refresh(true);
    const edits = edit.edits.size;
    const text = `Frame ${replayed.number} drawn again with ${edits === 1 ? '1 edit' : `${edits} edits`}: ` +
      `${edit.changedCount.toLocaleString('en')} of ${(edit.recorded.width * edit.recorded.height).toLocaleString('en')} ` +
      'pixels differ from the recorded frame.';
    ui.replayResult.textContent = text;
    say(text);
  }

  function replayRefused(reason) {
    ui.replayResult.textContent = `Not drawn: ${reason}`;
    note(`Not drawn again: ${reason}`);
    say(`Not drawn again: ${reason}`);
  }

  function compare() {
    const a = edit.recorded.pixels, b = edit.picture.pixels;
    const changed = new Uint8Array(a.length / 4);
    let count = 0;
    for (let i = 0, p = 0; i < a.length; i += 4, ++p) {
      if (a[i] !== b[i] || a[i + 1] !== b[i + 1] || a[i + 2] !== b[i + 2]) {
        changed[p] = 1;
        ++count;
      }
    }
    edit.changed = changed;
    edit.changedCount = count;
  }

  // Every edit gone, and the frame as recorded on the canvas again.
  function resetFrame() {
    if (!canEdit()) return;
    panel.inside.replay.clear();
    edit.edits.clear();
    const drawn = panel.inside.replay.draw(false);
    if (drawn.refused) return replayRefused(drawn.refused);
    edit.picture = drawn;
    forgetReplay();
    readFrames();
    refresh(true);
    const text = `Edits removed: frame ${panel.heldFrame} as recorded.`;
    ui.replayResult.textContent = text;
    say(text);
  }

  function forgetReplay() {
    edit.changed = null;
    edit.changedCount = 0;
    edit.recordedFrame = null;
    if (ui && ui.replayResult) ui.replayResult.textContent = '';
  }

  // The edits are for the held frame's calls: the program goes on without
  // them.
  function dropEdits() {
    if (panel.inside && panel.inside.replay) panel.inside.replay.clear();
    edit.edits.clear();
    edit.recorded = null;
    edit.picture = null;
    edit.target = null;
    forgetReplay();
  }

  // The changed pixels in magenta, under the picked quad's outline.
  function drawChanges(context, overlay) {
    if (!edit.showChanges || !edit.changed || !edit.recorded) return;
    const w = edit.recorded.width, h = edit.recorded.height;
    const picture = document.createElement('canvas');
    picture.width = w;
    picture.height = h;
    const pictureContext = picture.getContext('2d');
    const image = pictureContext.createImageData(w, h);
    for (let y = 0; y < h; ++y) {
      for (let x = 0; x < w; ++x) {
        if (!edit.changed[y * w + x]) continue;
        // GL's rows start at the bottom.
        const at = ((h - 1 - y) * w + x) * 4;
        image.data[at] = 255;
        image.data[at + 2] = 255;
        image.data[at + 3] = 220;
      }
    }
    pictureContext.putImageData(image, 0, 0);
    context.imageSmoothingEnabled = false;
    context.drawImage(picture, 0, 0, overlay.width, overlay.height);
  }

  // ---- A link to a moment ------------------------------------------------------

  // The moment the address names: null when it names none. Only digits,
  // GL's names and numbers are read; anything else is a problem that is
  // named, never a path or code.
  function parseMoment(hash) {
    const text = hash.replace(/^#/, '');
    if (!text) return null;
    const moment = { frame: 0, quad: 0, edits: [], problems: [] };
    if (!/^[A-Za-z0-9_.=&+\-]{1,2000}$/.test(text)) {
      moment.problems.push('The address’s #… is not a link to a moment: it may hold only names, numbers and =, & and . between them.');
      return moment;
    }
    for (const part of text.split('&')) {
      const m = /^([a-z][a-z0-9.]{0,15})=([A-Za-z0-9_.+\-]{1,60})$/.exec(part);
      if (!m) {
        moment.problems.push(`The link’s “${part.slice(0, 40)}” is not a name and a value.`);
        continue;
      }
      const [, key, value] = m;
      const editMatch = /^([sf])(\d{1,6})\.(\d)$/.exec(key);
      if (key === 'frame' || key === 'quad') {
        if (!/^\d{1,9}$/.test(value)) {
          moment.problems.push(`The link’s ${key} “${value}” is not a whole number.`);
          continue;
        }
        moment[key] = Number(value);
      } else if (editMatch) {
        if (!/^([-+]?(\d+\.?\d*|\.\d+)([eE][-+]?\d{1,3})?|GL_[A-Z0-9_]{1,40})$/.test(value)) {
          moment.problems.push(`The link’s edit ${key}=${value} is neither a number nor a GL name.`);
          continue;
        }
        moment.edits.push({ list: editMatch[1] === 's' ? 'setUp' : 'frame', call: Number(editMatch[2]),
                            arg: Number(editMatch[3]), key, value });
      } else {
        moment.problems.push(`The link names “${key}”, which is not frame, quad or an edit.`);
      }
    }
    if (!moment.frame) {
      if (moment.quad || moment.edits.length || !moment.problems.length)
        moment.problems.push(text.includes('frame=') ? 'The link’s frame 0 does not exist: frames are numbered from 1.'
                                                     : 'The link names no frame (#frame=N).');
    } else if (moment.frame > LINK_FRAMES) {
      moment.problems.push(`The link names frame ${moment.frame.toLocaleString('en')}, beyond the ` +
        `${LINK_FRAMES.toLocaleString('en')} frames a link can reach: the demo runs from its start.`);
      moment.frame = 0;
    }
    return moment;
  }

  function takeLink() {
    edit.link = parseMoment(location.hash);
  }

  // A run that starts while the address names a moment goes there.
  function openMoment(run) {
    const link = edit.link;
    edit.link = null;
    if (!link) return;
    if (!link.frame) {
      note(link.problems.join(' '));
      return;
    }
    edit.going = link;
    run.replay.goTo(link.frame);
    if (!panel.open) setOpen(true);
    pauseRun();
    ui.frameText.textContent = `going to frame ${link.frame.toLocaleString('en')}…`;
    note(`Going to frame ${link.frame.toLocaleString('en')}…`);
  }

  // At the frame the link named: its quad picked, its edits made, and the
  // frame drawn again with them.
  function arriveAtMoment(frameNumber) {
    const link = edit.going;
    if (!link || frameNumber !== link.frame) return;
    edit.going = null;
    const problems = link.problems.slice();
    const frame = panel.frame;
    for (const e of link.edits) {
      const record = e.list === 'setUp' ? panel.setUp : frame;
      const fn = record && e.call < record.callCount ? record.functions[record.fnIndex[e.call]] : null;
      if (!fn || e.arg >= fn.numeric) {
        problems.push(`The link’s edit ${e.key}: ${e.list === 'setUp' ? 'the set-up' : `frame ${frameNumber}`} has no such call or argument.`);
        continue;
      }
      const args = argsOf(record, e.list, e.call);
      let value;
      if (/^GL_/.test(e.value)) {
        const rule = ruleOf(fn, e.arg, args);
        const choice = rule.kind === 'choice' && rule.choices.find((c) => c.name === e.value);
        if (!choice) {
          problems.push(`The link’s edit ${e.key}=${e.value}: ${fn.name} takes no ${e.value} there.`);
          continue;
        }
        value = choice.value;
      } else {
        value = Number(e.value);
      }
      const reason = panel.inside.replay.edit(e.list, e.call, e.arg, value);
      if (reason) {
        problems.push(`The link’s edit ${e.key}=${e.value} is refused: ${reason}`);
        continue;
      }
      const stored = ruleOf(fn, e.arg, args).kind === 'float' ? Math.fround(value) : value;
      if (!Object.is(stored, record.arg(e.call, e.arg)))
        edit.edits.set(editKey(e.list, e.call, e.arg), { list: e.list, call: e.call, arg: e.arg, value: stored });
    }
    if (link.quad) {
      if (frame && link.quad <= frame.quadCount) {
        pickQuad(link.quad - 1, null);
        openQuadInList(link.quad - 1);
      } else {
        problems.push(`The link names quad ${link.quad.toLocaleString('en')}; frame ${frameNumber} has ` +
          `${frame ? frame.quadCount.toLocaleString('en') : 0} quads.`);
      }
    }
    if (edit.edits.size) replayFrame();
    note(problems.join(' '));
  }

  // The address of what is on screen.
  function momentLink() {
    const parts = [];
    const frameNumber = panel.paused && panel.heldFrame ? panel.heldFrame : panel.presentedFrame;
    if (!frameNumber) return '';
    parts.push(`frame=${frameNumber}`);
    if (panel.picked) parts.push(`quad=${panel.picked.quad + 1}`);
    const edits = [...edit.edits.values()].sort((a, b) => (a.list === b.list ? a.call - b.call || a.arg - b.arg : a.list === 'setUp' ? -1 : 1));
    for (const e of edits) {
      const record = recordedOf(e.list);
      const fn = record.functions[record.fnIndex[e.call]];
      const name = valueText(fn, e.arg, e.value, argsOf(record, e.list, e.call));
      const value = /^GL_[A-Z0-9_]+$/.test(name) ? name : String(e.value);
      parts.push(`${e.list === 'setUp' ? 's' : 'f'}${e.call}.${e.arg}=${value}`);
    }
    return `${location.href.split('#')[0]}#${parts.join('&')}`;
  }

  function copyLink() {
    const link = momentLink();
    ui.link.value = link;
    if (!link) {
      say('No frame to link to yet');
      return;
    }
    if (navigator.clipboard && navigator.clipboard.writeText)
      navigator.clipboard.writeText(link).then(() => say('Link copied'), () => say('The link is in the field beside the button'));
    else
      say('The link is in the field beside the button: this page may not use the clipboard here');
  }

  // ---- Refresh ---------------------------------------------------------------------

  function refresh(full) {
    if (!panel.open) return;
    updateTime();
    explainFrame();
    if (panel.tab === 'frame' || full) rebuildRows();
    showQuad();
    showEditor();
    drawOverlay();
    if (panel.paused && panel.frame) ui.frameText.textContent = `frame ${panel.frame.number}, paused`;
  }

  // The calls the list shows (every call of the tab, or those the filter
  // keeps), a line each, as they are written in it.
  function listedText() {
    const frame = currentFrame();
    if (!frame) return '';
    const lines = [];
    for (let c = 0; c < frame.callCount; ++c)
      if (!panel.filter || frame.name(c).toLowerCase().includes(panel.filter)) lines.push(frame.text(c));
    return lines.join('\n') + (lines.length ? '\n' : '');
  }

  // ---- Runs ------------------------------------------------------------------------

  document.addEventListener('flagdemo:run', (event) => {
    panel.inside = event.detail.inside;
    panel.canvas = event.detail.canvas;
    panel.ended = false;
    panel.paused = false;
    panel.frame = null;
    panel.before = null;
    panel.picked = null;
    panel.heldFrame = 0;
    dropEdits();
    panel.canvas.addEventListener('click', onCanvasClick);
    if (panel.open) {
      attachRun();
      refresh(true);
    }
    openMoment(panel.inside);
  });

  document.addEventListener('flagdemo:runend', () => {
    panel.inside = null;
    panel.ended = true;
    panel.paused = false;
    if (ui) {
      updateTime();
      drawOverlay();
    }
  });

  // The page's own API for the panel: what its Copy button copies, and
  // which frame it shows.
  window.flagdemoInside = {
    listedText,
    // Whether the address names a moment that the next run opens (the page
    // then starts it without waiting); readLink reads the address again.
    get opensAMoment() { return !!(edit.link && edit.link.frame); },
    readLink: takeLink,
    // The address of what is on screen, as Copy link gives it.
    link: momentLink,
    // The last picture Replay or Reset drew, 640 × 480 RGBA from the bottom
    // row, in base64, for saving it; null before one.
    replayedPicture() {
      const p = edit.picture && edit.picture.pixels;
      if (!p) return null;
      let text = '';
      for (let i = 0; i < p.length; i += 0x8000) text += String.fromCharCode.apply(null, p.subarray(i, i + 0x8000));
      return btoa(text);
    },
    get changedPixels() { return edit.changed ? edit.changedCount : -1; },
    get frameNumber() { return panel.frame ? panel.frame.number : 0; },
    get pickedQuad() { return panel.picked ? panel.picked.quad : -1; },
    get paused() { return panel.paused && !!panel.inside && panel.inside.isHeld(); },
  };

  takeLink();
  if (document.readyState === 'loading') document.addEventListener('DOMContentLoaded', build);
  else build();
})();
