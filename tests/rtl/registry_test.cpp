/*
 * Checks the registry wrapper against the real registry of the current user: reading and writing
 * strings, the messages of the exceptions it raises, and the deletion of a key with its subkeys.
 * Each test works below one key of its own, which the fixture deletes before and after, so tests
 * start from nothing and do not depend on their order.
 */
#include <gtest/gtest.h>

#include "registry_views.h"
#include "rtl/exceptions.h"
#include "rtl/registry.h"

namespace {
const char kTestKey[] = "\\Software\\OxbarrowTests\\Registry";

class RegistryTest : public testing::Test {
protected:
  // Deleting beforehand as well clears what an interrupted run may have left; the result is
  // ignored because the key is usually absent.
  void SetUp() override { TRegistry(HKEY_CURRENT_USER).DeleteKey("\\Software\\OxbarrowTests"); }
  void TearDown() override { TRegistry(HKEY_CURRENT_USER).DeleteKey("\\Software\\OxbarrowTests"); }
};

TEST_F(RegistryTest, WritesAndReadsStringsAndReadsMissingValuesAsEmpty) {
  TRegistry reg(HKEY_CURRENT_USER);
  // False asks for an existing key only, so this must fail on the cleared registry; true then
  // creates the key.
  ASSERT_FALSE(reg.OpenKey(kTestKey, false));
  ASSERT_TRUE(reg.OpenKey(kTestKey, true));
  reg.WriteString("Name", "C:\\Program Files\\x\\");
  reg.CloseKey();
  ASSERT_TRUE(reg.OpenKeyReadOnly("SOFTWARE\\oxbarrowtests\\REGISTRY"));  // any letter case
  EXPECT_TRUE(reg.ValueExists("Name"));
  EXPECT_EQ(reg.ReadString("Name"), "C:\\Program Files\\x\\");
  EXPECT_EQ(reg.ReadString("Missing"), "");
}

TEST_F(RegistryTest, ReadingAValueThatIsNotTextRaisesTheDataTypeError) {
  TRegistry reg(HKEY_CURRENT_USER);
  ASSERT_TRUE(reg.OpenKey(kTestKey, true));
  ASSERT_TRUE(WriteValueOfTheWrongType(HKEY_CURRENT_USER, kTestKey, "LastRunPath"));
  try {
    reg.ReadString("LastRunPath");
    FAIL() << "no error raised";
  } catch (const Exception& e) {
    EXPECT_EQ(e.Message(), "Invalid data type for 'LastRunPath'");
  }
}

TEST_F(RegistryTest, WritingWithoutAWritableKeyRaisesTheSetDataError) {
  TRegistry reg(HKEY_CURRENT_USER);
  ASSERT_TRUE(reg.OpenKey(kTestKey, true));
  reg.CloseKey();
  ASSERT_TRUE(reg.OpenKeyReadOnly(kTestKey));
  try {
    reg.WriteString("DisplayName", "x");
    FAIL() << "no error raised";
  } catch (const Exception& e) {
    EXPECT_EQ(e.Message(), "Failed to set data for 'DisplayName'");
  }
}

TEST_F(RegistryTest, DeleteKeyRemovesTheKeyWithAllItsSubKeys) {
  TRegistry reg(HKEY_CURRENT_USER);
  // Neither "a" nor its parent exists yet, so one call has to create the whole path.
  ASSERT_TRUE(reg.OpenKey(std::string(kTestKey) + "\\a\\b", true));
  reg.WriteString("v", "1");
  ASSERT_TRUE(reg.OpenKey(std::string(kTestKey) + "\\c", true));
  reg.CloseKey();
  EXPECT_TRUE(reg.DeleteKey("\\software\\OXBARROWTESTS\\registry"));
  EXPECT_FALSE(reg.OpenKeyReadOnly(kTestKey));
  // A second deletion finds no key and must report false.
  EXPECT_FALSE(reg.DeleteKey(kTestKey));
}
}  // namespace
