/*
 * MessageBoxA as a box in the page: the call waits until it is dismissed, and OK is the only
 * answer.
 */
#include "platform/wincore/wincore.h"
#include "platform/web/page.h"

extern "C" int WINAPI MessageBoxA(HWND owner, LPCSTR text, LPCSTR caption, UINT type) {
  if (owner) wincore::Unsupported("MessageBoxA", "owner window");
  if (type != MB_OK) wincore::Unsupported("MessageBoxA", "style other than MB_OK");
  weblayer::page::MessageBox(caption ? caption : "Error", text ? text : "");
  return IDOK;
}
