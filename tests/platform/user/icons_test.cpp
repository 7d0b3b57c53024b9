// Icons from the executable's resources and from monochrome masks.
#include <deque>
#include <string>

#include "platform_fixture.h"
#include "resources.h"

namespace platform_test {
namespace {

// Registers small text pictures as resources, loads them through the Windows calls and compares
// the pixels that reach the backend. In a picture '#' is black, '.' white and a space clear, and
// the expected values are 32-bit ARGB, row by row from the top. Registration happens once per
// process, while the fixture sets up the platform anew for each test. Malformed pictures are
// registered like good ones and must be turned down when loaded.
constexpr std::uint32_t kBlack = 0xFF000000;
constexpr std::uint32_t kWhite = 0xFFFFFFFF;
constexpr std::uint32_t kClear = 0x00000000;

// A 32 x 32 picture: the first row black, white, clear, then black; the other
// rows white. Comments and CRLF line ends are allowed.
std::string Picture(int rows = 32, const std::string& lineEnd = "\n") {
  std::string text = "; test icon" + lineEnd;
  // Three characters and 29 more make the 32 columns.
  text += "#. " + std::string(29, '#') + lineEnd;
  for (int i = 1; i < rows; ++i) text += std::string(32, '.') + lineEnd;
  return text;
}

// A side x side picture: black, then clear, on the first row; the rest white.
std::string Square(int side) {
  std::string text = "; small icon\n#" + std::string(side - 1, ' ') + "\n";
  for (int i = 1; i < side; ++i) text += std::string(side, '.') + "\n";
  return text;
}

// Registered once for the process: resources live as long as it does.
void Register(const char* name, const std::string& text, int type = 14) {
  // A deque does not move its elements when it grows at the end, so the pointers handed out below
  // stay valid. In a vector, growth would move short strings, whose bytes lie inside the string
  // object.
  static std::deque<std::string> keep;  // the registry keeps pointers to the bytes
  keep.push_back(text);
  platform::RegisterResource(platform::EmbeddedResource{
      type, name, reinterpret_cast<const unsigned char*>(keep.back().data()), keep.back().size()});
}

void RegisterTestResources() {
  // SetUp calls this for every test, but the initialiser of a static local runs only the first
  // time, so no name is registered twice.
  static const bool once = [] {
    Register("TESTICON", Picture());
    Register("CRLFICON", Picture(32, "\r\n"));
    Register("7", Picture());
    Register("SHORTICON", Picture(31));
    Register("LONGICON", Picture(33));
    Register("WIDEICON", Picture() + std::string(33, '.') + "\n");
    std::string badChar = Picture();
    // The comment line holds no '#', so this alters the first pixel and leaves the size right: the
    // unknown character alone must cause the refusal.
    badChar[badChar.find('#')] = 'X';
    Register("BADCHARICON", badChar);
    Register("TESTDATA", "layout bytes", 10);
    // Drawings for panel sizes beside a group: a good 16, a 22 drawn at the
    // wrong size (left out), no 24; and one beside the data, not a group.
    Register("SIZEDICON", Picture());
    Register("SIZEDICON_16", Square(16), 3);
    Register("SIZEDICON_22", Picture(), 3);
    Register("TESTICON_16", Picture(), 3);
    return true;
  }();
  (void)once;
}

class Icons : public PlatformTest {
 protected:
  void SetUp() override {
    PlatformTest::SetUp();
    RegisterTestResources();
  }
  HINSTANCE instance = GetModuleHandleA(nullptr);
};

TEST_F(Icons, RegisteredPictureGivesItsPixelsToTheBackend) {
  // The second name differs in case from the registered one and has CRLF line ends, yet must give
  // the same pixels.
  for (const char* name : {"TESTICON", "CrlfIcon"}) {
    const HICON icon = LoadIconA(instance, name);
    ASSERT_NE(icon, nullptr) << name;
    const platform::IconImage* image = backend->IconImageOf(icon);
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->width, 32);
    EXPECT_EQ(image->height, 32);
    ASSERT_EQ(image->argb.size(), 32u * 32u);
    EXPECT_EQ(image->argb[0], kBlack);
    EXPECT_EQ(image->argb[1], kWhite);
    EXPECT_EQ(image->argb[2], kClear);
    EXPECT_EQ(image->argb[3], kBlack);
    EXPECT_EQ(image->argb[32 * 32 - 1], kWhite);
  }
}

TEST_F(Icons, TheSameNameGivesTheSameSharedIcon) {
  const HICON icon = LoadIconA(instance, "TESTICON");
  EXPECT_EQ(LoadIconA(instance, "testicon"), icon);
  // Destroying a shared icon reports success but leaves it in place, unlike the icon made by
  // CreateIcon further down.
  EXPECT_TRUE(DestroyIcon(icon));
  EXPECT_NE(backend->IconImageOf(icon), nullptr) << "a shared icon is never destroyed";
  // The number 7, the text "#7" and the resource registered as "7" all mean the same icon.
  const HICON numbered = LoadIconA(instance, MAKEINTRESOURCEA(7));
  EXPECT_NE(numbered, nullptr);
  EXPECT_EQ(LoadIconA(instance, "#7"), numbered);
}

TEST_F(Icons, UnknownNamesAndBadPicturesGiveNoIcon) {
  for (const char* name :
       {"NOSUCHICON", "SHORTICON", "LONGICON", "WIDEICON", "BADCHARICON", "TESTDATA"}) {
    EXPECT_EQ(LoadIconA(instance, name), nullptr) << name;
  }
  EXPECT_EQ(LoadIconA(instance, MAKEINTRESOURCEA(8)), nullptr);
  EXPECT_EQ(LoadIconA(0, "TESTICON"), nullptr) << "hInstance 0 means the system's icons";
}

TEST_F(Icons, AGroupCarriesItsDrawingsForPanelSizes) {
  const HICON icon = LoadIconA(instance, "sizedicon");
  ASSERT_NE(icon, nullptr);
  const platform::IconImage* image = backend->IconImageOf(icon);
  ASSERT_NE(image, nullptr);
  EXPECT_EQ(image->width, 32) << "the group's own picture stays what it is";
  // Of the registered drawings only the 16 fits its name; the one for 22 really measures 32 x 32,
  // and there is none for 24.
  ASSERT_EQ(image->smallSizes.size(), 1u) << "the 22 is 32 pixels wide, so it is left out";
  const platform::IconImage& small = image->smallSizes[0];
  EXPECT_EQ(small.width, 16);
  EXPECT_EQ(small.height, 16);
  ASSERT_EQ(small.argb.size(), 16u * 16u);
  EXPECT_EQ(small.argb[0], kBlack);
  EXPECT_EQ(small.argb[1], kClear);
  // Index 16 is the first pixel of the second row, as a row is 16 wide.
  EXPECT_EQ(small.argb[16], kWhite);

  const platform::IconImage* plain = backend->IconImageOf(LoadIconA(instance, "TESTICON"));
  ASSERT_NE(plain, nullptr);
  EXPECT_EQ(plain->smallSizes.size(), 0u) << "a 32-pixel drawing is no drawing for 16";
  EXPECT_EQ(LoadIconA(instance, "SIZEDICON_16"), nullptr) << "a drawing is no icon group";
}

TEST_F(Icons, TheProgramsIconHasItsPanelDrawings) {
  // This name is not among those registered above; the icon is the program's own.
  const platform::IconImage* image = backend->IconImageOf(LoadIconA(instance, "MAINICON"));
  ASSERT_NE(image, nullptr);
  EXPECT_EQ(image->width, 32);
  std::vector<int> sides;
  for (const auto& small : image->smallSizes) {
    EXPECT_EQ(small.width, small.height);
    sides.push_back(small.width);
  }
  // The order counts as well: the sizes must come in ascending order.
  EXPECT_EQ(sides, (std::vector<int>{16, 18, 22, 24}));
}

TEST_F(Icons, CreateIconFollowsTheWindowsMaskRules) {
  // 2 x 2 with rows padded to 16 bits: (AND, XOR) = (1,0) (0,0) / (0,1) (1,1).
  const BYTE andBits[] = {0b10000000, 0, 0b01000000, 0};
  // The highest bit is the leftmost pixel, and the second byte of each row is padding. An AND bit
  // of 1 with XOR 0 is clear; AND 0 gives black for XOR 0 and white for XOR 1. Both bits set mean
  // "invert the screen" in Windows, which ARGB cannot express, and black is expected there.
  const BYTE xorBits[] = {0b00000000, 0, 0b11000000, 0};
  const HICON icon = CreateIcon(instance, 2, 2, 1, 1, andBits, xorBits);
  ASSERT_NE(icon, nullptr);
  const platform::IconImage* image = backend->IconImageOf(icon);
  ASSERT_NE(image, nullptr);
  EXPECT_EQ(image->argb, (std::vector<std::uint32_t>{kClear, kBlack, kWhite, kBlack}));

  // The copy has a handle of its own and must keep its pixels after the original is destroyed.
  const HICON copy = CopyIcon(icon);
  ASSERT_NE(copy, nullptr);
  EXPECT_NE(copy, icon);
  EXPECT_TRUE(DestroyIcon(icon));
  EXPECT_EQ(backend->IconImageOf(icon), nullptr);
  ASSERT_NE(backend->IconImageOf(copy), nullptr);
  EXPECT_EQ(backend->IconImageOf(copy)->argb[2], kWhite);
  EXPECT_FALSE(DestroyIcon(icon));
  // The same masks with 4 bits per pixel are refused.
  EXPECT_EQ(CreateIcon(instance, 2, 2, 1, 4, andBits, xorBits), nullptr) << "monochrome only";
}

TEST_F(Icons, ResourcesAreFoundByNameOrIdWithoutRegardToCase) {
  const HRSRC data = FindResourceA(instance, "TestData", RT_RCDATA);
  ASSERT_NE(data, nullptr);
  // "layout bytes" has 12 characters; no terminating zero is counted, so the string below is built
  // with an explicit length.
  EXPECT_EQ(SizeofResource(instance, data), 12u);
  const auto* bytes = static_cast<const char*>(LockResource(LoadResource(instance, data)));
  ASSERT_NE(bytes, nullptr);
  EXPECT_EQ(std::string(bytes, 12), "layout bytes");
  EXPECT_EQ(FindResourceA(0, "testdata", RT_RCDATA), data) << "module 0 is the executable";

  EXPECT_NE(FindResourceA(instance, MAKEINTRESOURCEA(7), RT_GROUP_ICON), nullptr);
  EXPECT_EQ(FindResourceA(instance, "TESTDATA", RT_GROUP_ICON), nullptr) << "the type must match";
  // Belongs directly after the failed search, before another call can set a different error.
  EXPECT_EQ(GetLastError(), ERROR_RESOURCE_NAME_NOT_FOUND);
  EXPECT_EQ(FindResourceA(instance, "NOSUCH", RT_RCDATA), nullptr);
  // A null resource passes through both calls and comes out as null, so a caller may check only
  // the final pointer.
  EXPECT_EQ(LockResource(LoadResource(instance, 0)), nullptr);
}

}  // namespace
}  // namespace platform_test
