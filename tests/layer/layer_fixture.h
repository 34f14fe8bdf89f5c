// A window class whose procedure records what reaches it, over wincore and
// the host under test, which start afresh for every test.
#pragma once

#include <gtest/gtest.h>

#include <vector>

#include "app/pixel_format.h"
#include "host_under_test.h"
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

inline std::vector<MSG> TakeAll() {
  std::vector<MSG> taken;
  MSG msg{};
  while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) taken.push_back(msg);
  return taken;
}

// The descriptor the program asks ChoosePixelFormat for, as it makes it.
inline const PIXELFORMATDESCRIPTOR kProgramFormat = [] {
  PIXELFORMATDESCRIPTOR pfd{};
  DescribePixelFormat(&pfd);
  return pfd;
}();

// A temporary display change to width × height, with the depth when it is
// not 0.
inline DEVMODEA Mode(DWORD width, DWORD height, DWORD bitsPerPixel = 0) {
  DEVMODEA mode{};
  mode.dmSize = 124;
  mode.dmFields = DM_PELSWIDTH | DM_PELSHEIGHT;
  mode.dmPelsWidth = width;
  mode.dmPelsHeight = height;
  if (bitsPerPixel) {
    mode.dmFields |= DM_BITSPERPEL;
    mode.dmBitsPerPel = bitsPerPixel;
  }
  return mode;
}

// The key pressed and released; the messages its press made.
inline std::vector<MSG> PressAndRelease(HWND window, const KeyCase& key) {
  TypeKey(window, key, true);
  const std::vector<MSG> pressed = TakeAll();
  TypeKey(window, key, false);
  TakeAll();
  return pressed;
}

class LayerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    RestartHost();
    Log().clear();
    CreateResult() = 0;
  }
  void TearDown() override { RestartHost(); }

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

  // A registered class, a window shown (so it has the focus), its first
  // messages taken and an empty log.
  HWND ShownWindow() {
    EXPECT_NE(Register(), 0);
    HWND window = Create();
    EXPECT_NE(window, nullptr);
    ShowWindow(window, SW_SHOW);
    TakeAll();
    Log().clear();
    return window;
  }
};

}  // namespace layertest
