// Reads back what a Windows program's header and resources tell Windows and
// Explorer: its link time stamp and checksum, the version resource's fixed
// versions and strings, each image of the first icon group with the colours
// in its four corners, and the application manifest.
//
//   flagdemo_pe_resources PROGRAM.exe
//   flagdemo_pe_resources --manifest PROGRAM.exe   the manifest's text alone
//
// Prints one fact a line:
//   TimeDateStamp 1798842999             (seconds since 1970)
//   CheckSum ok                          (or "CheckSum 0x... computed 0x...")
//   FixedFileVersion 1.0.0.0
//   FixedProductVersion 1.0.0.0
//   FixedFileFlags 0x00000002            (VS_FF_PRERELEASE, within the mask)
//   String ProductName flagdemo          (each StringFileInfo value)
//   Icon 32x32 32 bmp ff0000 00ff00 0000ff ffff00
//        (size, bits a pixel, the image's form, bmp or png, then top-left,
//         top-right, bottom-left and bottom-right as rrggbb; an image that
//         does not decode prints "undecodable" in place of its colours)
//   Manifest 1                           (the RT_MANIFEST's id, if any)
// and exits 1, saying why, if the file is no PE image or lacks the version
// resource or the icon group.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#include <stb/stb_image.h>

namespace {

using Bytes = std::vector<uint8_t>;

constexpr uint32_t kIconType = 3;
constexpr uint32_t kGroupIconType = 14;
constexpr uint32_t kVersionType = 16;
constexpr uint32_t kManifestType = 24;

struct Failure : std::runtime_error {
  using std::runtime_error::runtime_error;
};

uint32_t Read16(const Bytes& b, size_t at) {
  if (at > b.size() || b.size() - at < 2) throw Failure("truncated at offset " + std::to_string(at));
  return uint32_t(b[at]) | uint32_t(b[at + 1]) << 8;
}

uint32_t Read32(const Bytes& b, size_t at) { return Read16(b, at) | Read16(b, at + 2) << 16; }

Bytes Slice(const Bytes& b, size_t at, size_t size) {
  if (at > b.size() || b.size() - at < size) throw Failure("a block runs past the end of its data");
  return Bytes(b.begin() + at, b.begin() + at + size);
}

class PeImage {
 public:
  explicit PeImage(Bytes file) : file_(std::move(file)) {
    if (Read16(file_, 0) != 0x5A4D) throw Failure("no MZ header");
    const size_t pe = Read32(file_, 0x3C);
    if (Read32(file_, pe) != 0x4550) throw Failure("no PE signature");
    const size_t coff = pe + 4;
    const uint32_t sections = Read16(file_, coff + 2);
    timeDateStamp_ = Read32(file_, coff + 4);
    const size_t optional = coff + 20;
    checkSumAt_ = optional + 64;
    checkSum_ = Read32(file_, checkSumAt_);
    const uint32_t optionalSize = Read16(file_, coff + 16);
    const uint32_t magic = Read16(file_, optional);
    size_t directories;
    if (magic == 0x10B) {
      directories = optional + 96;
    } else if (magic == 0x20B) {
      directories = optional + 112;
    } else {
      throw Failure("unknown optional header magic");
    }
    const uint32_t directoryCount = Read32(file_, directories - 4);
    if (directoryCount < 3) throw Failure("no resource directory");
    resourceRva_ = Read32(file_, directories + 2 * 8);
    if (resourceRva_ == 0) throw Failure("no resources");
    for (uint32_t i = 0; i < sections; ++i) {
      const size_t header = optional + optionalSize + size_t(i) * 40;
      sections_.push_back(Section{Read32(file_, header + 12), std::max(Read32(file_, header + 8), Read32(file_, header + 16)),
                                  Read32(file_, header + 20)});
    }
    resourceBase_ = Offset(resourceRva_);
  }

  uint32_t TimeDateStamp() const { return timeDateStamp_; }
  uint32_t CheckSum() const { return checkSum_; }

  // The checksum as Windows computes it (CheckSumMappedFile): the file's
  // 16-bit words summed with their carries folded back in, the checksum's
  // own field counted as zero, plus the file's length.
  uint32_t ComputedCheckSum() const {
    uint64_t sum = 0;
    for (size_t at = 0; at < file_.size(); at += 2) {
      if (at >= checkSumAt_ && at < checkSumAt_ + 4) continue;
      sum += file_[at] | (at + 1 < file_.size() ? uint32_t(file_[at + 1]) << 8 : 0);
      sum = (sum & 0xFFFF) + (sum >> 16);
    }
    sum = (sum & 0xFFFF) + (sum >> 16);
    return uint32_t(sum) + uint32_t(file_.size());
  }

