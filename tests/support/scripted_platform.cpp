/*
 * Answers boxes and dialogs from queues so that a test can run without a user. Each such call
 * first records its request, then takes the front answer of its own queue, so a test fills every
 * queue in the order the questions will come. An empty queue still yields a value and the code
 * under test runs on; except for text windows and tolerated message boxes, it also marks the test
 * as failed. The free functions after the class work on real files, the system's file cache and
 * child processes.
 */
#include "support/scripted_platform.h"

#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <vector>

#include "core/fileio.h"
#include "core/progress.h"
#include "core/text.h"

namespace qlb::test {

ScriptedPlatform::ScriptedPlatform() {
  previous_ = &platform();
  setPlatform(this);
}

ScriptedPlatform::~ScriptedPlatform() {
  setPlatform(nullptr);
  // These checks do not stop at the first failure, so one run reports each of these queues that
  // still holds answers.
  EXPECT_TRUE(boxAnswers.empty()) << boxAnswers.size() << " box answers left unused";
  EXPECT_TRUE(fileAnswers.empty()) << fileAnswers.size() << " file-dialog answers left unused";
  EXPECT_TRUE(valueAnswers.empty()) << valueAnswers.size() << " value-dialog answers left unused";
  EXPECT_TRUE(inputAnswers.empty()) << inputAnswers.size() << " input answers left unused";
  EXPECT_TRUE(colorAnswers.empty()) << colorAnswers.size() << " colour answers left unused";
}

void ScriptedPlatform::processEvents() {
  ++pollCount;
  // The test is for equality, so the flag is raised once: with abortOnPoll = 3, calls 1 and 2
  // pass, call 3 sets it and call 4 leaves it alone. onPoll runs afterwards and already sees the
  // flag.
  if (abortOnPoll > 0 && pollCount == abortOnPoll) FIXAbortFlag = -1;
  if (onPoll) onPoll(pollCount);
}

MsgAnswer ScriptedPlatform::messageBox(const MessageRequest& r) {
  boxes.push_back(r);
  if (boxAnswers.empty()) {
    if (!allowUnexpectedBoxes)
      ADD_FAILURE() << "unexpected message box \"" << r.title << "\": " << r.text;
    // The request's own default wins. Without one, Ok and OkCancel boxes get Ok and all other
    // button sets get Yes.
    if (r.defaultButton) return *r.defaultButton;
    return (r.buttons == MsgButtons::Ok || r.buttons == MsgButtons::OkCancel) ? MsgAnswer::Ok
                                                                               : MsgAnswer::Yes;
  }
  MsgAnswer a = boxAnswers.front();
  boxAnswers.pop_front();
  return a;
}

std::optional<std::string> ScriptedPlatform::inputBox(const std::string& prompt,
                                                       const std::string& title,
                                                       const std::string& defaultText) {
  inputBoxes.push_back({prompt, title, defaultText});
  if (inputAnswers.empty()) {
    ADD_FAILURE() << "unexpected input box \"" << title << "\": " << prompt;
    return std::nullopt;
  }
  // A queued nullopt is an answer too: it reaches the caller like the empty-queue case, but
  // without a failure.
  auto a = inputAnswers.front();
  inputAnswers.pop_front();
  return a;
}

FileDialogResult ScriptedPlatform::fileDialog(const FileDialogRequest& r) {
  fileDialogs.push_back(r);
  if (fileAnswers.empty()) {
    ADD_FAILURE() << "unexpected file dialog \"" << r.title << "\"";
    return {};
  }
  auto a = fileAnswers.front();
  fileAnswers.pop_front();
  return a;
}

ValueDialogResult ScriptedPlatform::valueDialog(const ValueDialogRequest& r) {
  valueDialogs.push_back(r);
  if (valueAnswers.empty()) {
    ADD_FAILURE() << "unexpected value dialog \"" << r.title << "\"";
    return {};
  }
  auto a = valueAnswers.front();
  valueAnswers.pop_front();
  return a;
}

ValueDialogResult ScriptedPlatform::values(double a, double b, double c, double d) {
  ValueDialogResult r;
  r.accepted = true;
  r.value[0] = a;
  r.value[1] = b;
  r.value[2] = c;
  r.value[3] = d;
  return r;
}

int32_t ScriptedPlatform::colorDialog(int32_t preset) {
  colorDialogs.push_back(preset);
  if (colorAnswers.empty()) {
    ADD_FAILURE() << "unexpected colour dialog";
    return preset;
  }
  const int32_t c = colorAnswers.front();
  colorAnswers.pop_front();
  return c;
}

TextWindowResult ScriptedPlatform::showTextWindow(const TextWindowRequest& r) {
  textWindows.push_back(r);
  // Without a queued answer the request's text and file name go back unchanged, and no failure is
  // recorded.
  if (textAnswers.empty()) return {false, r.text, r.fileName};
  auto a = textAnswers.front();
  textAnswers.pop_front();
  return a;
}

std::optional<std::string> ScriptedPlatform::settingGet(const std::string& section,
                                                        const std::string& key) {
  // Settings are stored under the same upper-case form, so "Main" and "Size" find "MAIN/SIZE". A
  // test that fills the map directly must use that form.
  auto it = settings.find(toUpperAscii(section + "/" + key));
  if (it == settings.end()) return std::nullopt;
  return it->second;
}

void ScriptedPlatform::settingSet(const std::string& section, const std::string& key,
                                  const std::string& value) {
  settings[toUpperAscii(section + "/" + key)] = value;
}

FileDialogResult ScriptedPlatform::file(const std::string& path, bool readOnly) {
  FileDialogResult r;
  r.accepted = true;
  r.files = {path};
  r.readOnly = readOnly;
  return r;
}

TempDir::TempDir() {
  std::string tmpl = (std::filesystem::temp_directory_path() / "quelba-test-XXXXXX").string();
  // mkdtemp replaces the X characters in place, so it needs a writable, null-terminated copy.
  std::vector<char> buf(tmpl.begin(), tmpl.end());
  buf.push_back('\0');
  if (!mkdtemp(buf.data())) throw std::runtime_error("mkdtemp failed");
  path_ = buf.data();
}

TempDir::~TempDir() {
  // With an error code, a failed removal is ignored instead of throwing out of the destructor.
  std::error_code ec;
  std::filesystem::remove_all(path_, ec);
}

std::string readAll(const std::string& path) {
  // A file that cannot be opened gives an empty string, just like an empty file.
  std::ifstream f(path, std::ios::binary);
  std::ostringstream s;
  s << f.rdbuf();
  return s.str();
}

void writeAll(const std::string& path, const std::string& bytes) {
  std::ofstream f(path, std::ios::binary | std::ios::trunc);
  f.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

size_t pagesInFileCache(const std::string& path) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return 0;
  struct stat st;
  // The qlb:: prefix is needed: inside this namespace the plain name finds this function and hides
  // the one in core.
  const size_t resident = fstat(fd, &st) == 0 ? qlb::pagesInFileCache(fd, 0, static_cast<size_t>(st.st_size)) : 0;
  ::close(fd);
  return resident;
}

size_t dropFromFileCache(const std::string& path) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  // The sync comes first because POSIX_FADV_DONTNEED does not drop pages still waiting to be
  // written. Length 0 means up to the end of the file.
  if (fd >= 0) {
    ::fdatasync(fd);
    ::posix_fadvise(fd, 0, 0, POSIX_FADV_DONTNEED);
    ::close(fd);
  }
  return pagesInFileCache(path);
}

int runTool(const std::string& command, std::string* output) {
  FILE* p = popen(command.c_str(), "r");
  if (!p) return -1;
  std::array<char, 4096> buf;
  std::string out;
  size_t n;
  while ((n = fread(buf.data(), 1, buf.size(), p)) > 0) out.append(buf.data(), n);
  int rc = pclose(p);
  if (output) *output = out;
  // A tool that exits with 3 gives 3; one ended by a signal gives -1, as does a failed popen.
  return WIFEXITED(rc) ? WEXITSTATUS(rc) : -1;
}

bool haveTool(const std::string& name) {
  // "command -v" is built into the shell, which popen starts.
  return runTool("command -v " + name + " >/dev/null 2>&1") == 0;
}

int deadProcessId() {
  const pid_t child = ::fork();
  // _exit skips the exit handlers and stdio buffers copied from the test process. The parent then
  // waits, since an unreaped child would keep its id in the process table.
  if (child == 0) ::_exit(0);
  int status = 0;
  ::waitpid(child, &status, 0);
  return child;
}

}  // namespace qlb::test
