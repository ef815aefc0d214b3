#include "MessageTable.h"

#include <gtest/gtest.h>

#include <cstring>

#include "CodeTables.h"

namespace {

TEST(MessageTable, IsSortedAndEveryTextIsNonEmpty) {
  int previous = -1;
  arl::ForEachMessage([&](int number, const char* text) {
    EXPECT_GT(number, previous);
    ASSERT_NE(text, nullptr);
    EXPECT_GT(std::strlen(text), 0u) << number;
    previous = number;
  });
}

TEST(CodeTables, SubsystemOneTables) {
  struct Case {
    int (*map)(int);
    int code;
    int message;
  };
  const Case cases[] = {
      {arl::EngineCodeToMessage, 0, 0},     {arl::EngineCodeToMessage, 100, 101},
      {arl::EngineCodeToMessage, 113, 112}, {arl::EngineCodeToMessage, 311, 129},
      {arl::EngineCodeToMessage, 360, 440}, {arl::EngineCodeToMessage, 111, 100},
      {arl::EngineCodeToMessage, -5, 100},  {arl::MixerCodeToMessage, 0, 0},
      {arl::MixerCodeToMessage, 101, 104},  {arl::MixerCodeToMessage, 116, 436},
      {arl::MixerCodeToMessage, 117, 385},  {arl::DisplayCodeToMessage, 0, 0},
      {arl::DisplayCodeToMessage, 112, 0},  {arl::DisplayCodeToMessage, 110, 129},
      {arl::DisplayCodeToMessage, 121, 417}, {arl::DisplayCodeToMessage, 122, 168},
  };
  for (const auto& c : cases) EXPECT_EQ(c.map(c.code), c.message) << c.code;
}

}  // namespace