  // The data of the resource TYPE/ID in its first language; with no ID,
  // the first resource of the type.
  std::optional<Bytes> Resource(uint32_t type, std::optional<uint32_t> id = std::nullopt) const {
    const std::optional<uint32_t> names = Entry(0, type, true);
    if (!names) return std::nullopt;
    const std::optional<uint32_t> languages = Entry(*names, id, true);
    if (!languages) return std::nullopt;
    const std::optional<uint32_t> leaf = Entry(*languages, std::nullopt, false);
    if (!leaf) return std::nullopt;
    const size_t at = resourceBase_ + *leaf;
    return Slice(file_, Offset(Read32(file_, at)), Read32(file_, at + 4));
  }

 private:
  struct Section {
    uint32_t address, size, fileOffset;
  };

  size_t Offset(uint32_t rva) const {
    for (const Section& s : sections_) {
      if (rva >= s.address && rva - s.address < s.size) return size_t(s.fileOffset) + (rva - s.address);
    }
    throw Failure("an address outside every section");
  }

  // In the resource directory at DIRECTORY (relative to the resource base),
  // the entry with numeric ID (or the first), its offset if it is a
  // subdirectory as WANT_DIRECTORY says, else nothing.
  std::optional<uint32_t> Entry(uint32_t directory, std::optional<uint32_t> id, bool wantDirectory) const {
    const size_t at = resourceBase_ + directory;
    const uint32_t count = Read16(file_, at + 12) + Read16(file_, at + 14);
    for (uint32_t i = 0; i < count; ++i) {
      const size_t entry = at + 16 + size_t(i) * 8;
      const uint32_t name = Read32(file_, entry);
      const uint32_t target = Read32(file_, entry + 4);
      if (id && name != *id) continue;
      if (bool(target & 0x80000000u) != wantDirectory) return std::nullopt;
      return target & 0x7FFFFFFFu;
    }
    return std::nullopt;
  }

