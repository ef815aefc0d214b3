#include "CodeTables.h"

#include <iterator>

namespace arl {

int MapCode(const CodeTable& table, int code) {
  if (code == 0) return 0;
  for (std::size_t i = 0; i < table.count; ++i)
    if (table.entries[i].code == code) return table.entries[i].message;
  return table.otherwise;
}

namespace {

constexpr CodeMapping kEngine[] = {
    {100, 101}, {101, 102}, {102, 103}, {103, 104}, {104, 105}, {105, 106}, {106, 107}, {107, 108},
    {108, 109}, {109, 110}, {110, 111}, {113, 112}, {114, 113}, {115, 104}, {116, 104}, {117, 114},
    {150, 437}, {151, 372}, {152, 373}, {153, 438}, {154, 380}, {155, 381}, {201, 115}, {202, 104},
    {203, 116}, {204, 117}, {205, 118}, {206, 119}, {207, 120}, {301, 121}, {302, 122}, {303, 123},
    {304, 104}, {305, 124}, {306, 125}, {307, 126}, {308, 127}, {309, 104}, {310, 128}, {311, 129},
    {312, 130}, {313, 131}, {314, 132}, {315, 133}, {316, 134}, {317, 135}, {318, 136}, {319, 137},
    {320, 138}, {321, 139}, {322, 439}, {350, 428}, {351, 429}, {352, 161}, {353, 109}, {354, 430},
    {355, 111}, {356, 164}, {357, 104}, {358, 431}, {359, 432}, {360, 440},
};

constexpr CodeMapping kMixer[] = {
    {101, 104}, {102, 372}, {103, 373}, {104, 374}, {105, 375}, {106, 376}, {107, 377}, {108, 378},
    {109, 379}, {110, 380}, {111, 381}, {112, 382}, {113, 383}, {114, 384}, {115, 435}, {116, 436},
};

constexpr CodeMapping kDisplay[] = {
    {101, 103}, {102, 108}, {103, 161}, {104, 109}, {105, 111}, {106, 104}, {107, 165},
    {108, 164}, {109, 158}, {110, 129}, {111, 166}, {112, 0},   {113, 105}, {114, 411},
    {115, 412}, {116, 413}, {117, 369}, {118, 414}, {119, 415}, {120, 368}, {121, 417},
};

}  // namespace

int EngineCodeToMessage(int code) { return MapCode({kEngine, std::size(kEngine), 100}, code); }
int MixerCodeToMessage(int code) { return MapCode({kMixer, std::size(kMixer), 385}, code); }
int DisplayCodeToMessage(int code) { return MapCode({kDisplay, std::size(kDisplay), 168}, code); }

}  // namespace arl
