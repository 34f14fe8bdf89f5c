/*
 * Gathers the reported calls into one text, which only grows.
 */
#include "platform/gl11/transcript.h"

#include "platform/gl_transcript.h"

namespace gl11 {

void Transcript::Called(const Call& call) {
  gltranscript::AppendCall(&text_, call.name, call.args, call.argCount);
  // Comes after AppendCall so that the pixels follow their own call.
  if (call.pixels) gltranscript::AppendPixels(&text_, call.pixels, call.pixelBytes);
}

}  // namespace gl11
