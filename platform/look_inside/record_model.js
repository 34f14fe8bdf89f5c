// Look inside's model of a frame record (record.h): the
// calls, the quads and their groups, which quad GL kept at a pixel, the
// corners and facing of a quad, and the numbers the explanation gives. It
// touches no page: node runs it as the browser does (record_model_test.js).
//
// It is made from the description the C++ that writes the record gives
// (record.h's Description()): the GL list's declarations, a quad's offsets, the
// enumerants' names. A record is { frame, functions, args, quads }: a
// function index a call, every call's numeric arguments one after another,
// description.quad.floats floats a quad.
(function(root) {
  'use strict';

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

  // "glBegin(GLenum mode)" as its parameters: type, name, pointer or not.
  function parseDeclaration(line) {
    const open = line.indexOf('(');
    const inner = line.slice(open + 1, line.lastIndexOf(')')).trim();
    const params = inner === 'void' || !inner ? [] : inner.split(',').map((p) => {
      const words = p.trim().split(/\s+/);
      const name = words.pop().replace(/^\*/, '');
      return { type: words.join(' '), name, pointer: /\*/.test(p) };
    });
    return { name: line.slice(0, open), params, numeric: params.filter((p) => !p.pointer).length };
  }

  // The set-up's calls by what they set up, in the order the program makes
  // them.
  const SET_UP_KINDS = [
    [/^gl(GenTextures|BindTexture|TexParameteri|TexImage2D)$/, 'texture'],
    [/^gl(MatrixMode|LoadIdentity|Viewport|Frustum|Ortho)$|^gluPerspective$/, 'projection'],
    [/./, 'states'],
  ];

  // A model for records described by description; textureBytes(width,
  // height) is what GL reads of an RGB image (the C++ rule, given).
  function createModel(description, textureBytes) {
    const Q = description.quad;
    const E = description.enums;
    const functions = description.functions.map(parseDeclaration);
    const byName = new Map(functions.map((f, i) => [f.name, i]));
    const names = new Map(Object.entries(E).map(([name, value]) => [value, name]));
    // glClear's bits, highest first, as a mask is written.
    const bits = Object.keys(E).filter((n) => /_BIT$/.test(n)).sort((a, b) => E[b] - E[a]);
    const depthFuncs = new Map([
      [E.GL_NEVER, () => false], [E.GL_LESS, (z, d) => z < d], [E.GL_EQUAL, (z, d) => z === d],
      [E.GL_LEQUAL, (z, d) => z <= d], [E.GL_GREATER, (z, d) => z > d],
      [E.GL_NOTEQUAL, (z, d) => z !== d], [E.GL_GEQUAL, (z, d) => z >= d],
      [E.GL_ALWAYS, () => true],
    ]);

    function enumText(value) {
      return names.get(value) || '0x' + value.toString(16).toUpperCase().padStart(4, '0');
    }

    function bitfieldText(value) {
      const out = [];
      let rest = value;
      for (const name of bits) {
        if (rest & E[name]) {
          out.push(name);
          rest &= ~E[name];
        }
      }
      if (rest || !out.length) out.push('0x' + rest.toString(16).toUpperCase());
      return out.join(' | ');
    }

    function argText(fn, param, value) {
      switch (param.type) {
        case 'GLenum': return enumText(value);
        case 'GLbitfield': return bitfieldText(value);
        case 'GLfloat': case 'GLclampf': return floatText(value);
        case 'GLdouble': case 'GLclampd': return String(value);
        default:
          // glTexParameteri's value is an enumerant for each parameter it takes.
          if (fn.name === 'glTexParameteri' && param.name === 'value' && names.has(value))
            return names.get(value);
          return String(value);
      }
    }

    // A filter is a part of a call's name, in any case.
    function filterKey(text) { return String(text || '').trim().toLowerCase(); }

    class Frame {
      constructor(record) {
        this.number = record.frame;
        this.fnIndex = Uint8Array.from(record.functions);
        this.args = Float64Array.from(record.args);
        this.quads = Float32Array.from(record.quads);
        this.stride = Q.floats;
        const count = this.fnIndex.length;
        this.argStart = new Int32Array(count + 1);
        for (let i = 0, at = 0; i < count; ++i) {
          at += functions[this.fnIndex[i]].numeric;
          this.argStart[i + 1] = at;
        }
        this.quadCount = this.quads.length / this.stride;
        this.groupsCache = new Map();
      }

      get callCount() { return this.fnIndex.length; }
      name(call) { return functions[this.fnIndex[call]].name; }
      is(call, name) { return this.fnIndex[call] === byName.get(name); }
      arg(call, k) { return this.args[this.argStart[call] + k]; }

      // "glRotatef(30.29997, 1, 0, 0)": each number as the program passed it.
      text(call) { return this.textWith(call, null); }

      // The call with other numbers (args, the call's numeric arguments in
      // order; null: its own), as an edit would make it.
      textWith(call, args) {
        const fn = functions[this.fnIndex[call]];
        let k = 0;
        const parts = fn.params.map((param) => {
          if (param.pointer) return param.name;
          const value = args ? args[k] : this.arg(call, k);
          ++k;
          return argText(fn, param, value);
        });
        return `${fn.name}(${parts.join(', ')})`;
      }

      // The calls whose names hold filter (any case; every call for none).
      listed(filter) {
        const key = filterKey(filter);
        const out = [];
        for (let c = 0; c < this.callCount; ++c)
          if (!key || this.name(c).toLowerCase().includes(key)) out.push(c);
        return out;
      }

      // Those calls as text, a line each: what Copy copies.
      listedText(filter) {
        const lines = this.listed(filter).map((c) => this.text(c));
        return lines.join('\n') + (lines.length ? '\n' : '');
      }

      callsOf(name) {
        const out = [];
        const id = byName.get(name);
        for (let c = 0; c < this.callCount; ++c) if (this.fnIndex[c] === id) out.push(c);
        return out;
      }

      q(quad, offset) { return this.quads[quad * this.stride + offset]; }
      mode(quad) { return this.q(quad, Q.mode); }
      filled(quad) { return this.mode(quad) === E.GL_FILL; }
      outlined(quad) { return this.mode(quad) === E.GL_LINE; }
      lastCall(quad) { return this.q(quad, Q.lastCall); }
      firstCall(quad) { return quad === 0 ? this.firstQuadCall() : this.lastCall(quad - 1) + 1; }

      // The first call after the glBegin that the first quad is drawn in.
      firstQuadCall() {
        if (!this.quadCount) return this.callCount;
        for (let c = this.lastCall(0); c >= 0; --c) if (this.is(c, 'glBegin')) return c + 1;
        return 0;
      }

      // The frame's calls as groups of consecutive calls, { kind, start, end,
      // quad }: for a frame its set-up ('setup'), each quad ('quad'), what
      // follows the last ('after'); for the run's set-up ('setup' tab), its
      // calls by what they set up ('texture', 'projection', 'states').
      groups(tab) {
        if (this.groupsCache.has(tab)) return this.groupsCache.get(tab);
        const groups = [];
        if (tab === 'setup') {
          for (let c = 0; c < this.callCount; ++c) {
            const name = this.name(c);
            const kind = SET_UP_KINDS.find(([pattern]) => pattern.test(name))[1];
            const last = groups[groups.length - 1];
            if (last && last.kind === kind) last.end = c + 1;
            else groups.push({ kind, start: c, end: c + 1, quad: -1 });
          }
        } else {
          const first = this.firstQuadCall();
          if (first > 0) groups.push({ kind: 'setup', start: 0, end: first, quad: -1 });
          for (let quad = 0; quad < this.quadCount; ++quad)
            groups.push({ kind: 'quad', start: this.firstCall(quad), end: this.lastCall(quad) + 1, quad });
          const tail = this.quadCount ? this.lastCall(this.quadCount - 1) + 1 : first;
          if (tail < this.callCount) groups.push({ kind: 'after', start: tail, end: this.callCount, quad: -1 });
        }
        this.groupsCache.set(tab, groups);
        return groups;
      }

      // Each glTexImage2D's image: its size and the bytes GL read of it,
      // asked of textureBytes once, when first wanted (the run that answers
      // may end while the frame is still shown).
      textures(start = 0, end = this.callCount) {
        if (!this.texturesCache) {
          this.texturesCache = [];
          for (const c of this.callsOf('glTexImage2D')) {
            const width = this.arg(c, 3), height = this.arg(c, 4);
            this.texturesCache.push({ call: c, width, height, bytes: textureBytes(width, height) });
          }
        }
        return this.texturesCache.filter((t) => t.call >= start && t.call < end);
      }

      // The quad's four glVertex3f calls, each with its object coordinates
      // and the texture coordinates current at it (the last glTexCoord2f
      // before it), and where the subset put it in the window.
      corners(quad) {
        const calls = [];
        for (let c = this.lastCall(quad); c >= 0 && calls.length < 4; --c)
          if (this.is(c, 'glVertex3f')) calls.unshift(c);
        return calls.map((call, i) => {
          let texture = null;
          for (let c = call - 1; c >= 0; --c) {
            if (this.is(c, 'glTexCoord2f')) {
              texture = [this.arg(c, 0), this.arg(c, 1)];
              break;
            }
          }
          return { call, object: [this.arg(call, 0), this.arg(call, 1), this.arg(call, 2)], texture,
                   window: this.windowOf(quad, Q.vertices + 4 * i) };
        });
      }

      // A point in clip coordinates at base, in window coordinates.
      windowOf(quad, base) {
        const at = quad * this.stride;
        const p = this.quads.subarray(at + base, at + base + 4);
        const vp = this.quads.subarray(at + Q.viewport, at + Q.viewport + 4);
        return [vp[0] + (p[0] / p[3] + 1) * vp[2] / 2, vp[1] + (p[1] / p[3] + 1) * vp[3] / 2,
                (p[2] / p[3] + 1) / 2];
      }

      // The polygon drawn for the quad, in window coordinates, and its
      // boundary edges (bit i: the edge from point i).
      drawnPolygon(quad) {
        const n = this.q(quad, Q.drawn);
        const points = [];
        for (let i = 0; i < n; ++i) points.push(this.windowOf(quad, Q.polygon + 4 * i));
        return { points, edges: this.q(quad, Q.edges) };
      }

      // The lattice the quads' corners lie on: the distinct x and the
      // distinct y of every glVertex3f, each ranked.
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
        this.latticeCache = { columns: rank(xs), rows: rank(ys), points: points.size,
                              vertices: this.callsOf('glVertex3f').length };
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

      // Twice the signed area of the quad in the window: positive
      // counter-clockwise.
      signedArea2(quad) {
        let sum = 0;
        const points = [0, 1, 2, 3].map((i) => this.windowOf(quad, Q.vertices + 4 * i));
        for (let i = 0; i < 4; ++i) {
          const a = points[i], b = points[(i + 1) & 3];
          sum += a[0] * b[1] - b[0] * a[1];
        }
        return sum;
      }

      // What a picked quad's panel says of it.
      quadDetails(quad) {
        return { quad, cell: this.cell(quad), corners: this.corners(quad), mode: this.mode(quad),
                 front: this.q(quad, Q.front) === 1, area: this.signedArea2(quad) / 2 };
      }

      // The quad whose fragment GL kept at the pixel whose centre is (x, y),
      // in window coordinates, by the depth test each quad was drawn with, in
      // the order they were drawn: { quad, depth, between: false }; failing
      // that (a pixel between outlines), the front-most outlined quad whose
      // outline surrounds the point, between: true; or null.
      pick(x, y) {
        let kept = null, depth = Infinity, testedDepth = null;
        for (let quad = 0; quad < this.quadCount; ++quad) {
          const z = this.fragmentDepth(quad, x, y, this.outlined(quad));
          if (z === null) continue;
          const test = this.q(quad, Q.depthTest) === 1;
          if (testedDepth === null) testedDepth = this.q(quad, Q.clearDepth);
          const passes = !test || (depthFuncs.get(this.q(quad, Q.depthFunc)) || (() => true))(z, testedDepth);
          if (!passes) continue;
          kept = quad;
          depth = z;
          if (test) testedDepth = z;
        }
        if (kept !== null) return { quad: kept, depth, between: false };
        let nearest = null;
        for (let quad = 0; quad < this.quadCount; ++quad) {
          if (!this.outlined(quad)) continue;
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

      // The depth of each column at its first row.
      columnDepths() {
        const lattice = this.lattice();
        const depths = new Array(lattice.columns.size).fill(null);
        for (const c of this.callsOf('glVertex3f')) {
          const column = lattice.columns.get(this.arg(c, 0));
          if (depths[column] === null) depths[column] = this.arg(c, 2);
        }
        return depths;
      }

      // How the wave went from the frame before to this one: { still } when
      // no depth changed; { moved, then, now, rest } when columns 0 to
      // moved - 1 took the depths of the next columns, rest saying where
      // each later column's came from (-1: a new one); { changed } when it
      // is neither; null when there is nothing to compare.
      waveSince(before) {
        if (!before) return null;
        const now = this.columnDepths(), then = before.columnDepths();
        const n = now.length;
        if (n !== then.length || n < 3) return null;
        if (now.every((z, i) => z === then[i])) return { still: true };
        let moved = 0;
        while (moved < n - 1 && now[moved] === then[moved + 1]) ++moved;
        if (moved < n - 3) return { changed: true };
        const rest = [];
        for (let i = moved; i < n; ++i) rest.push({ column: i, from: then.indexOf(now[i]) });
        return { moved, then, now, rest };
      }

      // The frame's translation and turns: { translation: [x, y, z] or null,
      // rotations: [{ angle, axis: [x, y, z] }], steps: each angle's growth
      // since the frame before, single precision, or null }.
      turnsSince(before) {
        const rotations = this.callsOf('glRotatef').map((c) => ({
          angle: this.arg(c, 0), axis: [this.arg(c, 1), this.arg(c, 2), this.arg(c, 3)] }));
        const t = this.callsOf('glTranslatef')[0];
        const translation = t === undefined ? null : [0, 1, 2].map((k) => this.arg(t, k));
        let steps = null;
        if (before) {
          const previous = before.callsOf('glRotatef');
          if (previous.length === rotations.length)
            steps = rotations.map((r, i) => Math.fround(r.angle - before.arg(previous[i], 0)));
        }
        return { translation, rotations, steps };
      }

      // How many quads were filled and outlined, the glPolygonMode calls
      // that chose, and each face's mode as they leave it (from GL's
      // default, both filled).
      facing() {
        let filled = 0, outlined = 0;
        for (let quad = 0; quad < this.quadCount; ++quad) {
          if (this.filled(quad)) ++filled;
          else if (this.outlined(quad)) ++outlined;
        }
        const calls = this.callsOf('glPolygonMode');
        let front = E.GL_FILL, back = E.GL_FILL;
        for (const c of calls) {
          const face = this.arg(c, 0), mode = this.arg(c, 1);
          if (face === E.GL_FRONT || face === E.GL_FRONT_AND_BACK) front = mode;
          if (face === E.GL_BACK || face === E.GL_FRONT_AND_BACK) back = mode;
        }
        return { filled, outlined, modes: calls.map((c) => this.text(c)), front, back };
      }
    }

    return { Frame, frame: (record) => new Frame(record), enumText, floatText, enums: E, functions };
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

  const api = { createModel, floatText, parseDeclaration };
  if (typeof module !== 'undefined' && module.exports) module.exports = api;
  else (root.FlagdemoLookInside = root.FlagdemoLookInside || {}).model = api;
})(this);
