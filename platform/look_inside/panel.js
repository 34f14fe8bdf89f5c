// "Look inside": a panel beside the canvas that pauses the program, steps it
// a frame at a time, lists the GL calls that drew the frame on screen and
// picks the quad under a point of the canvas. This file is the panel's page:
// its elements, the list, the keyboard. What a record means is the model's
// (record_model.js), what the panel says of it the words' (words.js); the
// run's side of Look inside (the hold in the program's Present) copies the
// records out of the program, which itself knows nothing of the panel.
//
// The page tells it of each run with a 'flagdemo:run' event on document
// (detail: { inside, canvas }) as the run's program starts, and
// 'flagdemo:runend' when the run is over; it tells the page with
// 'flagdemo:insidetoggle' that it opened or closed (body.inside-open).
(function() {
  'use strict';

  const { createModel } = window.FlagdemoLookInside.model;
  const { createWords } = window.FlagdemoLookInside.words;

  // A line of the list; a call longer than the list is wide takes more
  // lines, broken after its commas.
  const LINE_HEIGHT = 22;
  // Longer than any call or group the list shows: a list whose lines hold
  // this many characters breaks none of its rows.
  const LONGEST_ROW = 100;
  // The list is read again at most this often while the program runs.
  const RUNNING_REFRESH_MS = 500;

  const panel = {
    inside: null,     // the run's side of Look inside, while a run is attached
    canvas: null,
    model: null,
    words: null,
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
    rows: [],         // a group's header (-1 - group) or a call (its index)
    rowGroups: [],
    rowTops: [0],     // each row's top in the list, and the list's height last
    active: 0,
    picked: null,     // { quad, hit, frame } on the frame shown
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
    // The rows are the tree's own children, so that every engine's
    // accessibility sees them as its items; the spacer, hidden from it,
    // gives the list the height of all its rows.
    const spacer = element('div', { className: 'inside-spacer' });
    // WebKit takes a tree with any other child for a generic element.
    spacer.setAttribute('role', 'presentation');
    spacer.setAttribute('aria-hidden', 'true');
    const list = element('div', { id: 'inside-list', className: 'inside-list', tabIndex: 0 }, [spacer]);
    list.setAttribute('role', 'tree');
    list.setAttribute('aria-label', 'GL calls');
    const calls = element('div', { id: 'inside-calls', className: 'inside-calls' }, [tools, summary, list]);
    calls.setAttribute('role', 'tabpanel');
    const quad = element('div', { id: 'inside-quad', className: 'inside-quad' });
    const announce = element('div', { id: 'inside-announce', className: 'inside-announce' });
    announce.setAttribute('aria-live', 'polite');
    announce.setAttribute('role', 'status');

    const heading = element('h2', { id: 'inside-heading', textContent: 'Look inside', tabIndex: -1 });
    // The explanation comes after the controls and the list, so that its
    // text, which changes length from frame to frame, moves none of them.
    const section = element('section', { id: 'inside', className: 'inside', hidden: true },
                            [heading, time, tabs, calls, quad, explainBox, announce]);
    section.setAttribute('aria-labelledby', 'inside-heading');
    // After the window's stage in the page: beside it where the screen is
    // wide enough, under it where it is not.
    (document.getElementById('page') || document.body).append(section);

    // Hidden until a quad is picked: an empty canvas still takes its
    // default 300 × 150 of the page.
    const overlay = element('canvas', { id: 'inside-overlay', className: 'inside-overlay', hidden: true });
    overlay.setAttribute('aria-hidden', 'true');
    document.body.append(overlay);

    ui = { toggle, pause, step, pace, frameText, close, heading, explain, frameTab, setUpTab, search,
           expandAll, copy, summary, list, spacer, quad, announce, section, overlay,
           rowElements: new Map(), explainWidth: 0, explainHeight: 0, lineChars: 0 };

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
      panel.filter = search.value.trim();
      panel.active = 0;
      rebuildRows();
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
    list.addEventListener('click', (event) => {
      const row = event.target.closest('[data-row]');
      if (!row) return;
      panel.active = Number(row.dataset.row);
      activateRow(panel.active, true);
    });
    window.addEventListener('resize', () => {
      drawOverlay();
      if (!panel.open) return;
      ui.explainHeight = 0;
      explainFrame();
      layOutRows();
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
      // Where the panel opened, below the fold on a short screen or a
      // phone's: the visitor is taken there, and so is the focus.
      ui.heading.focus({ preventScroll: true });
      ui.section.scrollIntoView({ block: 'start', behavior: 'auto' });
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
    panel.model = createModel(panel.inside.description(),
                              (width, height) => panel.inside.imageBytes(width, height));
    panel.words = createWords(panel.model);
    panel.setUp = null;
    readSetUp();
    updateTime();
  }

  // The set-up is the run's from its context's creation to its first
  // frame: read until it has its calls, since a run attached as it starts
  // has made none yet.
  function readSetUp() {
    if (!panel.inside || (panel.setUp && panel.setUp.callCount)) return;
    panel.setUp = panel.model.frame(panel.inside.read('setUp'));
    // Asked now, while the run is there to answer.
    panel.setUp.textures();
    panel.pixelFormat = panel.inside.pixelFormat();
  }

  // What the run's side tells the panel.
  const hooks = {
    presented(frameNumber, recorded) {
      panel.presentedFrame = frameNumber;
      if (panel.paused) return;
      const now = performance.now();
      if (recorded && now - panel.lastRefresh >= RUNNING_REFRESH_MS) {
        panel.lastRefresh = now;
        readFrames();
        refresh(false);
      }
    },
    held(frameNumber) {
      panel.heldFrame = frameNumber;
      readFrames();
      refresh(true);
      say(`Paused at frame ${frameNumber}`);
    },
    resumed() {
      panel.paused = false;
      updateTime();
    },
  };

  function readFrames() {
    readSetUp();
    const shown = panel.inside.read('shown');
    const before = panel.inside.read('before');
    panel.frame = shown.frame ? panel.model.frame(shown) : null;
    panel.before = before.frame && before.frame === shown.frame - 1 ? panel.model.frame(before) : null;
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

  // The header names the frame the panel shows, the one its text explains.
  function updateTime() {
    const running = !!panel.inside && !panel.ended;
    ui.pause.textContent = panel.paused ? 'Resume' : 'Pause';
    ui.pause.setAttribute('aria-label', panel.paused ? 'Resume the demo' : 'Pause the demo');
    ui.pause.disabled = !running;
    ui.step.disabled = !running || !panel.paused;
    ui.pace.disabled = !running;
    const number = panel.frame ? panel.frame.number : 0;
    let text = number ? `frame ${number}` : '';
    if (!running) text = number ? `frame ${number}, the run has ended` : '';
    else if (panel.paused && number && panel.heldFrame === number) text += ', paused';
    ui.frameText.textContent = text;
  }

  // A polite announcement: screen readers read the live region's new text,
  // so the same words twice are told apart by a space.
  function say(text) {
    ui.announce.textContent = ui.announce.textContent === text ? text + '\u00a0' : text;
  }

  function showTab(tab) {
    panel.tab = tab;
    if (tab === 'setup') readSetUp();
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

  // ---- The list ---------------------------------------------------------------

  function currentFrame() { return panel.tab === 'setup' ? panel.setUp : panel.frame; }

  function currentGroups() {
    const frame = currentFrame();
    return frame ? frame.groups(panel.tab) : [];
  }

  // The calls the list shows (every call of the tab, or those the filter
  // keeps), a line each: what Copy copies.
  function listedText() {
    const frame = currentFrame();
    return frame ? frame.listedText(panel.filter) : '';
  }

  function rebuildRows() {
    const frame = currentFrame();
    const groups = currentGroups();
    const rows = [];
    const rowGroups = [];
    const kept = panel.filter && frame ? new Set(frame.listed(panel.filter)) : null;
    for (let g = 0; g < groups.length; ++g) {
      const group = groups[g];
      if (kept) {
        const matches = [];
        for (let c = group.start; c < group.end; ++c) if (kept.has(c)) matches.push(c);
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
    updateSummary();
    layOutRows();
  }

  // A row's text, and its lines at the list's width: a call is broken
  // after a comma (or anywhere, for a word longer than a line), its later
  // lines indented, so that nothing of it is cut off.
  function rowText(i) {
    const frame = currentFrame();
    const r = panel.rows[i];
    if (r >= 0) return frame.text(r);
    const g = panel.rowGroups[i];
    const group = currentGroups()[g];
    const open = panel.filter ? true : panel.expanded.has(g);
    return `${open ? '▾' : '▸'} ${panel.words.groupLabel(frame, group)}` +
      (group.kind !== 'quad' ? ` (${group.end - group.start})` : '');
  }

  function rowLines(text, width) {
    if (!width || text.length <= width) return [text];
    const lines = [];
    let line = '';
    for (const word of text.split(/(?<=, )|(?<=\()/)) {
      if (line && line.length + word.length > width) {
        lines.push(line.trimEnd());
        line = '';
      }
      line += word;
      while (line.length > width) {
        lines.push(line.slice(0, width));
        line = line.slice(width);
      }
    }
    if (line) lines.push(line.trimEnd());
    return lines;
  }

  // Characters a line of the list holds: its rows are monospace. The
  // calls' rows are indented by 2.2em, which the width allows for.
  function measureLineChars() {
    const list = ui.list;
    if (!list.clientWidth) return 0;
    const probe = element('span', { className: 'inside-probe', textContent: '0'.repeat(40) });
    list.append(probe);
    const charWidth = probe.getBoundingClientRect().width / 40;
    probe.remove();
    const style = getComputedStyle(list);
    const fontSize = parseFloat(style.fontSize) || 12;
    // Padding 6px each side and the call's indent.
    const usable = list.clientWidth - 12 - 2.2 * fontSize;
    return charWidth > 0 ? Math.max(8, Math.floor(usable / charWidth)) : 0;
  }

  // Each row's place: lines are counted only where a line is too short
  // for the longest call the list may hold.
  function layOutRows() {
    if (!ui || ui.section.hidden) return;
    ui.lineChars = measureLineChars();
    const tops = new Float64Array(panel.rows.length + 1);
    const wraps = ui.lineChars && ui.lineChars < LONGEST_ROW;
    for (let i = 0; i < panel.rows.length; ++i) {
      const lines = wraps ? rowLines(rowText(i), ui.lineChars).length : 1;
      tops[i + 1] = tops[i] + lines * LINE_HEIGHT;
    }
    panel.rowTops = tops;
    // The list's height, and its rows' elements, change only where they
    // must: WebKit shows a list's overlay scroll bar again whenever they do.
    const spacerTop = `${Math.max(0, tops[panel.rows.length] - 1)}px`;
    if (ui.spacer.style.top !== spacerTop) ui.spacer.style.top = spacerTop;
    renderRows();
  }

  // The row at a height in the list.
  function rowAt(y) {
    const tops = panel.rowTops;
    let lo = 0, hi = panel.rows.length - 1;
    while (lo < hi) {
      const mid = (lo + hi + 1) >> 1;
      if (tops[mid] <= y) lo = mid;
      else hi = mid - 1;
    }
    return Math.max(0, lo);
  }

  function updateSummary() {
    const frame = currentFrame();
    if (!frame) {
      ui.summary.textContent = panel.inside ? 'The calls appear with the next frame.' : 'No run.';
      return;
    }
    let shown = 0;
    for (const r of panel.rows) if (r >= 0) ++shown;
    ui.summary.textContent = panel.words.summary(frame, panel.tab, panel.filter, shown,
                                                 panel.tab === 'setup' ? panel.pixelFormat : null);
  }

  function renderRows() {
    if (!ui || ui.section.hidden || !currentFrame()) {
      if (ui) {
        for (const row of ui.rowElements.values()) row.remove();
        ui.rowElements.clear();
        ui.list.removeAttribute('aria-activedescendant');
      }
      return;
    }
    const groups = currentGroups();
    const list = ui.list;
    const top = list.scrollTop;
    const height = list.clientHeight || 300;
    const count = panel.rows.length;
    const first = count ? Math.max(0, rowAt(top) - 4) : 0;
    const last = count ? Math.min(count, rowAt(top + height) + 5) : 0;
    // A row's element stays while the row is in view, so that a pointer or
    // a reader holding it keeps it as the list scrolls.
    for (const [i, row] of ui.rowElements) {
      if (i < first || i >= last) {
        row.remove();
        ui.rowElements.delete(i);
      }
    }
    const pickedQuad = panel.picked && panel.tab === 'frame' ? panel.picked.quad : -1;
    const wraps = ui.lineChars && ui.lineChars < LONGEST_ROW;
    for (let i = first; i < last; ++i) {
      const r = panel.rows[i];
      const g = panel.rowGroups[i];
      const group = groups[g];
      let row = ui.rowElements.get(i);
      if (!row) {
        row = document.createElement('div');
        row.id = `inside-row-${i}`;
        row.dataset.row = String(i);
        row.setAttribute('role', 'treeitem');
        ui.rowElements.set(i, row);
        list.append(row);
      }
      const top = `${panel.rowTops[i]}px`, height = `${panel.rowTops[i + 1] - panel.rowTops[i]}px`;
      if (row.style.top !== top) row.style.top = top;
      if (row.style.height !== height) row.style.height = height;
      row.className = 'inside-row';
      if (r < 0) {
        row.classList.add('inside-group');
        row.setAttribute('aria-level', '1');
        row.setAttribute('aria-expanded', String(panel.filter ? true : panel.expanded.has(g)));
      } else {
        row.setAttribute('aria-level', '2');
        row.removeAttribute('aria-expanded');
        row.classList.add('inside-call');
      }
      const text = rowText(i);
      // The row's name is its whole text; what it shows is its lines.
      const shown = wraps ? rowLines(text, ui.lineChars).join('\n') : text;
      if (row.textContent !== shown) row.textContent = shown;
      if (shown !== text) row.setAttribute('aria-label', text);
      else row.removeAttribute('aria-label');
      if (group.quad >= 0 && group.quad === pickedQuad) row.classList.add('inside-picked');
      if (i === panel.active) {
        row.classList.add('inside-active');
        row.setAttribute('aria-selected', 'true');
      } else {
        row.removeAttribute('aria-selected');
      }
    }
    if (count) list.setAttribute('aria-activedescendant', `inside-row-${panel.active}`);
    else list.removeAttribute('aria-activedescendant');
  }

  function scrollToRow(i) {
    const list = ui.list;
    const top = panel.rowTops[i], bottom = panel.rowTops[i + 1];
    if (top < list.scrollTop) list.scrollTop = top;
    else if (bottom > list.scrollTop + list.clientHeight) list.scrollTop = bottom - list.clientHeight;
    renderRows();
  }

  function onListKey(event) {
    const count = panel.rows.length;
    if (!count) return;
    const page = Math.max(1, Math.floor(ui.list.clientHeight / LINE_HEIGHT) - 1);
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
    panel.active = Math.min(next, panel.rows.length - 1);
    scrollToRow(panel.active);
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
    if (group.quad >= 0) pickQuad(group.quad, null, false);
    if (r < 0 && fromUser) toggleGroup(g);
    else renderRows();
  }

  // ---- Picking ----------------------------------------------------------------

  // The quad's details are brought into view; picked on the canvas, the
  // focus goes to them too (picked in the list, it stays on the list, where
  // the keyboard is working).
  function pickQuad(quad, hit, focus) {
    panel.picked = { quad, hit, frame: panel.frame ? panel.frame.number : 0 };
    drawOverlay();
    showQuad();
    renderRows();
    const frame = panel.frame;
    if (frame) say(panel.words.picked(frame, quad));
    revealQuad(focus);
  }

  function revealQuad(focus) {
    const heading = ui.quad.querySelector('h3') || ui.quad.firstElementChild;
    if (focus && heading) heading.focus({ preventScroll: true });
    ui.quad.scrollIntoView({ block: 'nearest', behavior: 'auto' });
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
    ui.list.scrollTop = panel.rowTops[panel.active];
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
    if (!panel.frame || panel.frame.number !== panel.presentedFrame) {
      readFrames();
      refresh(false);
    }
    const target = panel.frame;
    if (!target || target.number !== panel.presentedFrame) {
      showQuad('The frame on screen was drawn before Look inside opened: the next one is recorded.');
      revealQuad(true);
      return;
    }
    const hit = target.pick(px, py);
    if (!hit) {
      panel.picked = null;
      drawOverlay();
      showQuad(`Nothing was drawn at pixel (${px - 0.5}, ${py - 0.5}): the clear colour shows.`);
      say('Nothing drawn there');
      renderRows();
      revealQuad(true);
      return;
    }
    hit.x = px;
    hit.y = py;
    openQuadInList(hit.quad);
    pickQuad(hit.quad, hit, true);
  }

  function drawOverlay() {
    const overlay = ui.overlay;
    const canvas = panel.canvas;
    const frame = panel.frame;
    const show = panel.open && canvas && frame && panel.picked && canvas.style.visibility !== 'hidden';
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

  // The box is made again as frames come; the focus, when it was in it,
  // stays in it.
  function showQuad(message) {
    const box = ui.quad;
    const focused = box.contains(document.activeElement);
    fillQuad(box, message);
    const first = box.firstElementChild;
    if (focused && first && first.tabIndex === -1) first.focus({ preventScroll: true });
  }

  function fillQuad(box, message) {
    box.textContent = '';
    const frame = panel.frame;
    if (message) {
      box.append(element('p', { textContent: message, tabIndex: -1 }));
      return;
    }
    if (!frame || !panel.picked) {
      box.append(element('p', { className: 'inside-hint',
        textContent: 'Click the picture, or a quad in the list, to see how GL drew it.' }));
      return;
    }
    const text = panel.words.quadText(frame, frame.quadDetails(panel.picked.quad), panel.picked.hit);
    box.append(element('h3', { textContent: text.heading, tabIndex: -1 }));
    const table = element('table');
    table.append(element('caption', { textContent: text.caption }));
    const head = element('tr');
    for (const h of text.columns) head.append(element('th', { scope: 'col', textContent: h }));
    table.append(element('thead', {}, [head]));
    const body = element('tbody');
    for (const [number, ...cells] of text.rows) {
      const tr = element('tr');
      tr.append(element('th', { scope: 'row', textContent: number }));
      cells.forEach((cell, k) => {
        const td = element('td', { textContent: cell });
        td.dataset.label = text.columns[k + 1];
        tr.append(td);
      });
      body.append(tr);
    }
    table.append(body);
    box.append(element('div', { className: 'inside-table' }, [table]));
    box.append(element('p', { textContent: text.facing }));
    if (text.hit) box.append(element('p', { textContent: text.hit }));
  }

  // "What this frame shows". Its box keeps the tallest height its text has
  // had at this width, and a line more, so that the page under a visitor
  // reading it keeps its height as the text changes from frame to frame (its
  // numbers change length; the wave's words alternate between a short
  // sentence and a long one).
  function explainFrame() {
    const box = ui.explain;
    box.textContent = '';
    const frame = panel.frame;
    const paragraphs = frame ? panel.words.explanation(frame, panel.before)
      : [panel.inside ? 'The program draws its next frame with the recorder on.'
                      : 'Start the demo to look inside it.'];
    for (const text of paragraphs) box.append(element('p', { textContent: text }));
    const width = box.clientWidth;
    if (width !== ui.explainWidth) {
      ui.explainWidth = width;
      ui.explainHeight = 0;
    }
    box.style.minHeight = '';
    const height = Math.ceil(box.getBoundingClientRect().height);
    if (height > ui.explainHeight)
      ui.explainHeight = height + Math.ceil(parseFloat(getComputedStyle(box).lineHeight) || 18);
    box.style.minHeight = `${ui.explainHeight}px`;
  }

  function refresh(full) {
    if (!panel.open) return;
    updateTime();
    explainFrame();
    if (panel.tab === 'frame' || full) rebuildRows();
    showQuad();
    drawOverlay();
  }

  // ---- Runs -------------------------------------------------------------------

  document.addEventListener('flagdemo:run', (event) => {
    panel.inside = event.detail.inside;
    panel.canvas = event.detail.canvas;
    panel.ended = false;
    panel.paused = false;
    panel.frame = null;
    panel.before = null;
    panel.setUp = null;
    panel.picked = null;
    panel.heldFrame = 0;
    panel.canvas.addEventListener('click', onCanvasClick);
    if (panel.open) {
      attachRun();
      refresh(true);
    }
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
    get frameNumber() { return panel.frame ? panel.frame.number : 0; },
    get pickedQuad() { return panel.picked ? panel.picked.quad : -1; },
    get paused() { return panel.paused && !!panel.inside && panel.inside.isHeld(); },
  };

  if (document.readyState === 'loading') document.addEventListener('DOMContentLoaded', build);
  else build();
})();
