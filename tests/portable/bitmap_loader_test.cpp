// The DIB loader against fixtures the writer makes: every variant decoded
// pixel for pixel, run-length codes that leave the image clipped as Windows
// clips them, every file with malformed headers refused for its own reason.
#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <memory>
#include <random>
#include <ostream>
#include <string>
#include <vector>

#include "platform/bitmap/glaux.h"
#include "support/bmp_fixtures.h"
#include "support/bmp_writer.h"

// stb_image is the oracle where the host has it; the MinGW build has not.
#if __has_include(<stb/stb_image.h>)
#define FLAGDEMO_HAVE_STB 1
#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_BMP
#define STBI_NO_STDIO
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wsign-compare"
#include <stb/stb_image.h>
#pragma GCC diagnostic pop
#endif

namespace bmp_fixtures {
// googletest finds it beside the type.
void PrintTo(const Clipped& c, std::ostream* os) { *os << c.name; }
}  // namespace bmp_fixtures

namespace {

using namespace bmp_writer;
using namespace bmp_fixtures;

struct FreeImage {
  void operator()(AUX_RGBImageRec* image) const { free(image); }
};
using Image = std::unique_ptr<AUX_RGBImageRec, FreeImage>;

// Decodes from a heap block of exactly the file's size, so that a sanitizer
// sees any read past the end.
Image Decode(const std::vector<uint8_t>& bytes, const char** reason = nullptr) {
  std::unique_ptr<unsigned char[]> copy(new unsigned char[bytes.size() + (bytes.empty() ? 1 : 0)]);
  if (!bytes.empty()) memcpy(copy.get(), bytes.data(), bytes.size());
  return Image(auxDIBImageDecode(copy.get(), bytes.size(), reason));
}

size_t Stride(const AUX_RGBImageRec& image) { return (size_t(image.sizeX) * 3 + 3) & ~size_t{3}; }

Picture FromRecord(const AUX_RGBImageRec& image) {
  Picture p(image.sizeX, image.sizeY);
  for (int y = 0; y < p.height; ++y) {
    const unsigned char* row = image.data + size_t(p.height - 1 - y) * Stride(image);
    for (int x = 0; x < p.width; ++x) p.at(x, y) = Rgb{row[3 * x], row[3 * x + 1], row[3 * x + 2]};
  }
  return p;
}

testing::AssertionResult SamePixels(const Picture& actual, const Picture& expected) {
  if (actual.width != expected.width || actual.height != expected.height)
    return testing::AssertionFailure() << actual.width << "x" << actual.height << " instead of "
                                       << expected.width << "x" << expected.height;
  for (int y = 0; y < actual.height; ++y)
    for (int x = 0; x < actual.width; ++x) {
      const Rgb a = actual.at(x, y), e = expected.at(x, y);
      if (a != e)
        return testing::AssertionFailure()
               << "pixel (" << x << ", " << y << ") from the top is " << int(a.r) << "," << int(a.g)
               << "," << int(a.b) << " instead of " << int(e.r) << "," << int(e.g) << "," << int(e.b);
    }
  return testing::AssertionSuccess();
}

class ValidBitmap : public testing::TestWithParam<Variant> {};

TEST_P(ValidBitmap, DecodesThePictureItWasWrittenFrom) {
  const Variant& v = GetParam();
  const Picture picture = PictureFor(v);
  const std::vector<uint8_t> bytes = EncodeBmp(picture, v.format);
  const char* reason = nullptr;
  Image image = Decode(bytes, &reason);
  ASSERT_TRUE(image) << reason;
  EXPECT_TRUE(SamePixels(FromRecord(*image), ExpectedDecode(picture, v.format)));

  const size_t stride = Stride(*image);
  for (int row = 0; row < image->sizeY; ++row)
    for (size_t pad = size_t(image->sizeX) * 3; pad < stride; ++pad)
      EXPECT_EQ(image->data[row * stride + pad], 0) << "row " << row;

#ifdef FLAGDEMO_HAVE_STB
  if (v.stbDecodes) {
    int width = 0, height = 0, channels = 0;
    unsigned char* stb = stbi_load_from_memory(bytes.data(), int(bytes.size()), &width, &height, &channels, 3);
    ASSERT_TRUE(stb) << stbi_failure_reason();
    Picture fromStb(width, height);
    memcpy(fromStb.pixels.data(), stb, size_t(width) * height * 3);
    stbi_image_free(stb);
    EXPECT_TRUE(SamePixels(FromRecord(*image), fromStb)) << "differs from stb_image";
  }
#endif
}

INSTANTIATE_TEST_SUITE_P(Variants, ValidBitmap, testing::ValuesIn(kVariants),
                         [](const testing::TestParamInfo<Variant>& info) { return info.param.name; });

// The GL reads rows of 4-byte-aligned length and puts the first at t = 0, so
// the bottom row comes first whichever way the file stores them.
TEST(BitmapLayout, RowsArePaddedToFourBytesBottomRowFirst) {
  for (bool topDown : {false, true}) {
    const Picture picture = TrueColourPicture(5, 3);
    Image image = Decode(EncodeBmp(picture, MakeFormat(40, 24, kRgb, topDown)));
    ASSERT_TRUE(image);
    ASSERT_EQ(image->sizeX, 5);
    ASSERT_EQ(image->sizeY, 3);
    for (int row = 0; row < 3; ++row) {
      const unsigned char* data = image->data + row * 16;
      for (int x = 0; x < 5; ++x) {
        const Rgb expected = picture.at(x, 2 - row);
        EXPECT_EQ(data[3 * x], expected.r) << "topDown " << topDown << " row " << row << " x " << x;
        EXPECT_EQ(data[3 * x + 1], expected.g);
        EXPECT_EQ(data[3 * x + 2], expected.b);
      }
      EXPECT_EQ(data[15], 0);
    }
  }
}

TEST(BitmapLayout, FileMayLeaveOutTheLastRowsPadding) {
  const Picture picture = TrueColourPicture(5, 3);
  std::vector<uint8_t> bytes = EncodeBmp(picture, MakeFormat(40, 24));
  bytes.pop_back();
  Image image = Decode(bytes);
  ASSERT_TRUE(image);
  EXPECT_TRUE(SamePixels(FromRecord(*image), picture));
}

// Values written out by hand, in case the writer and the loader agree on a
// wrong scaling: narrow fields repeat their bits, so full scale stays 255.
TEST(BitmapChannels, NarrowFieldsScaleToFullRange) {
  Picture picture(4, 1);
  picture.at(0, 0) = Rgb{255, 255, 255};
  picture.at(1, 0) = Rgb{8, 16, 0};
  picture.at(2, 0) = Rgb{200, 7, 100};
  picture.at(3, 0) = Rgb{128, 143, 15};
  Image image555 = Decode(EncodeBmp(picture, MakeFormat(40, 16)));
  ASSERT_TRUE(image555);
  const unsigned char expected555[] = {255, 255, 255, 8, 16, 0, 206, 0, 99, 132, 140, 8};
  EXPECT_EQ(0, memcmp(image555->data, expected555, sizeof expected555));

  Image image444 = Decode(EncodeBmp(picture, MakeFormat(40, 16, kBitFields, false, 0xF00, 0x0F0, 0x00F)));
  ASSERT_TRUE(image444);
  const unsigned char expected444[] = {255, 255, 255, 0, 17, 0, 204, 0, 102, 136, 136, 0};
  EXPECT_EQ(0, memcmp(image444->data, expected444, sizeof expected444));
}

TEST(BitmapRunLength, DeltaAndEarlyEndsLeaveSkippedPixelsBlack) {
  const Rgb k{0, 0, 0}, R{255, 0, 0}, G{0, 255, 0}, B{0, 0, 255};
  Picture expected(4, 3);
  const Rgb rows[3][4] = {{B, B, B, k}, {k, k, k, G}, {R, R, k, k}};  // top row first
  for (int y = 0; y < 3; ++y)
    for (int x = 0; x < 4; ++x) expected.at(x, y) = rows[y][x];

  // Bottom row: two red, then a delta one right and one up, one green,
  // end of line; top row: a literal of three blue; end of bitmap.
  Image rle8 = Decode(RunLengthFile(kRle8, {2, 0, 0, 2, 1, 1, 1, 1, 0, 0, 0, 3, 2, 2, 2, 0, 0, 1}));
  ASSERT_TRUE(rle8);
  EXPECT_TRUE(SamePixels(FromRecord(*rle8), expected));

  Image rle4 = Decode(RunLengthFile(kRle4, {2, 0x00, 0, 2, 1, 1, 1, 0x10, 0, 0, 0, 3, 0x22, 0x20, 0, 1}));
  ASSERT_TRUE(rle4);
  EXPECT_TRUE(SamePixels(FromRecord(*rle4), expected));
}

TEST(BitmapRunLength, Rle4RunAlternatesItsTwoColours) {
  Image image = Decode(RunLengthFile(kRle4, {3, 0x12, 0, 1}));
  ASSERT_TRUE(image);
  const unsigned char expected[] = {0, 255, 0, 0, 0, 255, 0, 255, 0, 0, 0, 0};
  EXPECT_EQ(0, memcmp(image->data, expected, sizeof expected));
}

class ClippedRunLength : public testing::TestWithParam<Clipped> {};

TEST_P(ClippedRunLength, DecodesWhatLiesInsideTheImage) {
  const Clipped& c = GetParam();
  const Picture expected = FromLetters(c.rows);
  const char* reason = nullptr;
  Image image = Decode(RunLengthFile(c.compression, c.codes, expected.width), &reason);
  ASSERT_TRUE(image) << reason;
  EXPECT_TRUE(SamePixels(FromRecord(*image), expected));
}

INSTANTIATE_TEST_SUITE_P(Streams, ClippedRunLength, testing::ValuesIn(kClipped),
                         [](const testing::TestParamInfo<Clipped>& info) { return info.param.name; });

// A writer that encodes each row's padding as pixels writes the file of a
// picture as wide as its rows are long; the header then names the narrower
// width, and the decoder must cut every row to it.
std::vector<uint8_t> RowsPaddedAsPixels(const Picture& padded, Compression compression, int width) {
  std::vector<uint8_t> bytes = EncodeBmp(padded, MakeFormat(40, compression == kRle4 ? 4 : 8, compression));
  for (int i = 0; i < 4; ++i) bytes[18 + i] = uint8_t(uint32_t(width) >> (8 * i));
  return bytes;
}

Picture LeftColumns(const Picture& p, int width) {
  Picture out(width, p.height);
  for (int y = 0; y < p.height; ++y)
    for (int x = 0; x < width; ++x) out.at(x, y) = p.at(x, y);
  return out;
}

TEST(BitmapRunLength, RowsEncodedWithTheirPaddingDecodeToTheImage) {
  struct Case {
    Compression compression;
    int width;
    int rowPixels;  // the row's bytes, padding included, in pixels
    int colours;
  };
  for (const Case& c : {Case{kRle8, 13, 16, 40}, Case{kRle8, 301, 304, 40}, Case{kRle4, 13, 16, 11},
                        Case{kRle4, 299, 304, 11}}) {
    const Picture padded = IndexedPicture(c.rowPixels, 5, c.colours);
    const char* reason = nullptr;
    Image image = Decode(RowsPaddedAsPixels(padded, c.compression, c.width), &reason);
    ASSERT_TRUE(image) << reason;
    EXPECT_TRUE(SamePixels(FromRecord(*image), LeftColumns(padded, c.width)))
        << "compression " << c.compression << ", width " << c.width;
  }
}

class MalformedBitmap : public testing::TestWithParam<Malformed> {};

TEST_P(MalformedBitmap, IsRefusedWithItsReason) {
  const char* reason = nullptr;
  Image image = Decode(GetParam().make(), &reason);
  EXPECT_FALSE(image);
  ASSERT_NE(reason, nullptr);
  EXPECT_STREQ(reason, GetParam().reason);
}

INSTANTIATE_TEST_SUITE_P(Files, MalformedBitmap, testing::ValuesIn(kMalformed),
                         [](const testing::TestParamInfo<Malformed>& info) { return info.param.name; });

TEST(BitmapDecode, NullBytesAreRefused) {
  const char* reason = nullptr;
  EXPECT_EQ(auxDIBImageDecode(nullptr, 100, &reason), nullptr);
  EXPECT_NE(reason, nullptr);
  EXPECT_EQ(auxDIBImageDecode(nullptr, 0, nullptr), nullptr);
}

class BitmapFile : public testing::Test {
 protected:
  void SetUp() override {
    const testing::TestInfo* test = testing::UnitTest::GetInstance()->current_test_info();
    // A folder of this run's own: the same tests run at once in the other
    // builds (native, sanitizer, web), over the same temporary folder.
    const auto base = std::filesystem::temp_directory_path() /
                      (std::string("flagdemo_loader_") + test->name() + "_");
    std::random_device random;
    do {
      dir_ = base.string() + std::to_string(random());
    } while (!std::filesystem::create_directory(dir_));
  }
  void TearDown() override { std::filesystem::remove_all(dir_); }

