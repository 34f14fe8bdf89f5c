"""How a test watches a run of the page: through the page's own events
(launcher.js lists them), never through a setting of the program's.

WATCH_PAGE is a JavaScript function to call with what the test wants, in a
script that runs before the page's own:
  pacing                   'message' for frames back to back (the page's one
                           setting, flagdemoSettings.flagdemoFramePacing);
  onFrame(n, gl, busyMs)   after frame n is shown, with the run's WebGL 2
                           context to read it; true closes the window, as its
                           close button would;
  onKey(event, taken)      each key event as it reaches the program (the key
                           policy sends it there): event.type and event.code,
                           and whether it became a key message;
  beforeMain(FS)           the run's file system, just before WinMain.
"""

WATCH_PAGE = r"""((watch) => {
  window.flagdemoSettings = { flagdemoFramePacing: watch.pacing || 'animation' };
  if (watch.onFrame)
    document.addEventListener('flagdemo:frame', (event) => {
      const gl = document.getElementById('canvas').getContext('webgl2');
      if (watch.onFrame(event.detail.frame, gl, event.detail.busyMs)) event.detail.page.closeWindow();
    });
  if (watch.onKey)
    document.addEventListener('flagdemo:key', (event) => {
      const key = event.detail;
      if (key.to === 'program') watch.onKey({ type: key.type, code: key.code }, key.taken);
    });
  if (watch.beforeMain)
    document.addEventListener('flagdemo:run', (event) => watch.beforeMain(event.detail.module.FS));
})"""
