// A window class whose procedure records what reaches it, over a layer that
// starts afresh for every test.
#pragma once

#include <gtest/gtest.h>

#include <vector>

#include "platform/sdl/layer_testing.h"
#include "platform/win32.h"

namespace layertest {

struct Received {
  HWND window;
  UINT message;
  WPARAM wParam;
  LPARAM lParam;
};

inline std::vector<Received>& Log() {
  static std::vector<Received> log;
  return log;
}

inline LRESULT& CreateResult() {
  static LRESULT result = 0;
  return result;
}

// Everything goes to the default handling but WM_CREATE (answered with
// CreateResult()) and WM_CLOSE (kept, as the program keeps it, so the
// window lives on).
inline LRESULT CALLBACK RecordingProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  Log().push_back(Received{window, message, wParam, lParam});
  if (message == WM_CREATE) return CreateResult();
  if (message == WM_CLOSE) return 0;
  return DefWindowProcA(window, message, wParam, lParam);
}

inline std::vector<UINT> Messages() {
  std::vector<UINT> messages;
  for (const Received& r : Log()) messages.push_back(r.message);
  return messages;
}

constexpr char kClassName[] = "OpenGL WinClass";
constexpr DWORD kPopup = WS_POPUP | WS_CLIPSIBLINGS | WS_CLIPCHILDREN;

class LayerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    sdllayer::ResetLayerForTests();
    Log().clear();
    CreateResult() = 0;
  }
  void TearDown() override { sdllayer::ResetLayerForTests(); }

  static ATOM Register(WNDPROC proc = RecordingProc, const char* name = kClassName) {
    WNDCLASSA windowClass{};
    windowClass.style = CS_OWNDC | CS_HREDRAW | CS_VREDRAW;
    windowClass.lpfnWndProc = proc;
    windowClass.hCursor = LoadCursorA(nullptr, IDC_ARROW);
    windowClass.lpszClassName = name;
    return RegisterClassA(&windowClass);
  }

  static HWND Create(const char* className = kClassName) {
    return CreateWindowExA(0, className, "title", kPopup, 0, 0, 640, 480, nullptr, nullptr,
                           nullptr, nullptr);
  }

  // A registered class, a window shown (so it has the focus) and an empty log.
  HWND ShownWindow() {
    EXPECT_NE(Register(), 0);
    HWND window = Create();
    EXPECT_NE(window, nullptr);
    ShowWindow(window, SW_SHOW);
    Log().clear();
    return window;
  }
};

}  // namespace layertest
