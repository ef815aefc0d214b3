// Entry point of the tests that need a sound server: unless it already runs inside one, the
// binary starts itself again through scripts/with-pulse.sh, so every test case (CTest runs them
// one by one) gets a private server that it may also stop.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

int main(int argc, char** argv) {
  bool listing = false;
  for (int i = 1; i < argc; ++i) listing = listing || std::strcmp(argv[i], "--gtest_list_tests") == 0;
  if (!listing && std::getenv("ARL_PULSE_WRAPPED") == nullptr) {
    ::setenv("ARL_PULSE_WRAPPED", "1", 1);
    std::vector<char*> args;
    static char wrapper[] = ARL_WITH_PULSE;
    args.push_back(wrapper);
    for (int i = 0; i < argc; ++i) args.push_back(argv[i]);
    args.push_back(nullptr);
    ::execv(wrapper, args.data());
    return 127;  // the wrapper could not be started
  }
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
