/*
 * Runs the program's Win32 calls against wincore over the null host and keeps what was called for
 * the tests to read. For each traced call, the Recorder's Called copies the test's script into the
 * host, checks the handles and stores the call, and Returned adds the result. Endless loops and
 * process exit leave the program as exceptions thrown from the host's hooks. Everything sits in
 * one State that Reset replaces, so a script has to be set after Reset.
 */
#include "doubles/win32_double.h"

#include <cstring>
#include <set>

#include "platform/null/null_host.h"
#include "platform/wincore/call_trace.h"
#include "platform/wincore/wincore.h"

namespace win32double {
namespace {

struct State {
  Script script;
  std::vector<Call> calls;
  std::vector<const MSG*> taken;  // GetMessageA's MSG, by call
  std::vector<std::string> violations;
  int frames = 0;
  HWND mainWindow = nullptr;
  HDC deviceContext = nullptr;
  HGLRC renderContext = nullptr;
  // Both sets are filled as a call begins and emptied by Reset alone, so a handle stays marked for
  // the rest of the test.
  std::set<HDC> releasedDCs;
  std::set<HGLRC> deletedContexts;
};

State& state() {
  static State s;
  return s;
}

// The observer gets each argument as an intptr_t. The branch is chosen at compile time because
// neither cast serves both pointers and integers.
template <typename T>
T As(intptr_t value) {
  if constexpr (std::is_pointer_v<T>)
    return reinterpret_cast<T>(value);
  else
    return static_cast<T>(value);
}

void CheckDC(const char* function, HDC dc) {
  if (dc && state().releasedDCs.count(dc))
    state().violations.push_back(std::string(function) + " with a released device context");
}

void CheckContext(const char* function, HGLRC context) {
  if (context && state().deletedContexts.count(context))
    state().violations.push_back(std::string(function) + " with a deleted rendering context");
}

// What the system does differently this time, applied as each call
// begins, so that a script set after Reset counts.
void ApplyScript(const std::string& name, const std::vector<intptr_t>& a) {
  const Script& s = state().script;
  nullhost::Script& host = nullhost::script();
  // Overwritten on every traced call, so these flags must be set through this script; a value put
  // straight into the host's is lost at the next call.
  host.makeSurfaceFails = s.createWindowFails;
  host.choosePixelFormatFails = s.choosePixelFormatFails;
  host.setPixelFormatFails = s.setPixelFormatFails;
  host.createContextFails = s.createContextFails;
  host.makeCurrentFails = s.makeCurrentFails;
  host.switchDisplay = s.changeDisplaySettings;
  // Takes the class name first, so the program's own registration finds it in use and returns 0.
  if (name == "RegisterClassA" && s.registerClassFails && a[0])
    wincore::RegisterClass(As<const WNDCLASSA*>(a[0]));
}

// The call as the tests read it: the record's fields, the strings, the
// message's fields instead of the pointers that carry them.
Call Describe(const std::string& name, const std::vector<intptr_t>& a) {
  Call call;
  call.name = name;
  call.args = a;
  if (name == "RegisterClassA") {
    call.args.clear();
    if (const auto* c = As<const WNDCLASSA*>(a[0])) {
      call.args = {static_cast<intptr_t>(c->style), reinterpret_cast<intptr_t>(c->lpfnWndProc),
                   c->cbClsExtra, c->cbWndExtra, wincore::Arg(c->hInstance),
                   wincore::Arg(c->hIcon), wincore::Arg(c->hCursor),
                   wincore::Arg(c->hbrBackground), wincore::Arg(c->lpszMenuName)};
      if (c->lpszClassName) call.text = c->lpszClassName;
    }
  } else if (name == "CreateWindowExA") {
    if (a[1]) call.text = As<LPCSTR>(a[1]);
    if (a[2]) call.text2 = As<LPCSTR>(a[2]);
    // The two string pointers are left out, which shifts the rest: the width, a[6], becomes
    // args[4].
    call.args = {a[0], a[3], a[4], a[5], a[6], a[7], a[8], a[9], a[10], a[11]};
  } else if (name == "MessageBoxA") {
    if (a[1]) call.text = As<LPCSTR>(a[1]);
    if (a[2]) call.text2 = As<LPCSTR>(a[2]);
    call.args = {a[0], a[3]};
  } else if (name == "PeekMessageA" || name == "GetMessageA") {
    // Drops the MSG pointer; for GetMessageA, Returned later appends the message that was
    // received.
    call.args.erase(call.args.begin());
  } else if (name == "TranslateMessage" || name == "DispatchMessageA") {
    const MSG* msg = As<const MSG*>(a[0]);
    call.args = {wincore::Arg(msg->hwnd), msg->message, static_cast<intptr_t>(msg->wParam),
                 msg->lParam};
    if (name == "TranslateMessage") call.args = {msg->message};
  } else if (name == "ChangeDisplaySettingsA" && a[0]) {
    call.hasMode = true;
    std::memcpy(&call.mode, As<const DEVMODEA*>(a[0]), sizeof(DEVMODEA));
  }
  return call;
}

void Check(const std::string& name, const std::vector<intptr_t>& a) {
  if (name == "ReleaseDC") {
    CheckDC("ReleaseDC", As<HDC>(a[1]));
    // Marked after the check, so the first release passes and a second one of the same handle is
    // reported.
    state().releasedDCs.insert(As<HDC>(a[1]));
  } else if (name == "ChoosePixelFormat" || name == "SetPixelFormat" || name == "SwapBuffers" ||
             name == "wglCreateContext") {
    CheckDC(name.c_str(), As<HDC>(a[0]));
  } else if (name == "wglMakeCurrent") {
    CheckDC("wglMakeCurrent", As<HDC>(a[0]));
    CheckContext("wglMakeCurrent", As<HGLRC>(a[1]));
  } else if (name == "wglDeleteContext") {
    CheckContext("wglDeleteContext", As<HGLRC>(a[0]));
    if (a[0]) state().deletedContexts.insert(As<HGLRC>(a[0]));
  }
}

class Recorder : public wincore::CallObserver {
 public:
  size_t Called(const char* function, std::initializer_list<intptr_t> args) override {
    const std::string name = function;
    const std::vector<intptr_t> a(args);
    ApplyScript(name, a);
    Check(name, a);
    state().calls.push_back(Describe(name, a));
    state().taken.push_back(name == "GetMessageA" ? As<const MSG*>(a[0]) : nullptr);
    // Calls nest, so the index is needed to find this one again: a DispatchMessageA stored at 5
    // may have a DefWindowProcA at 6 inside it, which returns first.
    return state().calls.size() - 1;
  }

