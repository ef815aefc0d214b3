/*
 * Translates result codes from the engine, mixer, display, plug-ins, format helper, CD burning and
 * the MP3 and WMA coders into message numbers. Each translator builds a CodeTable over constant
 * arrays of exact codes and code ranges, plus a fallback number, and hands it to MapCode. The CD
 * burning result can also be turned into message text with the raw code attached. Two switches map
 * failed ripping and CD engine calls to fixed numbers.
 */
#include "CodeTables.h"

#include <cstdint>
#include <cstdio>
#include <iterator>

#include "MessageTable.h"

namespace arl {

// Exact entries are searched first, so they win over ranges; ranges follow in array order, and the
// first match wins. A code 0 matched by neither gives 0 rather than the fallback.
// kCdEngineBurnResult still maps 0 to 287, because entries come first.
int MapCode(const CodeTable& table, int code) {
  for (std::size_t i = 0; i < table.count; ++i)
    if (table.entries[i].code == code) return table.entries[i].message;
  for (std::size_t i = 0; i < table.rangeCount; ++i) {
    const CodeRange& r = table.ranges[i];
    // In an ascending range the message advances with the code: in kPluginRanges, code 260 gives
    // 388 + 2 = 390.
    if (r.from <= r.to && code >= r.from && code <= r.to) return r.message + (code - r.from);
    // A range written high to low counts downward: in kCdEngineBurnRanges, code -5 gives 243 + (-1
    // - -5) = 247.
    if (r.from > r.to && code <= r.from && code >= r.to) return r.message + (r.from - code);
  }
  if (code == 0) return 0;
  return table.otherwise;
}

namespace {

// These overloads take the arrays by reference so their lengths are deduced. A table without
// entries or ranges gets a null pointer and a zero count.
template <std::size_t N>
constexpr CodeTable Table(const CodeMapping (&entries)[N], int otherwise) {
  return {entries, N, nullptr, 0, otherwise};
}

template <std::size_t M>
constexpr CodeTable Table(const CodeRange (&ranges)[M], int otherwise) {
  return {nullptr, 0, ranges, M, otherwise};
}

template <std::size_t N, std::size_t M>
constexpr CodeTable Table(const CodeMapping (&entries)[N], const CodeRange (&ranges)[M],
                          int otherwise) {
  return {entries, N, ranges, M, otherwise};
}

constexpr CodeMapping kEngine[] = {
    {100, 101}, {101, 102}, {102, 103}, {103, 104}, {104, 105}, {105, 106}, {106, 107}, {107, 108},
    {108, 109}, {109, 110}, {110, 111}, {113, 112}, {114, 113}, {115, 104}, {116, 104}, {117, 114},
    {150, 437}, {151, 372}, {152, 373}, {153, 438}, {154, 380}, {155, 381}, {201, 115}, {202, 104},
    {203, 116}, {204, 117}, {205, 118}, {206, 119}, {207, 120}, {301, 121}, {302, 122}, {303, 123},
    {304, 104}, {305, 124}, {306, 125}, {307, 126}, {308, 127}, {309, 104}, {310, 128}, {311, 129},
    {312, 130}, {313, 131}, {314, 132}, {315, 133}, {316, 134}, {317, 135}, {318, 136}, {319, 137},
    {320, 138}, {321, 139}, {322, 439}, {323, 491}, {350, 428}, {351, 429}, {352, 161}, {353, 109}, {354, 430},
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

// Codes 0 and 1 are success; 2 is the user's cancel.
constexpr CodeMapping kPlugin[] = {
    {1, 0},     {2, 129},   {3, 418},   {4, 387}, {5, 399}, {6, 419},
    {257, 104}, {269, 477}, {4107, 448},
};
constexpr CodeRange kPluginRanges[] = {
    {258, 268, 388},    // files, dialog, apply, presets, abort, capabilities, preview, read
    {4096, 4106, 400},  // exceptions inside the plug-in
};

// 101 is the cancel of the format dialog.
constexpr CodeMapping kFormatHelper[] = {
    {101, 129}, {102, 450}, {103, 451}, {115, 452}, {116, 453}, {117, 454}, {118, 455},
    {119, 104}, {121, 104}, {133, 104}, {135, 104}, {120, 456}, {122, 457}, {123, 458},
    {124, 459}, {134, 469}, {136, 471}, {137, 472}, {138, 473}, {139, 474}, {140, 475},
    {141, 476},
};
constexpr CodeRange kFormatHelperRanges[] = {{125, 132, 460}};

constexpr CodeMapping kAnalogRecordStart[] = {
    {201, 115}, {202, 104}, {203, 116}, {204, 117}, {205, 118}, {206, 119}, {207, 120},
};

constexpr CodeRange kCdEngineBurnRanges[] = {
    {-1, -18, 243},  // initialisation, device, media and track errors
    {40, 61, 261},   // failed calls inside the engine (C001 to C022)
};

constexpr CodeMapping kCdEngineBurnResult[] = {{0, 287}, {-1, 243}, {-2, 284}, {-3, 285}};

constexpr CodeMapping kXpBurner[] = {{0, 287}, {-25, 104}};
constexpr CodeRange kXpBurnerRanges[] = {{-1, -24, 289}, {-26, -30, 313}};

// 406 (bit rate too high for the sample rate) has its own message.
constexpr CodeMapping kMp3Encoder[] = {
    {400, 320}, {401, 321}, {402, 322}, {403, 323}, {404, 324}, {405, 325}, {406, 233},
    {431, 242}, {439, 362}, {500, 356}, {501, 108}, {502, 357}, {503, 358}, {504, 322},
    {505, 359}, {506, 360}, {507, 242}, {508, 361},
};
constexpr CodeRange kMp3EncoderRanges[] = {{407, 430, 327}, {432, 435, 352}};

constexpr CodeMapping kMp3Decoder[] = {{431, 242}, {432, 352}, {439, 360}};
constexpr CodeRange kMp3DecoderRanges[] = {{400, 430, 320}};

constexpr CodeMapping kWmaExport[] = {
    {2, 482}, {3, 485}, {4, 486}, {6, 483}, {7, 484}, {8, 487},
};

}  // namespace

// Codes absent from kEngine fall back to message 100.
int EngineCodeToMessage(int code) { return MapCode(Table(kEngine, 100), code); }
int MixerCodeToMessage(int code) { return MapCode(Table(kMixer, 385), code); }
int DisplayCodeToMessage(int code) { return MapCode(Table(kDisplay, 168), code); }

int PluginCodeToMessage(int code) { return MapCode(Table(kPlugin, kPluginRanges, 399), code); }

int FormatHelperCodeToMessage(int code) {
  return MapCode(Table(kFormatHelper, kFormatHelperRanges, 449), code);
}

int AnalogRecordStartCodeToMessage(int code) {
  return MapCode(Table(kAnalogRecordStart, 319), code);
}

int RippingEngineCallFailureMessage(RippingEngineCall call) {
  switch (call) {
    case RippingEngineCall::SaveTrackToFile: return 204;
    case RippingEngineCall::GetNumCDDrives: return 205;
    case RippingEngineCall::GetDriveDetails: return 206;
    case RippingEngineCall::GetNumTracks: return 207;
    case RippingEngineCall::GetTrackDetails: return 208;
  }
  // A value outside the listed enumerators yields 0.
  return 0;
}

int CdEngineCallFailureMessage(CdEngineCall call) {
  switch (call) {
    case CdEngineCall::Cleanup: return 210;
    case CdEngineCall::SaveTrackToFile: return 211;
    case CdEngineCall::GetNumCDDrives: return 212;
    case CdEngineCall::GetDriveDetails: return 213;
    case CdEngineCall::GetNumTracks: return 214;
    case CdEngineCall::GetTrackDetails: return 215;
    case CdEngineCall::StartBurning: return 288;
    case CdEngineCall::GetBurningStatus: return 237;
    // GetBurningStatus and StopBurning share message 237.
    case CdEngineCall::StopBurning: return 237;
  }
  return 0;
}

int CdEngineBurnCodeToMessage(int code) {
  return MapCode(Table(kCdEngineBurnRanges, 283), code);
}

int CdEngineBurnResultToMessage(int code) {
  return MapCode(Table(kCdEngineBurnResult, 286), code);
}

std::string CdEngineBurnResultText(int code) {
  // A missing message text gives an empty string. Only the fallback 286, reached by codes not
  // listed in kCdEngineBurnResult, gets the raw code appended as eight uppercase hex digits, so
  // code -5 shows FFFFFFFB.
  const int number = CdEngineBurnResultToMessage(code);
  const char* text = MessageText(number);
  std::string out = text ? text : "";
  if (number == 286) {
    char hex[9];
    // hex holds eight digits plus the terminator. Converting to uint32_t first makes a negative
    // code print as its 32-bit two's-complement pattern.
    std::snprintf(hex, sizeof hex, "%08X", static_cast<unsigned>(static_cast<std::uint32_t>(code)));
    out += "\\nError code: ";
    out += hex;
  }
  return out;
}

int XpBurnerCodeToMessage(int code) {
  return MapCode(Table(kXpBurner, kXpBurnerRanges, 318), code);
}

int Mp3EncoderCodeToMessage(int code) {
  // With a fallback of 0, an unlisted encoder code gives the same number as code 0.
  return MapCode(Table(kMp3Encoder, kMp3EncoderRanges, 0), code);
}

int Mp3DecoderCodeToMessage(int code) {
  return MapCode(Table(kMp3Decoder, kMp3DecoderRanges, 364), code);
}

// kWmaExport has only exact entries and a fallback of 0, so every unlisted code, including 0, maps
// to 0.
int WmaExportCodeToMessage(int code) { return MapCode(Table(kWmaExport, 0), code); }

}  // namespace arl
