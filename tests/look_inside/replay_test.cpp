// Look inside's replay over the GL 1.1 subset and its recording backend: a
// replay without edits draws what the program drew, bit for bit; an edit
// draws what GL draws for the edited call; the program's own context comes
// back untouched, so its next frame draws as if no replay had come between;
// and the edits GL would refuse are refused, each with its reason.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <stdexcept>
#include <string>
#include <vector>

#include "gl11/recording_backend.h"
#include "platform/gl11/observer.h"
#include "platform/look_inside/record.h"
#include "platform/gl11/subset.h"
#include "platform/look_inside/edit_rules.h"
#include "platform/look_inside/replay.h"
#include "platform/win32.h"

namespace {

using look_inside::FrameRecord;
using gl11::Function;
using look_inside::CallList;
using look_inside::Edit;
using look_inside::Edits;

constexpr int kSide = 6;
const uint8_t kPixels[2 * 2 * 3 + 2 * 2] = {255, 0, 0, 0, 255, 0, 0, 0, 0, 0, 255, 255, 255, 255};

// The program's set-up and frames in small: a texture, the depth test, the
// projection, then a waving lattice turned about three axes, its back faces
// filled and its front ones outlined.
void SetUpScene() {
  GLuint name;
  glGenTextures(1, &name);
  glBindTexture(GL_TEXTURE_2D, name);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexImage2D(GL_TEXTURE_2D, 0, 3, 2, 2, 0, GL_RGB, GL_UNSIGNED_BYTE, kPixels);
  glEnable(GL_TEXTURE_2D);
  glClearColor(0, 0, 0, 0);
  glClearDepth(1.0);
  glDepthFunc(GL_LESS);
  glEnable(GL_DEPTH_TEST);
  glShadeModel(GL_SMOOTH);
  glMatrixMode(GL_PROJECTION);
  glLoadIdentity();
  gluPerspective(45.0, 640.0 / 480.0, static_cast<double>(0.1f), 100.0);
  glMatrixMode(GL_MODELVIEW);
}

void DrawFrame(int n) {
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  glLoadIdentity();
  glTranslatef(0.0f, 0.0f, -12.0f);
  glRotatef(0.3f * n, 1, 0, 0);
  glRotatef(0.2f * n + (n > 100 ? 180 : 0), 0, 1, 0);
  glRotatef(0.4f * n, 0, 0, 1);
  glBindTexture(GL_TEXTURE_2D, 1);
  glPolygonMode(GL_BACK, GL_FILL);
  glPolygonMode(GL_FRONT, GL_LINE);
  glBegin(GL_QUADS);
  auto vertex = [n](int i, int j) {
    glTexCoord2f(i / float(kSide - 1), j / float(kSide - 1));
    // The wave moves every second frame, as the program's does: the frame
    // after an even one sends the same vertices again.
    glVertex3f(i - 2.5f, j - 2.5f, std::sin((i + n / 2) * 0.7f));
  };
  for (int i = 0; i + 1 < kSide; ++i)
    for (int j = 0; j + 1 < kSide; ++j) {
      vertex(i, j);
      vertex(i, j + 1);
      vertex(i + 1, j + 1);
      vertex(i + 1, j);
    }
  glEnd();
}

// A call's index in a record, the k-th of its function.
int CallOf(const FrameRecord& r, Function f, int k = 0) {
  for (size_t i = 0; i < r.functions.size(); ++i)
    if (r.functions[i] == static_cast<uint8_t>(f) && k-- == 0) return static_cast<int>(i);
  return -1;
}

void ExpectSameDraws(const std::vector<recording_backend::Draw>& a,
                     const std::vector<recording_backend::Draw>& b) {
  ASSERT_EQ(a.size(), b.size());
  for (size_t i = 0; i < a.size(); ++i) {
    EXPECT_EQ(a[i].vertices, b[i].vertices) << "draw " << i;
    EXPECT_EQ(0, std::memcmp(a[i].transform, b[i].transform, sizeof a[i].transform)) << "draw " << i;
    EXPECT_EQ(a[i].triangleVertices, b[i].triangleVertices);
    EXPECT_EQ(a[i].lineVertices, b[i].lineVertices);
    EXPECT_EQ(a[i].texture, b[i].texture);
  }
}

// The calls from now on into record.
look_inside::FrameRecorder g_recorder;
void Record(FrameRecord* record) {
  g_recorder.WriteInto(record);
  gl11::SetObserver(&g_recorder);
}

class Replay : public ::testing::Test {
 protected:
  void SetUp() override {
    recording_backend::Reset();
    gl11::SetFailureHandler([](const std::string& message) { throw std::runtime_error(message); });
    gl11::ResetContext(640, 480);
    gl11::SetCurrent(true);
    Record(&setUp_);
    SetUpScene();
    gl11::SetObserver(nullptr);
    // A frame before, so that the backend's buffers are as a running
    // program keeps them: the frame after the recorded one uploads nothing
    // that they already hold.
    DrawFrame(kFrame - 1);
    Record(&frame_);
    DrawFrame(kFrame);
    gl11::SetObserver(nullptr);
    recorded_ = {recording_backend::log().draws.back()};
  }
  void TearDown() override { gl11::SetCurrent(false); }