  void Returned(size_t index, intptr_t result) override {
    Call& call = state().calls[index];
    call.result = result;
    if (const MSG* msg = state().taken[index]) call.args.push_back(msg->message);
    // The latest creation wins, even a failed one that gives null, while the device context below
    // keeps the first that GetDC returned.
    if (call.name == "CreateWindowExA") state().mainWindow = As<HWND>(result);
    if (call.name == "GetDC" && result && !state().deviceContext)
      state().deviceContext = As<HDC>(result);
    if (call.name == "wglCreateContext" && result) state().renderContext = As<HGLRC>(result);
  }
};

Recorder g_recorder;

}  // namespace

void Reset() {
  // Detached first, so nothing Restart does reaches the old record; attached again last, once the
  // state is empty and the hooks are in place.
  wincore::SetCallObserver(nullptr);
  wincore::Restart();
  nullhost::Reset();
  state() = State{};
  nullhost::Script& host = nullhost::script();
  host.onShow = [](host::Surface* surface) {
    if (state().script.onShow) state().script.onShow(wincore::WindowOf(surface));
  };
  host.onPresent = [](host::Surface* surface, int) {
    const int frame = ++state().frames;
    if (state().script.onSwap) state().script.onSwap(wincore::WindowOf(surface), frame);
    // With a frameLimit of 3, frames 1 to 3 return and the fourth throws, after onSwap has seen
    // it.
    if (frame > state().script.frameLimit) throw RunawayLoop{};
  };
  // An empty queue would block a real program for ever.
  host.onWait = [] { throw RunawayLoop{}; };
  // Throws so that control unwinds to the test, carrying the exit code, instead of ending the test
  // process.
  host.onEnd = [](UINT code) { throw ProcessExit{code}; };
  wincore::SetCallObserver(&g_recorder);
}

Script& script() { return state().script; }
const std::vector<Call>& Calls() { return state().calls; }
int FramesSwapped() { return state().frames; }
HWND MainWindow() { return state().mainWindow; }
const std::vector<std::string>& Violations() { return state().violations; }
HDC DeviceContext() { return state().deviceContext; }
HGLRC RenderContext() { return state().renderContext; }

std::vector<std::string> Names() {
  std::vector<std::string> names;
  for (const Call& c : state().calls) names.push_back(c.name);
  return names;
}

void Post(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  wincore::Post(window, message, wParam, lParam);
}

}  // namespace win32double
