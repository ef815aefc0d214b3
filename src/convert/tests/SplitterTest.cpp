/*
 * Tests how the track splitter program is found through desktop entry files and how the split
 * command starts it. Exec lines are split into words, and field codes give way to the file path.
 * LocateSplitter walks the given application folders for an entry whose file name contains the
 * wanted name. SplitCommand builds command hooks over a FileState, the fixture's folders and
 * scripted prompt answers, so prompts, saves and the started program can be checked. One test
 * starts a real copied probe that writes its arguments to a file.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "Prompt.h"
#include "QtTestApp.h"
#include "SplitFileIntoTracks.h"
#include "TestSupport.h"

namespace fs = std::filesystem;
using arl::LocateSplitter;

namespace {

void WriteText(const std::string& path, const std::string& text) {
  fs::create_directories(fs::path(path).parent_path());
  std::ofstream(path) << text;
}

// Name never equals the searched name, so any match must come from the entry's file name. Extra
// lines follow Exec.
std::string Entry(const std::string& exec, const std::string& extra = "") {
  return "[Desktop Entry]\nType=Application\nName=Track splitter\nExec=" + exec + "\n" + extra;
}

// A copy of the argument probe at `path`, executable.
void InstallProbe(const std::string& path) {
  fs::create_directories(fs::path(path).parent_path());
  // Overwriting lets a path be reinstalled, and owner_all makes the copy executable so the locator
  // accepts it.
  fs::copy_file(ARL_ARGV_PROBE, path, fs::copy_options::overwrite_existing);
  fs::permissions(path, fs::perms::owner_all);
}

std::vector<std::string> WaitForArgs(const std::string& path) {
  // Polls up to 500 times at 10 ms, about five seconds, because the started process writes the
  // file on its own. If the file never appears, the result is empty.
  for (int i = 0; i < 500 && !fs::exists(path); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  std::ifstream in(path);
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

class Splitter : public ::testing::Test {
 protected:
  void SetUp() override {
    arltest::QtApp();
    user = dir.file("home data/applications");
    system = dir.file("system/applications");
    fs::create_directories(user);
    fs::create_directories(system);
  }
  arltest::TempDir dir;
  std::string user, system;
  arl::ScriptedPrompts prompts;
};

TEST_F(Splitter, ExecLinesSplitByTheDesktopEntryRules) {
  using V = std::vector<std::string>;
  EXPECT_EQ(arl::SplitExecLine("tessaly --split %f"), (V{"tessaly", "--split", "%f"}));
  EXPECT_EQ(arl::SplitExecLine("\"/opt/my tools/tessaly\"  \"a \\\"b\\\" c\""), (V{"/opt/my tools/tessaly", "a \"b\" c"}));
  EXPECT_EQ(arl::SplitExecLine("tessaly \"\""), (V{"tessaly", ""}));
  // An unclosed quote rejects the whole line, giving an empty list.
  EXPECT_TRUE(arl::SplitExecLine("\"/opt/never closed").empty());
  const arl::SplitterProgram p{"/x/tessaly", {"--open", "%F", "--icon", "%i", "100%%"}};
  // %F becomes the path as one argument despite its space, %i is dropped and %% becomes %. An
  // empty path just drops the field code, and with no field code the path is appended last.
  EXPECT_EQ(arl::SplitterArguments(p, "/a b/c.wav"), (V{"--open", "/a b/c.wav", "--icon", "100%"}));
  EXPECT_EQ(arl::SplitterArguments(p, ""), (V{"--open", "--icon", "100%"}));
  EXPECT_EQ(arl::SplitterArguments({"/x/t", {"-v"}}, "/a.wav"), (V{"-v", "/a.wav"}));
}

TEST_F(Splitter, LocatorTakesTheFirstMatchingEntryWithAnExistingProgram) {
  const std::string probe = dir.file("bin/tessaly-main");
  InstallProbe(probe);
  // Not matching by file name, even with a matching display name.
  WriteText(user + "/org.example.Splitter.desktop", Entry(probe, "Name=Tessaly\n"));
  EXPECT_FALSE(LocateSplitter("Tessaly", {user, system}).found());
  // Matching names whose program is missing, not executable, hidden or badly quoted are passed over.
  WriteText(user + "/a-tessaly-old.desktop", Entry(dir.file("gone/tessaly")));
  WriteText(user + "/b-TESSALY-plain.desktop", Entry(dir.file("bin/notes.txt")));
  WriteText(dir.file("bin/notes.txt"), "not a program");
  WriteText(user + "/c-tessaly-hidden.desktop", Entry(probe, "Hidden=true\n"));
  WriteText(user + "/d-tessaly-broken.desktop", Entry("\"" + probe));
  EXPECT_FALSE(LocateSplitter("Tessaly", {user, system}).found());
  // The system's entry is found; the user's own entry wins when it is usable.
  WriteText(system + "/com.vendor.Tessaly.desktop", Entry(probe + " --gui %f"));
  // The user folder is searched before the system one. The found entry keeps its remaining Exec
  // words with field codes unexpanded.
  auto found = LocateSplitter("Tessaly", {user, system});
  EXPECT_EQ(found.program, probe);
  EXPECT_EQ(found.arguments, (std::vector<std::string>{"--gui", "%f"}));
  const std::string userProbe = dir.file("my tools/Tessaly probe");
  InstallProbe(userProbe);
  WriteText(user + "/tessaly.desktop", Entry("\"" + userProbe + "\""));
  // The quoted path with spaces is unquoted, and this usable user entry now wins over the system
  // one.
  EXPECT_EQ(LocateSplitter("tessaly", {user, system}).program, userProbe);
}

TEST_F(Splitter, FoldersFollowTheXdgVariables) {
  const QByteArray oldHome = qgetenv("XDG_DATA_HOME"), oldDirs = qgetenv("XDG_DATA_DIRS");
  qputenv("XDG_DATA_HOME", "/h/share");
  qputenv("XDG_DATA_DIRS", "/a:/b/share");
  EXPECT_EQ(arl::ApplicationFolders(), (std::vector<std::string>{"/h/share/applications", "/a/applications",
                                                                  "/b/share/applications"}));
  qputenv("XDG_DATA_HOME", oldHome);
  qputenv("XDG_DATA_DIRS", oldDirs);
}

struct FileState {
  bool present = true, mp3 = false, modified = false, isNew = false;
};

class SplitCommand : public Splitter {
 protected:
  arl::SplitterHooks Hooks(FileState& f, const std::string& path) {
    arl::SplitterHooks h;
    // The lambdas capture the FileState by reference, so it must outlive the hooks. Save clears
    // modified and isNew, so the command then sees a saved file.
    h.hasCurrentFile = [&f] { return f.present; };
    h.isMp3 = [&f] { return f.mp3; };
    h.isModified = [&f] { return f.modified; };
    h.isNew = [&f] { return f.isNew; };
    h.fullPath = [path] { return path; };
    h.stopRecording = [this] { ++recordingStops; };
    h.save = [this, &f] {
      ++saves;
      f.modified = false;
      f.isNew = false;
    };
    h.locate = [this] { return LocateSplitter("Tessaly", {user, system}); };
    return h;
  }
  int saves = 0, recordingStops = 0;
};

TEST_F(SplitCommand, StartsTheSplitterWithTheSavedFileAsOneArgument) {
  const std::string probe = dir.file("my tools/Tessaly probe");
  InstallProbe(probe);
  WriteText(system + "/Tessaly.desktop", Entry("\"" + probe + "\" --split %f"));
  const std::string out = dir.file("argv.txt");
  // The probe writes its arguments to the file this variable names, which WaitForArgs then reads.
  qputenv("ARL_ARGV_OUT", QByteArray::fromStdString(out));
  const std::string song = dir.file("it's a \"song\" & more.wav");
  FileState f;
  f.modified = true;
  prompts.AnswerBox(arl::PromptAnswer::Yes);  // save first
  arl::SplitFileIntoTracks(Hooks(f, song));  // real process start, no shell
  // Only the arguments are recorded, not the program. The name with quotes, apostrophe and
  // ampersand arrives as one untouched argument.
  EXPECT_EQ(WaitForArgs(out), (std::vector<std::string>{"--split", song}));
  // Answering Yes to message 427 saves once, and the recording hook runs once.
  ASSERT_EQ(prompts.numbers(), std::vector<int>{427});
  EXPECT_EQ(prompts.boxes()[0].text, "Warning: The file it's a \"song\" & more.wav has changed. Do you want to save it?");
  EXPECT_EQ(prompts.boxes()[0].buttons, arl::PromptButtons::YesNoCancel);
  EXPECT_EQ(saves, 1);
  EXPECT_EQ(recordingStops, 1);
  qunsetenv("ARL_ARGV_OUT");
}

TEST_F(SplitCommand, AnswersAndRefusals) {
  const std::string probe = dir.file("bin/tessaly");
  InstallProbe(probe);
  WriteText(system + "/tessaly.desktop", Entry(probe + " %f"));
  struct Case {
    const char* name;
    FileState file;
    std::vector<arl::PromptAnswer> answers;
    std::vector<int> messages;
    int starts;
    std::vector<std::string> args;
  };
  const std::string path = dir.file("take.wav");
  // By case: an MP3 gets 478 and nothing starts. A new file answered No starts with no file
  // argument. Cancel on a modified file starts nothing. A saved file is passed with no prompt.
  // Without a file the program starts with no arguments.
  const std::vector<Case> cases = {
      {"mp3 refused", {true, true, false, false}, {}, {478}, 0, {}},
      {"new, not saved", {true, false, false, true}, {arl::PromptAnswer::No}, {427}, 1, {}},
      {"modified, cancel", {true, false, true, false}, {arl::PromptAnswer::Cancel}, {427}, 0, {}},
      {"saved file", {true, false, false, false}, {}, {}, 1, {path}},
      {"no file", {false, false, false, false}, {}, {}, 1, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    prompts.Clear();
    for (auto a : c.answers) prompts.AnswerBox(a);
    FileState f = c.file;
    auto hooks = Hooks(f, path);
    int starts = 0;
    std::vector<std::string> args;
    hooks.start = [&](const std::string& program, const std::vector<std::string>& a) {
      EXPECT_EQ(program, probe);
      ++starts;
      args = a;
      return true;
    };
    arl::SplitFileIntoTracks(hooks);
    EXPECT_EQ(prompts.numbers(), c.messages);
    EXPECT_EQ(starts, c.starts);
    EXPECT_EQ(args, c.args);
  }
  // No case answers Yes, so save is never called.
  EXPECT_EQ(saves, 0);

  // Not installed: a clear message and nothing started.
  fs::remove(probe);
  prompts.Clear();
  FileState f;
  auto hooks = Hooks(f, path);
  hooks.start = [](const std::string&, const std::vector<std::string>&) {
    ADD_FAILURE() << "started";
    return false;
  };
  arl::SplitFileIntoTracks(hooks);
  ASSERT_EQ(prompts.boxes().size(), 1u);
  EXPECT_EQ(prompts.boxes()[0].text,
            "Tessaly is not installed on this computer. Install it to split files into tracks, then try again.");
}

}  // namespace