  std::string Write(const char* name, const std::vector<uint8_t>& bytes) {
    const std::string path = (dir_ / name).string();
    FILE* file = fopen(path.c_str(), "wb");
    EXPECT_NE(file, nullptr);
    if (file) {
      fwrite(bytes.data(), 1, bytes.size(), file);
      fclose(file);
    }
    return path;
  }

  // Away from Windows the loader says on stderr why it gave up.
  static void ExpectStderr(const std::string& captured, const std::string& line) {
#ifdef _WIN32
    (void)line;
    EXPECT_EQ(captured, "");
#else
    EXPECT_EQ(captured, line);
#endif
  }

  std::filesystem::path dir_;
};

TEST_F(BitmapFile, LoadsAFileFromDisk) {
  const Picture picture = TrueColourPicture(7, 5);
  const std::string path = Write("quall.bmp", EncodeBmp(picture, MakeFormat(40, 24)));
  testing::internal::CaptureStderr();
  Image image(auxDIBImageLoadA(path.c_str()));
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
  ASSERT_TRUE(image);
  EXPECT_TRUE(SamePixels(FromRecord(*image), picture));
}

TEST_F(BitmapFile, MissingFileIsRefused) {
  const std::string path = (dir_ / "missing.bmp").string();
  testing::internal::CaptureStderr();
  EXPECT_EQ(auxDIBImageLoadA(path.c_str()), nullptr);
  ExpectStderr(testing::internal::GetCapturedStderr(),
               "flagdemo: " + path + ": cannot open file (" + strerror(ENOENT) + ")\n");
}

TEST_F(BitmapFile, MalformedFileIsRefused) {
  const std::string path = Write("short.bmp", Cut(Valid24(), 60));
  testing::internal::CaptureStderr();
  EXPECT_EQ(auxDIBImageLoadA(path.c_str()), nullptr);
  ExpectStderr(testing::internal::GetCapturedStderr(),
               "flagdemo: " + path + ": pixel data shorter than the image\n");
}

// Only a run-length file's headers can have it refused; its codes are
// clipped to the image. The reason is read from the in-memory decoder, as
// not every host lets the test capture what the loader writes on stderr.
TEST_F(BitmapFile, RunLengthFileIsRefusedForItsHeadersOnly) {
  const std::vector<uint8_t> topDown = Set32(RunLengthFile(kRle8, {4, 1, 0, 1}), kHeight, uint32_t(-3));
  testing::internal::CaptureStderr();
  EXPECT_EQ(auxDIBImageLoadA(Write("topdown.bmp", topDown).c_str()), nullptr);
  testing::internal::GetCapturedStderr();
  const char* reason = nullptr;
  EXPECT_FALSE(Decode(topDown, &reason));
  EXPECT_STREQ(reason, "run-length compressed bitmap cannot be top-down");

  const Picture padded = IndexedPicture(16, 4, 40);
  Image image(auxDIBImageLoadA(Write("padded.bmp", RowsPaddedAsPixels(padded, kRle8, 13)).c_str()));
  ASSERT_TRUE(image);
  EXPECT_TRUE(SamePixels(FromRecord(*image), LeftColumns(padded, 13)));
}

TEST_F(BitmapFile, DirectoryIsRefused) {
  testing::internal::CaptureStderr();
  EXPECT_EQ(auxDIBImageLoadA(dir_.string().c_str()), nullptr);
  const std::string captured = testing::internal::GetCapturedStderr();
#ifndef _WIN32
  EXPECT_EQ(captured.rfind("flagdemo: " + dir_.string() + ": ", 0), 0u) << captured;
#endif
}

}  // namespace
