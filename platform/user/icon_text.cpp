/*
 * Turns the text drawing of a square icon into 32-bit ARGB pixels, top row first, in one pass that
 * gives up at the first malformed line. The caller gets a complete picture or nothing.
 */
#include "icon_text.h"

namespace platform {

namespace {
constexpr std::uint32_t kBlack = 0xFF000000;
constexpr std::uint32_t kWhite = 0xFFFFFFFF;
constexpr std::uint32_t kTransparent = 0x00000000;
}  // namespace

std::optional<IconImage> DecodeIconText(std::string_view text, int side) {
  if (side <= 0 || side > 256) return std::nullopt;
  IconImage image;
  image.width = side;
  image.height = side;
  image.argb.reserve(static_cast<std::size_t>(side) * side);
  int rows = 0;
  while (!text.empty()) {
    const std::size_t end = text.find('\n');
    std::string_view line = text.substr(0, end);
    // The last line may lack its newline; if it has one, text is empty afterwards and no extra row
    // is counted.
    text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (!line.empty() && line.front() == ';') continue;
    // An empty line fails here because its length is 0, and with side 16 so does a seventeenth
    // picture line.
    if (line.size() != static_cast<std::size_t>(side) || rows == side) return std::nullopt;
    for (char c : line) {
      switch (c) {
        case '#':
          image.argb.push_back(kBlack);
          break;
        case '.':
          image.argb.push_back(kWhite);
          break;
        case ' ':
          image.argb.push_back(kTransparent);
          break;
        default:
          return std::nullopt;
      }
    }
    ++rows;
  }
  if (rows != side) return std::nullopt;
  return image;
}

}  // namespace platform
