// What Look inside's JavaScript needs to read a frame record
// (platform/gl11/frame_record.h), said once, here, by the C++ that writes
// the record: the model (record_model.js) is given it and types none of it.
#pragma once

#include <stddef.h>

namespace look_inside {

// A JSON object:
//   functions   the GL list's declarations, in the record's numbering
//               ("glBegin(GLenum mode)")
//   quad        floats: the floats a recorded quad takes, and each field's
//               offset in it (lastCall, front, mode, drawn, edges, viewport,
//               depthTest, depthFunc, clearDepth, vertices, polygon)
//   enums       the enumerants the program passes, by name, with GL's values
// The text lives as long as the program.
const char* DescriptionJson();

// What GL reads of a width × height GL_RGB, GL_UNSIGNED_BYTE image at the
// default unpack alignment (platform/gl_unpack.h).
size_t TextureBytes(int width, int height);

}  // namespace look_inside
