#include <gtest/gtest.h>

#include "ui/message_boxes.h"

TEST(ErrorBox, AddsAFullStopOnlyAfterCharactersThatSortAfterIt) {
  EXPECT_EQ(ErrorBoxText("File not found"), "File not found.");
  EXPECT_EQ(ErrorBoxText("I/O error 32"), "I/O error 32.");
  EXPECT_EQ(ErrorBoxText("Invalid data type for 'LastRunPath'"), "Invalid data type for 'LastRunPath'");
  EXPECT_EQ(ErrorBoxText("Already."), "Already.");
  EXPECT_EQ(ErrorBoxText("Dash-"), "Dash-");
  EXPECT_EQ(ErrorBoxText("Slash/"), "Slash/.");
  EXPECT_EQ(ErrorBoxText("Accent\xE9"), "Accent\xE9.");
  EXPECT_EQ(ErrorBoxText(""), "");
}
