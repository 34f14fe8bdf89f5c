/*
 * Decides which recorded GL calls may be redrawn with changed arguments, and explains each refusal
 * in a sentence. RuleOf maps a function and argument index to a rule, which points into the
 * constant tables of enumerants at the top. CheckCall runs CheckArg over the arguments in order,
 * stops at the first fault, and only then tests gluPerspective's arguments together. RulesText
 * prints the same rules as text, built once on first use, so a change to a table or to RuleOf
 * reaches the checks and the printed rules alike. Function names and argument counts both come
 * from gl_functions.inc, indexed by the Function enum.
 */
#include "platform/look_inside/edit_rules.h"

#include <cmath>
#include <cstdio>

namespace look_inside {
namespace {

using gl11::Function;

// Expands to two arguments, the table and its length, to fill OneOf's parameters. It needs the
// array itself: given a pointer, sizeof would measure the pointer and the count would be wrong.
#define CHOICES(name) name, static_cast<int>(sizeof(name) / sizeof(name[0]))

// GL 1.1's primitives; the page's GL draws quads only.
const Choice kPrimitives[] = {
    {0x0000, "GL_POINTS", false},         {0x0001, "GL_LINES", false},
    {0x0002, "GL_LINE_LOOP", false},      {0x0003, "GL_LINE_STRIP", false},
    {0x0004, "GL_TRIANGLES", false},      {0x0005, "GL_TRIANGLE_STRIP", false},
    {0x0006, "GL_TRIANGLE_FAN", false},   {0x0007, "GL_QUADS", true},
    {0x0008, "GL_QUAD_STRIP", false},     {0x0009, "GL_POLYGON", false},
};
// Shared by glBindTexture, glTexParameteri and the rules text, so a change to drawn here affects
// both functions.
const Choice kTextureTargets[] = {
    {0x0DE0, "GL_TEXTURE_1D", false},
    {0x0DE1, "GL_TEXTURE_2D", true},
};
// glClear's mask as the combinations of GL 1.1's four buffers that this GL
// has: colour and depth (it has no stencil or accumulation buffer).
const Choice kClearMasks[] = {
    {0x0000, "0", true},
    {0x4000, "GL_COLOR_BUFFER_BIT", true},
    {0x0100, "GL_DEPTH_BUFFER_BIT", true},
    {0x4100, "GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT", true},
};
const Choice kDepthFuncs[] = {
    {0x0200, "GL_NEVER", true},  {0x0201, "GL_LESS", true},     {0x0202, "GL_EQUAL", true},
    {0x0203, "GL_LEQUAL", true}, {0x0204, "GL_GREATER", true},  {0x0205, "GL_NOTEQUAL", true},
    {0x0206, "GL_GEQUAL", true}, {0x0207, "GL_ALWAYS", true},
};
// glEnable's capabilities in GL 1.1.
const Choice kCapabilities[] = {
    {0x0BC0, "GL_ALPHA_TEST", false},
    {0x0D80, "GL_AUTO_NORMAL", false},
    {0x0BE2, "GL_BLEND", false},
    {0x3000, "GL_CLIP_PLANE0", false},
    {0x3001, "GL_CLIP_PLANE1", false},
    {0x3002, "GL_CLIP_PLANE2", false},
    {0x3003, "GL_CLIP_PLANE3", false},
    {0x3004, "GL_CLIP_PLANE4", false},
    {0x3005, "GL_CLIP_PLANE5", false},
    {0x0BF2, "GL_COLOR_LOGIC_OP", false},
    {0x0B57, "GL_COLOR_MATERIAL", false},
    {0x0B44, "GL_CULL_FACE", false},
    {0x0B71, "GL_DEPTH_TEST", true},
    {0x0BD0, "GL_DITHER", false},
    {0x0B60, "GL_FOG", false},
    {0x0BF1, "GL_INDEX_LOGIC_OP", false},
    {0x4000, "GL_LIGHT0", false},
    {0x4001, "GL_LIGHT1", false},
    {0x4002, "GL_LIGHT2", false},
    {0x4003, "GL_LIGHT3", false},
    {0x4004, "GL_LIGHT4", false},
    {0x4005, "GL_LIGHT5", false},
    {0x4006, "GL_LIGHT6", false},
    {0x4007, "GL_LIGHT7", false},
    {0x0B50, "GL_LIGHTING", false},
    {0x0B20, "GL_LINE_SMOOTH", false},
    {0x0B24, "GL_LINE_STIPPLE", false},
    {0x0D90, "GL_MAP1_COLOR_4", false},
    {0x0D91, "GL_MAP1_INDEX", false},
    {0x0D92, "GL_MAP1_NORMAL", false},
    {0x0D93, "GL_MAP1_TEXTURE_COORD_1", false},
    {0x0D94, "GL_MAP1_TEXTURE_COORD_2", false},
    {0x0D95, "GL_MAP1_TEXTURE_COORD_3", false},
    {0x0D96, "GL_MAP1_TEXTURE_COORD_4", false},
    {0x0D97, "GL_MAP1_VERTEX_3", false},
    {0x0D98, "GL_MAP1_VERTEX_4", false},
    {0x0DB0, "GL_MAP2_COLOR_4", false},
    {0x0DB1, "GL_MAP2_INDEX", false},
    {0x0DB2, "GL_MAP2_NORMAL", false},
    {0x0DB3, "GL_MAP2_TEXTURE_COORD_1", false},
    {0x0DB4, "GL_MAP2_TEXTURE_COORD_2", false},
    {0x0DB5, "GL_MAP2_TEXTURE_COORD_3", false},
    {0x0DB6, "GL_MAP2_TEXTURE_COORD_4", false},
    {0x0DB7, "GL_MAP2_VERTEX_3", false},
    {0x0DB8, "GL_MAP2_VERTEX_4", false},
    {0x0BA1, "GL_NORMALIZE", false},
    {0x0B10, "GL_POINT_SMOOTH", false},
    {0x8037, "GL_POLYGON_OFFSET_FILL", false},
    {0x2A02, "GL_POLYGON_OFFSET_LINE", false},
    {0x2A01, "GL_POLYGON_OFFSET_POINT", false},
    {0x0B41, "GL_POLYGON_SMOOTH", false},
    {0x0B42, "GL_POLYGON_STIPPLE", false},
    {0x0C11, "GL_SCISSOR_TEST", false},
    {0x0B90, "GL_STENCIL_TEST", false},
    {0x0DE0, "GL_TEXTURE_1D", false},
    {0x0DE1, "GL_TEXTURE_2D", true},
    {0x0C63, "GL_TEXTURE_GEN_Q", false},
    {0x0C62, "GL_TEXTURE_GEN_R", false},
    {0x0C60, "GL_TEXTURE_GEN_S", false},
    {0x0C61, "GL_TEXTURE_GEN_T", false},
};
// GL_TEXTURE is listed although it is not drawn, so that choosing it is refused as something this
// GL does not draw, not as an invalid enumerant.
const Choice kMatrixModes[] = {
    {0x1700, "GL_MODELVIEW", true},
    {0x1701, "GL_PROJECTION", true},
    {0x1702, "GL_TEXTURE", false},
};
const Choice kFaces[] = {
    {0x0404, "GL_FRONT", true},
    {0x0405, "GL_BACK", true},
    {0x0408, "GL_FRONT_AND_BACK", true},
};
// These are the modes, glPolygonMode's second argument; its first takes kFaces.
const Choice kPolygonModes[] = {
    {0x1B00, "GL_POINT", false},
    {0x1B01, "GL_LINE", true},
    {0x1B02, "GL_FILL", true},
};
const Choice kShadeModels[] = {
    {0x1D00, "GL_FLAT", true},
    {0x1D01, "GL_SMOOTH", true},
};
// glTexParameteri's parameters that take an integer, and their values.
const Choice kTextureParameters[] = {
    {0x2800, "GL_TEXTURE_MAG_FILTER", true},
    {0x2801, "GL_TEXTURE_MIN_FILTER", true},
    {0x2802, "GL_TEXTURE_WRAP_S", true},
    {0x2803, "GL_TEXTURE_WRAP_T", true},
};
const Choice kMagFilters[] = {
    {0x2600, "GL_NEAREST", true},
    {0x2601, "GL_LINEAR", true},
};
// Minification alone may use mipmaps, hence four values more than kMagFilters. Passing one of
// those four as a magnification filter is reported as GL_INVALID_ENUM, because Find does not meet
// it in that table.
const Choice kMinFilters[] = {
    {0x2600, "GL_NEAREST", true},
    {0x2601, "GL_LINEAR", true},
    {0x2700, "GL_NEAREST_MIPMAP_NEAREST", true},
    {0x2701, "GL_LINEAR_MIPMAP_NEAREST", true},
    {0x2702, "GL_NEAREST_MIPMAP_LINEAR", true},
    {0x2703, "GL_LINEAR_MIPMAP_LINEAR", true},
};
// GL_CLAMP samples the texture's border, which the page's GL has not.
const Choice kWraps[] = {
    {0x2900, "GL_CLAMP", false},
    {0x2901, "GL_REPEAT", true},
};

constexpr ArgRule kFloat{ArgKind::kFloat, nullptr, 0, nullptr};
constexpr ArgRule kDouble{ArgKind::kDouble, nullptr, 0, nullptr};
constexpr ArgRule kInt{ArgKind::kInt, nullptr, 0, nullptr};
constexpr ArgRule kSize{ArgKind::kSize, nullptr, 0, nullptr};
// The rule keeps the pointer, not a copy of the text, so reason must outlive every use of the
// rule: a literal or a static array. The text goes into one line of RulesText, so it must hold no
// line break.
constexpr ArgRule Fixed(const char* reason) { return ArgRule{ArgKind::kFixed, nullptr, 0, reason}; }
// The rule borrows the table. The tables have static storage, which is why RuleOf can return such
// a rule by value.
constexpr ArgRule OneOf(const Choice* choices, int count) {
  return ArgRule{ArgKind::kChoice, choices, count, nullptr};
}

// Given for each argument of glTexImage2D, sizes and formats included, since changing any of them
// would need the pixels again.
const char kPixelsNotRecorded[] =
    "the texture's pixels are not in the record, so the texture stays as the program made it";

// The rule for glTexParameteri's value, chosen by the parameter it sets: both wrap directions
// share one table. The rules are static so that the returned pointer stays good after the call.
// Null means a parameter without a rule, which RuleOf turns into a fixed argument.
const ArgRule* ValueRuleOf(uint32_t parameter) {
  static const ArgRule mag = OneOf(CHOICES(kMagFilters));
  static const ArgRule min = OneOf(CHOICES(kMinFilters));
  static const ArgRule wrap = OneOf(CHOICES(kWraps));
  if (parameter == 0x2800) return &mag;
  if (parameter == 0x2801) return &min;
  if (parameter == 0x2802 || parameter == 0x2803) return &wrap;
  return nullptr;
}

// Includes the function list with macros that turn each entry into its name as a string. The enum
// value is the index, unchecked, so f must be below kCount and the enum must follow the list's
// order.
const char* FunctionName(Function f) {
  static const char* const names[] = {
#define GL_FUNCTION(name, params, args) #name,
#define GL_POINTER_FUNCTION(name, params, args, pointer) #name,
#include "platform/gl_functions.inc"
#undef GL_FUNCTION
#undef GL_POINTER_FUNCTION
  };
  return names[static_cast<int>(f)];
}

// Nine significant digits are enough to tell any two single-precision values apart: 0.1f widened
// to double prints as 0.100000001. A double argument may be shown rounded.
std::string Number(double v) {
  char text[40];
  std::snprintf(text, sizeof text, "%.9g", v);
  return text;
}

// Adds the function's name in front and the full stop at the end, so why is passed without one.
std::string Refused(Function f, const std::string& why) { return std::string(FunctionName(f)) + ": " + why + "."; }

// A function's numeric arguments, counted in its argument list's text.
constexpr int CountArgs(const char* list) {
  // Every comma counts, so an entry's argument list must not contain one inside an argument, such
  // as in a nested call.
  int commas = 0;
  bool any = false;
  for (const char* p = list; *p; ++p) {
    if (*p == ',') ++commas;
    else if (*p != '(' && *p != ')' && *p != ' ') any = true;
  }
  // With no comma, any tells an empty list from a single argument: "()" gives 0 and "(mode)" gives
  // 1, while "(x, y, z)" has two commas and gives 3.
  return any ? commas + 1 : 0;
}

constexpr int kArgCounts[] = {
#define GL_FUNCTION(name, params, args) CountArgs(#args),
#define GL_POINTER_FUNCTION(name, params, args, pointer) CountArgs(#args),
#include "platform/gl_functions.inc"
#undef GL_FUNCTION
#undef GL_POINTER_FUNCTION
};
// Compares lengths only; that the counts line up with the enum depends on both having the same
// order.
static_assert(sizeof(kArgCounts) / sizeof(kArgCounts[0]) == static_cast<int>(Function::kCount),
              "a count for each function of the list");

// The word for an argument in a refusal, read after "the" or "a", so it must fit both. arg indexes
// the small arrays unchecked and must be below ArgCount(f). A function without a case, such as
// glClearDepth, gets "value".
const char* ArgWord(Function f, int arg) {
  static const char* const kColour[] = {"red", "green", "blue", "alpha"};
  static const char* const kRotation[] = {"angle", "x", "y", "z"};
  static const char* const kPoint[] = {"x", "y", "z"};
  static const char* const kViewport[] = {"x", "y", "width", "height"};
  static const char* const kPerspective[] = {"field of view", "aspect ratio", "near plane", "far plane"};
  static const char* const kTexParameter[] = {"target", "parameter", "value"};
  switch (f) {
    case Function::glClearColor: return kColour[arg];
    case Function::glPolygonMode: return arg == 0 ? "face" : "mode";
    case Function::glRotatef: return kRotation[arg];
    case Function::glTranslatef:
    case Function::glVertex3f: return kPoint[arg];
    case Function::glTexCoord2f: return arg == 0 ? "s" : "t";
    case Function::glViewport: return kViewport[arg];
    case Function::gluPerspective: return kPerspective[arg];
    case Function::glTexParameteri: return kTexParameter[arg];
    case Function::glBindTexture: return arg == 0 ? "target" : "texture";
    case Function::glBegin: return "primitive";
    case Function::glEnable: return "capability";
    case Function::glClear: return "mask";
    case Function::glDepthFunc: return "comparison";
    case Function::glMatrixMode:
    case Function::glShadeModel: return "mode";
    default: return "value";
  }
}

// Compares whole values and never combines bits, which is why kClearMasks has an entry of its own
// for both buffers, 0x4000 + 0x0100 = 0x4100. Null when nothing matches.
const Choice* Find(const ArgRule& rule, uint32_t value) {
  for (int i = 0; i < rule.count; ++i)
    if (rule.choices[i].value == value) return &rule.choices[i];
  return nullptr;
}

// The first fault of one argument's value under its rule, or "".
std::string CheckArg(Function f, int arg, const double* args) {
  // All the arguments go in, because the rule for glTexParameteri's value depends on args[1].
  const ArgRule rule = RuleOf(f, arg, args);
  const double v = args[arg];
  const char* word = ArgWord(f, arg);
  // A fixed argument passes whatever its value: nothing here compares it with the recorded one.
  if (rule.kind == ArgKind::kFixed) return "";
  // Comes before the switch so that the kinds below see finite numbers only; kDouble has no other
  // test.
  if (!std::isfinite(v))
    return Refused(f, std::string("the ") + word + " " + Number(v) +
                          " is not a finite number, and GL's result for it is undefined");
  switch (rule.kind) {
    case ArgKind::kFloat:
      // The limit is the largest finite float written as a double. Arguments are held as doubles,
      // so 1e39 is finite here although it has no finite single-precision value.
      if (std::fabs(v) > 3.4028234663852886e38)
        return Refused(f, std::string("the ") + word + " " + Number(v) +
                              " is beyond the largest single-precision number");
      return "";
    case ArgKind::kDouble: return "";
    case ArgKind::kInt:
    case ArgKind::kSize:
      // 2.5 fails the comparison with its floor, and 2147483648 fails the range, being one more
      // than the largest GLint. Minus 1 passes here and is refused below only for a size.
      if (v != std::floor(v) || v < -2147483648.0 || v > 2147483647.0)
        return Refused(f, std::string("the ") + word + " " + Number(v) + " is not a 32-bit integer");
      if (rule.kind == ArgKind::kSize && v < 0)
        return Refused(f, std::string("GL_INVALID_VALUE: the ") + word + " " + Number(v) + " is negative");
      return "";
    case ArgKind::kChoice: {
      // The range and whole-number tests come before the cast, since converting a double that does
      // not fit in uint32_t is undefined. A value that fails them counts as not found.
      const Choice* c = v >= 0 && v <= 4294967295.0 && v == std::floor(v)
                            ? Find(rule, static_cast<uint32_t>(v))
                            : nullptr;
      char hex[16];
      std::snprintf(hex, sizeof hex, "0x%04X", v >= 0 && v <= 4294967295.0 ? static_cast<unsigned>(v) : 0u);
      // glClear takes a bit mask, for which GL reports GL_INVALID_VALUE; the other choices are
      // enumerants, for which it reports GL_INVALID_ENUM.
      if (!c)
        return Refused(f, std::string(f == Function::glClear ? "GL_INVALID_VALUE: " : "GL_INVALID_ENUM: ") +
                              (v >= 0 && v == std::floor(v) ? hex : Number(v)) + " is not a " + word +
                              " that GL 1.1 takes here");
      // Valid in GL 1.1 but not drawn here, so the message names no GL error. GL_BLEND for
      // glEnable ends here, for instance.
      if (!c->drawn)
        return Refused(f, std::string(c->name) + " is a " + word +
                              " GL 1.1 takes here, but the page's GL does not draw it");
      return "";
    }
    // Already returned above; the case is listed so that the switch names every kind.
    case ArgKind::kFixed: break;
  }
  return "";
}

}  // namespace

// The bounds test covers values outside the list, kCount included: they have 0 arguments, so
// CheckCall's loop does not run for them.
int ArgCount(Function f) {
  const int i = static_cast<int>(f);
  return i >= 0 && i < static_cast<int>(Function::kCount) ? kArgCounts[i] : 0;
}

// args is read only for glTexParameteri's value, which lets MakeRulesText pass zeros for
// everything else. A function added to the list without a case here falls to the default, and its
// arguments become fixed.
ArgRule RuleOf(Function f, int arg, const double* args) {
  switch (f) {
    case Function::glBegin: return OneOf(CHOICES(kPrimitives));
    case Function::glBindTexture:
      if (arg == 0) return OneOf(CHOICES(kTextureTargets));
      return Fixed("the texture's name stays: its pixels are not in the record, so no other texture has them");
    case Function::glClear: return OneOf(CHOICES(kClearMasks));
    // No limit to 0..1 is needed: GL clamps clear colours itself, and the clear depth likewise.
    case Function::glClearColor: return kFloat;
    case Function::glClearDepth: return kDouble;
    case Function::glDepthFunc: return OneOf(CHOICES(kDepthFuncs));
    case Function::glEnable: return OneOf(CHOICES(kCapabilities));
    case Function::glGenTextures: return Fixed("the names it makes are the program's");
    case Function::glMatrixMode: return OneOf(CHOICES(kMatrixModes));
    case Function::glPolygonMode: return arg == 0 ? OneOf(CHOICES(kFaces)) : OneOf(CHOICES(kPolygonModes));
    case Function::glShadeModel: return OneOf(CHOICES(kShadeModels));
    case Function::glTexImage2D: return Fixed(kPixelsNotRecorded);
    case Function::glTexParameteri:
      if (arg == 0) return OneOf(CHOICES(kTextureTargets));
      if (arg == 1) return Fixed("the parameter the call sets stays: change its value");
      // Reached for the value alone, arg 2. With args[1] = 0x2801, for example, the rule offers
      // the six minification filters.
      if (const ArgRule* value = ValueRuleOf(static_cast<uint32_t>(args[1]))) return *value;
      return Fixed("a parameter the page's GL does not set");
    // A viewport's corner may be negative, but its width and height may not.
    case Function::glViewport: return arg < 2 ? kInt : kSize;
    case Function::gluPerspective: return kDouble;
    case Function::glRotatef:
    case Function::glTexCoord2f:
    case Function::glTranslatef:
    case Function::glVertex3f: return kFloat;
    default: return Fixed("the call has no such argument");
  }
}

std::string CheckCall(Function f, const double* args) {
  const int n = ArgCount(f);
  // The order of arguments decides which fault is reported when there are several. Getting past
  // this loop also means that gluPerspective's four numbers are finite for the tests below.
  for (int arg = 0; arg < n; ++arg) {
    std::string fault = CheckArg(f, arg, args);
    if (!fault.empty()) return fault;
  }
  if (f == Function::gluPerspective) {
    const double fovy = args[0], aspect = args[1], zNear = args[2], zFar = args[3];
    // GLU leaves the matrix as it is for these, and says nothing.
    if (zNear == zFar)
      return Refused(f, "the near and far planes are both " + Number(zNear) +
                            ", and GLU leaves the matrix alone for that");
    if (aspect == 0) return Refused(f, "an aspect ratio of 0, which GLU leaves the matrix alone for");
    // Half the angle in radians, compared with 0 exactly: a field of view of 0 is refused, while
    // 90 gives a sine of about 0.707 and passes.
    if (std::sin(fovy / 2 * 3.14159265358979323846 / 180) == 0)
      return Refused(f, "a field of view of " + Number(fovy) +
                            " degrees, whose half has a sine of 0, which GLU leaves the matrix alone for");
    // A plane at the eye makes every point's depth the same.
    if (zNear == 0 || zFar == 0)
      return Refused(f, std::string("a ") + (zNear == 0 ? "near" : "far") +
                            " plane at 0 makes the projection singular: every depth would be the same");
  }
  return "";
}

// Also names choices that are not drawn, since it looks only at the value. For glTexParameteri's
// value, args must hold the call's parameter in args[1]. A fixed argument gives null, as does a
// number outside the table.
const char* ChoiceName(Function f, int arg, const double* args, uint32_t value) {
  const ArgRule rule = RuleOf(f, arg, args);
  if (rule.kind != ArgKind::kChoice) return nullptr;
  const Choice* c = Find(rule, value);
  return c ? c->name : nullptr;
}

namespace {

// Writes a space, the name, "=" and the value in decimal, with "*" after a choice that is not
// drawn: " GL_POINT=6912* GL_LINE=6913". The name of glClear's combined mask contains spaces
// itself, so a reader cannot split the line at every space.
void AppendChoices(std::string* out, const ArgRule& rule) {
  for (int i = 0; i < rule.count; ++i) {
    char value[16];
    std::snprintf(value, sizeof value, "%u", rule.choices[i].value);
    *out += std::string(" ") + rule.choices[i].name + "=" + value + (rule.choices[i].drawn ? "" : "*");
  }
}

std::string MakeRulesText() {
  // Indexed by ArgKind, so the words must stay in the enum's order.
  static const char* const kKinds[] = {"fixed", "float", "double", "int", "size", "choice"};
  std::string out;
  // Stands in for a call's arguments, as there is no call here.
  const double none[9] = {};
  for (int i = 0; i < static_cast<int>(Function::kCount); ++i) {
    const Function f = static_cast<Function>(i);
    for (int arg = 0; arg < ArgCount(f); ++arg) {
      const std::string head = std::string(FunctionName(f)) + " " + std::to_string(arg) + " ";
      // With zeros for arguments RuleOf would call this value fixed, so its lines are made from
      // kTextureParameters instead, one for each parameter, the first headed "choice@10240" for
      // 0x2800.
      if (f == Function::glTexParameteri && arg == 2) {
        for (const Choice& parameter : kTextureParameters) {
          out += head + "choice@" + std::to_string(parameter.value);
          // Dereferenced without a test: each entry of kTextureParameters must have a rule in
          // ValueRuleOf.
          AppendChoices(&out, *ValueRuleOf(parameter.value));
          out += "\n";
        }
        continue;
      }
      const ArgRule rule = RuleOf(f, arg, none);
      out += head + kKinds[static_cast<int>(rule.kind)];
      if (rule.kind == ArgKind::kFixed) out += std::string(" ") + rule.reason;
      if (rule.kind == ArgKind::kChoice) AppendChoices(&out, rule);
      out += "\n";
    }
  }
  return out;
}

}  // namespace

const char* RulesText() {
  // Built at the first call and never changed, so the pointer returned stays valid and callers
  // must not free it.
  static const std::string text = MakeRulesText();
  return text.c_str();
}

}  // namespace look_inside
