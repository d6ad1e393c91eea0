#pragma once
// Entry points for fuzzing every reader of outside data. Each entry writes its input into a
// file and has the program read that file as it does when a user picks it: through the
// command engine where a menu item sends a command, with every dialog answered by the values
// it offers, and headless. The libFuzzer targets (fuzz_main.cpp) and the replay of the corpus
// in the test suite (corpus_replay_test.cpp) call the same entries.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace qlb::fuzz {

struct Entry {
  const char* name;       // also the corpus folder tests/fuzz/corpus/<name>
  const char* extension;  // of the file the input is written to
  void (*run)(const std::string& path, const uint8_t* data, size_t size);
};

const std::vector<Entry>& entries();
const Entry* findEntry(std::string_view name);

// Once per process: the platform, the commands of every subsystem, the program
// initialisation and a work folder of its own.
void setUp();
// Runs one input through an entry: the program's state is brought back to its start-up
// values first, so that one input does not depend on the ones before.
void runOne(const Entry& entry, const uint8_t* data, size_t size);

}  // namespace qlb::fuzz
