/*
 * Ties the canvas to at most one window through a single static record, whose address doubles as
 * the device context. The record counts only while wincore still finds its window, so lookups fail
 * once that window is destroyed, even before the sweep.
 */
#include "platform/web/host.h"

#include "platform/wincore/wincore.h"
#include "platform/web/page.h"

namespace weblayer {
namespace {

HostWindow g_host;
bool g_attached = false;

}  // namespace

HostWindow* HostFor(HWND window) {
  if (!g_attached || !window || g_host.window != window || !wincore::Find(window)) return nullptr;
  return &g_host;
}

HostWindow* HostForDc(HDC dc) {
  if (!g_attached || dc != DcFor(g_host)) return nullptr;
  return HostFor(g_host.window);
}

HDC DcFor(HostWindow& host) { return reinterpret_cast<HDC>(&host); }

bool AttachCanvas(HWND window) {
  if (g_attached && wincore::Find(g_host.window)) return false;
  g_host = HostWindow{};
  g_host.window = window;
  g_attached = true;
  return true;
}

void SweepDestroyedWindow() {
  if (!g_attached || wincore::Find(g_host.window)) return;
  // The GL context drops its pointer to g_host before the record is cleared for the next window.
  DeleteAllContexts();
  page::SetCanvas(0, 0, false);
  g_attached = false;
  g_host = HostWindow{};
}

void Shutdown() {
  RestoreDesktopMode();
  DeleteAllContexts();
  page::End();
}

}  // namespace weblayer
