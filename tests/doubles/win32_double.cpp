#include "doubles/win32_double.h"

#include <cstring>
#include <set>

#include "platform/wincore/wincore.h"

namespace win32double {
namespace {

struct State {
  Script script;
  std::vector<Call> calls;
  std::vector<std::string> violations;
  int frames = 0;
  HWND mainWindow = nullptr;
  std::set<HDC> releasedDCs;
  std::set<HGLRC> deletedContexts;
};

State& state() {
  static State s;
  return s;
}

Call& Log(const char* name, std::vector<intptr_t> args = {}, const char* text = nullptr,
          const char* text2 = nullptr) {
  Call call;
  call.name = name;
  call.args = std::move(args);
  if (text) call.text = text;
  if (text2) call.text2 = text2;
  state().calls.push_back(std::move(call));
  return state().calls.back();
}

intptr_t H(const void* handle) { return reinterpret_cast<intptr_t>(handle); }

void CheckDC(const char* function, HDC dc) {
  if (dc && state().releasedDCs.count(dc))
    state().violations.push_back(std::string(function) + " with a released device context");
}

void CheckContext(const char* function, HGLRC context) {
  if (context && state().deletedContexts.count(context))
    state().violations.push_back(std::string(function) + " with a deleted rendering context");
}

}  // namespace

void Reset() {
  wincore::Reset();
  state() = State{};
}
Script& script() { return state().script; }
const std::vector<Call>& Calls() { return state().calls; }
int FramesSwapped() { return state().frames; }
HWND MainWindow() { return state().mainWindow; }
const std::vector<std::string>& Violations() { return state().violations; }
HDC DeviceContext() { return reinterpret_cast<HDC>(0xDC00); }
HGLRC RenderContext() { return reinterpret_cast<HGLRC>(0x6100); }

std::vector<std::string> Names() {
  std::vector<std::string> names;
  for (const Call& c : state().calls) names.push_back(c.name);
  return names;
}

void Post(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  wincore::Post(window, message, wParam, lParam);
}

}  // namespace win32double

using win32double::H;
using win32double::Log;
using win32double::state;

