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

namespace testing_support {

inline HINSTANCE TestInstance() { return reinterpret_cast<HINSTANCE>(0x400000); }

// A 24-bit bottom-up BMP; pixels are given top row first, RGB.
inline std::vector<uint8_t> TinyBmp(int width, int height, const std::vector<uint8_t>& rgbTopDown) {
  const int stride = (width * 3 + 3) & ~3;
  const uint32_t dataSize = static_cast<uint32_t>(stride * height);
  std::vector<uint8_t> f(54 + dataSize, 0);
  auto put16 = [&](size_t at, uint32_t v) { f[at] = v & 0xff; f[at + 1] = (v >> 8) & 0xff; };
  auto put32 = [&](size_t at, uint32_t v) { put16(at, v & 0xffff); put16(at + 2, v >> 16); };
  f[0] = 'B';
  f[1] = 'M';
  put32(2, static_cast<uint32_t>(f.size()));
  put32(10, 54);
  put32(14, 40);
  put32(18, static_cast<uint32_t>(width));
  put32(22, static_cast<uint32_t>(height));
  put16(26, 1);
  put16(28, 24);
  put32(34, dataSize);
  for (int row = 0; row < height; ++row) {
    const int sourceRow = height - 1 - row;
    for (int x = 0; x < width; ++x) {
      const uint8_t* p = &rgbTopDown[(sourceRow * width + x) * 3];
      uint8_t* out = &f[54 + row * stride + x * 3];
      out[0] = p[2];
      out[1] = p[1];
      out[2] = p[0];
    }
  }
  return f;
}

class ProgramTest : public ::testing::Test {
 protected:
  // 2 × 2: red, green on top; blue, white below.
  static std::vector<uint8_t> TexturePixelsTopDown() {
    return {255, 0, 0, 0, 255, 0, 0, 0, 255, 255, 255, 255};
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
    WriteTexture(TinyBmp(2, 2, TexturePixelsTopDown()));
  }

  void TearDown() override {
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
