// Look inside's words: what the panel says of a frame, a quad and the run's
// set-up, made from the numbers the record's model (record_model.js) finds.
// Plain text, no page, so that node reads it as a visitor would
// (record_model_test.js).
(function(root) {
  'use strict';

  const count = (n) => n.toLocaleString('en');

  function createWords(model) {
    const { floatText, enumText } = model;
    const E = model.enums;

    function drawnAs(mode) {
      return mode === E.GL_FILL ? 'filled' : mode === E.GL_LINE ? 'outlined' : 'clipped away';
    }

    function cellText(cell) { return cell ? cell.join(', ') : '?'; }

    // The paragraphs of "What this frame shows": frame, and the frame
    // before it when that was recorded too.
    function explanation(frame, before) {
      const lattice = frame.lattice();
      return [
        frame.replayed ? replayText(frame) : '',
        `Frame ${frame.number} draws ${count(frame.quadCount)} quads between ` +
        `glBegin(GL_QUADS) and glEnd(), ${count(lattice.vertices)} glVertex3f calls on a lattice of ` +
        `${lattice.columns.size} × ${lattice.rows.size} vertices (${count(lattice.points)} ` +
        'distinct points). Each vertex\'s z is the depth of a sine wave along the columns.',
        waveText(frame, before),
        turnText(frame, before),
        facingText(frame),
      ].filter(Boolean);
    }

    function waveText(frame, before) {
      if (!before) return 'The wave moves along the columns: step a frame to compare two.';
      const wave = frame.waveSince(before);
      const between = `Between frames ${before.number} and ${frame.number}`;
      if (!wave) return '';
      if (wave.still) {
        return `${between} the wave stood still: every vertex has the depth it had. ` +
          'It moves one column every second frame.';
      }
      if (wave.changed) return `${between} the depths changed.`;
      const { moved, then, now, rest } = wave;
      const others = rest.map(({ column, from }) =>
        (from < 0 ? `column ${column} a new depth` : `column ${column} the depth column ${from} had`));
      return `${between} the wave moved one column: columns 0 to ${moved - 1} have the depths ` +
        `columns 1 to ${moved} had (column 0: ${floatText(then[1])}), and ${others.join(', ')} ` +
        `(${floatText(now[now.length - 1])}). It moves one column every second frame.`;
    }

    function axisText(v) {
      return v[0] && !v[1] && !v[2] ? 'x' : !v[0] && v[1] && !v[2] ? 'y' : !v[0] && !v[1] && v[2] ? 'z'
        : `(${v.map(floatText).join(', ')})`;
    }

    function turnText(frame, before) {
      const { translation, rotations, steps } = frame.turnsSince(before);
      if (!rotations.length) return '';
      let text = '';
      if (translation) {
        text += `glTranslatef(${translation.map(floatText).join(', ')}) moves the flag ` +
          `${floatText(-translation[2])} units in front of the eye, then `;
      }
      const turns = rotations.map((r) => `${floatText(r.angle)}° about ${axisText(r.axis)}`);
      text += `the frame's glRotatef calls turn it ${turns.join(', ')}. GL multiplies each onto the ` +
        'matrix, so the last call turns the vertices first.';
      if (steps) text += ` Since frame ${before.number} the angles grew by ${steps.map(floatText).join(', ')} degrees.`;
      return text;
    }

    // A frame drawn again with edits (frame.replayed, frame.editCount).
    function replayText(frame) {
      const edits = frame.editCount === 1 ? '1 edit' : `${count(frame.editCount)} edits`;
      return `This is frame ${frame.number} drawn again with ${edits} (marked ✎ in the list); the words ` +
        'below follow the calls as replayed. Reset draws it as recorded.';
    }

    function modeText(mode) {
      return mode === E.GL_FILL ? 'filled with the texture' : mode === E.GL_LINE ? 'drawn as outlines'
        : `drawn as ${enumText(mode)}`;
    }

    // Why the far side is outlines, or, with the front's mode edited, that
    // it is no longer.
    function facingText(frame) {
      const { filled, outlined, modes, front, back } = frame.facing();
      let text = 'The quads\' corners run clockwise on the side that faced the viewer at the start, which ' +
        'makes that side GL\'s back face. ' +
        (modes.length ? `The frame calls ${modes.join(' and ')}: ` : 'The frame sets no polygon mode, so GL fills both faces: ');
      if (back === E.GL_FILL && front === E.GL_LINE) {
        text += 'the back is filled with the texture and the front drawn as outlines, so when the turns bring the ' +
          'other side round, its quads run counter-clockwise on the screen and show as their edges.';
      } else if (front === E.GL_LINE) {
        text += `the back is ${modeText(back)} and the front ${modeText(front)}, so both sides show as their edges.`;
      } else {
        text += `the back is ${modeText(back)} and the front ${modeText(front)}, so the far side is no longer ` +
          `outlines: when the turns bring it round, its quads run counter-clockwise on the screen and are ` +
          `${modeText(front)}.`;
      }
      return `${text} In this frame ${count(filled)} quads are filled and ${count(outlined)} outlined.`;
    }

    // A group's header row in the list.
    function groupLabel(frame, group) {
      switch (group.kind) {
        case 'quad':
          return `Quad ${group.quad + 1}: cell (${cellText(frame.cell(group.quad))}), ${drawnAs(frame.mode(group.quad))}`;
        case 'texture': {
          const [image] = frame.textures(group.start, group.end);
          return image
            ? `The texture: ${image.width} × ${image.height} RGB, ${count(image.bytes)} bytes uploaded once`
            : 'The texture';
        }
        case 'projection': return 'The projection and the viewport';
        case 'states': return 'The states';
        case 'setup': return "The frame's set-up";
        default: return 'After the quads';
      }
    }

    // The line over the list: what it holds.
    function summary(frame, tab, filter, shown, pixelFormat) {
      let text = `${tab === 'setup' ? "The run's set-up" : `Frame ${frame.number}`}: ${count(frame.callCount)} calls`;
      if (tab === 'frame') text += `, ${count(frame.quadCount)} quads`;
      if (filter) text += `; ${count(shown)} named like “${filter}”`;
      if (tab === 'setup' && pixelFormat) text = pixelFormatText(pixelFormat) + ' ' + text;
      return text + '.';
    }

    function pixelFormatText(f) {
      return `SetPixelFormat asked for ${f.doubleBuffer ? 'double buffering' : 'a single buffer'}, ` +
        `${f.depthBits} depth bits and ${f.stencilBits} stencil bits; the canvas has ` +
        `${f.canvasDepthBits} depth bits and ${f.canvasStencilBits} stencil bits.`;
    }

    const fixed = (value, digits) => (Number.isFinite(value) ? value.toFixed(digits) : String(value));

    // A picked quad: its heading, its corners' table (a row of cells a
    // corner), and what GL made of it; hit, when it was picked at a pixel.
    function quadText(frame, details, hit) {
      const { quad, cell, corners, mode, front, area } = details;
      const sense = area > 0 ? 'counter-clockwise' : area < 0 ? 'clockwise' : 'none';
      const made = mode === E.GL_FILL ? 'filled' : mode === E.GL_LINE ? 'outlined' : 'not drawn (clipped away)';
      const out = {
        heading: `Quad ${quad + 1} of ${count(frame.quadCount)}, lattice cell (${cellText(cell)}), frame ${frame.number}` +
          (frame.replayed ? ', as replayed' : ''),
        caption: 'Its corners, in the order of its glVertex3f calls',
        columns: ['', 'object x, y, z', 'window x, y, z', 'texture s, t', 'wave depth'],
        rows: corners.map((c, i) => [String(i + 1), c.object.map(floatText).join(', '),
          `${fixed(c.window[0], 2)}, ${fixed(c.window[1], 2)}, ${fixed(c.window[2], 6)}`,
          c.texture ? c.texture.map(floatText).join(', ') : '—', floatText(c.object[2])]),
        facing: `Signed area in the window: ${fixed(area, 1)} square pixels, ${sense}: GL found it ` +
          `${front ? 'front' : 'back'}-facing, so ${front ? 'GL_FRONT' : 'GL_BACK'}'s polygon mode ` +
          `${enumText(mode)} drew it ${made}.`,
        hit: null,
      };
      if (hit) {
        const at = `At pixel (${hit.x - 0.5}, ${hit.y - 0.5})`;
        out.hit = hit.between
          ? `${at} nothing was drawn; the point is inside this quad's outline, at window depth ${fixed(hit.depth, 6)}.`
          : `${at} its fragment passed the depth test at window depth ${fixed(hit.depth, 6)}, ` +
            'in front of every other quad drawn there.';
      }
      return out;
    }

    function picked(frame, quad) {
      return `Quad ${quad + 1} of frame ${frame.number} picked: cell (${cellText(frame.cell(quad))}), ` +
        `${frame.filled(quad) ? 'filled' : 'outlined'}`;
    }

    return { explanation, waveText, turnText, facingText, replayText, groupLabel, summary, quadText, picked,
             pixelFormatText };
  }

  const api = { createWords };
  if (typeof module !== 'undefined' && module.exports) module.exports = api;
  else (root.FlagdemoLookInside = root.FlagdemoLookInside || {}).words = api;
})(this);