extern "C" {

ATOM WINAPI RegisterClassA(const WNDCLASSA* wndClass) {
  if (!wndClass) {
    Log("RegisterClassA");
  } else {
    Log("RegisterClassA",
        {static_cast<intptr_t>(wndClass->style), H(reinterpret_cast<void*>(wndClass->lpfnWndProc)),
         wndClass->cbClsExtra, wndClass->cbWndExtra, H(wndClass->hInstance), H(wndClass->hIcon),
         H(wndClass->hCursor), H(wndClass->hbrBackground), H(wndClass->lpszMenuName)},
        wndClass->lpszClassName);
  }
  if (state().script.registerClassFails) return 0;
  return wincore::RegisterClass(wndClass);
}

HCURSOR WINAPI LoadCursorA(HINSTANCE instance, LPCSTR cursorName) {
  Log("LoadCursorA", {H(instance), H(cursorName)});
  return reinterpret_cast<HCURSOR>(0xC500);
}

HWND WINAPI CreateWindowExA(DWORD exStyle, LPCSTR className, LPCSTR windowName, DWORD style,
                            int x, int y, int width, int height, HWND parent, HMENU menu,
                            HINSTANCE instance, LPVOID param) {
  Log("CreateWindowExA",
      {static_cast<intptr_t>(exStyle), static_cast<intptr_t>(style), x, y, width, height,
       H(parent), H(menu), H(instance), H(param)},
      className, windowName);
  if (state().script.createWindowFails) return nullptr;
  HWND window = wincore::CreateWindowEx(exStyle, className, windowName, style, x, y, width,
                                        height, instance);
  state().mainWindow = window;
  return window;
}

BOOL WINAPI ShowWindow(HWND window, int showCommand) {
  Log("ShowWindow", {H(window), showCommand});
  BOOL was = wincore::Show(window, showCommand);
  if (state().script.onShow) state().script.onShow(window);
  return was;
}

BOOL WINAPI UpdateWindow(HWND window) {
  Log("UpdateWindow", {H(window)});
  return TRUE;
}

HWND WINAPI SetFocus(HWND window) {
  Log("SetFocus", {H(window)});
  return nullptr;
}

BOOL WINAPI PeekMessageA(LPMSG msg, HWND window, UINT filterMin, UINT filterMax,
                         UINT removeFlags) {
  Log("PeekMessageA", {H(window), filterMin, filterMax, removeFlags});
  return wincore::Peek(msg, (removeFlags & PM_REMOVE) != 0) ? TRUE : FALSE;
}

BOOL WINAPI GetMessageA(LPMSG msg, HWND window, UINT filterMin, UINT filterMax) {
  Log("GetMessageA", {H(window), filterMin, filterMax});
  // An empty queue would block a real program for ever.
  if (!wincore::Peek(msg, true)) throw win32double::RunawayLoop{};
  win32double::Call& call = state().calls.back();
  call.args.push_back(msg->message);
  return msg->message == WM_QUIT ? FALSE : TRUE;
}

BOOL WINAPI TranslateMessage(const MSG* msg) {
  Log("TranslateMessage", {msg->message});
  return FALSE;
}

LRESULT WINAPI DispatchMessageA(const MSG* msg) {
  Log("DispatchMessageA", {H(msg->hwnd), msg->message, static_cast<intptr_t>(msg->wParam),
                           msg->lParam});
  return wincore::Dispatch(msg);
}

LRESULT WINAPI SendMessageA(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  Log("SendMessageA", {H(window), message, static_cast<intptr_t>(wParam), lParam});
  return wincore::Send(window, message, wParam, lParam);
}

void WINAPI PostQuitMessage(int exitCode) {
  Log("PostQuitMessage", {exitCode});
  wincore::PostQuit(exitCode);
}

LRESULT WINAPI DefWindowProcA(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  Log("DefWindowProcA", {H(window), message, static_cast<intptr_t>(wParam), lParam});
  return wincore::DefWindowProc(window, message, wParam, lParam);
}

HDC WINAPI GetDC(HWND window) {
  Log("GetDC", {H(window)});
  return wincore::Find(window) ? win32double::DeviceContext() : nullptr;
}

int WINAPI ReleaseDC(HWND window, HDC dc) {
  Log("ReleaseDC", {H(window), H(dc)});
  win32double::CheckDC("ReleaseDC", dc);
  state().releasedDCs.insert(dc);
  return 1;
}

BOOL WINAPI GetClientRect(HWND window, LPRECT rect) {
  Log("GetClientRect", {H(window)});
  return wincore::GetClientRect(window, rect) ? TRUE : FALSE;
}

int WINAPI MessageBoxA(HWND owner, LPCSTR text, LPCSTR caption, UINT type) {
  Log("MessageBoxA", {H(owner), static_cast<intptr_t>(type)}, text, caption);
  return IDOK;
}

int WINAPI ChoosePixelFormat(HDC dc, const PIXELFORMATDESCRIPTOR* descriptor) {
  Log("ChoosePixelFormat", {H(dc), H(descriptor)});
  win32double::CheckDC("ChoosePixelFormat", dc);
  return dc ? state().script.choosePixelFormat : 0;
}

BOOL WINAPI SetPixelFormat(HDC dc, int format, const PIXELFORMATDESCRIPTOR* descriptor) {
  Log("SetPixelFormat", {H(dc), format, H(descriptor)});
  win32double::CheckDC("SetPixelFormat", dc);
  return state().script.setPixelFormat;
}

BOOL WINAPI SwapBuffers(HDC dc) {
  Log("SwapBuffers", {H(dc)});
  win32double::CheckDC("SwapBuffers", dc);
  const int frame = ++state().frames;
  if (state().script.onSwap) state().script.onSwap(state().mainWindow, frame);
  if (frame > state().script.frameLimit) throw win32double::RunawayLoop{};
  return TRUE;
}

LONG WINAPI ChangeDisplaySettingsA(DEVMODEA* mode, DWORD flags) {
  win32double::Call& call = Log("ChangeDisplaySettingsA", {H(mode), static_cast<intptr_t>(flags)});
  if (mode) {
    call.hasMode = true;
    std::memcpy(&call.mode, mode, sizeof(DEVMODEA));
  }
  return mode ? state().script.changeDisplaySettings : DISP_CHANGE_SUCCESSFUL;
}

HGLRC WINAPI wglCreateContext(HDC dc) {
  Log("wglCreateContext", {H(dc)});
  win32double::CheckDC("wglCreateContext", dc);
  return state().script.createContextFails ? nullptr : win32double::RenderContext();
}

BOOL WINAPI wglMakeCurrent(HDC dc, HGLRC context) {
  Log("wglMakeCurrent", {H(dc), H(context)});
  win32double::CheckDC("wglMakeCurrent", dc);
  win32double::CheckContext("wglMakeCurrent", context);
  return state().script.makeCurrent;
}

BOOL WINAPI wglDeleteContext(HGLRC context) {
  Log("wglDeleteContext", {H(context)});
  win32double::CheckContext("wglDeleteContext", context);
  if (context) state().deletedContexts.insert(context);
  return TRUE;
}

void WINAPI ExitProcess(UINT exitCode) {
  Log("ExitProcess", {static_cast<intptr_t>(exitCode)});
  throw win32double::ProcessExit{exitCode};
}

}  // extern "C"