  // Draws the frame again; the backend's draws of the replay.
  std::vector<recording_backend::Draw> Draw(const Edits& edits) {
    const size_t before = recording_backend::log().draws.size();
    EXPECT_EQ(look_inside::Replay(setUp_, frame_, edits, &replayed_), "");
    const auto& draws = recording_backend::log().draws;
    return std::vector<recording_backend::Draw>(draws.begin() + before, draws.end());
  }

  std::string Set(CallList list, Function f, int k, int arg, double value) {
    const FrameRecord& r = list == CallList::kSetUp ? setUp_ : frame_;
    return edits_.Set(setUp_, frame_, Edit{list, CallOf(r, f, k), arg, value});
  }

  static constexpr int kFrame = 150;
  FrameRecord setUp_, frame_, replayed_;
  Edits edits_;
  std::vector<recording_backend::Draw> recorded_;
};

TEST_F(Replay, WithoutEditsItDrawsTheRecordedFrameAgainBitForBitAndRecordsTheSameCalls) {
  ExpectSameDraws(Draw(edits_), recorded_);
  EXPECT_EQ(replayed_.functions, frame_.functions);
  EXPECT_EQ(replayed_.args, frame_.args);
  EXPECT_EQ(replayed_.quads, frame_.quads);
  // The texture was not uploaded again: the replay shares the program's.
  EXPECT_EQ(recording_backend::log().uploads.size(), 1u);
}

TEST_F(Replay, TheProgramsNextFrameDrawsAsIfNoReplayHadComeBetween) {
  // What the next frame draws without a replay, in a context of its own.
  DrawFrame(kFrame + 1);
  const recording_backend::Draw expected = recording_backend::log().draws.back();
  ASSERT_FALSE(expected.uploadedVertices) << "the frame after the recorded one sends its vertices again";
  const recording_backend::Log stateBefore = recording_backend::log();

  SetUp();
  // Edits that change every piece of state the backend keeps.
  ASSERT_EQ(Set(CallList::kSetUp, Function::glTexParameteri, 0, 2, GL_NEAREST), "");
  ASSERT_EQ(Set(CallList::kSetUp, Function::glDepthFunc, 0, 0, GL_ALWAYS), "");
  ASSERT_EQ(Set(CallList::kFrame, Function::glPolygonMode, 1, 1, GL_FILL), "");
  ASSERT_EQ(Set(CallList::kFrame, Function::glTranslatef, 0, 2, -24), "");
  ASSERT_EQ(Set(CallList::kFrame, Function::glVertex3f, 7, 0, 9), "");
  // A viewport of the program's own, which the replay's context does not
  // start with.
  glViewport(10, 20, 600, 400);
  Draw(edits_);
  EXPECT_EQ(std::vector<int>(recording_backend::log().viewport, recording_backend::log().viewport + 4),
            (std::vector<int>{10, 20, 600, 400}));
  glViewport(0, 0, 640, 480);
  DrawFrame(kFrame + 1);
  const recording_backend::Log& after = recording_backend::log();
  const recording_backend::Draw& next = after.draws.back();
  EXPECT_EQ(next.vertices, expected.vertices);
  EXPECT_EQ(0, std::memcmp(next.transform, expected.transform, sizeof next.transform));
  EXPECT_EQ(next.lineVertices, expected.lineVertices);
  EXPECT_EQ(next.triangleVertices, expected.triangleVertices);
  EXPECT_EQ(after.faults, 0);
  EXPECT_EQ(after.depthTest, stateBefore.depthTest);
  EXPECT_EQ(after.depthFunc, unsigned(GL_LESS));
  EXPECT_EQ(after.textures.at(1).magFilter, unsigned(GL_LINEAR));
  EXPECT_EQ(after.textures.at(1).minFilter, unsigned(GL_LINEAR));
}

TEST_F(Replay, ARecordBeingWrittenIsNotWrittenByTheReplay) {
  FrameRecord next;
  Record(&next);
  Draw(edits_);
  EXPECT_TRUE(next.functions.empty());
  glLoadIdentity();
  EXPECT_EQ(next.functions.size(), 1u);
  gl11::SetObserver(nullptr);
}

TEST_F(Replay, EditsDrawWhatGlDrawsForTheEditedCalls) {
  // Filling the front too: every quad that was outlined is filled, and the
  // facings stay as they were.
  ASSERT_EQ(Set(CallList::kFrame, Function::glPolygonMode, 1, 1, GL_FILL), "");
  Draw(edits_);
  const int quads = static_cast<int>(frame_.quads.size()) / look_inside::kQuadFloats;
  int outlined = 0;
  for (int q = 0; q < quads; ++q) {
    const float* was = &frame_.quads[q * look_inside::kQuadFloats];
    const float* now = &replayed_.quads[q * look_inside::kQuadFloats];
    outlined += was[look_inside::quad::kMode] == GL_LINE;
    EXPECT_EQ(now[look_inside::quad::kFront], was[look_inside::quad::kFront]);
    EXPECT_EQ(now[look_inside::quad::kMode], was[look_inside::quad::kDrawn] ? GL_FILL : 0);
  }
  EXPECT_GT(outlined, 0);
  EXPECT_EQ(Draw(edits_).back().lineVertices, 0);

  // Twice as far: every vertex's clip w doubles with its distance, its x
  // and y stay, so the picture is half as large about the centre.
  edits_.Clear();
  ASSERT_EQ(Set(CallList::kFrame, Function::glTranslatef, 0, 2, -24), "");
  Draw(edits_);
  for (int q = 0; q < quads; ++q) {
    const float* was = &frame_.quads[q * look_inside::kQuadFloats + look_inside::quad::kVertices];
    const float* now = &replayed_.quads[q * look_inside::kQuadFloats + look_inside::quad::kVertices];
    for (int v = 0; v < 4; ++v) {
      EXPECT_EQ(now[4 * v], was[4 * v]);
      EXPECT_NEAR(now[4 * v + 3], was[4 * v + 3] + 12, 1e-4);
    }
  }
  // The replayed record holds the edited call as it was drawn.
  EXPECT_EQ(replayed_.args[look_inside::ArgStarts(replayed_)[CallOf(replayed_, Function::glTranslatef)] + 2], -24);

  // A set-up edit: no depth test leaves every quad's record saying so.
  edits_.Clear();
  ASSERT_EQ(Set(CallList::kSetUp, Function::glEnable, 1, 0, GL_TEXTURE_2D), "");
  Draw(edits_);
  EXPECT_EQ(replayed_.quads[look_inside::quad::kDepthTest], 0.0f);
  EXPECT_FALSE(recording_backend::log().depthTest == false) << "the program's depth test is back on";
}

TEST_F(Replay, ANumberIsRoundedAsTheCallRoundsItAndAnEditBackToTheRecordedValueIsNone) {
  ASSERT_EQ(Set(CallList::kFrame, Function::glRotatef, 2, 0, 0.1), "");
  ASSERT_EQ(edits_.All().size(), 1u);
  EXPECT_EQ(edits_.All()[0].value, static_cast<double>(0.1f));
  ASSERT_EQ(Set(CallList::kFrame, Function::glRotatef, 2, 0, frame_.args[look_inside::ArgStarts(frame_)[CallOf(frame_, Function::glRotatef, 2)]]), "");
  EXPECT_TRUE(edits_.Empty());
}

TEST_F(Replay, WhatGlWouldRefuseIsRefusedWithItsReasonAndChangesNothing) {
  const double inf = std::numeric_limits<double>::infinity();
  struct Case {
    CallList list;
    Function f;
    int k, arg;
    double value;
    const char* says;
  } cases[] = {
      {CallList::kFrame, Function::glRotatef, 0, 0, inf, "glRotatef: the angle inf is not a finite number"},
      {CallList::kFrame, Function::glVertex3f, 5, 1, std::nan(""), "not a finite number"},
      {CallList::kFrame, Function::glTranslatef, 0, 2, 1e39, "beyond the largest single-precision number"},
      {CallList::kFrame, Function::glPolygonMode, 0, 1, 0x1B00, "GL_POINT is a mode GL 1.1 takes here, but the page's GL does not draw it"},
      {CallList::kFrame, Function::glPolygonMode, 0, 0, 0x0406, "GL_INVALID_ENUM: 0x0406 is not a face"},
      {CallList::kSetUp, Function::glEnable, 0, 0, 0x0B44, "GL_CULL_FACE is a capability GL 1.1 takes here"},
      {CallList::kSetUp, Function::glEnable, 0, 0, 0x1234, "GL_INVALID_ENUM"},
      {CallList::kFrame, Function::glBegin, 0, 0, 0x0004, "GL_TRIANGLES"},
      {CallList::kFrame, Function::glClear, 0, 0, 0x4400, "GL_INVALID_VALUE"},
      {CallList::kSetUp, Function::gluPerspective, 0, 2, 100, "the near and far planes are both 100"},
      {CallList::kSetUp, Function::gluPerspective, 0, 2, 0, "a near plane at 0 makes the projection singular"},
      {CallList::kSetUp, Function::gluPerspective, 0, 1, 0, "an aspect ratio of 0"},
      {CallList::kSetUp, Function::gluPerspective, 0, 0, 0, "whose half has a sine of 0"},
      {CallList::kSetUp, Function::glTexParameteri, 0, 2, 0x2702, "GL_INVALID_ENUM"},  // a mipmap filter for magnifying
      {CallList::kSetUp, Function::glTexParameteri, 0, 1, 0x2802, "This argument stays"},
      {CallList::kSetUp, Function::glTexImage2D, 0, 3, 64, "pixels are not in the record"},
      {CallList::kFrame, Function::glBindTexture, 0, 1, 2, "This argument stays"},
      {CallList::kFrame, Function::glRotatef, 0, 7, 1, "no such argument"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.says);
    const std::string refused = Set(c.list, c.f, c.k, c.arg, c.value);
    EXPECT_NE(refused.find(c.says), std::string::npos) << refused;
  }
  EXPECT_TRUE(edits_.Empty());
  // And what GL takes, at the edges: a near plane behind the eye, a
  // mipmapped minifying filter (the texture is then incomplete and GL draws
  // untextured), an empty viewport.
  EXPECT_EQ(Set(CallList::kSetUp, Function::gluPerspective, 0, 2, -1), "");
  EXPECT_EQ(Set(CallList::kSetUp, Function::gluPerspective, 0, 2, 1), "");
  EXPECT_EQ(Set(CallList::kSetUp, Function::glTexParameteri, 1, 2, 0x2703), "");
  const std::vector<recording_backend::Draw> draws = Draw(edits_);
  ASSERT_FALSE(draws.empty());
  EXPECT_EQ(draws.back().texture, 0u);
}

TEST(EditRules, TheRulesTextListsEveryArgumentWithTheValuesGlAllowsThere) {
  const std::string text = look_inside::RulesText();
  EXPECT_NE(text.find("glPolygonMode 1 choice GL_POINT=6912* GL_LINE=6913 GL_FILL=6914\n"), std::string::npos);
  EXPECT_NE(text.find("glRotatef 0 float\n"), std::string::npos);
  EXPECT_NE(text.find("gluPerspective 2 double\n"), std::string::npos);
  EXPECT_NE(text.find("glViewport 2 size\n"), std::string::npos);
  EXPECT_NE(text.find("glTexParameteri 2 choice@10240 GL_NEAREST=9728 GL_LINEAR=9729\n"), std::string::npos);
  EXPECT_NE(text.find("glTexImage2D 3 fixed "), std::string::npos);
  int lines = 0;
  for (char ch : text) lines += ch == '\n';
  int expected = 0;
  for (int f = 0; f < static_cast<int>(Function::kCount); ++f) expected += look_inside::ArgCount(static_cast<Function>(f));
  EXPECT_EQ(lines, expected + 3);  // glTexParameteri's value: four parameters, one line each
}

TEST(Drawing, FramesRunWithoutDrawingLeaveTheStateThatTheFrameAfterThemDrawsWith) {
  recording_backend::Reset();
  gl11::ResetContext(640, 480);
  gl11::SetCurrent(true);
  SetUpScene();
  for (int n = 1; n <= 3; ++n) DrawFrame(n);
  const recording_backend::Draw expected = recording_backend::log().draws.back();

  recording_backend::Reset();
  gl11::ResetContext(640, 480);
  gl11::SetCurrent(true);
  SetUpScene();
  DrawFrame(1);
  gl11::SetDrawing(false);
  DrawFrame(2);
  EXPECT_EQ(recording_backend::log().draws.size(), 1u);
  EXPECT_EQ(recording_backend::log().clears.size(), 1u);
  gl11::SetDrawing(true);
  DrawFrame(3);
  const recording_backend::Draw& drawn = recording_backend::log().draws.back();
  EXPECT_EQ(drawn.vertices, expected.vertices);
  EXPECT_EQ(0, std::memcmp(drawn.transform, expected.transform, sizeof drawn.transform));
  EXPECT_EQ(recording_backend::log().faults, 0);
  gl11::SetCurrent(false);
}

}  // namespace
