// Every Win32 and WGL function of ours reports its call to an observer,
// when one is set, as a tracer of Win32 calls sees them: each call, in
// order, with its arguments and its result. A program linked with app/
// can check how app/ uses Win32, or act at a call (at each SwapBuffers,
// say). Without an observer a call costs one comparison.
#pragma once

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <type_traits>

namespace wincore {

class CallObserver {
 public:
  // On entry, before the function does anything: arguments as numbers
  // (pointers and handles by address), so that the observer may read what
  // they point to. Returns the call's number for Returned.
  virtual size_t Called(const char* function, std::initializer_list<intptr_t> args) = 0;
  // On the way out (0 for a function without a result), unless it never
  // returns (ExitProcess) or what it called threw.
  virtual void Returned(size_t call, intptr_t result) = 0;

 protected:
  ~CallObserver() = default;
};

// Null stops the reports.
void SetCallObserver(CallObserver* observer);
CallObserver* Observer();

template <typename T>
intptr_t Arg(T value) {
  if constexpr (std::is_pointer_v<T>)
    return reinterpret_cast<intptr_t>(value);
  else
    return static_cast<intptr_t>(value);
}

// Runs body as the function called `function`, reporting the call first
// and its result after.
template <typename Body>
auto Traced(const char* function, std::initializer_list<intptr_t> args, Body body)
    -> decltype(body()) {
  CallObserver* observer = Observer();
  if (!observer) return body();
  const size_t call = observer->Called(function, args);
  if constexpr (std::is_void_v<decltype(body())>) {
    body();
    observer->Returned(call, 0);
  } else {
    auto result = body();
    observer->Returned(call, Arg(result));
    return result;
  }
}

}  // namespace wincore
