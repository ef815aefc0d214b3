// The fixed texts of the analog-ripping dialogs, the help dialog's sections and the explanation
// of clipping.
#pragma once

#include <string>
#include <utility>
#include <vector>

namespace arl::analog {

extern const char* const kCalibrationNotFoundText;
extern const char* const kNeedToCalibrateText;
extern const char* const kClippingDetectedText1;
extern const char* const kClippingDetectedText2;
extern const char* const kAuditionText1;
extern const char* const kAuditionText2;
extern const char* const kSelectRecSourceText;
extern const char* const kHelpNotice;

// The two paragraphs of "What is Clipping ?".
std::vector<std::string> ClippingExplanation();
// The help dialog's five sections: heading and text.
std::vector<std::pair<std::string, std::string>> HelpSections();

}  // namespace arl::analog