  Bytes file_;
  uint32_t timeDateStamp_ = 0, checkSum_ = 0;
  size_t checkSumAt_ = 0;
  std::vector<Section> sections_;
  uint32_t resourceRva_ = 0;
  size_t resourceBase_ = 0;
};

std::string Utf8(const Bytes& b, size_t at, size_t end, size_t* after) {
  std::string out;
  while (at + 1 < end) {
    const uint32_t c = Read16(b, at);
    at += 2;
    if (c == 0) break;
    if (c < 0x80) {
      out += char(c);
    } else if (c < 0x800) {
      out += char(0xC0 | c >> 6);
      out += char(0x80 | (c & 0x3F));
    } else {
      out += char(0xE0 | c >> 12);
      out += char(0x80 | (c >> 6 & 0x3F));
      out += char(0x80 | (c & 0x3F));
    }
  }
  if (after) *after = at;
  return out;
}

size_t Align4(size_t at) { return (at + 3) & ~size_t(3); }

std::string Version(uint32_t high, uint32_t low) {
  return std::to_string(high >> 16) + "." + std::to_string(high & 0xFFFF) + "." + std::to_string(low >> 16) + "." +
         std::to_string(low & 0xFFFF);
}

// One node of the version resource's tree (wLength, wValueLength, wType,
// key, value, children), each part on a 4-byte boundary from the start.
void PrintVersionNode(const Bytes& b, size_t at, size_t end, int depth) {
  const size_t length = Read16(b, at);
  if (length < 6 || length > end - at) throw Failure("a malformed version node");
  const size_t nodeEnd = at + length;
  const uint32_t valueLength = Read16(b, at + 2);
  const bool text = Read16(b, at + 4) == 1;
  size_t keyEnd;
  const std::string key = Utf8(b, at + 6, nodeEnd, &keyEnd);
  const size_t value = Align4(keyEnd);
  const size_t valueBytes = text ? size_t(valueLength) * 2 : valueLength;
  if (depth == 0) {
    if (key != "VS_VERSION_INFO") throw Failure("the version resource's key is " + key);
    if (valueBytes < 52 || Read32(b, value) != 0xFEEF04BDu) throw Failure("no fixed file information");
    std::printf("FixedFileVersion %s\n", Version(Read32(b, value + 8), Read32(b, value + 12)).c_str());
    std::printf("FixedProductVersion %s\n", Version(Read32(b, value + 16), Read32(b, value + 20)).c_str());
    std::printf("FixedFileFlags 0x%08x\n", Read32(b, value + 28) & Read32(b, value + 24));
  } else if (depth == 3) {
    std::printf("String %s %s\n", key.c_str(), Utf8(b, value, nodeEnd, nullptr).c_str());
    return;
  } else if (depth == 1 && key != "StringFileInfo") {
    return;
  }
  for (size_t child = Align4(value + valueBytes); child + 6 <= nodeEnd; child = Align4(child + Read16(b, child))) {
    if (Read16(b, child) == 0) break;
    PrintVersionNode(b, child, nodeEnd, depth + 1);
  }
}

std::string Rgb(const uint8_t* pixel) {
  char text[8];
  std::snprintf(text, sizeof text, "%02x%02x%02x", pixel[0], pixel[1], pixel[2]);
  return text;
}

// The four corners, from rows of RGB triples (row 0 the top).
void PrintCorners(const std::vector<uint8_t>& rgb, size_t width, size_t height) {
  const auto at = [&](size_t x, size_t y) { return rgb.data() + (y * width + x) * 3; };
  std::printf(" %s %s %s %s", Rgb(at(0, 0)).c_str(), Rgb(at(width - 1, 0)).c_str(), Rgb(at(0, height - 1)).c_str(),
              Rgb(at(width - 1, height - 1)).c_str());
}

void PrintPngIcon(const Bytes& image) {
  // The header: width, height, bit depth and colour type.
  if (image.size() < 26) throw Failure("a PNG icon image shorter than its header");
  const auto big32 = [&](size_t at) { return uint32_t(image[at]) << 24 | image[at + 1] << 16 | image[at + 2] << 8 | image[at + 3]; };
  static constexpr int kChannels[] = {1, 0, 3, 1, 2, 0, 4};
  const uint8_t colourType = image[25];
  const int channels = colourType < 7 ? kChannels[colourType] : 0;
  std::printf("Icon %ux%u %d png", big32(16), big32(20), image[24] * channels);
  int width = 0, height = 0, decodedChannels = 0;
  stbi_uc* pixels = stbi_load_from_memory(image.data(), int(image.size()), &width, &height, &decodedChannels, 3);
  if (!pixels) {
    std::printf(" undecodable\n");
    return;
  }
  const std::vector<uint8_t> rgb(pixels, pixels + size_t(width) * height * 3);
  stbi_image_free(pixels);
  PrintCorners(rgb, size_t(width), size_t(height));
  std::printf("\n");
}

void PrintIcon(const Bytes& image) {
  static constexpr uint8_t kPngSignature[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  if (image.size() >= 8 && std::equal(std::begin(kPngSignature), std::end(kPngSignature), image.begin())) {
    PrintPngIcon(image);
    return;
  }
  const uint32_t header = Read32(image, 0);
  const int32_t width = int32_t(Read32(image, 4));
  const int32_t height = int32_t(Read32(image, 8)) / 2;  // the colour rows and the mask's
  const uint32_t bits = Read16(image, 14);
  std::printf("Icon %dx%d %u bmp", width, height, bits);
  if ((bits == 32 || bits == 24) && Read32(image, 16) == 0 && width > 0 && height > 0) {
    const size_t bytesPerPixel = bits / 8;
    const size_t rowBytes = (size_t(width) * bytesPerPixel + 3) / 4 * 4;
    const Bytes pixels = Slice(image, header, rowBytes * size_t(height));
    // Rows bottom-up, each pixel blue, green, red (and alpha).
    std::vector<uint8_t> rgb;
    for (size_t y = size_t(height); y-- > 0;) {
      for (size_t x = 0; x < size_t(width); ++x) {
        const uint8_t* p = pixels.data() + y * rowBytes + x * bytesPerPixel;
        rgb.insert(rgb.end(), {p[2], p[1], p[0]});
      }
    }
    PrintCorners(rgb, size_t(width), size_t(height));
  } else {
    std::printf(" undecodable");
  }
  std::printf("\n");
}

void PrintResources(const PeImage& pe) {
  std::printf("TimeDateStamp %u\n", pe.TimeDateStamp());
  if (pe.CheckSum() == pe.ComputedCheckSum()) {
    std::printf("CheckSum ok\n");
  } else {
    std::printf("CheckSum 0x%08x computed 0x%08x\n", pe.CheckSum(), pe.ComputedCheckSum());
  }

  const std::optional<Bytes> version = pe.Resource(kVersionType);
  if (!version) throw Failure("no version resource");
  PrintVersionNode(*version, 0, version->size(), 0);

  const std::optional<Bytes> group = pe.Resource(kGroupIconType);
  if (!group) throw Failure("no icon group");
  const uint32_t count = Read16(*group, 4);
  for (uint32_t i = 0; i < count; ++i) {
    const uint32_t id = Read16(*group, 6 + size_t(i) * 14 + 12);
    const std::optional<Bytes> image = pe.Resource(kIconType, id);
    if (!image) throw Failure("the icon group names icon " + std::to_string(id) + ", which is missing");
    PrintIcon(*image);
  }

  if (pe.Resource(kManifestType, 1)) std::printf("Manifest 1\n");
}

}  // namespace

int main(int argc, char** argv) {
  const bool manifest = argc == 3 && std::string(argv[1]) == "--manifest";
  if (argc != 2 && !manifest) {
    std::fprintf(stderr, "usage: flagdemo_pe_resources [--manifest] PROGRAM.exe\n");
    return 2;
  }
  const char* path = argv[argc - 1];
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    std::perror(path);
    return 1;
  }
  try {
    const PeImage pe{Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>())};
    if (manifest) {
      const std::optional<Bytes> text = pe.Resource(kManifestType, 1);
      if (!text) throw Failure("no manifest (RT_MANIFEST 1)");
      std::fwrite(text->data(), 1, text->size(), stdout);
    } else {
      PrintResources(pe);
    }
  } catch (const Failure& failure) {
    std::fprintf(stderr, "%s: %s\n", path, failure.what());
    return 1;
  }
  return 0;
}
