/*
 * Reads a layout embedded as a program resource through ReadLayoutResource. The suite registers
 * two resources once, and each test makes and frees its own root.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include <windows.h>

#include "support/Published.h"
#include "layout_probe.h"
#include "resources.h"

namespace {

const char kLayout[] = R"(
Root: TLayoutRoot {
  Caption = "from the resource"
  First: TLayoutProbe { Partner = Root }
}
)";
// A valid layout, so only its resource type can make the lookup fail.
const char kNotALayout[] = "Root: TLayoutRoot {}";

class LayoutResource : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    const auto* layout = reinterpret_cast<const unsigned char*>(kLayout);
    const auto* other = reinterpret_cast<const unsigned char*>(kNotALayout);
    // Type 10 is RT_RCDATA. The size from strlen leaves out the terminating null.
    platform::RegisterResource({10, "TLAYOUTRESOURCETEST", layout, std::strlen(kLayout)});
    // Same name, other type: the reader wants RT_RCDATA only.
    platform::RegisterResource({14, "TLAYOUTICONONLY", other, std::strlen(kNotALayout)});
  }
  void SetUp() override { RegisterProbeClasses(); }
};

TEST_F(LayoutResource, ReadsTheEmbeddedLayout) {
  TLayoutRoot* root = Create<TLayoutRoot>(nullptr);
  ReadLayoutResource(root, "TLAYOUTRESOURCETEST");
  EXPECT_EQ(root->Caption, "from the resource");
  ASSERT_NE(root->First, nullptr);
  EXPECT_EQ(root->First->Partner, root);
  Free(root);
}

TEST_F(LayoutResource, AMissingResourceIsEResNotFound) {
  // The first name is not registered by this suite, the second only under type 14; both must give
  // the same error.
  for (const char* name : {"TLAYOUTNOSUCHFORM", "TLAYOUTICONONLY"}) {
    SCOPED_TRACE(name);
    TLayoutRoot* root = Create<TLayoutRoot>(nullptr);
    try {
      ReadLayoutResource(root, name);
      ADD_FAILURE() << "no error";
    } catch (const Exception& e) {
      EXPECT_STREQ(e.ClassName(), "EResNotFound");
      EXPECT_EQ(e.Message(), std::string("Resource ") + name + " not found");
    }
    // Reached on both paths, since the exception is caught inside the loop.
    Free(root);
  }
}

}  // namespace
