// Runs the real app/ and scene/ code against the recording doubles, in a
// fresh folder that holds a small Data/quall.bmp.
#pragma once

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "app/window_proc.h"
#include "doubles/gl_double.h"
#include "doubles/win32_double.h"
#include "scene/flag_grid.h"
#include "scene/scene.h"
#include "support/bmp_writer.h"

namespace testing_support {

inline HINSTANCE TestInstance() { return reinterpret_cast<HINSTANCE>(0x400000); }

class ProgramTest : public ::testing::Test {
 protected:
  // 2 × 2: red, green on top; blue, white below.
  static bmp_writer::Picture TexturePicture() {
    bmp_writer::Picture p(2, 2);
    p.pixels = {{255, 0, 0}, {0, 255, 0}, {0, 0, 255}, {255, 255, 255}};
    return p;
  }

  void SetUp() override {
    win32double::Reset();
    gldouble::Reset();
    g_deviceContext = nullptr;
    g_renderContext = nullptr;
    std::memset(&g_pixelFormat, 0, sizeof g_pixelFormat);
    std::memset(g_keyDown, 0, sizeof g_keyDown);
    std::memset(g_flagGrid, 0, sizeof g_flagGrid);
    g_textureName[0] = 0;
    g_waveTick = 0;
    g_angleX = g_angleY = g_angleZ = 0.0f;

    char pattern[] = "/tmp/flagdemo-unit-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    folder_ = pattern;
    char cwd[4096];
    ASSERT_NE(getcwd(cwd, sizeof cwd), nullptr);
    previous_ = cwd;
    ASSERT_EQ(chdir(folder_.c_str()), 0);
    WriteTexture(bmp_writer::EncodeBmp(TexturePicture(), bmp_writer::Format{}));
  }

  void TearDown() override {
    // The program loads the texture once per process and keeps it; these
    // tests load it once per test.
    std::free(g_textureImage);
    g_textureImage = nullptr;
    ASSERT_EQ(chdir(previous_.c_str()), 0);
    std::filesystem::remove_all(folder_);
  }

  void WriteTexture(const std::vector<uint8_t>& bytes) {
    std::filesystem::create_directories("Data");
    FILE* f = std::fopen("Data/quall.bmp", "wb");
    ASSERT_NE(f, nullptr);
    std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::fclose(f);
  }

  void RemoveTexture() { std::remove("Data/quall.bmp"); }

  static int RunWinMain() {
    static char commandLine[] = "";
    return WinMain(TestInstance(), nullptr, commandLine, SW_SHOWDEFAULT);
  }

  // Index of the first call named so at or after `from`, or -1.
  static int Find(const std::string& name, int from = 0) {
    const auto& calls = win32double::Calls();
    for (int i = from; i < static_cast<int>(calls.size()); ++i)
      if (calls[i].name == name) return i;
    return -1;
  }
  static int Count(const std::string& name) {
    const auto names = win32double::Names();
    return static_cast<int>(std::count(names.begin(), names.end(), name));
  }
  // Calls of SendMessageA/DispatchMessageA carrying this message.
  static int CountMessage(const std::string& name, UINT message) {
    int n = 0;
    for (const auto& c : win32double::Calls())
      if (c.name == name && c.args.size() > 1 && c.args[1] == static_cast<intptr_t>(message)) ++n;
    return n;
  }

  std::string folder_;
  std::string previous_;
};

}  // namespace testing_support
