/*
 * Holds the process's single observer pointer, null at first, which Traced reads on each call.
 */
#include "platform/wincore/call_trace.h"

namespace wincore {
namespace {

CallObserver* g_observer = nullptr;

}  // namespace

void SetCallObserver(CallObserver* observer) { g_observer = observer; }
CallObserver* Observer() { return g_observer; }

}  // namespace wincore
